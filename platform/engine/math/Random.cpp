#include "platform/engine/math/Random.h"

#include <cmath>

namespace engine {

namespace {

std::uint32_t RotateLeft(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    // splitmix64 spreads any seed, 0 included, over the whole state.
    std::uint64_t s = seed;
    const std::uint64_t a = SplitMix64(s);
    const std::uint64_t b = SplitMix64(s);
    state_[0] = static_cast<std::uint32_t>(a);
    state_[1] = static_cast<std::uint32_t>(a >> 32);
    state_[2] = static_cast<std::uint32_t>(b);
    state_[3] = static_cast<std::uint32_t>(b >> 32);
    // The all-zero state is the one state the generator cannot leave.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

std::uint32_t Random::NextUInt() {
    const std::uint32_t result = RotateLeft(state_[1] * 5u, 7) * 9u;
    const std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 11);
    return result;
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 itself.
    return static_cast<float>(NextUInt() >> 8) * (1.f / 16777215.f);
}

float Random::Range(float min, float max) {
    const float v = min + (max - min) * Value();
    // Rounding of the product and sum can step just outside the bounds.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return v < lo ? lo : (v > hi ? hi : v);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint32_t span =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
    // Multiply-and-shift with rejection of the few low products that would favour some results.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

Vector3 Random::InsideUnitSphere() {
    // Rejection from the enclosing cube: uniform, and free of trigonometry.
    while (true) {
        const Vector3 p{Signed(), Signed(), Signed()};
        if (p.SqrMagnitude() <= 1.f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    while (true) {
        const Vector3 p{Signed(), Signed(), Signed()};
        const float sqr = p.SqrMagnitude();
        // Points very near the centre have a poorly defined direction.
        if (sqr <= 1.f && sqr > 1e-4f) return p / std::sqrt(sqr);
    }
}

Vector2 Random::InsideUnitCircle() {
    while (true) {
        const Vector2 p{Signed(), Signed()};
        if (p.SqrMagnitude() <= 1.f) return p;
    }
}

Quaternion Random::RotationUniform() {
    // Marsaglia's method: two points in the unit disc give a uniform point on the unit 4-sphere,
    // and uniform unit quaternions are uniform rotations.
    float x1, y1, s1;
    do {
        x1 = Signed();
        y1 = Signed();
        s1 = x1 * x1 + y1 * y1;
    } while (s1 >= 1.f);
    float x2, y2, s2;
    do {
        x2 = Signed();
        y2 = Signed();
        s2 = x2 * x2 + y2 * y2;
    } while (s2 >= 1.f || s2 < 1e-6f);
    const float k = std::sqrt((1.f - s1) / s2);
    return Quaternion{x1, y1, x2 * k, y2 * k}.Normalized();
}

}  // namespace engine
