/*
 * Turns an image's rectangle, sprite and fill settings into screen-space triangles. Populate fits
 * the rectangle to the sprite's aspect, takes a draw item from the context, lets
 * AppendFillGeometry add triangles in rectangle space, and then transforms them in place. Straight
 * fills become one Quad; radial fills go through Sector, which builds a fan out to the rectangle's
 * edge. Texture coordinates are taken over the whole fitted rectangle, so a partial fill cuts the
 * sprite instead of squeezing it.
 */
#include "platform/engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

UiVertex At(const Rect& r, Vector2 p) {
    // A side of zero length maps to 0 rather than dividing by zero.
    return {p, Vector2(r.width != 0.f ? (p.x - r.x) / r.width : 0.f,
                       r.height != 0.f ? (p.y - r.y) / r.height : 0.f)};
}

void Quad(std::vector<UiVertex>& out, const Rect& whole, float x0, float y0, float x1, float y1) {
    const UiVertex bl = At(whole, {x0, y0}), tl = At(whole, {x0, y1}), tr = At(whole, {x1, y1}),
                   br = At(whole, {x1, y0});
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

// Where a ray from `c` (inside or on the edge of r) leaves r.
Vector2 Exit(const Rect& r, Vector2 c, Vector2 d) {
    // The nearest wall in the ray's direction wins. In a 100 by 50 rectangle at the origin, a 45
    // degree ray from (50, 25) meets the right wall at t = 70.7 and the top at 35.4, so it leaves
    // at (75, 50).
    float t = 1e30f;
    if (d.x > 1e-7f) t = std::min(t, (r.x + r.width - c.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-7f) t = std::min(t, (r.y + r.height - c.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, (r.y - c.y) / d.y);
    // No wall lies ahead when the direction is near zero; the result is then c itself.
    if (t > 1e29f) t = 0.f;
    return c + d * t;
}

// The part of r swept from `start` degrees by `sweep` degrees (negative = clockwise) around c, as
// a triangle fan from c.
void Sector(std::vector<UiVertex>& out, const Rect& r, Vector2 c, float start, float sweep) {
    const float span = std::fabs(sweep);
    if (span <= 0.f) return;
    // Outline points keyed by the degrees swept since start, whichever way the sweep turns.
    std::vector<std::pair<float, Vector2>> boundary;
    auto dir = [](float degrees) {
        return Vector2(std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad));
    };
    boundary.emplace_back(0.f, Exit(r, c, dir(start)));
    // Corners inside the sweep must join the outline, or a triangle spanning two sides would cut
    // the corner off.
    const Vector2 corners[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (const Vector2& k : corners) {
        const Vector2 v = k - c;
        // In Radial90 the centre is itself a corner, which has no direction from c.
        if (v.SqrMagnitude() < 1e-12f) continue;
        const float angle = std::atan2(v.y, v.x) / kDegToRad;
        // Brings the corner into 0..360 along the sweep. Counter-clockwise from 270, a corner at
        // 45 gives -225, then 135.
        float rel = sweep > 0.f ? angle - start : start - angle;
        rel = std::fmod(rel, 360.f);
        if (rel < 0.f) rel += 360.f;
        // Corners at either end are left out because the two Exit points already cover those
        // directions. A full Radial360 has four corners plus two ends, so five triangles.
        if (rel > 1e-4f && rel < span - 1e-4f) boundary.emplace_back(rel, k);
    }
    boundary.emplace_back(span, Exit(r, c, dir(start + sweep)));
    std::sort(boundary.begin(), boundary.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i + 1 < boundary.size(); ++i) {
        // Swapping the outer points for a clockwise sweep gives both directions the same winding.
        if (sweep > 0.f) {
            out.insert(out.end(), {At(r, c), At(r, boundary[i].second), At(r, boundary[i + 1].second)});
        } else {
            out.insert(out.end(), {At(r, c), At(r, boundary[i + 1].second), At(r, boundary[i].second)});
        }
    }
}

}  // namespace

std::vector<UiVertex> FillGeometry(const Rect& r, FillMethod method, int origin, float amount,
                                   bool clockwise) {
    std::vector<UiVertex> out;
    AppendFillGeometry(out, r, method, origin, amount, clockwise);
    return out;
}

void AppendFillGeometry(std::vector<UiVertex>& out, const Rect& r, FillMethod method, int origin,
                        float amount, bool clockwise) {
    // NaN and infinity count as 0, so they draw nothing.
    const float a = std::clamp(std::isfinite(amount) ? amount : 0.f, 0.f, 1.f);
    if (a <= 0.f || r.width <= 0.f || r.height <= 0.f) return;
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // Wraps any origin into 0..3, negative ones too: -1 becomes 3 and 5 becomes 1. The straight
    // fills use only its parity.
    const int o = ((origin % 4) + 4) % 4;
    switch (method) {
        case FillMethod::Horizontal:
            if (o % 2 == 0)
                Quad(out, r, x0, y0, x0 + r.width * a, y1);
            else
                Quad(out, r, x1 - r.width * a, y0, x1, y1);
            return;
        case FillMethod::Vertical:
            if (o % 2 == 0)
                Quad(out, r, x0, y0, x1, y0 + r.height * a);
            else
                Quad(out, r, x0, y1 - r.height * a, x1, y1);
            return;
        case FillMethod::Radial90: {
            const Vector2 centres[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
            // The angle where a clockwise fill begins at each corner. From the bottom-left it
            // turns from 90 (up) to 0 (right); counter-clockwise starts at the other end, 90 - 90
            // = 0, and turns back up.
            const float cwStart[4] = {90.f, 0.f, 270.f, 180.f};
            const float start = clockwise ? cwStart[o] : cwStart[o] - 90.f;
            Sector(out, r, centres[o], start, (clockwise ? -90.f : 90.f) * a);
            return;
        }
        case FillMethod::Radial180: {
            const Vector2 centres[4] = {
                {(x0 + x1) / 2, y0}, {x0, (y0 + y1) / 2}, {(x0 + x1) / 2, y1}, {x1, (y0 + y1) / 2}};
            // From the bottom edge, clockwise starts at 180 (left) and passes over the top to 0.
            // An amount of 0.25 sweeps 45 degrees of that.
            const float cwStart[4] = {180.f, 90.f, 0.f, 270.f};
            const float start = clockwise ? cwStart[o] : cwStart[o] - 180.f;
            Sector(out, r, centres[o], start, (clockwise ? -180.f : 180.f) * a);
            return;
        }
        case FillMethod::Radial360: {
            // A full turn begins and ends at the same angle, so both directions share these
            // starts.
            const float starts[4] = {270.f, 0.f, 90.f, 180.f};
            Sector(out, r, Vector2((x0 + x1) / 2, (y0 + y1) / 2), starts[o],
                   (clockwise ? -360.f : 360.f) * a);
            return;
        }
    }
    return;
}

void Image::SetSprite(std::string_view path) {
    sprite = path.empty() ? nullptr : SpriteLibrary::Current().Load(path);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform& rect = rectTransform();
    rect.SetSizeWithCurrentAnchors(RectAxis::Horizontal, static_cast<float>(sprite->Width()));
    rect.SetSizeWithCurrentAnchors(RectAxis::Vertical, static_cast<float>(sprite->Height()));
}

float Image::LayoutPreferred(int axis, float /*width*/) {
    if (!sprite) return 0.f;
    return static_cast<float>(axis == 0 ? sprite->Width() : sprite->Height());
}

void Image::Populate(const GraphicDrawContext& context) {
    Rect r = context.rect;
    // The height checks keep both divisions below defined. A square sprite in a 200 by 100
    // rectangle has aspect 1 against 2, so the width becomes 100 and x moves in by 50.
    if (preserveAspect && sprite && sprite->Height() > 0 && r.height > 0.f) {
        const float aspect = static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height());
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) / 2.f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) / 2.f;
            r.height = h;
        }
    }
    DrawItem& item = context.Add(DrawItemKind::Rect);
    item.color = FinalColor(context.alpha);
    RectDraw& d = item.rect;
    d.sprite = sprite;
    d.filled = type == Type::Filled;
    d.fillMethod = fillMethod;
    d.fillAmount = std::clamp(std::isfinite(fillAmount) ? fillAmount : 0.f, 0.f, 1.f);
    d.mirrorX = mirrorX;
    d.mirrorY = mirrorY;
    const Affine2& m = context.toScreen;
    // Bottom-left, top-left, top-right, bottom-right of the fitted rectangle, whatever the fill
    // amount.
    d.corners = {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}),
                 m.Apply({r.x + r.width, r.y + r.height}), m.Apply({r.x + r.width, r.y})};
    if (d.filled) {
        AppendFillGeometry(d.triangles, r, fillMethod, fillOrigin, d.fillAmount, fillClockwise);
    } else {
        // A full horizontal fill is simply one quad over the rectangle.
        AppendFillGeometry(d.triangles, r, FillMethod::Horizontal, 0, 1.f, true);
    }
    // Add returned an empty list, so the loop touches only this image's vertices. Mirroring flips
    // texture coordinates, not positions, so the fill still starts from the same side.
    for (UiVertex& v : d.triangles) {
        v.position = m.Apply(v.position);
        if (mirrorX) v.uv.x = 1.f - v.uv.x;
        if (mirrorY) v.uv.y = 1.f - v.uv.y;
    }
}

}  // namespace engine
