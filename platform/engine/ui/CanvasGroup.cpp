/*
 * Keeps at most one group in a rectangle's UI slots and answers interaction queries by walking
 * from an object up through its ancestors' slots.
 */
#include "platform/engine/ui/CanvasGroup.h"

#include "platform/engine/system/Log.h"
#include "platform/engine/ui/UiInternal.h"

namespace engine {

void CanvasGroup::AttachTo(RectTransform& rect) {
    UiSlots& slots = rect.MutableSlots();
    if (slots.group && slots.group != this && slots.group->IsAlive()) {
        Log::Warning("CanvasGroup: '" + gameObject().Name() + "' already has one; the second is ignored");
        return;
    }
    slots.group = this;
}

void CanvasGroup::DetachFrom(RectTransform& rect) {
    if (rect.MutableSlots().group == this) rect.MutableSlots().group = nullptr;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        const RectTransform* rect = ui_detail::FindRect(*t);
        const CanvasGroup* group = rect ? rect->Slots().group : nullptr;
        if (!ui_detail::Live(group)) continue;
        if (!group->interactable) return false;
        // Checked after interactable, so a group that ignores its parents can still block by
        // itself, but a non-interactable ancestor above it no longer counts.
        if (group->ignoreParentGroups) return true;
    }
    return true;
}

}  // namespace engine
