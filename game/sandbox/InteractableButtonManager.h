#pragma once
// InteractableButtonManager: the HUD's side of the world's buttons (one, on the HUD). Every
// updateIntervalInFrames frames it casts a ray through the centre of the main camera's view,
// interactableRayDistance long, triggers included, and offers the InteractableButton it hits: the
// HUD panel shows the button's name and icon, and the password panel when the button has a
// password. Pressing the HUD button (or the desktop's "Interact" key) works the offered button,
// once the password typed in passwordInput is exactly the button's.
//
// The ray passes through the local character's own body (the camera sits behind it). A wrong
// password works nothing: the field is emptied and its hint says so. What is typed is masked on
// screen and never logged.

#include <cstdint>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/physics/Physics.h"

namespace engine {
class Button;
class Camera;
class CanvasGroup;
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace engine

namespace game {

class InteractableButton;

class InteractableButtonManager : public engine::Component {
public:
    // The desktop key's virtual button.
    static constexpr const char* kInteractButton = "Interact";
    // The password field's hint, and what it says after a wrong password.
    static constexpr const char* kPasswordHint = "Password";
    static constexpr const char* kWrongPassword = "Wrong password";

    engine::Ref<engine::CanvasGroup> interactableButtonCanvasGroup;  // the HUD panel
    engine::Ref<engine::Button> interactableButtonUI;                // the HUD button
    engine::Ref<engine::Text> interactableText;                      // its label
    engine::Ref<engine::Image> interactableButtonIconImage;          // its icon
    engine::Ref<engine::InputField> passwordInput;
    engine::Ref<engine::GameObject> passwordPanel;
    float interactableRayDistance = 7.f;  // metres from the camera
    std::uint32_t layerMask = engine::Physics::DefaultRaycastLayers;
    int updateIntervalInFrames = 10;
    int frames = 0;
    engine::Ref<engine::Camera> mainCachedCamera;
    engine::Ref<InteractableButton> currentButton;
    bool requirePassword = false;

    // The HUD button: works the current button when no password is asked or the typed one is right.
    void OnUIButtonPressed();
    // Works the current button when `typed` is exactly its password.
    void CheckPassword(const std::string& typed);
    // The HUD's confirm button: works the current button when the typed password is right.
    void CheckPasswordOnClick();
    void SetupButton(InteractableButton& button);
    void ClearButton();

    void Start() override;
    void Update() override;

private:
    void Look();
    bool PanelInteractable() const;
    void SetHint(const char* text);
    bool started_ = false;
};

}  // namespace game
