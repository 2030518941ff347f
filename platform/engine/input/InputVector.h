#pragma once
// The 2D vector the input system reports positions and deltas in: the math library's Vector2.
// Until that header exists the input system carries a stand-in with the same layout.

#if __has_include("platform/engine/math/Vector2.h")
#include "platform/engine/math/Vector2.h"
#else
namespace engine {
struct Vector2 {
    float x = 0.f;
    float y = 0.f;
};
}  // namespace engine
#endif
