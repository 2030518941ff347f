#pragma once
// Slider: a value between minValue and maxValue picked by pressing or dragging along the control.
// The fill rectangle's anchors and the handle's anchors follow the value.

#include <cstdint>

#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/ui/Selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Raised with the new value when it changes (not for SetValueWithoutNotify).
    Event<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    // Changing the range or rounding re-clamps the value (notifying when it changes).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);

    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 at minValue, 1 at maxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void FollowPointer(const PointerEventData& data);
    int Axis() const;
    bool Reversed() const;

    float min_ = 0.f;
    float max_ = 1.f;
    bool wholeNumbers_ = false;
    float value_ = 0.f;
};

}  // namespace engine
