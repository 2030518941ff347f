#include "game/sandbox/InteractableButton.h"

#include <cstddef>

namespace game {

bool PasswordMatches(std::string_view typed, std::string_view password) {
    // Every byte of the longer text is looked at, whatever the first difference.
    const std::size_t length = typed.size() > password.size() ? typed.size() : password.size();
    unsigned difference = typed.size() == password.size() ? 0u : 1u;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char a = i < typed.size() ? static_cast<unsigned char>(typed[i]) : 0u;
        const unsigned char b = i < password.size() ? static_cast<unsigned char>(password[i]) : 0u;
        difference |= static_cast<unsigned>(a ^ b);
    }
    return difference == 0u;
}

}  // namespace game
