#pragma once
// Selectable: the base of the controls. Tracks hover, press and selection from pointer events,
// and shows its state by tinting its target graphic (Graphic::SetTint). A control is interactable
// when its own switch is on and no CanvasGroup above it forbids interaction.

#include <cstdint>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

enum class SelectionState : std::uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1.f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.f};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1.f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1.f;
};

class Selectable : public UIBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition : std::uint8_t { None, ColorTint };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by the transition; the graphic on this object when not set.
    Ref<Graphic> targetGraphic;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // The switch and every CanvasGroup above.
    bool IsInteractable() const;

    SelectionState CurrentState() const;
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPointerDown() const { return pointerDown_; }
    // Makes this the event system's selected object.
    void Select();

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnSelect(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;
    // Re-evaluates the tint each frame (a CanvasGroup may have changed).
    void LateUpdate() override;

protected:
    // Applies the state's tint; controls call it after changing their state.
    void UpdateVisual();

private:
    Graphic* Target() const;

    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
};

}  // namespace engine
