// The chat's text rules: which lines may be sent, how long a line may get, how lines look, and the
// rate per sender.

#include <gtest/gtest.h>

#include <string>

#include "game/social/ChatText.h"
#include "platform/engine/ui/RichText.h"

namespace game::chat {
namespace {

TEST(ChatTextTest, OnlyLinesWithALetterMaySend) {
    struct Case {
        const char* text;
        bool sends;
    };
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {"123", false},
        {"!?", false},
        {"a", true},
        {"1a", true},
        {"привет", true},
        {"Ωμέγα", true},
        {"日本", true},
        {"12 345 ...", false},
        {"\xC3\x97\xC3\xB7", false},  // the multiplication and division signs are no letters
        {"\xFF\xFE", false},          // malformed bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HasLetter(c.text), c.sends);
    }
}

TEST(ChatTextTest, CapCutsAtCharactersNotBytesAndFlattensControls) {
    EXPECT_EQ(Cap(std::string(5000, 'a')), std::string(kMaxLineChars, 'a'));
    // Two bytes a character: the cut never splits one.
    std::string cyrillic;
    for (int i = 0; i < 300; ++i)
        cyrillic += "ж";
    EXPECT_EQ(engine::DecodeUtf8(Cap(cyrillic)).size(), kMaxLineChars);
    EXPECT_EQ(Cap(cyrillic).size(), kMaxLineChars * 2);
    EXPECT_EQ(Cap("one\ntwo\tthree"), "one two three");
    EXPECT_EQ(Cap("short"), "short");
}

TEST(ChatTextTest, LinesAreFormattedWithEscapedNamesAndTexts) {
    EXPECT_EQ(PlayerLine("Ann", "hi"), "<color=red>Ann:</color> hi");
    EXPECT_EQ(KillLine("Ann", "Bob"), "<color=green>Bob</color>  was killed by <color=red>Ann</color> ");
    EXPECT_EQ(JoinLine("Cid"), "Cid Connected");
    EXPECT_EQ(LeaveLine("Cid"), "Cid Disconnected");

    // Markup from players shows as typed: only the chat's own colour tags remain tags.
    const std::string line = PlayerLine("<b>Eve</b>", "<color=blue>x</color><size=400>big");
    EXPECT_EQ(engine::RichText::StripTags(line),
              engine::RichText::Escape("<b>Eve</b>") + ": " +
                  engine::RichText::Escape("<color=blue>x</color><size=400>big"));
    for (const engine::StyledChar& c : engine::RichText::Parse(line, true, 18.f))
        EXPECT_FALSE(c.bold || c.sizeScale != 1.f);

    // Long names and lines are cut before they are escaped.
    const std::string longName(100, 'n');
    EXPECT_EQ(
        PlayerLine(longName, std::string(5000, 'x')),
        "<color=red>" + std::string(kMaxNameChars, 'n') + ":</color> " + std::string(kMaxLineChars, 'x'));
}

TEST(ChatTextTest, RateAdmitsAFewLinesPerSenderPerWindow) {
    SenderRate rate;
    for (int i = 0; i < kMaxLinesPerWindow; ++i)
        EXPECT_TRUE(rate.Admit(2, 10.0 + 0.1 * i));
    EXPECT_FALSE(rate.WouldAdmit(2, 10.9));
    EXPECT_FALSE(rate.Admit(2, 10.9));
    // Another sender has a rate of its own.
    EXPECT_TRUE(rate.Admit(3, 10.9));
    // The window slides: the first line leaves it kRateWindowSeconds after it came.
    EXPECT_TRUE(rate.Admit(2, 10.0 + kRateWindowSeconds));
    EXPECT_FALSE(rate.Admit(2, 10.0 + kRateWindowSeconds + 0.01));
    rate.Forget(2);
    EXPECT_TRUE(rate.Admit(2, 15.1));
}

}  // namespace
}  // namespace game::chat
