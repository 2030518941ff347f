#pragma once
// On-screen controls that feed the input system's virtual buttons and axes, so game code reads
// them through Input::GetButton / GetAxis like keys and mouse. A control switched off (disabled,
// deactivated, destroyed) releases what it holds.

#include <string>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

// Holds a virtual button while a pointer presses it.
class OnScreenButton : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string buttonName = "Fire";

    bool IsHeld() const { return held_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnDisable() override;

private:
    bool held_ = false;
};

// A stick: the pointer's offset from the control's centre, up to movementRange canvas units, gives
// two axes in [-1, 1]. Inside the dead zone (a fraction of the range) both axes read 0; beyond it
// the value grows from 0 so that the edge still reads 1. The handle follows the pointer.
class OnScreenJoystick : public UIBehaviour,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IDragHandler,
                         public IInitializePotentialDragHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float movementRange = 50.f;
    float deadZone = 0.1f;
    Ref<RectTransform> handle;

    Vector2 Value() const { return value_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDisable() override;

private:
    void Follow(const PointerEventData& data);
    void Publish(Vector2 value, Vector2 handleOffset);

    Vector2 value_;
};

// A look pad: while dragged, each frame's pointer movement (pixels) times `sensitivity` feeds two
// axes; frames without movement read 0.
class OnScreenTouchPad : public UIBehaviour,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IDragHandler,
                         public IInitializePotentialDragHandler {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float sensitivity = 0.1f;  // axis units per pixel

    bool IsTouched() const { return touched_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    // Publishes this frame's movement (after the event system's Update).
    void LateUpdate() override;
    void OnDisable() override;

private:
    Vector2 moved_;
    bool touched_ = false;
    bool publishedMotion_ = false;
};

}  // namespace engine
