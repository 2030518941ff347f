#pragma once
// PlayerListPanel: the HUD's player list, one row per player in the room sorted by kills (highest
// first), each with the nickname, kills, deaths and a mute switch. It sits on an object that stays
// active; _obj is the panel shown and hidden. While enabled it re-reads the counts after every
// registered kill and whenever a player's properties change. P (desktop, not while the chat has
// the keyboard) and the HUD's Players button show and hide it.
//
// Rows are keyed by actor number: there is never more than one row per player.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class GameObject;
}
namespace net {
struct Player;
namespace event {
struct PlayerPropertiesChanged;
}
}  // namespace net

namespace game {

class GameInputChat;
class StatisticPlayerPanel;

class PlayerListPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> _obj;          // the panel shown and hidden
    engine::Ref<engine::GameObject> _parentPanel;  // the rows' parent
    std::string _panelPrefab;                      // the row template
    // While it has the keyboard the P key is text, not the list's key.
    engine::Ref<GameInputChat> _chatInput;

    // Rows of `players` in their order, leaving out actors that already have a row; then sorted.
    void CreateStartPanel(const std::vector<net::Player>& players);
    // A row for `player` unless it has one; then sorted.
    void AddPanel(const net::Player& player);
    // Removes every row of that actor; then sorted.
    void RemovePanel(std::int32_t actor);
    // Every row re-reads its counts; then sorted.
    void UpdatePanels();
    // Rows by kills, highest first, also in the rows' order among their siblings.
    void SotringPanel();
    void ShowPanel();
    void HidePanel();
    bool IsShown() const;
    // The live rows in display order.
    std::vector<StatisticPlayerPanel*> GetPanelList() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool HasRow(std::int32_t actor) const;
    void Subscribe(bool on);
    void OnPropertiesChanged(const net::event::PlayerPropertiesChanged& change);

    std::vector<engine::Ref<StatisticPlayerPanel>> _statisticPlayerPanels;
    // The score manager listened to, while enabled.
    engine::Ref<engine::Component> scores_;
};

}  // namespace game
