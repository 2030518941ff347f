#pragma once
// The per-canvas layout pass: the canvas hierarchy flattened in drawing order, laid out once per
// pass, then used for hit testing and for building the draw list. Pointers in a LayoutFrame are
// valid only until the objects can be freed (the end of the frame); the UI system rebuilds the
// frame before each use. Internal to the UI module, shared with layout controllers.

#include <cstdint>
#include <vector>

#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/Affine2.h"
#include "platform/engine/ui/DrawList.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;

// What an element asks of a layout group along one axis (canvas units).
struct LayoutProps {
    float min = 0.f;
    float preferred = 0.f;
    float flexible = 0.f;  // share of extra space; 0 = none
};

struct LayoutNode {
    RectTransform* rect = nullptr;
    int parent = -1;
    int end = 0;  // one past the last descendant
    Vector2 size;
    Vector2 pivot;
    Affine2 world;  // rectangle space -> screen pixels
    bool clipped = false;
    Rect clip{};  // applies to this node's graphic and its descendants' unless a mask narrows it
    bool childClipped = false;
    Rect childClip{};
    float alpha = 1.f;
    bool blocksRaycasts = true;
    LayoutProps props[2];
    std::uint8_t propsDone = 0;  // bit per axis
};

struct GraphicEntry {
    int node = 0;
    Graphic* graphic = nullptr;
    bool invertible = false;
    bool raycastable = false;  // raycast target, blocks raycasts, invertible
    Rect bounds{};             // raycastable: screen bounds, narrowed by the node's clip
};

struct LayoutFrame {
    std::vector<LayoutNode> nodes;       // pre-order; nodes[0] is the canvas root
    std::vector<GraphicEntry> graphics;  // drawing order
    bool hasControllers = false;
    float scaleFactor = 1.f;
    std::uint64_t pass = 0;  // the UI system's layout pass that built this frame
    DrawList drawList;
};

// Access for layout groups and size fitters while a canvas is laid out.
class LayoutContext {
public:
    explicit LayoutContext(LayoutFrame& frame) : frame_(frame) {}

    // The element's needs along an axis (memoised for the pass). For the vertical axis it uses the
    // widths settled by the horizontal pass (text wraps at its width).
    LayoutProps Props(int node, int axis);
    const LayoutNode& Node(int node) const { return frame_.nodes[static_cast<std::size_t>(node)]; }
    RectTransform& Rect(int node) { return *frame_.nodes[static_cast<std::size_t>(node)].rect; }
    // Direct children that take part in layout (not ignoring it), in sibling order, into `out`.
    void LayoutChildren(int node, std::vector<int>& out) const;
    // The child's current size along the axis under its own anchors.
    float CurrentSize(int child, int axis) const;
    // Places the child along the axis `position` units from its parent's left (axis 0) or top
    // (axis 1) edge with `size` there (anchors collapse onto that edge).
    void SetChildAlongAxis(int child, int axis, float position, float size);

private:
    LayoutFrame& frame_;
};

namespace ui_detail {
// The steps of a pass, in order. Build flattens the hierarchy (taking over Transform moves),
// Controllers runs layout groups and size fitters, Place computes placements, clips and alpha.
void BuildNodes(Canvas& canvas, LayoutFrame& frame);
void RunControllers(Canvas& canvas, LayoutFrame& frame);
void PlaceNodes(Canvas& canvas, LayoutFrame& frame);
void BuildDrawList(Canvas& canvas, LayoutFrame& frame);
}  // namespace ui_detail

}  // namespace engine
