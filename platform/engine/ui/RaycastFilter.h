#pragma once
// RaycastFilter: a per-element veto on pointer hits. A graphic is hit only when every enabled
// filter on its object and on the objects above it accepts the screen point.

#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class RaycastFilter : public UIBehaviour {
public:
    // `screenPoint` in pixels, origin bottom-left.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;

protected:
    void AttachTo(RectTransform& rect) override;
    void DetachFrom(RectTransform& rect) override;
};

}  // namespace engine
