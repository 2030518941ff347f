/*
 * Tracks which colliders are inside the volume through enter and exit callbacks and reduces them
 * to one free or blocked state. Each change goes through SetFree, which raises OnChangeState only
 * when the value really flips.
 */
#include "game/vehicles/ExitPlayerPoints.h"

#include <algorithm>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"

namespace game {

void ExitPlayerPoints::SetFree(bool free) {
    if (_isFree == free) return;
    _isFree = free;
    OnChangeState.Invoke();
}

void ExitPlayerPoints::DropDead() {
    std::erase_if(_colliders, [](const engine::Ref<engine::Collider>& c) {
        return !c || !c->IsActiveAndEnabled() || !c->gameObject().ActiveInHierarchy();
    });
}

bool ExitPlayerPoints::IsFree() {
    // Only a blocked point prunes here, so asking can itself free the point and raise
    // OnChangeState before the answer returns.
    if (!_isFree) {
        DropDead();
        if (_colliders.empty()) SetFree(true);
    }
    return _isFree;
}

void ExitPlayerPoints::OnTriggerEnter(engine::Collider& other) {
    if (_carCollider.Get() == &other) return;
    if (std::find(_colliders.begin(), _colliders.end(), &other) == _colliders.end())
        _colliders.emplace_back(&other);
    SetFree(false);
}

void ExitPlayerPoints::OnTriggerExit(engine::Collider& other) {
    std::erase_if(_colliders, [&other](const engine::Ref<engine::Collider>& c) { return c.Get() == &other; });
    DropDead();
    if (_colliders.empty()) SetFree(true);
}

}  // namespace game
