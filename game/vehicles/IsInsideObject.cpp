/*
 * Keeps a list of the blocking colliders that touch a trigger and answers whether one is left.
 * Enter and stay add to the list, exit removes from it, and the query drops entries that were
 * destroyed or disabled without an exit.
 */
#include "game/vehicles/IsInsideObject.h"

#include <algorithm>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider.h"

namespace game {

bool IsInsideObject::Blocks(const engine::Collider& collider) {
    const engine::GameObject& object = collider.gameObject();
    const engine::GameObject& root = object.transform().Root().gameObject();
    return object.Layer() == kBlockingLayer || object.CompareTag("Prop") || object.CompareTag("Car") ||
           root.CompareTag("Prop") || root.CompareTag("Car");
}

// The pruning happens inside a const query, which is why the list is mutable.
bool IsInsideObject::InsideObject() const {
    std::erase_if(inside_, [](const engine::Ref<engine::Collider>& c) {
        return !c || !c->IsActiveAndEnabled() || !c->gameObject().ActiveInHierarchy();
    });
    return !inside_.empty();
}

void IsInsideObject::OnTriggerEnter(engine::Collider& other) {
    OnTriggerStay(other);
}

// Running on stay as well picks up a collider that starts to block while already inside; the
// search keeps it listed once.
void IsInsideObject::OnTriggerStay(engine::Collider& other) {
    if (!Blocks(other)) return;
    if (std::find(inside_.begin(), inside_.end(), &other) == inside_.end()) inside_.emplace_back(&other);
}

// Blocks is not asked here, so a collider whose tag or layer changed while inside is still
// removed.
void IsInsideObject::OnTriggerExit(engine::Collider& other) {
    std::erase_if(inside_, [&other](const engine::Ref<engine::Collider>& c) { return c.Get() == &other; });
}

}  // namespace game
