#pragma once
// RectTransformUtils: small layout helpers for UI rectangles.

#include <initializer_list>

#include "platform/engine/math/Vector2.h"

namespace engine {
class RectTransform;
}

namespace Korvi {

class RectTransformUtils {
public:
    // Moves the pivot to the centre and shifts the anchored position by (0.5 - old pivot) x size x
    // scale per axis, so the rectangle stays where it was.
    static void CenterPivot(engine::RectTransform& rect);
    // The component-wise product; (1, 1) for none.
    static engine::Vector2 MultiplyV2(std::initializer_list<engine::Vector2> vectors);
};

}  // namespace Korvi
