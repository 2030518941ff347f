/*
 * Filters typed or assigned text, stores it as UTF-8 and keeps the label, placeholder and
 * selection highlight in step with it. ProcessTyped and Validated check characters against the
 * content type and limit, then both paths meet in Apply, which stores the text and raises
 * onValueChanged. Focus brackets typing: ActivateInputField opens an edit, ProcessTyped does
 * nothing without one, and DeactivateInputField closes it and raises onEndEdit. Editing works on
 * decoded code points, so limits and backspaces count characters, not bytes.
 */
#include "platform/engine/ui/InputField.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"

namespace engine {

namespace {
bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsPrintable(char32_t c) {
    // Leaves out the control ranges below 0x20 and from 0x80 to 0x9F, plus delete at 0x7F. Line
    // breaks fall in the first range, which keeps the text to a single line.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

std::u32string ToU32(std::string_view s) {
    std::u32string out;
    for (std::uint32_t cp : DecodeUtf8(s))
        out.push_back(static_cast<char32_t>(cp));
    return out;
}
std::string ToUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s)
        AppendUtf8(out, static_cast<std::uint32_t>(c));
    return out;
}
}  // namespace

bool InputField::IsCharacterValid(ContentType type, std::u32string_view before, char32_t c) {
    switch (type) {
        case ContentType::Standard:
        case ContentType::Password:
            return IsPrintable(c);
        case ContentType::Alphanumeric:
            return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        case ContentType::Pin:
            return IsDigit(c);
        case ContentType::IntegerNumber:
            return IsDigit(c) || (c == '-' && before.empty());
        case ContentType::DecimalNumber:
            if (IsDigit(c)) return true;
            if (c == '-') return before.empty();
            if (c == '.') return before.find(U'.') == std::u32string_view::npos;
            return false;
    }
    return false;
}

// Checks each character against what has been kept so far, not against the raw input. As an
// IntegerNumber, "x-5" gives "-5": the x is dropped, so the minus still comes first.
std::string InputField::Validated(std::string_view text) const {
    std::u32string out;
    for (char32_t c : ToU32(text)) {
        if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
        if (IsCharacterValid(contentType, out, c)) out.push_back(c);
    }
    return ToUtf8(out);
}

void InputField::Apply(std::string text, bool notify) {
    // Equal text raises no event, but the label is still refreshed, since contentType or the mask
    // character may have changed.
    if (text == text_) {
        UpdateLabel();
        return;
    }
    text_ = std::move(text);
    // A selection covers the text it was made on, not text set later.
    SetAllSelected(false);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::ProcessTyped(std::string_view typed) {
    if (!focused_ || readOnly || typed.empty()) return;
    std::u32string now = ToU32(text_);
    bool finished = false;
    for (char32_t c : ToU32(typed)) {
        // Return is exempt, so confirming a selected text leaves it as it is.
        if (allSelected_ && c != '\n' && c != '\r') {
            // Whatever is typed first takes the place of the selected text.
            now.clear();
            SetAllSelected(false);
            if (c == '\b') continue;
        }
        if (c == '\b') {
            if (!now.empty()) now.pop_back();
        } else if (c == '\n' || c == '\r') {
            // Anything after return in the same batch is dropped: with "ab" stored, typing
            // "c\bd\ne" gives "abd".
            finished = true;
            break;
        } else if ((characterLimit <= 0 || static_cast<int>(now.size()) < characterLimit) &&
                   IsCharacterValid(contentType, now, c)) {
            now.push_back(c);
        }
    }
    // The batch is stored in one go, so listeners hear of at most one change, and before the edit
    // ends.
    Apply(ToUtf8(now), true);
    if (finished) DeactivateInputField();
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() != &gameObject())
        es->SetSelectedGameObject(&gameObject());
    // Only the step into focus selects; clicking a field that already has focus leaves the
    // selection alone.
    if (!focused_ && selectAllOnFocus) SetAllSelected(!text_.empty());
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls back here, or a later deselect or
    // disable, stops at the guard above and onEndEdit is not raised twice.
    focused_ = false;
    SetAllSelected(false);
    // A field being destroyed ends its edit silently: its listeners may be gone with it.
    if (IsAlive()) onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& data) {
    if (data.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData&) {
    if (focused_) ProcessTyped(Input::InputString());
}

void InputField::OnDeselect(BaseEventData& data) {
    Selectable::OnDeselect(data);
    DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::SetAllSelected(bool on) {
    allSelected_ = on;
    if (Graphic* h = selectionHighlight.Get()) h->SetEnabled(on);
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.Get()) {
        if (contentType == ContentType::Pin || contentType == ContentType::Password) {
            std::string masked;
            // Counts code points, so a two-byte character such as "é" shows one mask character.
            for (std::size_t i = 0, n = DecodeUtf8(text_).size(); i < n; ++i)
                AppendUtf8(masked, asteriskChar);
            label->SetText(std::move(masked));
        } else {
            // Typed text is never markup.
            label->SetText(label->supportRichText ? RichText::Escape(text_) : text_);
        }
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
    if (Graphic* h = selectionHighlight.Get()) h->SetEnabled(allSelected_);
}

}  // namespace engine
