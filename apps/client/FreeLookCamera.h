#pragma once
// A fly-through camera for the sample scene: hold the right mouse button to look around (the
// pointer is locked meanwhile), move with the "Horizontal" / "Vertical" axes (WASD, arrows).

#include "platform/engine/core/Component.h"

namespace client {

class FreeLookCamera final : public engine::Component {
public:
    float moveSpeed = 6.f;  // metres per second
    float lookSpeed = 2.f;  // degrees per unit of the "Mouse X" / "Mouse Y" axes

    void Start() override;
    void Update() override;

private:
    float yaw_ = 0.f;
    float pitch_ = 0.f;
};

}  // namespace client
