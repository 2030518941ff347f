#pragma once
// LayoutElement: overrides what an element asks of the layout group above it (canvas units;
// negative = not overridden), or takes it out of the group's layout.

#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement : public UIBehaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1.f;
    float minHeight = -1.f;
    float preferredWidth = -1.f;
    float preferredHeight = -1.f;
    float flexibleWidth = -1.f;
    float flexibleHeight = -1.f;

protected:
    void AttachTo(RectTransform& rect) override;
    void DetachFrom(RectTransform& rect) override;
};

}  // namespace engine
