#pragma once
// CanvasGroup: alpha and input switches for a whole branch of the UI. Alpha multiplies down the
// hierarchy; a branch whose group is not interactable has no interactable controls; a branch that
// does not block raycasts is invisible to pointer hits (they go through to what is below).
// ignoreParentGroups starts afresh from this group.

#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class CanvasGroup : public UIBehaviour {
public:
    float alpha = 1.f;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the controls on `object` may be used, taking every group above it into account.
    static bool AllowsInteraction(const GameObject& object);

protected:
    void AttachTo(RectTransform& rect) override;
    void DetachFrom(RectTransform& rect) override;
};

}  // namespace engine
