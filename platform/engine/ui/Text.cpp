/*
 * Turns a text component's string and settings into glyph draws, laying out through TextLayout and
 * keeping the results. Drawing and layout queries share one cached box layout, while preferred
 * sizes have a cache of their own, since they don't depend on the current rectangle. Both caches
 * are checked by comparing inputs on each call, so the public settings can be assigned directly
 * without marking anything dirty.
 */
#include "platform/engine/ui/Text.h"

#include <cmath>
#include <vector>

#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

Text::Text() {
    color = Color(0.196f, 0.196f, 0.196f, 1.f);
}

// The colour stays at its default, so recolouring or fading the text never invalidates a cached
// layout; Populate applies the colour instead.
TextSettings Text::Settings() const {
    TextSettings s;
    s.font = font;
    s.fallbackFont = fallbackFont;
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.richText = supportRichText;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    return s;
}

// The reference points at the member cache: a later call with another size, text or settings
// overwrites what it refers to.
const TextLayoutResult& Text::LayoutIn(Vector2 size) {
    const TextSettings s = Settings();
    if (!hasLayout_ || size != layoutSize_ || text_ != layoutText_ || !(s == layoutSettings_)) {
        layout_ = TextLayout::Layout(text_, s, size);
        layoutText_ = text_;
        layoutSettings_ = s;
        layoutSize_ = size;
        hasLayout_ = true;
    }
    return layout_;
}

const TextLayoutResult& Text::CurrentLayout() {
    return LayoutIn(rectTransform().Size());
}

float Text::PreferredWidth() {
    const TextSettings s = Settings();
    if (preferredWidth_ < 0.f || text_ != preferredText_ || !(s == preferredSettings_)) {
        preferredText_ = text_;
        preferredSettings_ = s;
        preferredWidth_ = TextLayout::PreferredWidth(text_, s);
        // Forgets the measured height too, as it belonged to the old text or settings; without
        // this, PreferredHeight would return it for an unchanged width.
        preferredHeightFor_ = -1.f;
    }
    return preferredWidth_;
}

float Text::PreferredHeight(float width) {
    PreferredWidth();  // refreshes the cache key
    if (preferredHeightFor_ != width) {
        preferredHeight_ = TextLayout::PreferredHeight(text_, preferredSettings_, width);
        preferredHeightFor_ = width;
    }
    return preferredHeight_;
}

float Text::LayoutPreferred(int axis, float width) {
    return axis == 0 ? PreferredWidth() : PreferredHeight(width);
}

std::vector<Vector2> Text::EffectOffsets() const {
    const float x = effectDistance.x;
    const float y = effectDistance.y;
    switch (effect) {
        case TextEffect::Shadow:
            return {{x, y}};
        case TextEffect::Outline:
            return {{-x, -y}, {0.f, -y}, {x, -y}, {-x, 0.f}, {x, 0.f}, {-x, y}, {0.f, y}, {x, y}};
        case TextEffect::None:
            break;
    }
    return {};
}

void Text::Populate(const GraphicDrawContext& context) {
    const Rect& r = context.rect;
    const TextLayoutResult& laid = LayoutIn(Vector2(r.width, r.height));
    if (laid.glyphs.empty()) return;
    const Color base = FinalColor(context.alpha);
    DrawItem& item = context.Add(DrawItemKind::Text);
    item.color = base;
    TextDraw& d = item.text;
    d.fonts = laid.fonts;
    d.axisX = context.toScreen.ApplyVector({1.f, 0.f});
    d.axisY = context.toScreen.ApplyVector({0.f, 1.f});
    // Glyph size follows the length of the transformed vertical unit: at a canvas scale of 2, a
    // size 14 glyph is drawn at 28 pixels.
    const float pixelScale = d.axisY.Magnitude();
    const std::vector<Vector2> offsets = EffectOffsets();
    d.glyphs.reserve(laid.glyphs.size() * (offsets.size() + 1));
    const Color edge(effectColor.r, effectColor.g, effectColor.b, effectColor.a * base.a);
    // The edge copies go first so that the text draws over them.
    for (std::size_t pass = 0; pass <= offsets.size(); ++pass) {
        const bool isEdge = pass < offsets.size();
        // Offsets go through the axes, without translation, so the edge rotates and scales with
        // the text.
        const Vector2 shift = isEdge ? d.axisX * offsets[pass].x + d.axisY * offsets[pass].y : Vector2();
        for (const LaidGlyph& g : laid.glyphs) {
            GlyphDraw out;
            out.codepoint = g.codepoint;
            out.glyphIndex = g.glyph;
            out.fontIndex = g.font;
            out.position = context.toScreen.Apply(Vector2(r.x + g.position.x, r.y + g.position.y)) + shift;
            out.pixelSize = g.size * pixelScale;
            // Edge copies ignore rich-text colours, while tagged glyphs still take the graphic's
            // alpha and so fade with the rest.
            if (isEdge)
                out.color = edge;
            else
                out.color = g.hasColor ? Color(g.color.r, g.color.g, g.color.b, g.color.a * base.a) : base;
            out.bold = g.syntheticBold;
            out.italic = g.syntheticItalic;
            d.glyphs.push_back(out);
        }
    }
}

}  // namespace engine
