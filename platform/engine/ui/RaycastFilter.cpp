/*
 * Adds and removes a filter in its rectangle's slot list, which holds plain pointers and owns
 * nothing.
 */
#include "platform/engine/ui/RaycastFilter.h"

#include <algorithm>

#include "platform/engine/ui/RectTransform.h"

namespace engine {

void RaycastFilter::AttachTo(RectTransform& rect) {
    rect.MutableSlots().filters.push_back(this);
}

void RaycastFilter::DetachFrom(RectTransform& rect) {
    std::erase(rect.MutableSlots().filters, this);
}

}  // namespace engine
