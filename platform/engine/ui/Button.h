#pragma once
// Button: raises onClick when clicked with the primary button while interactable.

#include "platform/engine/core/Delegate.h"
#include "platform/engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    // Raises onClick as a click would (when active and interactable).
    void Press();
};

}  // namespace engine
