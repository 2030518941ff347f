/*
 * Recentres a rectangle's pivot and makes up for the move through its anchored position, using a
 * component-wise vector product.
 */
#include "framework/core/RectTransformUtils.h"

#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/RectTransform.h"

namespace Korvi {

void RectTransformUtils::CenterPivot(engine::RectTransform& rect) {
    const engine::Vector2 oldPivot = rect.Pivot();
    const engine::Vector2 size = rect.Size();
    const engine::Vector3 scale = rect.transform().LocalScale();
    // The shift uses the old pivot, so that is read before SetPivot. Pivot (0, 0), size 200 x 100
    // and scale 1 give a shift of (100, 50).
    const engine::Vector2 shift = MultiplyV2(
        {engine::Vector2(0.5f - oldPivot.x, 0.5f - oldPivot.y), size, engine::Vector2(scale.x, scale.y)});
    const engine::Vector2 anchored = rect.AnchoredPosition();
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({anchored.x + shift.x, anchored.y + shift.y});
}

engine::Vector2 RectTransformUtils::MultiplyV2(std::initializer_list<engine::Vector2> vectors) {
    engine::Vector2 product(1.f, 1.f);
    for (const engine::Vector2& v : vectors) {
        product.x *= v.x;
        product.y *= v.y;
    }
    return product;
}

}  // namespace Korvi
