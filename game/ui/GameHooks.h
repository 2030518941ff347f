#pragma once
// Small components with which the game's scenes use the framework: a scene-change button, the
// back-key scene switch, the banner companion of a match, an interstitial with a minimum interval
// and the link buttons.

#include <string>

#include "game/common/Scenes.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/ui/EventHandlers.h"

namespace game {

// Switches, with the default fade, to `safeTarget` when it is not empty, else to `target`.
class GoToSceneButton final : public engine::Component, public engine::IPointerClickHandler {
public:
    Korvi::Scenes target = Korvi::Scenes::MainMenu;
    std::string safeTarget;
    // Resets the analytics' game mode to 0 before the switch (screen names lose their mode suffix).
    bool resetGameMode = false;

    void Click();
    void OnPointerClick(engine::PointerEventData& data) override;
};

// Requests an interstitial at most once per time_between_add seconds of game time.
class Reklama final : public engine::Component {
public:
    float time_between_add = 60.f;
    bool timer_finish = true;
    bool consent = false;

    void Start() override;
    // Bound in the scene: an interstitial when the interval since the last request has passed.
    void ShowInterstitialTimer();

private:
    engine::Routine TimerRoutine();
};

// Link buttons: a social-media page and the store pages of two other apps.
class Url final : public engine::Component {
public:
    static constexpr const char* kAddress = "https://social.example.org/sandbox-shooter";
    void url();
};
class Url2 final : public engine::Component {
public:
    static constexpr const char* kAddress = "https://store.example.org/apps/sandbox-racer";
    void url2();
};
class Url3 final : public engine::Component {
public:
    static constexpr const char* kAddress = "https://store.example.org/apps/sandbox-builder";
    void url3();
};

}  // namespace game

namespace Korvi::SceneManagement {

// While enabled, the escape / back key (outside a transition) switches to `sceneName` when it is
// not empty, else to `target_scene`.
class SwitchBackToScene final : public engine::Component {
public:
    std::string sceneName;
    Scenes target_scene = Scenes::MainMenu;

    void OnEnable() override;
    void OnDisable() override;
    void ProcessKey(engine::KeyCode key);
    void Action();
};

}  // namespace Korvi::SceneManagement

namespace Custom {

// The small banner during a match: shown at the top centre from the start, hidden while a spawn
// or build menu is open, at the bottom centre while the local player drives a car (it listens to
// the car's get-in and get-out events).
class HideAndShowBanner final : public engine::Component {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowBanner();
    void HideBanner();
    void SetBottomCenter();
    void SetTopCenter();
};

}  // namespace Custom
