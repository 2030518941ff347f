/*
 * Handles choosing a map, with a rewarded ad in front of some choices. SetRoom either takes the
 * map directly or asks for an ad, whose outcome comes back through ChangeRoom or RewardFailed. A
 * failure reaches the controller below, which switches the default toggle on.
 */
#include "game/menus/LevelButton.h"

#include "framework/ads/AdsManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Toggle.h"

namespace game {

void LevelButton::Start() {
    if (!_isRewarded)
        if (engine::GameObject* icon = _rewardedIcon.Get()) icon->SetActive(false);
}

void LevelButton::SetRoom() {
    if (!_isRewarded) {
        ChangeRoom();
        return;
    }
    Korvi::AdsManager::ShowRewardedAd(
        Korvi::Action(engine::Delegate<>::Bind<&LevelButton::ChangeRoom>(this)),
        Korvi::Action(engine::Delegate<>::Bind<&LevelButton::RewardFailed>(this)));
}

void LevelButton::ChangeRoom() {
    if (engine::GameObject* icon = _rewardedIcon.Get()) icon->SetActive(false);
    // Cleared before the event is raised, so listeners already see the map as unlocked and the
    // next SetRoom skips the ad.
    _isRewarded = false;
    OnChangeLevel.Invoke(*this);
}

void LevelButton::RewardFailed() {
    // _isRewarded stays set here, so choosing this map again asks for another ad.
    OnFailedRewarded.Invoke();
}

void TooglesLevelButtonController::OnEnable() {
    for (const auto& ref : _levelButtons)
        if (LevelButton* b = ref.Get())
            b->OnFailedRewarded.AddUnique(
                engine::Delegate<>::Bind<&TooglesLevelButtonController::SwitchToDefault>(this));
}

void TooglesLevelButtonController::OnDisable() {
    for (const auto& ref : _levelButtons)
        if (LevelButton* b = ref.Get())
            b->OnFailedRewarded.Remove(
                engine::Delegate<>::Bind<&TooglesLevelButtonController::SwitchToDefault>(this));
}

void TooglesLevelButtonController::SwitchToDefault() {
    if (engine::Toggle* toggle = _defaultLevel.Get()) toggle->SetIsOn(true);
}

}  // namespace game
