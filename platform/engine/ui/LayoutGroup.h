#pragma once
// Layout groups: place the direct children of their object along a row or a column. Children that
// are inactive or carry a LayoutElement with ignoreLayout are left alone. A group writes its
// children's anchors (collapsed to its left / top edge), anchored positions and sizes each layout
// pass, so those values are driven while the group is enabled.

#include <vector>

#include "platform/engine/ui/LayoutPass.h"
#include "platform/engine/ui/UIBehaviour.h"
#include "platform/engine/ui/UiTypes.h"

namespace engine {

class LayoutGroup : public UIBehaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // What the group needs along an axis (axis 0 horizontal, 1 vertical), from its children.
    virtual LayoutProps CalcProps(int axis, int node, LayoutContext& context) = 0;
    // Places the children along the axis inside the group's rectangle.
    virtual void Arrange(int axis, int node, LayoutContext& context) = 0;

protected:
    void AttachTo(RectTransform& rect) override;
    void DetachFrom(RectTransform& rect) override;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.f;  // between children, canvas units
    // Set the children's sizes from their layout needs (otherwise their own sizes are kept).
    bool childControlWidth = true;
    bool childControlHeight = true;
    // Give children the free space: along the row they share it, across it they fill the group.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // Last child first.
    bool reverseArrangement = false;

    LayoutProps CalcProps(int axis, int node, LayoutContext& context) override;
    void Arrange(int axis, int node, LayoutContext& context) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool ControlsSize(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool ForcesExpand(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
    LayoutProps ChildProps(int child, int axis, LayoutContext& context) const;

    bool vertical_;
    // Reused between passes so that laying out allocates nothing once warm.
    std::vector<int> children_;
    std::vector<int> calcChildren_;
    std::vector<float> sizes_;
    std::vector<LayoutProps> props_;
};

// Children side by side, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// Children one below the other, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace engine
