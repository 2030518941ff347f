#pragma once
// LevelButton: one map choice of the room-creation panel (a toggle). A rewarded choice asks for a
// rewarded ad the first time it is chosen; TooglesLevelButtonController falls back to the default
// map when that ad fails.

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

namespace game {

class LevelButton : public engine::Component {
public:
    // ----- scene fields -----
    int _index = 0;  // 0..4, the map (see ServerList::SetMap)
    bool _isRewarded = false;
    engine::Ref<engine::GameObject> _rewardedIcon;

    engine::Event<LevelButton&> OnChangeLevel;
    engine::Event<> OnFailedRewarded;

    int Index() const { return _index; }

    // Bound to the toggle being switched on.
    void SetRoom();
    // Takes this map: the ad icon goes, no further ad is asked for while the scene lives.
    void ChangeRoom();

    void Start() override;

private:
    void RewardFailed();
};

class TooglesLevelButtonController : public engine::Component {
public:
    // ----- scene fields -----
    std::vector<engine::Ref<LevelButton>> _levelButtons;
    engine::Ref<engine::Toggle> _defaultLevel;

    void OnEnable() override;
    void OnDisable() override;

private:
    void SwitchToDefault();
};

}  // namespace game
