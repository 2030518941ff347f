/*
 * Flattens a canvas hierarchy into an array of nodes, sizes and places them, and turns the visible
 * graphics into draw items. The steps share one LayoutFrame, in the order BuildNodes,
 * RunControllers, PlaceNodes, BuildDrawList. Parents come before their descendants in the array,
 * so one forward loop can hand sizes, transforms, clips and alpha down. Layout groups call back
 * through LayoutContext to measure and place children. PlaceNodes reads sizes from the
 * RectTransforms again, so controllers must write their results there and not only to the nodes.
 */
#include "platform/engine/ui/LayoutPass.h"

#include <algorithm>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/UiInternal.h"

namespace engine {

using ui_detail::Live;

// ----- context -----

LayoutProps LayoutContext::Props(int node, int axis) {
    // Axis 0 uses bit 1 and axis 1 uses bit 2, so each axis is cached by itself. CalcProps can
    // call back here for children, and the cache keeps nested groups from measuring the same
    // subtree repeatedly.
    const auto bit = static_cast<std::uint8_t>(1u << axis);
    LayoutNode& n = frame_.nodes[static_cast<std::size_t>(node)];
    if (n.propsDone & bit) return n.props[axis];
    const UiSlots& slots = n.rect->Slots();
    LayoutProps p;
    // A group speaks for its object, so a graphic beside it, such as a background image, is not
    // asked.
    if (Live(slots.layoutGroup)) {
        p = slots.layoutGroup->CalcProps(axis, node, *this);
    } else if (Live(slots.graphic)) {
        p.min = slots.graphic->LayoutMin(axis);
        p.preferred =
            slots.graphic->LayoutPreferred(axis, frame_.nodes[static_cast<std::size_t>(node)].size.x);
    }
    // Overrides apply value by value, also on top of a group's answer. With min 0 and preferred 30
    // measured, minWidth 50 alone gives min 50, and the final max then lifts preferred to 50.
    if (const LayoutElement* e = slots.element; Live(e)) {
        const float min = axis == 0 ? e->minWidth : e->minHeight;
        const float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
        const float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (min >= 0.f) p.min = min;
        if (preferred >= 0.f) p.preferred = preferred;
        if (flexible >= 0.f) p.flexible = flexible;
    }
    p.preferred = std::max(p.preferred, p.min);
    LayoutNode& stored = frame_.nodes[static_cast<std::size_t>(node)];  // CalcProps never adds nodes
    stored.props[axis] = p;
    stored.propsDone |= bit;
    return p;
}

void LayoutContext::LayoutChildren(int node, std::vector<int>& out) const {
    out.clear();
    const LayoutNode& n = frame_.nodes[static_cast<std::size_t>(node)];
    // Jumping to a child's end skips its whole subtree. If node 1 has a child 2 and a sibling 3,
    // its end is 3, so the parent gets 1 and 3.
    for (int child = node + 1; child < n.end; child = frame_.nodes[static_cast<std::size_t>(child)].end) {
        const LayoutElement* e = frame_.nodes[static_cast<std::size_t>(child)].rect->Slots().element;
        if (Live(e) && e->ignoreLayout) continue;
        out.push_back(child);
    }
}

float LayoutContext::CurrentSize(int child, int axis) const {
    const LayoutNode& c = frame_.nodes[static_cast<std::size_t>(child)];
    // The parent's size on this axis must be settled first, as stretched anchors depend on it.
    const LayoutNode& p = frame_.nodes[static_cast<std::size_t>(c.parent)];
    return c.rect->SizeInParent(p.size)[axis];
}

void LayoutContext::SetChildAlongAxis(int child, int axis, float position, float size) {
    LayoutNode& c = frame_.nodes[static_cast<std::size_t>(child)];
    RectTransform& rect = *c.rect;
    const Vector2 pivot = rect.Pivot();
    // On axis 1 the position counts down from the top while y grows upwards, hence the minus
    // signs. Position 10, size 40 and a centred pivot give 30 on axis 0 and -30 on axis 1.
    const float anchored = axis == 0 ? position + size * pivot.x : -position - size * (1.f - pivot.y);
    rect.SetAlongAxis(axis, axis == 0 ? 0.f : 1.f, size, anchored);  // Transform moves were adopted in Build
    c.size[axis] = size;
}

namespace ui_detail {

Rect BoundsOf(const Affine2& m, const Rect& local) {
    // All four corners are needed, since rotation can make any of them the extreme one. A 2 by 1
    // rectangle turned by 90 degrees gets bounds of 1 by 2.
    const Vector2 p[4] = {m.Apply({local.x, local.y}), m.Apply({local.x, local.y + local.height}),
                          m.Apply({local.x + local.width, local.y + local.height}),
                          m.Apply({local.x + local.width, local.y})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

namespace {

Vector2 ScreenSize() {
    return Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

Rect LocalRect(const LayoutNode& n) {
    // The pivot is the origin: size 100 by 40 with pivot (0.5, 0) spans x from -50 to 50 and y
    // from 0 to 40.
    return Rect{-n.pivot.x * n.size.x, -n.pivot.y * n.size.y, n.size.x, n.size.y};
}

void Visit(LayoutFrame& frame, RectTransform& rect, int parent) {
    // The node is kept by index because the recursion grows the vector, which can move its
    // elements and leave a reference dangling.
    const int index = static_cast<int>(frame.nodes.size());
    frame.nodes.emplace_back();
    frame.nodes.back().rect = &rect;
    frame.nodes.back().parent = parent;
    // The root is left out, since PlaceCanvasTransform decides its position.
    if (parent >= 0) rect.AdoptTransformMove();
    const UiSlots& slots = rect.Slots();
    if (Live(slots.layoutGroup) || Live(slots.fitter)) frame.hasControllers = true;
    const Transform& t = rect.gameObject().transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        const Transform* child = t.GetChild(i);
        const GameObject& object = child->gameObject();
        if (!object.IsAlive() || !object.ActiveInHierarchy()) continue;
        // A child without a RectTransform is skipped along with everything below it.
        if (RectTransform* childRect = FindRect(*child)) Visit(frame, *childRect, index);
    }
    frame.nodes[static_cast<std::size_t>(index)].end = static_cast<int>(frame.nodes.size());
}

// The canvas object's Transform is placed where the canvas puts its root, so that Transform world
// positions under an overlay canvas are screen pixels.
void PlaceCanvasTransform(Transform& t, Vector2 screen, float scale) {
    const Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, t.LocalPosition().z);
    // Values are written only when they differ, so a canvas already in place causes no Transform
    // writes.
    if (!t.Parent()) {
        if (t.LocalPosition() != centre) t.SetLocalPosition(centre);
    } else if (t.Position() != centre) {
        t.SetPosition(centre);
    }
    const Vector3 s(scale, scale, 1.f);
    if (t.LocalScale() != s) t.SetLocalScale(s);
    const Quaternion& q = t.LocalRotation();
    if (q.x != 0.f || q.y != 0.f || q.z != 0.f) t.SetLocalRotation(Quaternion::Identity());
}

}  // namespace

void BuildNodes(Canvas& canvas, LayoutFrame& frame) {
    frame.nodes.clear();
    frame.graphics.clear();
    frame.hasControllers = false;
    frame.scaleFactor = canvas.ScaleFactor();
    Visit(frame, canvas.rectTransform(), -1);
}

void RunControllers(Canvas& /*canvas*/, LayoutFrame& frame) {
    LayoutContext context(frame);
    const Vector2 canvasSize = ScreenSize() / frame.scaleFactor;
    // The horizontal pass covers the whole tree first, because heights can depend on widths, as
    // with wrapped text.
    for (int axis = 0; axis < 2; ++axis) {
        // Drops needs cached by the other pass: a height measured before the widths were settled
        // would be stale.
        for (LayoutNode& n : frame.nodes)
            n.propsDone = 0;
        for (std::size_t i = 0; i < frame.nodes.size(); ++i) {
            LayoutNode& n = frame.nodes[i];
            RectTransform& rect = *n.rect;
            n.pivot = i == 0 ? Vector2(0.5f, 0.5f) : rect.Pivot();
            const Vector2 parentSize =
                i == 0 ? Vector2{} : frame.nodes[static_cast<std::size_t>(n.parent)].size;
            // Sizes are in canvas units: a screen 1920 pixels wide at scale 2 gives a root 960
            // wide.
            n.size[axis] = i == 0 ? canvasSize[axis] : rect.SizeInParent(parentSize)[axis];
            const UiSlots& slots = rect.Slots();
            // Fitting comes before arranging, so a group on the same object places its children
            // inside the fitted size.
            if (i > 0 && Live(slots.fitter)) {
                const ContentSizeFitter::FitMode fit = slots.fitter->Fit(axis);
                if (fit != ContentSizeFitter::FitMode::Unconstrained) {
                    const LayoutProps p = context.Props(static_cast<int>(i), axis);
                    const float target = fit == ContentSizeFitter::FitMode::MinSize ? p.min : p.preferred;
                    Vector2 sizeDelta = rect.SizeDelta();
                    // Takes off what the anchors already contribute. Anchors from 0 to 1 in a
                    // parent of 300 with a target of 120 need a sizeDelta of -180.
                    sizeDelta[axis] =
                        target - (rect.AnchorMax()[axis] - rect.AnchorMin()[axis]) * parentSize[axis];
                    rect.SetSizeDelta(sizeDelta);
                    frame.nodes[i].size[axis] = target;
                }
            }
            if (Live(slots.layoutGroup)) slots.layoutGroup->Arrange(axis, static_cast<int>(i), context);
        }
    }
}

void PlaceNodes(Canvas& canvas, LayoutFrame& frame) {
    const float scale = frame.scaleFactor;
    const Vector2 screen = ScreenSize();
    for (std::size_t i = 0; i < frame.nodes.size(); ++i) {
        LayoutNode& n = frame.nodes[i];
        RectTransform& rect = *n.rect;
        if (i == 0) {
            n.size = screen / scale;
            n.pivot = Vector2(0.5f, 0.5f);
            rect.SetDrivenByCanvas(n.size);
            PlaceCanvasTransform(canvas.transform(), screen, scale);
            // Maps the root's centre to the screen's centre. On a 1920 by 1080 screen at scale 2,
            // the canvas corner (480, 270) lands on pixel (1920, 1080).
            n.world = Affine2{scale, 0.f, 0.f, scale, screen.x * 0.5f, screen.y * 0.5f};
            n.clipped = false;
            n.alpha = 1.f;
            n.blocksRaycasts = true;
        } else {
            const LayoutNode& p = frame.nodes[static_cast<std::size_t>(n.parent)];
            n.size = rect.SizeInParent(p.size);
            n.pivot = rect.Pivot();
            const Vector2 at = rect.PivotPositionIn(p.size, p.pivot);
            rect.WriteTransformPosition(at);
            const Transform& t = rect.gameObject().transform();
            const Vector3& s = t.LocalScale();
            n.world = p.world * Affine2::TRS(at, t.LocalRotation(), Vector2(s.x, s.y));
            // Takes the parent's child clip, not the parent's own clip, so a mask cuts its
            // descendants but not its own graphic.
            n.clipped = p.childClipped;
            n.clip = p.childClip;
            n.alpha = p.alpha;
            n.blocksRaycasts = p.blocksRaycasts;
        }
        const UiSlots& slots = rect.Slots();
        if (const CanvasGroup* g = slots.group; Live(g)) {
            // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25, or 0.5 with
            // ignoreParentGroups. This must come before the graphic entry below, which reads
            // blocksRaycasts.
            n.alpha = g->ignoreParentGroups ? g->alpha : n.alpha * g->alpha;
            n.blocksRaycasts =
                g->ignoreParentGroups ? g->blocksRaycasts : n.blocksRaycasts && g->blocksRaycasts;
        }
        if (Live(slots.mask)) {
            // The clip is an upright box, so a rotated mask clips to its screen bounds. Nested
            // masks intersect.
            const Rect bounds = BoundsOf(n.world, LocalRect(n));
            n.childClip = n.clipped ? RectIntersect(n.clip, bounds) : bounds;
            n.childClipped = true;
        } else {
            n.childClip = n.clip;
            n.childClipped = n.clipped;
        }
        if (Graphic* g = slots.graphic; Live(g)) {
            GraphicEntry& e = frame.graphics.emplace_back();
            e.node = static_cast<int>(i);
            e.graphic = g;
            // A transform with zero scale cannot map a pointer back into the rectangle, so such a
            // graphic takes no hits.
            e.invertible = n.world.Invertible();
            e.raycastable = e.invertible && g->raycastTarget && n.blocksRaycasts;
            if (e.raycastable) e.bounds = n.clipped ? RectIntersect(n.clip, BoundsOf(n.world, LocalRect(n)))
                                                    : BoundsOf(n.world, LocalRect(n));
        }
    }
}

void BuildDrawList(Canvas& canvas, LayoutFrame& frame) {
    frame.drawList.sortingOrder = canvas.SortingOrder();
    std::size_t used = 0;
    for (const GraphicEntry& e : frame.graphics) {
        Graphic* g = e.graphic;
        if (!g->IsAlive()) continue;
        const LayoutNode& n = frame.nodes[static_cast<std::size_t>(e.node)];
        // A hidden mask graphic is left out of drawing only; its clip and raycast entry were
        // already set in PlaceNodes.
        if (const Mask* mask = n.rect->Slots().mask; Live(mask) && !mask->showMaskGraphic) continue;
        if (n.clipped && (n.clip.width <= 0.f || n.clip.height <= 0.f)) continue;
        if (n.alpha <= 0.f) continue;
        GraphicDrawContext context;
        context.toScreen = n.world;
        context.rect = LocalRect(n);
        context.alpha = n.alpha;
        context.canvasScale = frame.scaleFactor;
        context.clipped = n.clipped;
        context.clip = n.clip;
        context.instanceId = g->gameObject().GetInstanceID();
        context.out = &frame.drawList.items;
        context.used = &used;
        g->Populate(context);
    }
    // Items are overwritten from the front, so leftovers of a longer last pass must be cut or they
    // would be drawn again: with 12 old items and 9 used now, the last 3 go.
    frame.drawList.items.resize(used);
}

}  // namespace ui_detail
}  // namespace engine
