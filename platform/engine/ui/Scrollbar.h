#pragma once
// Scrollbar: a handle that shows and sets a position 0..1 along a track (the handle's parent);
// `size` is the visible fraction, the handle's length. A ScrollRect drives its value and size.

#include <cstdint>

#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    // Positions the value snaps to (0 or 1: continuous).
    int numberOfSteps = 0;

    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float Size() const { return size_; }
    void SetSize(float size);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(const PointerEventData& data);
    int Axis() const;
    bool Reversed() const;

    float value_ = 0.f;
    float size_ = 0.2f;
};

}  // namespace engine
