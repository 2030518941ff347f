#pragma once
// Image: a sprite (or a plain colour) over the element's rectangle, optionally filled part way.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/engine/ui/DrawList.h"
#include "platform/engine/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
public:
    enum class Type : std::uint8_t { Simple, Filled };

    // Where a fill starts, per method:
    //   Horizontal: 0 left, 1 right.          Vertical: 0 bottom, 1 top.
    //   Radial90: the corner, 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    //   Radial180: the edge, 0 bottom, 1 left, 2 top, 3 right.
    //   Radial360: the direction, 0 bottom, 1 right, 2 top, 3 left.
    std::shared_ptr<const Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.f;  // 0..1 (clamped when drawn)
    bool fillClockwise = true;
    bool preserveAspect = false;  // fit the sprite's aspect inside the rectangle, centred
    bool mirrorX = false;         // flip the sprite left to right
    bool mirrorY = false;

    // Loads the sprite by resource path (SpriteLibrary); an empty path clears it.
    void SetSprite(std::string_view path);
    // Sizes the rectangle to the sprite's pixels (nothing without a sprite).
    void SetNativeSize();

    void Populate(const GraphicDrawContext& context) override;
    float LayoutPreferred(int axis, float width) override;
};

// The triangles (three vertices each, in the rectangle's own space, uv over the rectangle) that
// cover the filled part of `rect`. Exposed for tests and renderers.
std::vector<UiVertex> FillGeometry(const Rect& rect, FillMethod method, int origin, float amount,
                                   bool clockwise);
// The same, appended to `out`.
void AppendFillGeometry(std::vector<UiVertex>& out, const Rect& rect, FillMethod method, int origin,
                        float amount, bool clockwise);

}  // namespace engine
