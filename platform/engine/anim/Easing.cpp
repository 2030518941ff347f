/*
 * Turns linear progress into eased progress and converts easing kinds to and from their names.
 * EaseValue settles the end points and out-of-range input itself, then passes the open interval
 * between 0 and 1 to the formulas in Evaluate. Parsing and naming share one table indexed by the
 * enum's numeric value, so a new easing needs an enum entry, a formula and a name at the matching
 * position.
 */
#include "platform/engine/anim/Easing.h"

#include <cctype>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Overshoot of the back family: about 10% past the end value.
constexpr float kBack = 1.70158f;
// The in-out form plays each half at half height, which would halve the overshoot. The larger
// factor brings it back to about 10%.
constexpr float kBackInOut = kBack * 1.525f;

float OutBounce(float t) {
    // Four parabolic arcs of decreasing height that meet the end value at t = 1.
    constexpr float kScale = 7.5625f;
    // kScale is kSpan squared, so the first arc reaches exactly 1 at t = 1 / kSpan. Each later arc
    // is centred on its own shifted t and starts and ends at 1, with its lowest point at the added
    // constant: 0.75, 0.9375, then 0.984375.
    constexpr float kSpan = 2.75f;
    if (t < 1.f / kSpan) return kScale * t * t;
    if (t < 2.f / kSpan) {
        t -= 1.5f / kSpan;
        return kScale * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kScale * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kScale * t * t + 0.984375f;
}

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            // The in-out forms join two mirrored halves at 0.5: here t = 0.25 gives 0.125 and t =
            // 0.75 gives 0.875.
            return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InBack:
            return (kBack + 1.f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            if (t < 0.5f) return (std::pow(2.f * t, 2.f) * ((kBackInOut + 1.f) * 2.f * t - kBackInOut)) / 2.f;
            return (std::pow(2.f * t - 2.f, 2.f) * ((kBackInOut + 1.f) * (t * 2.f - 2.f) + kBackInOut) +
                    2.f) /
                   2.f;
        case Ease::InElastic: {
            // The formula misses 0 slightly at the start: at t = 0 it leaves about -0.0005.
            // Returning t at the ends keeps them exact.
            if (t <= 0.f || t >= 1.f) return t;
            constexpr float kPeriod = 2.f * kPi / 3.f;
            return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * kPeriod);
        }
        case Ease::OutElastic: {
            // Here the residue is at the other end: the formula gives about 1.0005 at t = 1.
            if (t <= 0.f || t >= 1.f) return t;
            constexpr float kPeriod = 2.f * kPi / 3.f;
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * kPeriod) + 1.f;
        }
        case Ease::InOutElastic: {
            if (t <= 0.f || t >= 1.f) return t;
            constexpr float kPeriod = 2.f * kPi / 4.5f;
            if (t < 0.5f)
                return -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * kPeriod)) / 2.f;
            return std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * kPeriod) / 2.f + 1.f;
        }
        case Ease::InBounce:
            // The in form is the out form turned around in both time and value.
            return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height. At t = 0.25 this is
            // (1 - OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    }
    // Reached for a value outside the enum, which then behaves as linear; EaseName gives the
    // matching answer.
    return t;
}

// The order must follow the Ease enum, because both lookups use the position as the enum value.
constexpr const char* kNames[] = {
    "Linear",     "InQuad",       "OutQuad",   "InOutQuad", "InCubic",     "OutCubic",  "InOutCubic",
    "InSine",     "OutSine",      "InOutSine", "InBack",    "OutBack",     "InOutBack", "InElastic",
    "OutElastic", "InOutElastic", "InBounce",  "OutBounce", "InOutBounce",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, so a plain char is
        // converted to unsigned first.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f;  // also catches NaN
    if (t >= 1.f) return 1.f;
    return Evaluate(ease, t);
}

// On failure `out` is left untouched, so a caller can preset its default.
bool ParseEase(std::string_view name, Ease& out) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (SameIgnoringCase(name, kNames[i])) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

const char* EaseName(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    return index < std::size(kNames) ? kNames[index] : "Linear";
}

}  // namespace engine
