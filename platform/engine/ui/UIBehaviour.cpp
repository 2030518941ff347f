/*
 * Looks up the object's RectTransform once, caches it and attaches the component to it; Awake does
 * this before the subclass hook runs, and OnDestroy detaches only after the subclass has cleaned
 * up.
 */
#include "platform/engine/ui/UIBehaviour.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

void UIBehaviour::Awake() {
    rectTransform();
    OnUiAwake();
}

void UIBehaviour::OnDestroy() {
    OnUiDestroy();
    if (RectTransform* rect = rect_.Get()) DetachFrom(*rect);
    rect_.Reset();
}

RectTransform& UIBehaviour::rectTransform() {
    if (RectTransform* rect = rect_.Get()) return *rect;
    RectTransform& rect = RectTransform::Ensure(gameObject());
    rect_ = Ref<RectTransform>(&rect);
    if (rect.IsAlive()) AttachTo(rect);
    return rect;
}

}  // namespace engine
