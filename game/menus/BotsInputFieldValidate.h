#pragma once
// BotsInputFieldValidate: the room-creation panel's bot-count field. Whatever is typed becomes a
// whole number no larger than the maximum, written back into the field.

#include <optional>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class InputField;
}

namespace game {

// A whole decimal number, optionally signed and surrounded by spaces; none for anything else or
// a value outside int.
std::optional<int> ParseWholeNumber(std::string_view text);

class BotsInputFieldValidate : public engine::Component {
public:
    // ----- scene fields -----
    engine::Ref<engine::InputField> _inputField;
    int _maxCountBots = 10;
    int _resultInput = 3;

    int ValueInInput() const { return _resultInput; }

    // Bound to the field's edit: a text that is no number counts as 0; values above the maximum
    // become the maximum. The result is written back into the field.
    void CheackIsInputInt();
    // The rule of CheackIsInputInt on a text.
    static int Validate(std::string_view text, int maxCount);
};

}  // namespace game
