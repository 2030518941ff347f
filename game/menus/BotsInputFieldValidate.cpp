/*
 * Turns typed text into a bot count. CheackIsInputInt reads the field, passes the text through
 * Validate and ParseWholeNumber, stores the result and writes it back.
 */
#include "game/menus/BotsInputFieldValidate.h"

#include <charconv>
#include <string>

#include "platform/engine/ui/InputField.h"

namespace game {

std::optional<int> ParseWholeNumber(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t");
    text = text.substr(first, last - first + 1);
    // std::from_chars accepts a minus sign but no plus, so one leading plus is removed by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12a" stops after the 2 and is rejected.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int BotsInputFieldValidate::Validate(std::string_view text, int maxCount) {
    const int value = ParseWholeNumber(text).value_or(0);
    // With a maximum of 10, "25" gives 10, "7" stays 7 and "abc" gives 0.
    return value > maxCount ? maxCount : value;
}

void BotsInputFieldValidate::CheackIsInputInt() {
    engine::InputField* field = _inputField.Get();
    if (!field) return;
    _resultInput = Validate(field->GetText(), _maxCountBots);
    field->SetTextWithoutNotify(std::to_string(_resultInput));
}

}  // namespace game
