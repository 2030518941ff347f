/*
 * Offers the button the player looks at and works it on a press. Update calls Look every few
 * frames, which ends in SetupButton or ClearButton; these fill or empty currentButton and show or
 * hide the panel. A press, from the HUD or the key, goes through OnUIButtonPressed and, when a
 * password is needed, through CheckPassword before the button's event is raised. The canvas
 * group's interactable flag doubles as the record of whether the panel is shown.
 */
#include "game/sandbox/InteractableButtonManager.h"

#include "game/player/LocalPlayer.h"
#include "game/sandbox/InteractableButton.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {

// Whether `collider` belongs to the local character (its body, its feet trigger, its weapons).
bool OnLocalCharacter(const engine::Collider& collider) {
    // Without a local character nothing is skipped, and the ray may stop at any collider.
    LocalPlayerSource* source = LocalPlayerPort::Current();
    engine::GameObject* character = source ? source->LocalCharacter() : nullptr;
    return character && collider.transform().IsChildOf(character->transform());
}

// Whether a text field has the keyboard (the password, the chat): keys then type, not act.
bool Typing() {
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    engine::InputField* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    // Being selected is not enough: a field can stay selected after it has lost the keyboard.
    return field && field->IsFocused();
}

// A camera that is drawing: alive, enabled and in an active object.
bool InUse(const engine::Camera* camera) {
    return camera && camera->IsActiveAndEnabled();
}

}  // namespace

void InteractableButtonManager::Start() {
    if (interactableButtonUI)
        interactableButtonUI->onClick.Add(
            engine::Delegate<>::Bind<&InteractableButtonManager::OnUIButtonPressed>(this));
    // Starting with interactable off also makes ClearButton return early until a first button has
    // been offered.
    if (interactableButtonCanvasGroup) {
        interactableButtonCanvasGroup->alpha = 0.f;
        interactableButtonCanvasGroup->interactable = false;
        interactableButtonCanvasGroup->blocksRaycasts = false;
    }
    if (passwordPanel) passwordPanel->SetActive(false);
}

void InteractableButtonManager::Update() {
    ++frames;
    // The first Update looks at once, later ones at the interval: with 10, on updates 1, 11, 21
    // and so on.
    if (!started_ || frames >= updateIntervalInFrames) {
        started_ = true;
        frames = 0;
        Look();
    }
    // The desktop key, unless it is being typed into a text field.
    if (engine::Input::GetButtonDown(kInteractButton) && !Typing() &&
        !(passwordInput && passwordInput->IsFocused()))
        OnUIButtonPressed();
}

void InteractableButtonManager::Look() {
    // A camera switched off (the character's rig while driving, a dead character's) is not held.
    if (!InUse(mainCachedCamera.Get())) mainCachedCamera = engine::Camera::Main();
    engine::Camera* camera = mainCachedCamera.Get();
    if (!InUse(camera)) return;
    const engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0.f});
    const engine::RaycastHit* first = nullptr;
    // The hits stay in a local vector because first points into it.
    const std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(
        ray, interactableRayDistance, layerMask, engine::QueryTriggerInteraction::Collide);
    // The first collider outside the own character decides, even when it carries no button, so
    // what the ray meets first can hide a button behind it.
    for (const engine::RaycastHit& hit : hits) {
        if (hit.collider && !OnLocalCharacter(*hit.collider)) {
            first = &hit;
            break;
        }
    }
    // Looked up on the collider's own object, not its parents: a button whose collider sits on a
    // child is not found.
    InteractableButton* button = first ? first->collider->GetComponent<InteractableButton>() : nullptr;
    if (button)
        SetupButton(*button);
    else
        ClearButton();
}

bool InteractableButtonManager::PanelInteractable() const {
    return interactableButtonCanvasGroup && interactableButtonCanvasGroup->interactable;
}

void InteractableButtonManager::SetupButton(InteractableButton& button) {
    // Look comes here again and again while the player keeps looking at one button. Returning
    // early keeps the "Wrong password" hint from being reset at the next look.
    if (currentButton.Get() == &button) return;
    currentButton = &button;
    if (interactableText) interactableText->SetText(button.buttonName);
    if (interactableButtonIconImage) {
        interactableButtonIconImage->sprite = button.buttonIcon;
        // A button without an icon hides the image rather than showing an empty one or the last
        // button's.
        interactableButtonIconImage->gameObject().SetActive(button.buttonIcon != nullptr);
    }
    if (!button.password.empty()) {
        if (passwordPanel) passwordPanel->SetActive(true);
        requirePassword = true;
    }
    SetHint(kPasswordHint);
    if (interactableButtonCanvasGroup) {
        interactableButtonCanvasGroup->alpha = 1.f;
        interactableButtonCanvasGroup->interactable = true;
        interactableButtonCanvasGroup->blocksRaycasts = true;
    }
}

void InteractableButtonManager::ClearButton() {
    // Nothing to do when the panel is already hidden. This also proves the canvas group exists,
    // which the lines below use unchecked.
    if (!PanelInteractable()) return;
    currentButton = nullptr;
    interactableButtonCanvasGroup->alpha = 0.f;
    if (passwordPanel) passwordPanel->SetActive(false);
    // What was typed for one button must not be left in the field for the next. It is cleared
    // without raising the field's change event.
    if (passwordInput) passwordInput->SetTextWithoutNotify("");
    SetHint(kPasswordHint);
    requirePassword = false;
    interactableButtonCanvasGroup->interactable = false;
    // A hidden panel lets clicks through to the game view.
    interactableButtonCanvasGroup->blocksRaycasts = false;
}

void InteractableButtonManager::OnUIButtonPressed() {
    InteractableButton* button = currentButton.Get();
    // Covers a press with nothing offered, as the key works even while the panel is hidden.
    if (!button) return;
    // A button with a password always asks for it, whatever the panel's state.
    if (requirePassword || !button->password.empty()) {
        CheckPasswordOnClick();
        return;
    }
    button->OnButtonPress();
}

void InteractableButtonManager::CheckPassword(const std::string& typed) {
    InteractableButton* button = currentButton.Get();
    if (!button) return;
    // The match is exact, case included: "Door" does not open "door". A right password stays in
    // the field, so the button can be pressed again without retyping until ClearButton empties it.
    if (PasswordMatches(typed, button->password)) {
        button->OnButtonPress();
        return;
    }
    // Said in the field itself, never with what was typed.
    if (passwordInput) passwordInput->SetTextWithoutNotify("");
    SetHint(kWrongPassword);
}

void InteractableButtonManager::SetHint(const char* text) {
    engine::InputField* field = passwordInput.Get();
    // The placeholder need not be a text, so it is cast; a missing field or another kind of
    // placeholder just shows no hint.
    if (auto* hint = field ? dynamic_cast<engine::Text*>(field->placeholder.Get()) : nullptr)
        hint->SetText(text);
}

void InteractableButtonManager::CheckPasswordOnClick() {
    // Without a password field the typed text counts as empty.
    CheckPassword(passwordInput ? passwordInput->GetText() : std::string());
}

}  // namespace game
