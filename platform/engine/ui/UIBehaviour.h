#pragma once
// Base of the UI components (graphics, masks, canvas groups, layout, controls). Every UI
// component lives on an object with a RectTransform: Awake adds one when it is missing and
// registers the component with it, so the layout pass finds graphics and layout controllers
// without searching components. Subclasses hook OnUiAwake / OnUiDestroy instead of Awake and
// OnDestroy.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Component {
public:
    void Awake() final;
    void OnDestroy() final;

    // This object's RectTransform (added when missing).
    RectTransform& rectTransform();
    const RectTransform& rectTransform() const { return const_cast<UIBehaviour*>(this)->rectTransform(); }

protected:
    virtual void OnUiAwake() {}
    virtual void OnUiDestroy() {}
    // Registration with the RectTransform's slots (see RectTransform::Slots).
    virtual void AttachTo(RectTransform& /*rect*/) {}
    virtual void DetachFrom(RectTransform& /*rect*/) {}

private:
    Ref<RectTransform> rect_;
};

}  // namespace engine
