#pragma once
// HPBox: a health box on the map. The local player's own character that touches it, alive and
// below full health, is healed by ValueToAddHP (up to 100) and the box is destroyed.

#include "platform/engine/core/Component.h"

namespace game {

class HPBox : public engine::Component {
public:
    int _minValueAddHP = 10;
    int _maxValueAddHP = 25;  // exclusive
    int ValueToAddHP = 0;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // A character already standing in the box is healed once it is wounded.
    void OnTriggerStay(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Touch(engine::GameObject& other);
    bool used_ = false;
};

}  // namespace game
