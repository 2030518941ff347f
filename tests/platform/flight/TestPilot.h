#pragma once
// A scripted pilot for the flight tests: a circuit of take-off, climb, a banked turn, approach,
// landing and stop, flown through AeroplaneController::SetInput only, as a player would. It
// records what the tests check (the highest point, the heading change, the touch-down, the stop).

#include <algorithm>
#include <cmath>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/flight/AeroplaneController.h"

namespace flight_test {

class TestPilot {
public:
    enum class Phase { Roll, Climb, Turn, Level, Approach, Flare, Rollout, Stopped };

    // Climb to `cruiseHeight` metres above the starting height, turn `turnDegrees` to the right,
    // then come down on the ground below.
    TestPilot(flight::AeroplaneController& plane, float cruiseHeight, float turnDegrees)
        : plane_(plane), cruise_(cruiseHeight), turn_(turnDegrees) {
        groundY_ = plane.Body()->Position().y;
        startHeading_ = Heading();
    }

    // One physics step of decisions; call before each step.
    void Fly(float dt) {
        time_ += dt;
        const float height = plane_.Body()->Position().y - groundY_;
        const float speed = plane_.ForwardSpeed();
        maxHeight_ = std::max(maxHeight_, height);
        maxBank_ = std::max(maxBank_, std::fabs(plane_.BankAngle()));
        const float vto = plane_.settings.TakeOffSpeed();
        float roll = 0.f, pitch = 0.f, throttle = 0.f;
        switch (phase_) {
            case Phase::Roll:
                throttle = 1.f;
                pitch = speed > vto * 1.05f ? PitchTo(8.f) : 0.f;
                if (!plane_.IsGrounded() && height > 1.5f) Enter(Phase::Climb);
                break;
            case Phase::Climb:
                throttle = 1.f;
                pitch = PitchTo(10.f);
                if (height > cruise_) Enter(Phase::Turn);
                break;
            case Phase::Turn: {
                throttle = 1.f;
                roll = BankTo(35.f);
                pitch = PitchTo(4.f);
                const float turned = TurnedDegrees();
                maxTurn_ = std::max(maxTurn_, turned);
                if (turned > turn_) Enter(Phase::Level);
                break;
            }
            case Phase::Level:
                throttle = -1.f;
                roll = BankTo(0.f);
                pitch = PitchTo(0.f);
                if (std::fabs(plane_.BankAngle()) < 5.f && plane_.Throttle() < 0.35f) Enter(Phase::Approach);
                break;
            case Phase::Approach:
                // Hold a shallow glide path at about a third of the throttle.
                throttle = plane_.Throttle() < 0.3f ? 1.f : -1.f;
                roll = BankTo(0.f);
                pitch = PitchTo(-5.f);
                if (height < 3.f) Enter(Phase::Flare);
                break;
            case Phase::Flare:
                throttle = -1.f;
                roll = BankTo(0.f);
                pitch = PitchTo(2.f);
                if (plane_.IsGrounded()) {
                    touchdownSpeed_ = plane_.Body()->Velocity().Magnitude();
                    plane_.airBrakes = true;
                    Enter(Phase::Rollout);
                }
                break;
            case Phase::Rollout:
                throttle = -1.f;
                if (plane_.Body()->Velocity().Magnitude() < 0.2f) Enter(Phase::Stopped);
                break;
            case Phase::Stopped:
                throttle = -1.f;
                break;
        }
        plane_.SetInput(roll, pitch, 0.f, throttle);
    }

    Phase phase() const { return phase_; }
    bool Done() const { return phase_ == Phase::Stopped; }
    float MaxHeight() const { return maxHeight_; }
    float MaxTurn() const { return maxTurn_; }
    float MaxBank() const { return maxBank_; }
    float TouchdownSpeed() const { return touchdownSpeed_; }
    float PhaseTime(Phase p) const { return phaseStart_[static_cast<int>(p)]; }

private:
    void Enter(Phase p) {
        phase_ = p;
        phaseStart_[static_cast<int>(p)] = time_;
    }
    float Heading() const {
        const engine::Vector3 f = plane_.Body()->Rotation() * engine::Vector3::Forward();
        return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
    }
    float TurnedDegrees() const {
        // Signed, (-180, 180]: a right turn counts up.
        return std::remainder(Heading() - startHeading_, 360.f);
    }
    float PitchTo(float degrees) const { return std::clamp((degrees - plane_.PitchAngle()) / 6.f, -1.f, 1.f); }
    float BankTo(float degrees) const { return std::clamp((degrees - plane_.BankAngle()) / 15.f, -1.f, 1.f); }

    flight::AeroplaneController& plane_;
    float cruise_;
    float turn_;
    float groundY_ = 0.f;
    float startHeading_ = 0.f;
    float time_ = 0.f;
    Phase phase_ = Phase::Roll;
    float phaseStart_[8] = {};
    float maxHeight_ = 0.f;
    float maxTurn_ = 0.f;
    float maxBank_ = 0.f;
    float touchdownSpeed_ = 0.f;
};

}  // namespace flight_test
