/*
 * Keeps yaw and pitch in degrees as the source of the view direction: Start seeds them from the
 * transform, and Update rebuilds the rotation from them while looking, then moves along the
 * resulting axes.
 */
#include "apps/client/FreeLookCamera.h"

#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/window/Cursor.h"

namespace client {

using namespace engine;

void FreeLookCamera::Start() {
    const Vector3 e = transform().EulerAngles();
    yaw_ = e.y;
    // Maps the angle to -180..180: a pitch read as 350 becomes -10, so the clamp in Update does
    // not snap it to 85.
    pitch_ = Mathf::DeltaAngle(0.f, e.x);
}

void FreeLookCamera::Update() {
    const bool looking = Input::GetMouseButton(1);
    Cursor::SetLockState(looking ? CursorLockMode::Locked : CursorLockMode::None);
    if (looking) {
        yaw_ += Input::GetAxis("Mouse X") * lookSpeed;
        pitch_ = Mathf::Clamp(pitch_ - Input::GetAxis("Mouse Y") * lookSpeed, -85.f, 85.f);
        transform().SetRotation(Quaternion::Euler(pitch_, yaw_, 0.f));
    }
    const float dt = Time::DeltaTime();
    const Vector3 move = transform().Forward() * Input::GetAxis("Vertical") +
                         transform().Right() * Input::GetAxis("Horizontal");
    if (move.SqrMagnitude() > 0.f) transform().SetPosition(transform().Position() + move * (moveSpeed * dt));
}

}  // namespace client
