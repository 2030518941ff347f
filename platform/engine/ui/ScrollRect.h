#pragma once
// ScrollRect: a viewport onto a larger content rectangle, moved by dragging and the mouse wheel,
// with inertia after a drag and an elastic (or hard) stop at the content's edges. The content is
// expected to be a child of the viewport. Movement runs on unscaled time.
//
// Normalized position: 0 shows the content's left / bottom edge, 1 its right / top edge.

#include <cstdint>

#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType : std::uint8_t { Unrestricted, Elastic, Clamped };
    enum class ScrollbarVisibility : std::uint8_t { Permanent, AutoHide };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this object's rectangle when not set
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back from past an edge
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the speed kept after one second
    float scrollSensitivity = 20.f;   // canvas units per wheel step
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;

    // Raised with the normalized position whenever the content moved this frame.
    Event<Vector2> onValueChanged;
    // Content speed in canvas units per second.
    Vector2 velocity;

    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    void StopMovement() { velocity = Vector2{}; }
    bool IsDragging() const { return dragging_; }

    RectTransform& Viewport();
    // The viewport's rectangle and the content's bounds, both in the viewport's space.
    Rect ViewBounds();
    Rect ContentBounds();
    // How far the content must move to be back within bounds after moving by `delta` (viewport
    // space); zero for unrestricted movement.
    Vector2 CalculateOffset(Vector2 delta);

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void SetContentPosition(Vector2 position);
    // Listens to the assigned scrollbars (they may be assigned or replaced at any time).
    void ConnectScrollbars();
    void DisconnectScrollbars();
    void UpdateScrollbars();
    void OnScrollbarMoved(int axis, float value);

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previous_;
    bool hasPrevious_ = false;
    Ref<Scrollbar> connected_[2];
};

}  // namespace engine
