#pragma once
// HiddenInformation: the marked on-screen element that opens the hidden diagnostics menu. Six
// taps (clicks) within 8 seconds of game time from the first one (four inside the authoring
// editor) leave the current scene for an empty scene "HiddenMenu" and ask for the access code
// (AccessGateWindow); the right code opens the menu (HiddenWindow), "Cancel" goes back.
//
// The element is for menus: a scene listed in HiddenMenuSettings::scenesWithoutMenu (the game's
// map scenes, where leaving the scene would drop the player out of a match) switches it off.
// Built without the menu (KORVI_HIDDEN_MENU OFF) it ignores every tap.

#include <string>
#include <string_view>

#include "framework/core/SafeEvent.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/ui/EventHandlers.h"

namespace engine {
class RectTransform;
}

namespace Korvi {

class HiddenInformation final : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr std::string_view kSceneName = "HiddenMenu";
    // Taps counted beyond this open the gate: the sixth, the fourth in the editor.
    static constexpr int kTapsBeforeOpening = 5;
    static constexpr int kTapsBeforeOpeningInEditor = 3;
    // Game seconds from the first tap until the count starts over.
    static constexpr float kTapWindowSeconds = 8.f;

    // Taps are ignored while false.
    bool active = true;
    int clicksInRow = 0;

    // Subscribers add one line each (70 units) to the menu's control lines.
    static SafeEvent<void(engine::RectTransform&)>& onCreateGUI();

    // One tap: counts it, schedules the reset at the first one, opens the gate past the limit.
    void Tap();
    void ClearCountClicks() { clicksInRow = 0; }
    // The reset scheduled by the first tap is running.
    bool ResetPending() const { return reset_.IsRunning(); }

    void OnPointerClick(engine::PointerEventData& data) override;
    void Awake() override;
    void OnDestroy() override;

    // Leaves the active scene for "HiddenMenu" (with a camera clearing to (140, 57, 57)) and opens
    // the gate, or the menu at once inside the editor. Ignored while "HiddenMenu" is active.
    static void ShowAccessWindow();
    // Builds the menu in the active scene; closing it loads `backToSceneName`.
    static void ShowWindow(const std::string& backToSceneName);

private:
    engine::RoutineHandle reset_;
};

}  // namespace Korvi
