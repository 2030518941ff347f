#pragma once
// InputField: a single line of editable text. A click focuses it; while focused it takes the text
// typed this frame (backspace deletes the last character, return ends editing). Characters that
// the content type does not allow and characters past the limit are dropped, also from text set in
// code. Editing happens at the end of the text. With selectAllOnFocus, focusing selects the whole
// text: the next character typed replaces it and a backspace clears it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    enum class ContentType : std::uint8_t {
        Standard,       // any printable character
        Alphanumeric,   // A-Z, a-z, 0-9
        IntegerNumber,  // digits, a leading minus
        DecimalNumber,  // digits, a leading minus, one '.'
        Pin,            // digits, shown masked
        Password,       // any printable character, shown masked
    };

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // characters (code points); 0 = no limit
    bool readOnly = false;   // can be focused, ignores typing
    bool selectAllOnFocus = false;
    std::uint32_t asteriskChar = '*';
    Ref<Text> textComponent;          // shows the text (masked for Pin and Password)
    Ref<Graphic> placeholder;         // shown while the text is empty
    Ref<Graphic> selectionHighlight;  // optional: shown while the whole text is selected

    // Raised with the new text when it changes (typing, SetText).
    Event<const std::string&> onValueChanged;
    // Raised with the text when editing ends (return, focus lost, disabled; not when destroyed).
    Event<const std::string&> onEndEdit;

    const std::string& GetText() const { return text_; }
    // Validates `text` as if typed, then shows it.
    void SetText(std::string_view text) { Apply(Validated(text), true); }
    void SetTextWithoutNotify(std::string_view text) { Apply(Validated(text), false); }

    bool IsFocused() const { return focused_; }
    // The whole (non-empty) text is selected: the next edit replaces it.
    bool IsAllSelected() const { return allSelected_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Applies typed text as Input::InputString reports it ('\b' deletes, '\n' ends editing).
    void ProcessTyped(std::string_view typed);

    // Whether `c` may follow `before` (the text so far) under a content type.
    static bool IsCharacterValid(ContentType type, std::u32string_view before, char32_t c);

    void OnPointerClick(PointerEventData& data) override;
    void OnUpdateSelected(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string Validated(std::string_view text) const;
    void Apply(std::string text, bool notify);
    void UpdateLabel();
    void SetAllSelected(bool on);

    std::string text_;
    bool focused_ = false;
    bool allSelected_ = false;
};

}  // namespace engine
