#pragma once
// Every tunable of the input system, with its unit.

#include <cstddef>

namespace engine {

// Keyboard axes: how fast the smoothed value moves towards +-1 while a key is held, in axis
// units per second of unscaled time.
inline constexpr float kKeyAxisSensitivity = 3.f;
// Keyboard axes: how fast the smoothed value falls back to 0 when no key is held, in axis units
// per second of unscaled time.
inline constexpr float kKeyAxisGravity = 3.f;
// Mouse motion axes: axis units per pixel of mouse movement in one frame.
inline constexpr float kMouseAxisSensitivity = 0.1f;

// Transitions of one key or virtual button kept between two frames. Each frame applies one, so
// a press and a release that arrive together are both seen; beyond this many, the oldest taps
// are dropped (the final state is always kept).
inline constexpr std::size_t kMaxPendingTransitions = 8;
// Text typed between two frames, in bytes of UTF-8; further text is dropped.
inline constexpr std::size_t kMaxTextBytesPerFrame = 4096;
// Simultaneous touches tracked; further fingers are ignored until one ends.
inline constexpr std::size_t kMaxTouches = 10;

}  // namespace engine
