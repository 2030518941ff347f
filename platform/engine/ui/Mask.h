#pragma once
// Mask: rectangular clipping. Everything below this object is drawn clipped to, and only hit
// inside, this rectangle's screen bounding box (a rotated mask clips to its bounding box). The
// object's own graphic is drawn when showMaskGraphic is set.

#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class Mask : public UIBehaviour {
public:
    bool showMaskGraphic = true;

protected:
    void AttachTo(RectTransform& rect) override;
    void DetachFrom(RectTransform& rect) override;
};

}  // namespace engine
