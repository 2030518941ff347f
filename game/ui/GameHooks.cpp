/*
 * Connects scene objects to the framework's static services for scenes, ads and analytics. Clicks
 * and the escape key end in a scene switch, and interstitial requests pass a flag that a timer
 * routine raises again. The banner component turns inventory and car events into banner commands.
 * Components that listen to shared events subscribe in OnEnable and take the same bindings off in
 * OnDisable.
 */
#include "game/ui/GameHooks.h"

#include "framework/ads/AdsManager.h"
#include "framework/core/KeyListener.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/services/AnalyticsManager.h"
#include "game/ui/GuiManager.h"
#include "game/vehicles/CarControlCS.h"
#include "platform/engine/system/Platform.h"

namespace game {

// ----- GoToSceneButton

void GoToSceneButton::Click() {
    if (resetGameMode) Korvi::AnalyticsManager::SetGameMode(0);
    // An explicit name wins; otherwise the enum value is turned into its scene name, so both cases
    // use the same string call.
    const std::string scene = safeTarget.empty() ? std::string(Korvi::SceneName(target)) : safeTarget;
    Korvi::SceneManagement::SceneLoaderBase::SwitchToScene(scene);
}

void GoToSceneButton::OnPointerClick(engine::PointerEventData& /*data*/) {
    Click();
}

// ----- Reklama

void Reklama::Start() {
    consent = true;
}

void Reklama::ShowInterstitialTimer() {
    // The flag starts true, so the first call goes through. It is lowered before the request, and
    // calls made until the routine raises it are dropped, not queued. With 60 seconds, a request
    // at 0 blocks those at 10 and 50.
    if (!timer_finish) return;
    timer_finish = false;
    Korvi::AdsManager::ShowInterstitial();
    StartRoutine(TimerRoutine());
}

// The wait counts from the request, whether or not an ad appeared.
engine::Routine Reklama::TimerRoutine() {
    co_yield engine::Wait::Seconds(time_between_add);
    timer_finish = true;
}

// ----- links

void Url::url() {
    engine::Application::OpenURL(kAddress);
}

void Url2::url2() {
    engine::Application::OpenURL(kAddress);
}

void Url3::url3() {
    engine::Application::OpenURL(kAddress);
}

}  // namespace game

namespace Korvi::SceneManagement {

namespace {
// Adding and removing both build their handler here. Unsubscribing passes a fresh callback rather
// than a stored one, so the two must bind the same method and object to match.
Callback<engine::KeyCode> KeyHandler(SwitchBackToScene* self) {
    return Callback<engine::KeyCode>(
        engine::Delegate<engine::KeyCode>::Bind<&SwitchBackToScene::ProcessKey>(self));
}
}  // namespace

void SwitchBackToScene::OnEnable() {
    KeyListener::AddKey(engine::KeyCode::Escape, KeyHandler(this));
}

void SwitchBackToScene::OnDisable() {
    // The key stays watched; only this component stops listening.
    KeyListener::UnsubscribeOnKeyPressed(KeyHandler(this));
}

void SwitchBackToScene::ProcessKey(engine::KeyCode key) {
    if (key == engine::KeyCode::Escape) Action();
}

// Requests exactly one switch: the return keeps the enum target from being requested after a named
// scene.
void SwitchBackToScene::Action() {
    if (!sceneName.empty()) {
        SceneLoaderBase::SwitchToScene(sceneName, -1.f);
        return;
    }
    SceneLoader::SwitchToScene(target_scene, -1.f);
}

}  // namespace Korvi::SceneManagement

namespace Custom {

void HideAndShowBanner::Start() {
    Korvi::AdsManager::ShowSmallBanner();
    SetTopCenter();
}

// These events are reached through static accessors and do not belong to this component, so a
// binding left behind could call it after it is gone. A subscription added here needs its
// counterpart in OnDisable, with the same method.
void HideAndShowBanner::OnEnable() {
    game::GuiManager::OnShowInventory() += engine::Delegate<>::Bind<&HideAndShowBanner::HideBanner>(this);
    game::GuiManager::OnHideInventory() += engine::Delegate<>::Bind<&HideAndShowBanner::ShowBanner>(this);
    game::CarControlCS::OnSitInCar() += engine::Delegate<>::Bind<&HideAndShowBanner::SetBottomCenter>(this);
    game::CarControlCS::OnSitOutCar() += engine::Delegate<>::Bind<&HideAndShowBanner::SetTopCenter>(this);
}

void HideAndShowBanner::OnDisable() {
    game::GuiManager::OnShowInventory() -= engine::Delegate<>::Bind<&HideAndShowBanner::HideBanner>(this);
    game::GuiManager::OnHideInventory() -= engine::Delegate<>::Bind<&HideAndShowBanner::ShowBanner>(this);
    game::CarControlCS::OnSitInCar() -= engine::Delegate<>::Bind<&HideAndShowBanner::SetBottomCenter>(this);
    game::CarControlCS::OnSitOutCar() -= engine::Delegate<>::Bind<&HideAndShowBanner::SetTopCenter>(this);
}

// Sends no position, so closing the inventory does not itself move the banner; placement is left
// to the car events and Start.
void HideAndShowBanner::ShowBanner() {
    Korvi::AdsManager::ShowSmallBanner();
}

void HideAndShowBanner::HideBanner() {
    Korvi::AdsManager::HideSmallBanner();
}

void HideAndShowBanner::SetBottomCenter() {
    Korvi::AdsManager::SetBannerPosition(Korvi::ADS::AdPosition::BottomCenter);
}

void HideAndShowBanner::SetTopCenter() {
    Korvi::AdsManager::SetBannerPosition(Korvi::ADS::AdPosition::TopCenter);
}

}  // namespace Custom
