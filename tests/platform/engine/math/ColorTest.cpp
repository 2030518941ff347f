/*
 * Colour parsing, formatting and arithmetic are checked here, mostly by way of 8-bit channels,
 * where results can be compared exactly. Parsing is strict: it takes three, six or eight hex
 * digits after '#', or a lower-case name, and a failure must leave the output untouched. The
 * conversion tests then feed formatted text back through the same parser.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/math/Color.h"
#include "tests/platform/engine/math/MathTestSupport.h"

namespace engine {
namespace {

TEST(ColorParse, AcceptsHexFormsAndNames) {
    // Three-digit forms double each digit, so "#f80" reads as ff 88 00, or 255, 136, 0. Without
    // alpha digits the colour is opaque.
    const struct {
        const char* text;
        Color32 expected;
    } cases[] = {
        {"#F00", {255, 0, 0, 255}},      {"#f80", {255, 136, 0, 255}},    {"#00FF00", {0, 255, 0, 255}},
        {"#1a2B3c", {26, 43, 60, 255}},  {"#11223344", {17, 34, 51, 68}}, {"#00000000", {0, 0, 0, 0}},
        {"red", {255, 0, 0, 255}},       {"green", {0, 255, 0, 255}},     {"blue", {0, 0, 255, 255}},
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},       {"yellow", {255, 255, 0, 255}},
        {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}}, {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},  {"orange", {255, 165, 0, 255}},  {"purple", {128, 0, 128, 255}},
        {"brown", {165, 42, 42, 255}},   {"lime", {0, 255, 0, 255}},      {"clear", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Color out;
        ASSERT_TRUE(Color::TryParse(c.text, out)) << c.text;
        EXPECT_EQ(out.ToColor32(), c.expected) << c.text;
    }
    Color gray;
    ASSERT_TRUE(Color::TryParse("gray", gray));
    EXPECT_EQ(gray, Color::Gray());  // names with a constant give exactly that constant
}

TEST(ColorParse, RejectsEverythingElseAndLeavesOutputAlone) {
    // The signs and the inner space matter because general number parsers may accept a sign or
    // stop early at a space instead of failing. Names must match in full and in case.
    const char* cases[] = {"",        "#",       "#12",      "#1234", "#12345", "#1234567", "#123456789",
                           "#GG0000", "#12 456", "FF0000",   "Red",   "RED",    " red",     "red ",
                           "pink",    "#-12345", "0x112233", "redd",  "#+12"};
    for (const char* text : cases) {
        // Filled with a recognisable colour so that a partial write before the failure would show.
        Color out = Color::Magenta();
        EXPECT_FALSE(Color::TryParse(text, out)) << "'" << text << "'";
        EXPECT_EQ(out, Color::Magenta());
    }
    // Embedded NUL: the view's length counts, not the C string's.
    Color out;
    EXPECT_FALSE(Color::TryParse(std::string_view("red\0", 4), out));
}

TEST(ColorConversions, HexAndColor32RoundTrip) {
    EXPECT_EQ(Color::Red().ToHex(), "#FF0000FF");
    // Channels scale by 255 and round to nearest: 0.5 gives 127.5, then 128 or 80 hex, and 0.25
    // gives 63.75, then 64 or 40 hex.
    EXPECT_EQ(Color(0.5f, 0.25f, 1.f, 0.f).ToHex(), "#8040FF00");
    const Color samples[] = {Color::Gray(), Color(0.1f, 0.2f, 0.3f, 0.4f), Color::Clear(), Color::White()};
    for (const Color& c : samples) {
        Color parsed;
        ASSERT_TRUE(Color::TryParse(c.ToHex(), parsed));
        // Compared as 8-bit colours, because a channel such as 0.2 or 0.3 may not return as the
        // same float once it has been through two hex digits.
        EXPECT_EQ(parsed.ToColor32(), c.ToColor32());
    }
    // Out-of-range channels clamp; NaN becomes 0.
    EXPECT_EQ(Color(2.f, -1.f, NAN, 0.5f).ToColor32(), (Color32{255, 0, 0, 128}));
    const Color32 c32{10, 20, 30, 40};
    EXPECT_EQ(Color::FromColor32(c32).ToColor32(), c32);
    EXPECT_EQ(Color32::FromColor(Color::Blue()), (Color32{0, 0, 255, 255}));
}

TEST(ColorArithmetic, LerpAndProducts) {
    EXPECT_EQ(Color(), Color::Clear());
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1.f));
    // The factor is clamped to 1, so 4 doesn't go past white.
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 4.f), Color::White());
    // The product is taken per channel: (1, 1, 0) times (0, 1, 1) leaves only green.
    EXPECT_EQ(Color::Yellow() * Color::Cyan(), Color::Green());
    // Scaling by a number includes alpha.
    EXPECT_EQ(Color::White() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
}

}  // namespace
}  // namespace engine
