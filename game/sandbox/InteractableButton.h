#pragma once
// InteractableButton: an object in the world (a door switch, a lever) that the local player
// works by looking at it and pressing the HUD's interact button (InteractableButtonManager). A
// button may ask for a password first. The object needs a collider for the look ray to find it;
// a trigger will do.
//
// The password is a secret of the map: it is compared, never logged, shown or stored elsewhere.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"

namespace engine {
class Sprite;
}

namespace game {

using InteractButtonEvent = engine::Event<>;

class InteractableButton : public engine::Component {
public:
    std::shared_ptr<const engine::Sprite> buttonIcon;  // shown on the HUD button; may be null
    std::string buttonName;                            // shown on the HUD button
    std::string password;                              // empty: none
    InteractButtonEvent OnClick;

    // Raises OnClick (the manager calls it once the password, if any, was typed right).
    void OnButtonPress() { OnClick.Invoke(); }
};

// Whether `typed` is exactly `password`. The time it takes depends on the lengths only, never on
// where the two first differ.
bool PasswordMatches(std::string_view typed, std::string_view password);

}  // namespace game
