#pragma once
// EventSystem: routes pointer input to the UI. Each frame (in its Update) it reads the pointers,
// lays the canvases out, finds the topmost raycast target under each pointer (canvases by sorting
// order, then hierarchy order) and sends enter / exit, down / up / click, drag (begin, per-frame
// moves with their pixel delta, end) and scroll events to the handlers on that object or the
// nearest ancestor with one. It also keeps the selected object.
//
// One event system works at a time: the first enabled one (EventSystem::Current). Disabling it
// releases every pointer (up, end of drag and exit events are sent) so that no control stays held.
//
// A press the UI takes is not game input. The working event system answers the input system's
// question (Input::SetUiPressTest) at the start of the frame a press begins, before any component
// reads the frame, with TakesPress: the mapped buttons and axes ("Fire", "Mouse X") then ignore
// that mouse button until its release, and the touch reads takenByUi. On-screen controls
// (OnScreenButton and the like) are such UI: they feed their virtual buttons and axes themselves.

#include <functional>
#include <map>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/PointerInput.h"

namespace engine {

class EventSystem : public Component {
public:
    // The working event system of the current world, or null.
    static EventSystem* Current();

    // Pixels a pressed pointer must move before a drag begins.
    float dragThreshold = 10.f;
    // Unscaled seconds between two clicks that count as one double click.
    float multiClickSeconds = 0.3f;
    // Where the pointers come from each frame; empty = ReadPointerFrame (the engine input).
    std::function<PointerFrame()> pointerSource;

    // A click (press and release without a drag) that no down, click or drag handler took; the
    // data names what was hit at the press (pointerPressRaycast), possibly nothing.
    Event<const PointerEventData&> onUnhandledClick;

    GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    // Sends deselect to the old and select to the new object. Ignored (with a warning) when called
    // from inside a select or deselect handler.
    void SetSelectedGameObject(GameObject* object);

    // Whether a press starting at `screenPoint` (pixels, origin bottom-left) is the UI's: the
    // topmost raycast target there, the one the press is routed to, is drawn (its colour and its
    // canvas groups' alpha leave it visible) and it or an ancestor has a pointer-down, click or
    // drag handler. So buttons, toggles, sliders, input fields, scroll areas and visible on-screen
    // pads take presses; decorations without handlers and invisible hit areas do not: a
    // transparent look area over the game view (its drags still arrive) leaves its presses to the
    // game, as a player clicking what looks like the game view expects. Lays the canvases out.
    // False when this is not the working event system, or when pointerSource feeds it (it does
    // not route the engine input's pointers then).
    bool TakesPress(Vector2 screenPoint) const;

    // Whether the pointer (-1 the mouse) was over a UI raycast target in the last processed frame.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The tracked state of a pointer, or null.
    const PointerEventData* Pointer(int pointerId) const;

    // Processes one frame of pointers (Update calls this with the pointer source's frame).
    void Process(const PointerFrame& frame);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Tracked {
        PointerEventData data;
        bool pressTaken = false;  // a down, click or drag handler took the current press
        Ref<GameObject> lastClicked;
    };

    void ProcessPointer(const PointerState& state);
    void HandleEnterExit(PointerEventData& data, GameObject* target);
    void Press(Tracked& tracked);
    void Drag(Tracked& tracked);
    void Release(Tracked& tracked, bool canceled);
    void ReleaseAll(Tracked& tracked);
    void DeselectIfSelectionChanged(GameObject* pressed);

    std::map<int, Tracked> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    int processing_ = 0;
    bool clearPending_ = false;
};

}  // namespace engine
