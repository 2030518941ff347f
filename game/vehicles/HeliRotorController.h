#pragma once
// HeliRotorController: spins one rotor of a helicopter about one of its local axes while its
// helicopter is driven. The rest of the rotor's local rotation stays what it was at start.

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector3.h"

namespace game {

class HeliRotorController : public engine::Component {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    Axis RotateAxis = Axis::Y;
    bool canDrive = false;
    float rotateDegree = 0.f;
    engine::Vector3 OriginalRotate{};  // the rotor's local Euler angles at start

    // Degrees per second, kept within [0, kMaxRotorSpeed].
    float RotarSpeed() const { return _rotarSpeed; }
    void SetRotarSpeed(float degreesPerSecond);

    void Awake() override;
    void Update() override;

private:
    float _rotarSpeed = 0.f;
};

}  // namespace game
