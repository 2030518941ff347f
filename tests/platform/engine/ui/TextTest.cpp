/*
 * Covers text from markup to drawn glyphs: parsing rich text into styled characters, finding
 * fonts, breaking and aligning lines, and the draw list that a text component leaves on its
 * canvas. The parser tests need no world and compare two compact strings, the visible characters
 * and one style letter for each. The layout tests mostly take their expected sizes from the font's
 * own metrics, so few pixel values are fixed. The component tests run a frame first, because the
 * draw list is read after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextLayout.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::FontLibrary;
using engine::RichText;
using engine::StyledChar;
using engine::TextAnchor;
using engine::TextLayout;
using engine::TextSettings;
using engine::Vector2;

namespace {

// The visible characters of parsed text, and one style letter per character: '.' plain, 'b' bold,
// 'i' italic, 'B' both, 'c' coloured, 's' resized.
std::string Visible(const std::vector<StyledChar>& chars) {
    std::string out;
    for (const StyledChar& c : chars)
        engine::AppendUtf8(out, c.codepoint);
    return out;
}
std::string Styles(const std::vector<StyledChar>& chars) {
    std::string out;
    // The first match wins, so a character that is both coloured and bold shows as 'c', and a
    // resized italic one as 's'.
    for (const StyledChar& c : chars) {
        if (c.hasColor)
            out += 'c';
        else if (c.sizeScale != 1.f)
            out += 's';
        else if (c.bold && c.italic)
            out += 'B';
        else if (c.bold)
            out += 'b';
        else if (c.italic)
            out += 'i';
        else
            out += '.';
    }
    return out;
}

TEST(RichText, ParsesKnownTagsAndShowsEverythingElseLiterally) {
    struct Case {
        std::string input;
        const char* visible;
        const char* styles;
    };
    // Forty open tags, more than the parser's depth limit, which the check after the table relies
    // on.
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "<b>";
    // A rejected tag stays in the text character by character, so each of its characters needs a
    // plain '.' in the style string. Rows with null expectations are only parsed in the loop and
    // have their results checked afterwards.
    const Case cases[] = {
        {"<b>a</b>b", "ab", "b."},
        {"<i>x<b>y</b></i>z", "xyz", "iB."},
        {"<color=red>r</color>g", "rg", "c."},
        {"<color=\"#00FF00\">g</color>", "g", "c"},
        {"<size=28>S</size>s", "Ss", "s."},
        {"<B>caps</B>", "caps", "bbbb"},
        {"<b><i>x</b>y</i>", "xy", "Bi"},  // crossed nesting: each closes its own kind
        {"<b>open", "open", "bbbb"},
        {"<b", "<b", ".."},
        {"a</b>", "a</b>", "....."},
        {"<foo>x", "<foo>x", "......"},
        {"<color=nope>x", "<color=nope>x", "............."},
        {"<size=9999>x", "<size=9999>x", "............"},
        {"<size=-3>x", "<size=-3>x", ".........."},
        {"<b=1>x", "<b=1>x", "......"},
        {"<>", "<>", ".."},
        {"<" + std::string(70, 'b') + ">", nullptr, nullptr},  // too long: literal
        {deep + "x", nullptr, nullptr},                        // too deep: the rest is literal
        {"\xff", "\xEF\xBF\xBD", "."},                         // malformed UTF-8
    };
    for (const Case& c : cases) {
        // The last argument is the base size that absolute sizes are divided by: 28 over 14 gives
        // a scale of 2.
        const std::vector<StyledChar> parsed = RichText::Parse(c.input, true, 14.f);
        if (c.visible) {
            EXPECT_EQ(Visible(parsed), c.visible) << c.input;
            EXPECT_EQ(Styles(parsed), c.styles) << c.input;
        }
    }
    // Seventy letters and the two brackets all stay visible: 72.
    EXPECT_EQ(Visible(RichText::Parse("<" + std::string(70, 'b') + ">", true, 14.f)).size(), 72u);
    const std::vector<StyledChar> tooDeep = RichText::Parse(deep + "x", true, 14.f);
    std::string literalRest;
    // The first kMaxDepth tags are taken as markup and the remaining 40 - kMaxDepth are shown as
    // typed. The final x is still bold from the tags that were accepted.
    for (int i = 0; i < 40 - RichText::kMaxDepth; ++i)
        literalRest += "<b>";
    EXPECT_EQ(Visible(tooDeep), literalRest + "x");
    EXPECT_TRUE(tooDeep.back().bold);

    const auto red = RichText::Parse("<color=red>r</color>", true, 14.f);
    EXPECT_EQ(red[0].color, engine::Color::Red());
    EXPECT_FLOAT_EQ(RichText::Parse("<size=28>S</size>", true, 14.f)[0].sizeScale, 2.f);
    // With rich text switched off, even valid tags are ordinary characters.
    EXPECT_EQ(Visible(RichText::Parse("<b>a</b>", false, 14.f)), "<b>a</b>");
}

TEST(RichText, EscapedTextShowsAsTyped) {
    const std::string outside = "<b>Bob</b> <color=red>";
    const std::vector<StyledChar> parsed = RichText::Parse(RichText::Escape(outside), true, 14.f);
    std::string shown;
    for (const StyledChar& c : parsed) {
        EXPECT_FALSE(c.bold || c.hasColor);
        // U+200B is a zero-width space. It is left out of the comparison because it does not show,
        // so escaping may add it without changing what the reader sees.
        if (c.codepoint != 0x200B) engine::AppendUtf8(shown, c.codepoint);
    }
    EXPECT_EQ(shown, outside);
    EXPECT_EQ(RichText::StripTags("<b>x</b><i>y</i>"), "xy");
}

class TextTest : public uitest::UiTest {
protected:
    TextSettings Settings(int size = 20) {
        TextSettings s;
        s.fontSize = size;
        return s;
    }
    // Measures with the same settings that the layouts use, so box widths can be set just above or
    // below what a word needs.
    float WidthOf(const std::string& text, int size = 20) {
        return TextLayout::PreferredWidth(text, Settings(size));
    }
};

TEST_F(TextTest, FontsResolveByNameAndRefuseUnsafeNames) {
    FontLibrary& fonts = FontLibrary::Current();
    auto regular = fonts.Load("Arial.ttf");
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->Name(), "DejaVuSans.ttf");
    // The lookup ignores case and a missing extension, and returns the same font object rather
    // than a second copy.
    EXPECT_EQ(fonts.Load("arial"), regular);
    auto bold = fonts.Face("Arial.ttf", true, false);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->Name(), "DejaVuSans-Bold.ttf");
    // Names that contain a path give no font, just as an unknown name does.
    EXPECT_EQ(fonts.Load("../../etc/passwd"), nullptr);
    EXPECT_EQ(fonts.Load("/etc/passwd"), nullptr);
    EXPECT_EQ(fonts.Load("NoSuchFace.ttf"), nullptr);
    // Advances are asked for by glyph index, not by character. In a proportional font W is wider
    // than i.
    EXPECT_GT(regular->Advance(regular->GlyphIndex('W'), 20.f),
              regular->Advance(regular->GlyphIndex('i'), 20.f));
    // Descent is negative, below the baseline, so subtracting it gives the full height, which
    // equals the requested size.
    EXPECT_NEAR(regular->Ascent(20.f) - regular->Descent(20.f), 20.f, 1e-3f);
    // The last Unicode code point is a noncharacter, so no glyph is expected for it.
    EXPECT_FALSE(regular->HasGlyph(0x10FFFF));
}

TEST_F(TextTest, WrapsAtSpacesAndBreaksLongWords) {
    const float hello = WidthOf("hello");
    const float widest = std::max(hello, WidthOf("world"));
    TextSettings s = Settings();
    // One unit wider than the wider word: either word fits on a line, but not both with the space.
    auto laid = TextLayout::Layout("hello world", s, {widest + 1.f, 200.f});
    EXPECT_EQ(laid.lineCount, 2);
    ASSERT_EQ(laid.glyphs.size(), 10u);  // the space is not drawn
    // Without the space, the five letters of hello take indices 0 to 4, so the second line starts
    // at 5.
    EXPECT_EQ(laid.glyphs[5].codepoint, static_cast<std::uint32_t>('w'));
    EXPECT_NEAR(laid.glyphs[5].position.x, 0.f, 1e-4f);
    // Y grows upwards, so a lower line has the smaller value.
    EXPECT_LT(laid.glyphs[5].position.y, laid.glyphs[0].position.y);

    // There is no space to wrap at, so the word is split where the width runs out. The extra half
    // unit keeps rounding from pushing the d to the next line.
    laid = TextLayout::Layout("abcdefghij", s, {WidthOf("abcd") + 0.5f, 200.f});
    EXPECT_EQ(laid.lineCount, 3);  // abcd / efgh / ij
    s.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    laid = TextLayout::Layout("hello world", s, {hello, 200.f});
    EXPECT_EQ(laid.lineCount, 1);
    // With overflow the line runs past the box, and the reported width is that of the text, not
    // the box.
    EXPECT_GT(laid.width, hello);
}

TEST_F(TextTest, AlignmentTable) {
    const float w = WidthOf("Hi");
    auto font = FontLibrary::Current().Default();
    const float lineHeight = font->LineHeight(20.f);
    const float ascent = font->Ascent(20.f);
    struct Case {
        TextAnchor anchor;
        float x;
        float baseline;  // from the box's bottom, box 200 x 100
    };
    // Baselines count up from the bottom of a box 100 high: take the space above the line, add the
    // ascent, and subtract the sum from 100. At the top that space is 0, in the middle half of
    // what the line leaves free, and at the bottom all of it, so the last row comes to lineHeight
    // - ascent.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0.f, 100.f - ascent},
        {TextAnchor::UpperRight, 200.f - w, 100.f - ascent},
        {TextAnchor::MiddleCenter, (200.f - w) / 2.f, 100.f - ((100.f - lineHeight) / 2.f + ascent)},
        {TextAnchor::LowerLeft, 0.f, 100.f - (100.f - lineHeight + ascent)},
    };
    for (const Case& c : cases) {
        TextSettings s = Settings();
        s.alignment = c.anchor;
        const auto laid = TextLayout::Layout("Hi", s, {200.f, 100.f});
        ASSERT_EQ(laid.glyphs.size(), 2u);
        EXPECT_NEAR(laid.glyphs[0].position.x, c.x, 1e-3f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(laid.glyphs[0].position.y, c.baseline, 1e-3f) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextTest, TruncationBestFitAndLineSpacing) {
    const float lineHeight = FontLibrary::Current().Default()->LineHeight(20.f);
    TextSettings s = Settings();
    // Room for two and a half lines: the third does not fit whole, so it is dropped and the result
    // is marked as truncated.
    auto laid = TextLayout::Layout("one\ntwo\nthree", s, {300.f, lineHeight * 2.5f});
    EXPECT_EQ(laid.lineCount, 2);
    EXPECT_TRUE(laid.truncated);
    s.verticalOverflow = engine::VerticalWrapMode::Overflow;
    laid = TextLayout::Layout("one\ntwo\nthree", s, {300.f, lineHeight * 2.5f});
    EXPECT_EQ(laid.lineCount, 3);
    s.lineSpacing = 2.f;
    // Two lines at double spacing come to four line heights, so the spacing counts for the last
    // line as well.
    EXPECT_NEAR(TextLayout::PreferredHeight("one\ntwo", s, 300.f), lineHeight * 4.f, 1e-3f);

    // Best fit searches between the minimum and maximum size. The font size of 20 set by the
    // helper is not an upper limit, as the final check reaches 40.
    TextSettings fit = Settings();
    fit.bestFit = true;
    fit.minSize = 8;
    fit.maxSize = 40;
    laid = TextLayout::Layout("a sentence that is far too long for this small box", fit, {100.f, 40.f});
    EXPECT_LT(laid.fontSize, 40);
    EXPECT_GE(laid.fontSize, 8);
    EXPECT_FALSE(laid.truncated);
    EXPECT_LE(laid.height, 40.f);
    // One size larger would not have fitted.
    TextSettings bigger = fit;
    // Lays the same text out at a fixed size one step larger. That it is truncated shows that the
    // search stopped at the largest size that fits.
    bigger.bestFit = false;
    bigger.fontSize = laid.fontSize + 1;
    EXPECT_TRUE(
        TextLayout::Layout("a sentence that is far too long for this small box", bigger, {100.f, 40.f})
            .truncated);
    // A single letter has room to spare, so the maximum size decides.
    EXPECT_EQ(TextLayout::Layout("a", fit, {200.f, 200.f}).fontSize, 40);
}

TEST_F(TextTest, StylesPickFacesAndMissingFontsFallBack) {
    TextSettings s = Settings();
    const auto laid = TextLayout::Layout("a<b>b</b><color=#ff0000>c</color>", s, {300.f, 100.f});
    ASSERT_EQ(laid.glyphs.size(), 3u);
    // A glyph stores an index into the layout's own font list, since one text can mix several
    // faces.
    EXPECT_EQ(laid.fonts[static_cast<std::size_t>(laid.glyphs[1].font)]->Name(), "DejaVuSans-Bold.ttf");
    // A real bold face was found, so the weight must not be imitated on top of it.
    EXPECT_FALSE(laid.glyphs[1].syntheticBold);
    EXPECT_TRUE(laid.glyphs[2].hasColor);
    EXPECT_EQ(laid.glyphs[2].color, engine::Color::Red());

    s.font = "Missing.ttf";
    const auto fallback = TextLayout::Layout("abc", s, {300.f, 100.f});
    ASSERT_EQ(fallback.glyphs.size(), 3u);
    EXPECT_EQ(fallback.fonts[0]->Name(), "DejaVuSans.ttf");
    // Glyph 0 is the font's missing-character box, so the fallback has to supply real letters.
    EXPECT_NE(fallback.glyphs[0].glyph, 0);
}

TEST_F(TextTest, TextComponentDrawsScaledGlyphs) {
    GameObject* canvas = MakeCanvas("canvas");
    // Each canvas unit becomes two pixels, which is why the sizes and positions below are doubled.
    canvas->AddComponent<engine::CanvasScaler>().scaleFactor = 2.f;
    engine::RectTransform& r = MakeRect("label", canvas, {0, 0}, {0, 0}, {0, 0}, {200, 50}, {0, 0});
    auto& text = r.gameObject().AddComponent<engine::Text>();
    text.SetText("Hi <b>there</b>");
    text.fontSize = 20;
    text.color = engine::Color(0.f, 0.f, 1.f, 1.f);
    Frame();
    const engine::DrawList& list = canvas->GetComponent<engine::Canvas>()->GetDrawList();
    // The regular and bold runs share a single draw item.
    ASSERT_EQ(list.items.size(), 1u);
    const engine::DrawItem& item = list.items[0];
    ASSERT_EQ(item.kind, engine::DrawItemKind::Text);
    // Two letters in Hi and five in there; the space draws nothing.
    ASSERT_EQ(item.text.glyphs.size(), 7u);
    EXPECT_NEAR(item.text.glyphs[0].pixelSize, 40.f, 1e-4f);
    EXPECT_NEAR(item.text.glyphs[0].position.x, 0.f, 1e-4f);
    const float ascent = FontLibrary::Current().Default()->Ascent(20.f);
    // The box is 50 high with its bottom at 0 and the text starts at its top, so the baseline is
    // 50 - ascent in canvas units, then doubled.
    EXPECT_NEAR(item.text.glyphs[0].position.y, (50.f - ascent) * 2.f, 1e-3f);
    EXPECT_EQ(item.text.glyphs[0].color, engine::Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_NEAR(item.text.axisX.x, 2.f, 1e-5f);

    // Measured before the text changes, so a cached width that was not refreshed would make the
    // comparison fail.
    const float before = text.PreferredWidth();
    text.SetText("Hi there, and more");
    EXPECT_GT(text.PreferredWidth(), before);  // the cache follows the text
}

// The edge copies sit under the text (drawn first), offset in canvas units scaled with the canvas,
// in the effect colour with the text's alpha; the text itself is unchanged after them.
TEST_F(TextTest, EffectsDrawOffsetCopiesUnderTheText) {
    struct Case {
        engine::TextEffect effect;
        std::vector<Vector2> offsets;  // canvas units, in drawing order
    };
    // All rows use the distance {2, -1}. A shadow is one copy at that offset; an outline is eight,
    // combining -2, 0 and 2 across with -1, 0 and 1 up, without the centre.
    const Case cases[] = {
        {engine::TextEffect::None, {}},
        {engine::TextEffect::Shadow, {{2.f, -1.f}}},
        {engine::TextEffect::Outline,
         {{-2.f, 1.f},
          {0.f, 1.f},
          {2.f, 1.f},
          {-2.f, 0.f},
          {2.f, 0.f},
          {-2.f, -1.f},
          {0.f, -1.f},
          {2.f, -1.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        // Earlier canvases stay alive through the loop, so each case gets names of its own.
        const std::string name = "canvas" + std::to_string(static_cast<int>(c.effect));
        GameObject* canvas = MakeCanvas(name);
        canvas->AddComponent<engine::CanvasScaler>().scaleFactor = 2.f;
        engine::RectTransform& r =
            MakeRect(name + "label", canvas, {0, 0}, {0, 0}, {0, 0}, {200, 50}, {0, 0});
        auto& text = r.gameObject().AddComponent<engine::Text>();
        text.SetText("Hi <color=#ff0000>x</color>");
        text.color = engine::Color(1.f, 1.f, 1.f, 0.5f);
        text.effect = c.effect;
        text.effectColor = engine::Color(0.f, 0.f, 0.f, 0.8f);
        text.effectDistance = {2.f, -1.f};
        Frame();
        const engine::DrawList& list = canvas->GetComponent<engine::Canvas>()->GetDrawList();
        ASSERT_EQ(list.items.size(), 1u);
        const std::vector<engine::GlyphDraw>& glyphs = list.items[0].text.glyphs;
        const std::size_t n = 3;  // "H", "i", "x"
        // The copies and the text itself share one glyph list: 3 glyphs for no effect, 6 for a
        // shadow, 27 for an outline.
        ASSERT_EQ(glyphs.size(), n * (c.offsets.size() + 1));
        // The text's own glyphs come last, after all copies; for the outline they start at index
        // 24.
        const std::size_t textAt = n * c.offsets.size();
        for (std::size_t copy = 0; copy < c.offsets.size(); ++copy)
            for (std::size_t i = 0; i < n; ++i) {
                const engine::GlyphDraw& edge = glyphs[copy * n + i];
                const engine::GlyphDraw& own = glyphs[textAt + i];
                EXPECT_EQ(edge.codepoint, own.codepoint);
                // Offsets are in canvas units and positions in pixels, so the scale of 2 turns the
                // shadow's {2, -1} into {4, -2}.
                EXPECT_NEAR(edge.position.x - own.position.x, c.offsets[copy].x * 2.f, 1e-3f);
                EXPECT_NEAR(edge.position.y - own.position.y, c.offsets[copy].y * 2.f, 1e-3f);
                // The effect's alpha is multiplied by the text's: 0.8 * 0.5 = 0.4. The red x gets
                // the same edge colour as the other letters.
                EXPECT_EQ(edge.color, engine::Color(0.f, 0.f, 0.f, 0.4f)) << "rich colours stay on the text";
            }
        EXPECT_EQ(glyphs[textAt].color, engine::Color(1.f, 1.f, 1.f, 0.5f));
        // A colour tag replaces red, green and blue, but the text's alpha of 0.5 still applies.
        EXPECT_EQ(glyphs[textAt + 2].color, engine::Color(1.f, 0.f, 0.f, 0.5f));
    }
}

}  // namespace
