/*
 * Turns each ready-made tween into a driver and hands it to the current world's TweenRunner, which
 * returns the handle. Placement tweens go through To with a getter and setter bound to the
 * transform, so their start value is read when the tween begins. A shake uses its own driver,
 * which lays out a whole path of offsets in Begin and only walks along it in Apply. Begin must
 * therefore run before Apply.
 */
#include "platform/engine/anim/Tweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/core/Transform.h"

namespace engine {

namespace {

// Precomputed swing offsets, joined by straight lines; the first and last are zero so that the
// shake starts and ends where the transform was.
class ShakeDriver final : public TweenDriver {
public:
    // A vibrato below 1 counts as 1. Randomness is tested for finiteness before the clamp because
    // std::clamp lets NaN through; a non-finite value becomes 0, a plain back-and-forth shake.
    ShakeDriver(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                bool fadeOut)
        : transform_(transform),
          duration_(duration),
          strength_(strength),
          vibrato_(std::max(vibrato, 1)),
          randomness_(std::clamp(std::isfinite(randomness) ? randomness : 0.f, 0.f, 180.f)),
          fadeOut_(fadeOut) {}

    void Begin() override {
        start_ = transform_.LocalPosition();
        Random& random = TweenRunner::Current().ShakeRandom();
        // A shake of 0.5 s at vibrato 10 gets 5 swings, and a very short one still gets one. With
        // the zero points at both ends that makes 7 points and 6 segments.
        const int swings =
            std::max(1, static_cast<int>(std::lround(duration_ * static_cast<float>(vibrato_))));
        points_.assign(1, Vector3{});
        Vector3 previous = random.OnUnitSphere();
        for (int i = 0; i < swings; ++i) {
            // The reverse of the last swing, bent toward a random direction by up to `randomness`.
            const float bend = randomness_ / 180.f;
            Vector3 direction = (-previous) * (1.f - bend) + random.OnUnitSphere() * bend;
            // At a bend of 0.5, a random direction equal to the previous one cancels the reversed
            // swing exactly, leaving nothing to normalize, so a fresh direction is drawn.
            if (direction.Magnitude() < 1e-4f) direction = random.OnUnitSphere();
            direction = direction.Normalized();
            previous = direction;
            // With 5 swings the factors run 1, 0.8, 0.6, 0.4, 0.2; the closing zero point
            // completes the fade.
            const float fade = fadeOut_ ? 1.f - static_cast<float>(i) / static_cast<float>(swings) : 1.f;
            // Scaling per axis means a strength of (1, 0, 0) shakes along x only.
            points_.push_back(Vector3::Scale(direction, strength_) * fade);
        }
        points_.push_back(Vector3{});
    }

    void Apply(float eased) override {
        // Overshooting easings are clamped here because there are no points beyond the path's
        // ends.
        const float t = std::clamp(eased, 0.f, 1.f) * static_cast<float>(points_.size() - 1);
        // At eased 1 with 7 points, t is 6; capping i at 5 keeps points_[i + 1] in range and gives
        // f = 1, exactly the final zero point.
        const std::size_t i = std::min(static_cast<std::size_t>(t), points_.size() - 2);
        const float f = t - static_cast<float>(i);
        transform_.SetLocalPosition(start_ + TweenLerp(points_[i], points_[i + 1], f));
    }

private:
    Transform& transform_;
    float duration_;
    Vector3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    Vector3 start_{};
    std::vector<Vector3> points_;
};

}  // namespace

TweenHandle Tweens::Float(Object* owner, std::function<float()> get, std::function<void(float)> set,
                          float end, float durationSeconds) {
    // The setter is moved into the lambda, so the tween owns it after this call returns.
    return To<float>(
        owner, std::move(get), [set = std::move(set)](const float& v) { set(v); }, end, durationSeconds);
}

TweenHandle Tweens::Move(Transform& t, const Vector3& end, float d) {
    // The transform is both captured and passed as the owner, which ties calls through the
    // captured pointer to its lifetime.
    Transform* p = &t;
    return To<Vector3>(
        p, [p] { return p->Position(); }, [p](const Vector3& v) { p->SetPosition(v); }, end, d);
}

TweenHandle Tweens::LocalMove(Transform& t, const Vector3& end, float d) {
    Transform* p = &t;
    return To<Vector3>(
        p, [p] { return p->LocalPosition(); }, [p](const Vector3& v) { p->SetLocalPosition(v); }, end, d);
}

TweenHandle Tweens::Scale(Transform& t, const Vector3& end, float d) {
    Transform* p = &t;
    return To<Vector3>(
        p, [p] { return p->LocalScale(); }, [p](const Vector3& v) { p->SetLocalScale(v); }, end, d);
}

TweenHandle Tweens::Scale(Transform& t, float uniformEnd, float d) {
    return Scale(t, Vector3(uniformEnd, uniformEnd, uniformEnd), d);
}

TweenHandle Tweens::Rotate(Transform& t, const Vector3& endEuler, float d) {
    Transform* p = &t;
    // The end angles become a quaternion straight away, so whole turns are lost: 370 degrees ends
    // like 10.
    return To<Quaternion>(
        p, [p] { return p->Rotation(); }, [p](const Quaternion& q) { p->SetRotation(q); },
        Quaternion::Euler(endEuler), d);
}

TweenHandle Tweens::LocalRotate(Transform& t, const Vector3& endEuler, float d) {
    Transform* p = &t;
    return To<Quaternion>(
        p, [p] { return p->LocalRotation(); }, [p](const Quaternion& q) { p->SetLocalRotation(q); },
        Quaternion::Euler(endEuler), d);
}

TweenHandle Tweens::ShakePosition(Transform& t, float d, const Vector3& strength, int vibrato,
                                  float randomness, bool fadeOut) {
    // The duration goes in twice: the driver derives its swing count from it, the runner times the
    // tween.
    return TweenRunner::Current().Start(
        &t, std::make_unique<ShakeDriver>(t, d, strength, vibrato, randomness, fadeOut), d);
}

TweenHandle Tweens::ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness,
                                  bool fadeOut) {
    return ShakePosition(t, d, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}

TweenHandle Tweens::Delay(Object* owner, float seconds) {
    // No driver is needed because a delay changes no value; only its time and completion matter.
    return TweenRunner::Current().Start(owner, nullptr, seconds);
}

// Placement and shake tweens are started with the Transform as their target, so that Transform is
// what to pass here.
int Tweens::Kill(const Object& target, bool complete) {
    return TweenRunner::Current().Kill(&target, complete);
}

bool Tweens::IsTweening(const Object& target) {
    return TweenRunner::Current().IsTweening(&target);
}

}  // namespace engine
