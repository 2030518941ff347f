/*
 * Keeps a component's awake and enabled state in step with its object. SetEnabled here and
 * activation or attachment in GameObject lead to Refresh, which compares the wanted state with
 * activeEnabled_ and acts only on a difference. MarkDestroyed takes the component out of the
 * world's lists without running a callback itself.
 */
#include "platform/engine/core/Component.h"

#include "platform/engine/core/CallGuard.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/routine/Routine.h"

namespace engine {

Component::Component() : Object("") {}
Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::Tag() const {
    return gameObject_->Tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    if (dynamic_cast<Transform*>(this)) return;  // a transform cannot be switched off
    enabled_ = enabled;
    Refresh();
}

void Component::Refresh() {
    if (!IsAlive() || !gameObject_ || !gameObject_->IsAlive()) return;
    GameObject& object = *gameObject_;
    if (object.ActiveInHierarchy() && !awoken_) {
        awoken_ = true;
        CallGuarded(this, "Awake", [this] { Awake(); });
        // Awake can destroy this very component, and then OnEnable must not follow.
        if (!IsAlive()) return;
    }
    const bool want = enabled_ && object.ActiveInHierarchy() && object.IsAlive();
    if (want && !activeEnabled_) {
        // Set before the callback, so a nested Refresh from OnEnable finds the state already
        // changed and does not enter the lists twice.
        activeEnabled_ = true;
        object.world_->EnterLists(this);
        CallGuarded(this, "OnEnable", [this] { OnEnable(); });
    } else if (!want && activeEnabled_) {
        activeEnabled_ = false;
        object.world_->LeaveLists(this);
        if (!object.ActiveInHierarchy()) StopAllRoutines();
        CallGuarded(this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::MarkDestroyed() {
    if (!IsAlive()) return;
    Routines::StopAll(this);  // before MarkDead: the runner finds them through their Refs
    MarkDead();
    gameObject_->world_->LeaveLists(this);
}

}  // namespace engine
