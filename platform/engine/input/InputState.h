#pragma once
// Internal: the per-world state behind Input and InputFeed. Not part of the module's contract.

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/ButtonTrack.h"
#include "platform/engine/input/InputMapping.h"
#include "platform/engine/input/InputVector.h"
#include "platform/engine/input/KeyCode.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/VirtualAxis.h"
#include "platform/engine/input/VirtualButton.h"

namespace engine {

struct InputState {
    InputState();

    void BeginFrame(float unscaledDeltaSeconds);
    void Reset();

    VirtualAxis& Axis(std::string_view name);
    VirtualButton& Button(std::string_view name);
    VirtualAxis* FindAxis(std::string_view name) const;
    VirtualButton* FindButton(std::string_view name) const;
    void UnregisterAxis(std::string_view name);
    void UnregisterButton(std::string_view name);
    void SetMapping(InputMapping next);

    void FeedKey(KeyCode key, bool down);
    void FeedText(std::string_view utf8);
    void FeedTouch(int fingerId, Vector2 position, TouchPhase phase);

    // Asks the UI press test about a press at `position`; false without one.
    bool PressTakenByUi(Vector2 position) const;
    // A key as the mapping sees it: held, and not a mouse button held for the UI.
    bool HeldForMapping(KeyCode key) const;
    bool AnyMouseButtonTakenByUi() const;

    struct ButtonFrame {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct AxisFrame {
        float value = 0.f;
        float raw = 0.f;
    };
    struct TouchEvent {
        Vector2 position;
        TouchPhase phase;
    };
    struct TouchTrack {
        int fingerId = -1;
        bool active = false;  // reported this frame
        Touch frame;
        std::deque<TouchEvent> pending;
    };

    // Latching steps of BeginFrame.
    void LatchTouches();
    void TakeMousePresses();
    void ComputeAxes(float dt);
    void ComputeButtons();

    std::array<ButtonTrack, kKeyCodeCount> keys;
    // Owned entries; never erased, so references handed out stay valid.
    std::map<std::string, std::unique_ptr<VirtualAxis>, std::less<>> virtualAxes;
    std::map<std::string, std::unique_ptr<VirtualButton>, std::less<>> virtualButtons;

    std::function<bool(Vector2)> uiPressTest;
    // Per mouse button: its current press is the UI's (kept through the release frame).
    std::array<bool, kMouseButtonCount> mouseTakenByUi{};

    InputMapping mapping;
    std::vector<float> smoothed;  // per mapping.axes entry
    bool resetSmoothing = false;

    Vector2 pendingMousePosition{0.f, 0.f};
    Vector2 pendingMouseDelta{0.f, 0.f};
    Vector2 pendingScroll{0.f, 0.f};
    std::string pendingText;
    std::vector<TouchTrack> touches;  // in the order the fingers went down

    // This frame.
    Vector2 mousePosition{0.f, 0.f};
    Vector2 mouseDelta{0.f, 0.f};
    Vector2 scroll{0.f, 0.f};
    std::string text;
    std::vector<Touch> frameTouches;
    std::map<std::string, ButtonFrame, std::less<>> buttons;
    std::map<std::string, AxisFrame, std::less<>> axes;
};

// The current world's input state, created on first use (aborts outside a world).
InputState& CurrentInputState();
// The current world's input state if it exists; null before first use or outside a world.
InputState* FindInputState();
// The current world's input state for a feeding call; null with an error line naming `what`
// outside a world.
InputState* InputStateForFeed(const char* what);

}  // namespace engine
