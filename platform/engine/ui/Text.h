#pragma once
// Text: a run of (optionally rich) text laid out in the element's rectangle. The layout is cached
// and redone only when the text, its settings or the rectangle's size change.

#include <string>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/TextLayout.h"

namespace engine {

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
