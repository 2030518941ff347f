#pragma once
// Objects that turn by themselves every frame: decorations, icons, menu previews.

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector3.h"

namespace game {

// Turns by `speed` degrees about its own axes every frame (per frame, not per second).
class Rotate : public engine::Component {
public:
    engine::Vector3 speed{0.f, 0.f, 0.f};
    void Update() override;
};

// Turns 3 degrees per second about its own y axis.
class Rotate1 : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 3.f;
    void Update() override;
};

// Turns 50 degrees per second about the world's back axis (a loading spinner).
class RotateIcon : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 50.f;
    void Update() override;
};

// Turns `speed` degrees per second about its up axis.
class RotateVisual : public engine::Component {
public:
    float speed = 0.f;
    void Update() override;
};

}  // namespace game
