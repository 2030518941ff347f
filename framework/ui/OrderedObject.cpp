/*
 * Ties a component's enable, disable and destroy callbacks to its place among the ordered views.
 */
#include "framework/ui/OrderedObject.h"

#include "framework/ui/OrderedViewsManager.h"
#include "platform/engine/core/GameObject.h"

namespace Korvi {

void OrderedObject::OnEnable() {
    if (changingItself_) return;
    OrderedViewsManager::AddView(this, 0);
}

void OrderedObject::OnDisable() {
    if (changingItself_) return;
    OrderedViewsManager::RemoveView(this);
}

void OrderedObject::OnDestroy() {
    OrderedViewsManager::RemoveView(this);
}

void OrderedObject::OnVisibilityChanged(bool visible) {
    // SetActive can call OnEnable or OnDisable, which must not touch the registration; cleared
    // before the events, so their handlers can.
    changingItself_ = true;
    gameObject().SetActive(visible);
    changingItself_ = false;
    if (visible)
        OnShown.Invoke();
    else
        OnHide.Invoke();
}

}  // namespace Korvi
