/*
 * Rolls a healing amount once at creation, then funnels trigger and collision contacts into Touch,
 * which decides whether the box is spent.
 */
#include "game/combat/HPBox.h"

#include <random>

#include "game/combat/PlayerManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"

namespace game {

void HPBox::Awake() {
    engine::Random random(std::random_device{}());
    // The upper bound is exclusive, so the defaults give 10 to 24.
    ValueToAddHP = random.Range(_minValueAddHP, _maxValueAddHP);
}

void HPBox::OnTriggerEnter(engine::Collider& other) {
    Touch(other.gameObject());
}

void HPBox::OnTriggerStay(engine::Collider& other) {
    Touch(other.gameObject());
}

void HPBox::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider) Touch(collision.collider->gameObject());
}

void HPBox::Touch(engine::GameObject& other) {
    if (used_) return;
    PlayerManager* character = other.GetComponentInParent<PlayerManager>();
    // Only the local player's own character has its health on this peer.
    if (!character || !character->IsOwner() || character->death || character->IsDead()) return;
    // Full health leaves the box unspent, so a later stay contact can still heal.
    if (character->current_hp >= PlayerManager::kMaxHp) return;
    // Set before healing, so another contact arriving before the box is gone cannot heal twice.
    used_ = true;
    character->AddHp(static_cast<float>(ValueToAddHP));
    engine::Destroy(&gameObject());
}

}  // namespace game
