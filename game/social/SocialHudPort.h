#pragma once
// What the chat and the player list ask of the in-match HUD, which sits above them in the layer
// order: the HUD hub implements SocialHud and registers it with SocialHudPort. Current() is null
// without a HUD (before the match's HUD is made, after it is gone), so every caller null-checks it.
//
// StatisticSource is the other way up: the score manager (also above) says through it when the
// counts changed.

#include <string>

#include "game/common/Port.h"
#include "platform/engine/core/Delegate.h"

namespace game {

class PlayerListPanel;

class SocialHud {
public:
    // Shows a formatted chat line: the short-lived line and a large-panel entry.
    virtual void SendMessageChat(const std::string& message) = 0;
    // The HUD's player list, or null.
    virtual PlayerListPanel* StatisticPanel() const = 0;
    // Whether the large chat panel is open; ShowHideChat opens or closes it.
    virtual bool IsChatShown() const = 0;
    virtual void ShowHideChat() = 0;

protected:
    ~SocialHud() = default;
};

using SocialHudPort = Port<SocialHud>;

class StatisticSource {
public:
    // Raised after every registered kill.
    virtual engine::Event<>& NeedUpdateStatistic() = 0;

protected:
    ~StatisticSource() = default;
};

using StatisticPort = Port<StatisticSource>;

}  // namespace game
