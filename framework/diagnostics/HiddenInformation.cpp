/*
 * Counts taps on an element and, once there are enough, swaps the active scene for a bare one that
 * holds the access gate or the menu. OnPointerClick feeds Tap, Tap calls ShowAccessWindow, and the
 * gate's success callback ends in ShowWindow. The name of the scene left behind travels along this
 * whole path, since both cancelling and closing the menu need it to get back.
 */
#include "framework/diagnostics/HiddenInformation.h"

#include <algorithm>

#include "framework/core/KorviDebug.h"
#include "framework/diagnostics/AccessGate.h"
#include "framework/diagnostics/HiddenMenuSettings.h"
#include "framework/diagnostics/HiddenWindow.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/EventSystem.h"

namespace Korvi {
namespace {

struct Subscribers {
    SafeEvent<void(engine::RectTransform&)> onCreateGUI;
};
engine::WorldLocal<Subscribers> gSubscribers;

const engine::Color kHiddenSceneBackground{140.f / 255.f, 57.f / 255.f, 57.f / 255.f, 1.f};

}  // namespace

SafeEvent<void(engine::RectTransform&)>& HiddenInformation::onCreateGUI() {
    return gSubscribers.Get().onCreateGUI;
}

void HiddenInformation::Awake() {
    const auto& excluded = HiddenMenuSettings::Current().scenesWithoutMenu;
    // Uses the scene that owns this object, which need not be the active one.
    const std::string& scene = gameObject().GetScene().Name();
    if (std::find(excluded.begin(), excluded.end(), scene) == excluded.end()) return;
    active = false;
    KorviDebugExtensions::Warning(KorviDebug::Game,
                                  "The hidden menu's element is switched off in scene " + scene);
}

void HiddenInformation::OnPointerClick(engine::PointerEventData&) {
    Tap();
}

void HiddenInformation::Tap() {
    if (!active || !kHiddenMenuBuilt) return;
    if (clicksInRow == 0) {
        // ClearCountClicks can zero the count while an earlier timer still runs; left alone, that
        // timer would cut the new tap window short.
        StopRoutine(reset_);
        // The pointer is passed as a parameter because a coroutine copies its parameters into its
        // frame, while captures would die with the temporary lambda.
        reset_ = StartRoutine([](HiddenInformation* self) -> engine::Routine {
            co_yield engine::Wait::Seconds(kTapWindowSeconds);
            self->ClearCountClicks();
        }(this));
    }
    ++clicksInRow;
    const int limit = engine::Application::IsEditor() ? kTapsBeforeOpeningInEditor : kTapsBeforeOpening;
    // The count already includes this tap: with a limit of 5, the sixth tap makes it 6 and passes.
    if (clicksInRow <= limit) return;
    StopRoutine(reset_);
    reset_ = {};
    clicksInRow = 0;
    ShowAccessWindow();
}

void HiddenInformation::OnDestroy() {
    // The timer holds a raw pointer to this component and must not resume after it is gone.
    StopRoutine(reset_);
    reset_ = {};
}

void HiddenInformation::ShowAccessWindow() {
    if (!kHiddenMenuBuilt) return;
    const engine::Scene left = engine::SceneManager::GetActiveScene();
    const std::string leftName = left.Name();
    if (leftName == kSceneName) return;

    const engine::Scene hidden = engine::SceneManager::CreateScene(std::string(kSceneName));
    // Nothing has been unloaded yet, so a failed creation leaves the player in the current scene.
    if (!hidden.IsValid()) return;
    engine::SceneManager::SetActiveScene(hidden);
    if (left.IsValid()) engine::SceneManager::UnloadSceneAsync(left);

    // The event system of the scene left goes with it at the end of the frame: the hidden scene
    // needs its own, or nothing on the gate could be clicked.
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!events || events->gameObject().GetScene() == left)
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->AddComponent<engine::AudioListener>();
    auto& camera = cameraObject->AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = kHiddenSceneBackground;

    if (engine::Application::IsEditor()) {
        ShowWindow(leftName);
        return;
    }
    // The scene name serves twice: "Cancel" loads it, and OnSuccess hands it to the callback as
    // the menu's way back. The final true removes the gate once the code is accepted.
    AccessGateWindow::Open(HiddenMenuSettings::Current().accessCode,
                           Callback<const std::string&>([](const std::string& back) { ShowWindow(back); }),
                           leftName, true);
}

void HiddenInformation::ShowWindow(const std::string& backToSceneName) {
    if (!kHiddenMenuBuilt) return;
    HiddenWindow::Open(backToSceneName);
}

}  // namespace Korvi
