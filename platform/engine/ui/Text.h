#pragma once
// Text: a run of (optionally rich) text laid out in the element's rectangle. The layout is cached
// and redone only when the text, its settings or the rectangle's size change.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/TextLayout.h"

namespace engine {

// An edge drawn under a text so that it reads on any ground: Shadow is one copy of the glyphs
// offset by Text::effectDistance, Outline eight copies around them (the distance's x and y in
// every direction), both in Text::effectColor.
enum class TextEffect : std::uint8_t { None, Shadow, Outline };

class Text : public Graphic {
public:
    Text();

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Layout settings; `settings.color` is not used (the graphic's colour is).
    std::string font = "Arial.ttf";
    std::string fallbackFont = "DejaVuSans.ttf";
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Off: tags show as typed (for text from outside, or use RichText::Escape).
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // Canvas units, so the edge scales with the canvas; the colour's alpha follows the text's.
    TextEffect effect = TextEffect::None;
    Color effectColor{0.f, 0.f, 0.f, 0.5f};
    Vector2 effectDistance{1.f, -1.f};

    // The layout in a box of `size` canvas units (cached).
    const TextLayoutResult& LayoutIn(Vector2 size);
    // The layout in the element's current rectangle.
    const TextLayoutResult& CurrentLayout();
    float PreferredWidth();
    float PreferredHeight(float width);

    void Populate(const GraphicDrawContext& context) override;
    float LayoutPreferred(int axis, float width) override;

private:
    TextSettings Settings() const;
    // Where the edge copies go, in canvas units from the text (none without an effect).
    std::vector<Vector2> EffectOffsets() const;

    std::string text_;
    // Cache keys and results.
    std::string layoutText_;
    TextSettings layoutSettings_;
    Vector2 layoutSize_{-1.f, -1.f};
    TextLayoutResult layout_;
    bool hasLayout_ = false;
    std::string preferredText_;
    TextSettings preferredSettings_;
    float preferredWidth_ = -1.f;
    float preferredHeightFor_ = -1.f;
    float preferredHeight_ = 0.f;
};

}  // namespace engine
