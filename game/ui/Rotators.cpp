/*
 * Four independent spinners; all but Rotate scale their step by the frame time, so their speed
 * does not depend on the frame rate.
 */
#include "game/ui/Rotators.h"

#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"

namespace game {

void Rotate::Update() {
    transform().Rotate(speed);
}

void Rotate1::Update() {
    transform().Rotate({0.f, kDegreesPerSecond * engine::Time::DeltaTime(), 0.f});
}

void RotateIcon::Update() {
    // At 50 degrees per second, a frame of 0.02 s turns the icon by 1 degree.
    transform().Rotate({0.f, 0.f, -kDegreesPerSecond * engine::Time::DeltaTime()}, false);
}

void RotateVisual::Update() {
    transform().Rotate({0.f, speed * engine::Time::DeltaTime(), 0.f});
}

}  // namespace game
