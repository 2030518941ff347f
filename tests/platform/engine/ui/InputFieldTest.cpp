/*
 * Drives a text input field with simulated clicks, typed text and key presses, then checks its
 * stored text, displayed text, focus and events. The fixture builds one field with a label and a
 * hint; a test clicks to focus, types a frame's worth of input and reads the result. Change and
 * end-of-edit events pile up for the whole test, so their counts include earlier steps. The last
 * test asks the character rule directly, without a field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/input/InputFeed.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::GameObject;
using engine::InputField;
using Type = engine::InputField::ContentType;

namespace {

class InputFieldTest : public uitest::UiTest {
protected:
    InputFieldTest() {
        GameObject* canvas = MakeCanvas("canvas");
        engine::Image& box = MakeImage("field", canvas, {400, 300}, {300, 40});
        field_ = &box.gameObject().AddComponent<InputField>();
        engine::RectTransform& label = MakeRect("label", &box.gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        text_ = &label.gameObject().AddComponent<engine::Text>();
        // Kept out of raycasts so that a click on the field lands on the box, which carries the
        // input field, and not on this text.
        text_->raycastTarget = false;
        field_->textComponent = engine::Ref<engine::Text>(text_);
        engine::RectTransform& hint = MakeRect("hint", &box.gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        placeholder_ = &hint.gameObject().AddComponent<engine::Text>();
        placeholder_->raycastTarget = false;
        field_->placeholder = engine::Ref<engine::Graphic>(placeholder_);
        field_->onValueChanged.Add([this](const std::string& s) { changes_.push_back(s); });
        field_->onEndEdit.Add([this](const std::string& s) { ended_.push_back(s); });
        Events();
    }
    // Press and release at the position the constructor gives the box; move one and the other must
    // follow.
    void Focus() {
        Mouse({400, 300}, true);
        Mouse({400, 300}, false);
    }
    // Types in one frame, backspace and return through their keys as the window code reports them.
    void Type(const std::string& typed) {
        // Plain characters gather here and go out as one piece of text, flushed before each key so
        // that the order holds: "ab\bc" becomes text "ab", Backspace, text "c", all before the
        // single frame at the end. Splitting only at '\b' and '\n' also keeps the bytes of a UTF-8
        // character together.
        std::string run;
        auto flush = [&] {
            if (!run.empty()) engine::InputFeed::AddText(run);
            run.clear();
        };
        for (char c : typed) {
            if (c == '\b' || c == '\n') {
                flush();
                const engine::KeyCode key = c == '\b' ? engine::KeyCode::Backspace : engine::KeyCode::Return;
                engine::InputFeed::KeyDown(key);
                engine::InputFeed::KeyUp(key);
            } else {
                run.push_back(c);
            }
        }
        // Sends what follows the last key; without it a string with no keys would never be sent.
        flush();
        Frame();
    }

    InputField* field_ = nullptr;
    engine::Text* text_ = nullptr;
    engine::Text* placeholder_ = nullptr;
    std::vector<std::string> changes_;
    std::vector<std::string> ended_;
};

TEST_F(InputFieldTest, ValidationTable) {
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;  // '\b' is a backspace
        const char* text;
        const char* shown;
    };
    // Refused characters are skipped and the rest goes on: "-12-3a4" loses the second minus, which
    // is not first, and the letter, leaving "-1234". With a limit of 4, "12\b345" goes 12, 1,
    // 1345, so a deleted character frees its place. The "<b>x" result is split into two literals
    // because the b would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {Type::Standard, 0, "h\xC3\xA9llo w", "h\xC3\xA9llo w", "h\xC3\xA9llo w"},
        {Type::Standard, 0, "ab\bc", "ac", "ac"},
        {Type::Standard, 0, "<b>x", "<b>x",
         "<\xE2\x80\x8B"
         "b>x"},  // shown literally
        {Type::IntegerNumber, 0, "-12-3a4", "-1234", "-1234"},
        {Type::IntegerNumber, 0, "5-", "5", "5"},
        {Type::DecimalNumber, 0, "-1.2.3,4", "-1.234", "-1.234"},
        {Type::DecimalNumber, 0, ".5", ".5", ".5"},
        {Type::Pin, 0, "12a3 4", "1234", "****"},
        {Type::Password, 0, "p4ss", "p4ss", "****"},
        {Type::Alphanumeric, 0, "ab-c 1_Z", "abc1Z", "abc1Z"},
        {Type::Standard, 4, "123456", "1234", "1234"},
        {Type::Pin, 4, "12\b345", "1345", "****"},
    };
    for (const Case& c : cases) {
        field_->contentType = c.type;
        field_->characterLimit = c.limit;
        field_->SetTextWithoutNotify("");
        Focus();
        Type(c.typed);
        EXPECT_EQ(field_->GetText(), c.text) << c.typed;
        EXPECT_EQ(text_->GetText(), c.shown) << c.typed;
        // A backspace is an editing key only when it goes through Type, so those rows have no
        // counterpart for text set in code.
        if (std::string(c.typed).find('\b') == std::string::npos) {
            // Emptied first, or the typed result would still be there and the next check could
            // pass without SetText doing anything.
            field_->SetText("");
            field_->SetText(c.typed);  // text set in code goes through the same rules
            EXPECT_EQ(field_->GetText(), c.text) << c.typed;
        }
    }
}

TEST_F(InputFieldTest, CodeSetTextIsValidatedAndLimited) {
    field_->contentType = Type::IntegerNumber;
    field_->characterLimit = 3;
    // The x and the inner minus are refused without using up the limit, so 9, 8 and 7 fill the
    // three places and the rest is cut.
    field_->SetText("x9-87654");
    EXPECT_EQ(field_->GetText(), "987");
    EXPECT_EQ(changes_, (std::vector<std::string>{"987"}));
    field_->SetText("987");  // unchanged: no event
    EXPECT_EQ(changes_.size(), 1u);
}

TEST_F(InputFieldTest, FocusEditingAndEndOfEdit) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field_->GetText(), "");
    EXPECT_TRUE(placeholder_->Enabled());
    Focus();
    EXPECT_TRUE(field_->IsFocused());
    Type("ab");
    Type("c\nd");  // return ends editing; what follows is not typed into the field
    EXPECT_EQ(field_->GetText(), "abc");
    EXPECT_FALSE(field_->IsFocused());
    EXPECT_FALSE(placeholder_->Enabled());
    // One event for each frame that altered the text, not one per character.
    EXPECT_EQ(changes_, (std::vector<std::string>{"ab", "abc"}));
    EXPECT_EQ(ended_, (std::vector<std::string>{"abc"}));

    Focus();
    Mouse({700, 500}, true);  // clicking elsewhere ends editing too
    Mouse({700, 500}, false);
    // The text did not change this time, yet the end of the edit is still reported.
    EXPECT_EQ(ended_.size(), 2u);

    field_->readOnly = true;
    Focus();
    Type("zz");
    EXPECT_EQ(field_->GetText(), "abc");
}

// With select-on-focus the first edit after a focus replaces the whole text; without it, and on
// an empty field, typing appends as before.
TEST_F(InputFieldTest, SelectAllOnFocus) {
    struct Case {
        bool selectAll;
        const char* before;
        const char* typed;  // '\b' is a backspace
        const char* after;
        bool selectedOnFocus;
    };
    const Case cases[] = {
        {true, "Player42", "Ann", "Ann", true},
        {true, "Player42", "\bBo", "Bo", true},      // backspace clears the selection, typing goes on
        {true, "Player42", "\n", "Player42", true},  // return keeps the text
        {true, "", "Ann", "Ann", false},
        {false, "Player42", "Ann", "Player42Ann", false},
    };
    for (const Case& c : cases) {
        field_->selectAllOnFocus = c.selectAll;
        field_->SetTextWithoutNotify(c.before);
        Focus();
        EXPECT_EQ(field_->IsAllSelected(), c.selectedOnFocus) << c.before << " / " << c.typed;
        Type(c.typed);
        EXPECT_EQ(field_->GetText(), c.after) << c.before << " / " << c.typed;
        EXPECT_FALSE(field_->IsAllSelected());
        // Selection happens when focus is gained, so the field must lose focus before the next row
        // clicks it.
        field_->DeactivateInputField();
    }

    // The highlight follows the selection; a second click into a focused field keeps the caret.
    engine::Image& highlight = MakeImage("highlight", &field_->gameObject(), {400, 300}, {100, 30});
    highlight.raycastTarget = false;
    field_->selectionHighlight = engine::Ref<engine::Graphic>(&highlight);
    field_->selectAllOnFocus = true;
    field_->SetTextWithoutNotify("Player42");
    EXPECT_FALSE(highlight.Enabled());
    Focus();
    EXPECT_TRUE(highlight.Enabled());
    field_->DeactivateInputField();
    EXPECT_FALSE(highlight.Enabled());
    Focus();
    // Replaces the selected "Player42" with "x". The next click finds the field already focused
    // and selects nothing, so "y" is appended; a new selection would leave just "y".
    Type("x");
    Focus();
    EXPECT_FALSE(field_->IsAllSelected());
    Type("y");
    EXPECT_EQ(field_->GetText(), "xy");
}

TEST(InputFieldRules, CharacterValidity) {
    struct Case {
        InputField::ContentType type;
        std::u32string before;
        char32_t c;
        bool valid;
    };
    // The verdict depends on the text already before the character: a minus is accepted only at
    // the start, a point only once. Control characters are refused even in standard text, and the
    // accented letter passes there but not as alphanumeric.
    const Case cases[] = {
        {Type::IntegerNumber, U"", U'-', true},
        {Type::IntegerNumber, U"1", U'-', false},
        {Type::DecimalNumber, U"1", U'.', true},
        {Type::DecimalNumber, U"1.", U'.', false},
        {Type::Pin, U"", U'x', false},
        {Type::Standard, U"", U'\t', false},
        {Type::Standard, U"", 0x7F, false},
        {Type::Standard, U"", U'\u00e9', true},
        {Type::Alphanumeric, U"", U'\u00e9', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputField::IsCharacterValid(c.type, c.before, c.c), c.valid)
            << static_cast<int>(c.type) << " " << static_cast<std::uint32_t>(c.c);
    }
}

}  // namespace
