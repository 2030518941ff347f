/*
 * Publishes the mask in its rectangle's slot, where the layout pass looks when it clips
 * descendants.
 */
#include "platform/engine/ui/Mask.h"

#include "platform/engine/ui/RectTransform.h"

namespace engine {

void Mask::AttachTo(RectTransform& rect) {
    rect.MutableSlots().mask = this;
}

void Mask::DetachFrom(RectTransform& rect) {
    if (rect.MutableSlots().mask == this) rect.MutableSlots().mask = nullptr;
}

}  // namespace engine
