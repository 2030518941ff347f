#pragma once
// Easing functions: map the linear progress of a tween (0 at the start, 1 at the end) to the
// fraction of the way between its start and end values. Back and elastic overshoot, so their
// results leave [0, 1] in the middle; every function gives exactly 0 at 0 and 1 at 1.

#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased fraction at progress `t`; t is clamped to [0, 1] first (a non-finite t counts as 0).
float EaseValue(Ease ease, float t);

// "OutBack", "inoutquad", ... (case-insensitive); false for anything else.
bool ParseEase(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace engine
