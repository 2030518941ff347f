#pragma once
// StatisticPlayerPanel: one row of the player list: the player's nickname, kills and deaths as the
// room's properties say, and a mute switch for that player's voice (none on the local player's
// own row).

#include <cstdint>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Text;
}
namespace net {
struct Player;
}

namespace game {

class MuteToggle;

class StatisticPlayerPanel : public engine::Component {
public:
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _killText;
    engine::Ref<engine::Text> _deadText;
    engine::Ref<MuteToggle> _toggle;

    std::int32_t ID() const { return _id; }
    int KillCount() const { return _killsCount; }
    int DeadCount() const { return _deadCount; }
    const std::string& Nickname() const { return _nickname; }

    // Takes the player's actor number and nickname, shows the counts, hides the mute switch on
    // the local player's own row.
    void Init(const net::Player& player);
    // Re-reads and shows the kills and deaths.
    void UpdateStatistic();
    // The row's switch changed: mutes or unmutes this row's player.
    void IsMutePlayer(bool mute);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::int32_t _id = 0;
    std::string _nickname;
    int _killsCount = 0;
    int _deadCount = 0;
};

}  // namespace game
