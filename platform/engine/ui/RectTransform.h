#pragma once
// RectTransform: the rectangle of a UI element, next to the object's Transform.
//
// How the two relate: the hierarchy is the Transform's (parent, ordered children). Rotation and
// scale are the Transform's local rotation and scale. The position is owned by the rectangle:
// the element's pivot sits at lerp(anchor reference points, pivot) + anchoredPosition in the
// parent rectangle, and the canvas layout pass writes that point, relative to the parent's pivot,
// into the Transform's local position (x, y; z is left alone). A later change of the Transform's
// local position (a tween, a shake, SetParent keeping world placement) is taken over into
// anchoredPosition, so both views stay one placement. Under a screen-space canvas the world space of
// the Transforms is screen pixels.
//
// Sizes and positions are in canvas units (screen pixels divided by the canvas scale factor).

#include <array>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/ui/Affine2.h"

namespace engine {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class GameObject;
class Graphic;
class LayoutElement;
class LayoutGroup;
class Mask;
class RaycastFilter;

enum class RectAxis : int { Horizontal = 0, Vertical = 1 };

// UI components registered on a RectTransform (by UIBehaviour::Awake; removed in OnDestroy).
// Read by the layout pass; entries may be dead or disabled, check before use.
struct UiSlots {
    Graphic* graphic = nullptr;  // one graphic per object; later ones are refused
    Mask* mask = nullptr;
    CanvasGroup* group = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutElement* element = nullptr;
    Canvas* canvas = nullptr;
    std::vector<RaycastFilter*> filters;
};

class RectTransform final : public Component {
public:
    // The object's RectTransform, added when it has none.
    static RectTransform& Ensure(GameObject& object);

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 AnchoredPosition() const;
    Vector2 SizeDelta() const { return sizeDelta_; }
    // Non-finite values are refused with an error line.
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // Moves the rectangle (anchoredPosition kept); see SetPivotKeepingPlace.
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // Edges relative to the anchors: offsetMin = lower-left corner minus the lower-left anchor point,
    // offsetMax = upper-right corner minus the upper-right anchor point. Setting one keeps the other.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Makes the size along `axis` equal `size` under the current anchors (changes sizeDelta).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Changes the pivot without moving the rectangle on screen.
    void SetPivotKeepingPlace(Vector2 pivot);

    // The rectangle in its own space: origin at the pivot, so x = -pivot.x * width.
    Rect GetRect() const;
    Vector2 Size() const;
    // Where the pivot lies in the parent rectangle's space (origin at the parent's pivot).
    Vector2 LocalPivotPosition() const;

    // From this rectangle's space to screen pixels (through the canvas scale). Outside a canvas the
    // top rectangle's parent space stands in for the screen.
    Affine2 LocalToScreen() const;
    // Corners in screen pixels (z = 0): bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Screen-pixel bounding box of the corners.
    Rect WorldRect() const;
    // A screen point in this rectangle's space; false when the placement is degenerate.
    bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // The parent's RectTransform (null at the top of a UI hierarchy).
    RectTransform* ParentRect() const;
    // The outermost enabled canvas above (or on) this object; null outside canvases.
    Canvas* RootCanvas() const;

    const UiSlots& Slots() const { return slots_; }
    UiSlots& MutableSlots() { return slots_; }

    // The size and the pivot position this rectangle has inside a parent of the given size and pivot
    // (from the stored values: call AdoptTransformMove first when the Transform may have moved).
    Vector2 SizeInParent(Vector2 parentSize) const;
    Vector2 PivotPositionIn(Vector2 parentSize, Vector2 parentPivot) const;

    // Layout pass (not for general use). AdoptTransformMove takes over a Transform move made since
    // the last pass; after it the stored anchored position is current. SetAlongAxis is what a
    // layout group writes: both anchors on `axis`, the size there and the anchored position.
    void AdoptTransformMove() const;
    Vector2 StoredAnchoredPosition() const { return anchoredPosition_; }
    void SetAlongAxis(int axis, float anchor, float size, float anchoredPosition);
    void WriteTransformPosition(Vector2 localPivot);
    // The root rectangle of a canvas is sized by the canvas.
    void SetDrivenByCanvas(Vector2 size);

private:
    Vector2 ParentSizeOrZero() const;
    bool IsCanvasRoot() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    // Taken over from Transform moves inside const readers (see AdoptTransformMove).
    mutable Vector2 anchoredPosition_{0.f, 0.f};
    Vector2 sizeDelta_{100.f, 100.f};
    mutable Vector2 written_{0.f, 0.f};  // the pivot position the layout last wrote
    mutable bool hasWritten_ = false;
    UiSlots slots_;
};

}  // namespace engine
