#pragma once
// A scripted pilot for the flight tests. It only reads the plane's state and decides the controls
// a player would work (Decide); Fly hands them straight to the flight model, a game test feeds
// them to the plane's own controls. It records what the tests check (the highest point, the
// heading change, the bank, the touch-down, the stop).
//
// Two flights:
//   - a free circuit: take off, climb to the cruise height, turn right by `turnDegrees`, level,
//     glide down wherever that is and land straight ahead;
//   - a circuit back to a runway (SetRunway): take off, climb, fly a right-hand pattern through
//     two waypoints beside the runway, line up with it and land at its touch-down point, as on a
//     map whose open ground is all there is to land on.

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/flight/AeroplaneController.h"

namespace flight_test {

class TestPilot {
public:
    enum class Phase { Roll, Climb, Turn, Level, Approach, Flare, Rollout, Stopped, Pattern, Final };

    struct Controls {
        float roll = 0.f, pitch = 0.f, throttle = 0.f;
        bool airBrakes = false;
    };

    // Where to land: a point on the ground and the landing direction (horizontal).
    struct Runway {
        engine::Vector3 touchdown;
        engine::Vector3 direction;
    };

    // The height is metres above the starting height.
    TestPilot(flight::AeroplaneController& plane, float cruiseHeight, float turnDegrees)
        : plane_(plane), cruise_(cruiseHeight), turn_(turnDegrees) {
        groundY_ = plane.Body()->Position().y;
        startHeading_ = Heading();
    }

    void SetRunway(const Runway& runway) { runway_ = runway; }

    // Decides and sets the flight model's input and air brakes; call before each step.
    void Fly(float dt) {
        const Controls c = Decide(dt);
        plane_.SetInput(c.roll, c.pitch, 0.f, c.throttle);
        plane_.airBrakes = c.airBrakes;
    }

    // One physics step of decisions.
    Controls Decide(float dt) {
        time_ += dt;
        const float height = Height();
        const float speed = plane_.ForwardSpeed();
        maxHeight_ = std::max(maxHeight_, height);
        maxBank_ = std::max(maxBank_, std::fabs(plane_.BankAngle()));
        maxTurn_ = std::max(maxTurn_, std::fabs(TurnedDegrees()));
        const float vto = plane_.settings.TakeOffSpeed();
        Controls c;
        switch (phase_) {
            case Phase::Roll:
                c.throttle = 1.f;
                c.pitch = speed > vto * 1.05f ? PitchTo(8.f) : 0.f;
                if (!plane_.IsGrounded() && height > 1.5f) Enter(Phase::Climb);
                break;
            case Phase::Climb:
                c.throttle = 1.f;
                c.roll = BankTo(0.f);
                c.pitch = PitchTo(10.f);
                if (height > cruise_) Enter(runway_ ? Phase::Pattern : Phase::Turn);
                break;
            case Phase::Turn:
                c.throttle = 1.f;
                c.roll = BankTo(35.f);
                c.pitch = PitchTo(4.f);
                if (TurnedDegrees() > turn_) Enter(Phase::Level);
                break;
            case Phase::Level:
                c.throttle = -1.f;
                c.roll = BankTo(0.f);
                c.pitch = PitchTo(0.f);
                if (std::fabs(plane_.BankAngle()) < 5.f && plane_.Throttle() < 0.35f) Enter(Phase::Approach);
                break;
            case Phase::Approach:
                // A shallow glide at about a third of the throttle.
                c.throttle = plane_.Throttle() < 0.3f ? 1.f : -1.f;
                c.roll = BankTo(0.f);
                c.pitch = PitchTo(-5.f);
                if (height < 3.f) Enter(Phase::Flare);
                break;
            case Phase::Pattern: {
                const engine::Vector3 target = Waypoint(waypoint_);
                c = SteerTo(target, cruise_);
                if (HorizontalDistance(target) < 40.f && ++waypoint_ == 2) Enter(Phase::Final);
                break;
            }
            case Phase::Final: {
                // Aim at a point on the centre line ahead, down a 7 degree path to the touch-down.
                const float along = Along();
                const engine::Vector3 aim = runway_->touchdown + runway_->direction * (along + 50.f);
                const float glide = std::clamp(-along * 0.12f, 0.f, cruise_);
                c = SteerTo(aim, glide + 0.5f, along < 0.f ? -7.f : -2.f);
                c.throttle = speed < 17.f ? 1.f : -1.f;
                // The wings carry the plane as long as it is fast: the air brakes bleed the
                // speed for the touch-down.
                c.airBrakes = height < 4.f && along > -60.f;
                if (height < 1.2f) Enter(Phase::Flare);
                break;
            }
            case Phase::Flare:
                c.throttle = -1.f;
                c.airBrakes = true;
                c.roll = BankTo(0.f);
                c.pitch = PitchTo(2.f);
                if (plane_.IsGrounded()) {
                    touchdownSpeed_ = plane_.Body()->Velocity().Magnitude();
                    touchdown_ = plane_.Body()->Position();
                    Enter(Phase::Rollout);
                }
                break;
            case Phase::Rollout:
                c.throttle = -1.f;
                if (plane_.Body()->Velocity().Magnitude() < 0.2f) Enter(Phase::Stopped);
                break;
            case Phase::Stopped:
                c.throttle = -1.f;
                break;
        }
        c.airBrakes = c.airBrakes || phase_ == Phase::Rollout || phase_ == Phase::Stopped;
        return c;
    }

    Phase phase() const { return phase_; }
    bool Done() const { return phase_ == Phase::Stopped; }
    float MaxHeight() const { return maxHeight_; }
    float MaxTurn() const { return maxTurn_; }
    float MaxBank() const { return maxBank_; }
    float TouchdownSpeed() const { return touchdownSpeed_; }
    engine::Vector3 TouchdownPoint() const { return touchdown_; }
    float PhaseTime(Phase p) const { return phaseStart_[static_cast<int>(p)]; }

private:
    void Enter(Phase p) {
        phase_ = p;
        phaseStart_[static_cast<int>(p)] = time_;
    }
    float Height() const { return plane_.Body()->Position().y - groundY_; }
    float Heading() const {
        const engine::Vector3 f = plane_.Body()->Rotation() * engine::Vector3::Forward();
        return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
    }
    // Signed, (-180, 180]: a right turn counts up.
    float TurnedDegrees() const { return std::remainder(Heading() - startHeading_, 360.f); }
    float PitchTo(float degrees) const {
        return std::clamp((degrees - plane_.PitchAngle()) / 4.f, -1.f, 1.f);
    }
    float BankTo(float degrees) const { return std::clamp((degrees - plane_.BankAngle()) / 15.f, -1.f, 1.f); }

    // The pattern beside the runway, on its right: abeam the far end, then abeam a point well
    // before the touch-down, from where the final turn lines up.
    engine::Vector3 Waypoint(int i) const {
        const engine::Vector3 d = runway_->direction;
        const engine::Vector3 right{d.z, 0.f, -d.x};
        return i == 0 ? runway_->touchdown + d * 200.f + right * 160.f
                      : runway_->touchdown - d * 380.f + right * 160.f;
    }
    float Along() const {
        return engine::Vector3::Dot(plane_.Body()->Position() - runway_->touchdown, runway_->direction);
    }
    float HorizontalDistance(const engine::Vector3& p) const {
        engine::Vector3 d = p - plane_.Body()->Position();
        d.y = 0.f;
        return d.Magnitude();
    }
    // Bank towards a point and climb or sink towards a height above the start, about a pitch of
    // `basePitch` degrees (the path's own slope).
    Controls SteerTo(const engine::Vector3& target, float height, float basePitch = 0.f) const {
        engine::Vector3 to = target - plane_.Body()->Position();
        const float bearing = std::atan2(to.x, to.z) * engine::Mathf::Rad2Deg;
        const float error = std::remainder(bearing - Heading(), 360.f);
        Controls c;
        c.roll = BankTo(std::clamp(error * 1.2f, -35.f, 35.f));
        c.pitch = PitchTo(std::clamp(basePitch + (height - Height()) * 2.f, -12.f, 8.f));
        c.throttle = plane_.ForwardSpeed() < 22.f ? 1.f : -1.f;
        return c;
    }

    flight::AeroplaneController& plane_;
    float cruise_;
    float turn_;
    std::optional<Runway> runway_;
    int waypoint_ = 0;
    float groundY_ = 0.f;
    float startHeading_ = 0.f;
    float time_ = 0.f;
    Phase phase_ = Phase::Roll;
    float phaseStart_[10] = {};
    float maxHeight_ = 0.f;
    float maxTurn_ = 0.f;
    float maxBank_ = 0.f;
    float touchdownSpeed_ = 0.f;
    engine::Vector3 touchdown_{};
};

}  // namespace flight_test
