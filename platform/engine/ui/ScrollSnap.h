#pragma once
// ScrollSnap: makes the ScrollRect on the same object settle on one of its content's children.
// When a drag ends the nearest child is centred in the viewport (a quick flick moves on to the
// next one); ScrollToIndex does the same from code. The ScrollRect scrolls along one axis:
// horizontal when it allows that, otherwise vertical.

#include "platform/engine/core/Delegate.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class GameObject;
class RectTransform;
class ScrollRect;

class ScrollSnap : public UIBehaviour, public IBeginDragHandler, public IEndDragHandler {
public:
    // Unscaled seconds a snap takes.
    float snapSeconds = 0.25f;
    // Release speed (canvas units per second) above which a drag moves on by one item.
    float flickSpeed = 300.f;

    // Raised with the newly selected index and item (valid during the call) when the selection changes.
    Event<int, GameObject*> onSelectionChanged;

    int SelectedIndex() const { return selected_; }
    // The active children of the content, in order.
    int ItemCount() const;
    GameObject* SelectedItem() const;
    bool IsSnapping() const { return snapping_; }

    // Selects the item (clamped to the items there are) and centres it, sliding or at once.
    void ScrollToIndex(int index, bool animated = true);
    // The item whose centre is nearest the viewport's centre (-1 without items).
    int NearestIndex() const;

    void OnBeginDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void LateUpdate() override;

private:
    ScrollRect* Scroll() const;
    RectTransform* Item(int index) const;
    int Axis() const;
    // The content position that centres the item, kept within the scroll bounds.
    Vector2 CentredPosition(int index) const;
    void Select(int index);

    int selected_ = 0;
    bool snapping_ = false;
    Vector2 from_;
    Vector2 to_;
    float elapsed_ = 0.f;
};

}  // namespace engine
