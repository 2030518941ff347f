/*
 * Lines up a group's children in a row or column, and hooks layout groups, layout elements and
 * size fitters into the slots of their RectTransform, where the layout pass finds them. Needs
 * travel upward: CalcProps asks the context about each child, which may in turn run CalcProps of a
 * nested group. Sizes travel downward: Arrange divides the group's own size, which must be settled
 * by then, and writes the result through SetChildAlongAxis. Both handle one axis per call and read
 * children through ChildProps, so what is measured matches what is handed out.
 */
#include "platform/engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::AttachTo(RectTransform& rect) {
    rect.MutableSlots().layoutGroup = this;
}
void LayoutGroup::DetachFrom(RectTransform& rect) {
    // The slot is cleared only while it still points here, so a late detach cannot unhook another
    // component that has taken the slot since.
    if (rect.MutableSlots().layoutGroup == this) rect.MutableSlots().layoutGroup = nullptr;
}
void LayoutElement::AttachTo(RectTransform& rect) {
    rect.MutableSlots().element = this;
}
void LayoutElement::DetachFrom(RectTransform& rect) {
    if (rect.MutableSlots().element == this) rect.MutableSlots().element = nullptr;
}
void ContentSizeFitter::AttachTo(RectTransform& rect) {
    rect.MutableSlots().fitter = this;
}
void ContentSizeFitter::DetachFrom(RectTransform& rect) {
    if (rect.MutableSlots().fitter == this) rect.MutableSlots().fitter = nullptr;
}

LayoutProps HorizontalOrVerticalLayoutGroup::ChildProps(int child, int axis, LayoutContext& context) const {
    LayoutProps p;
    if (ControlsSize(axis)) {
        p = context.Props(child, axis);
    } else {
        // A child that keeps its own size reports it as both minimum and preferred, which leaves
        // nothing to shrink.
        p.min = p.preferred = context.CurrentSize(child, axis);
    }
    // Forcing expansion lifts the weight to at least 1 but keeps a larger one, so a child asking
    // for 3 still gets three times the share of one asking for nothing.
    p.flexible = std::max(p.flexible, ForcesExpand(axis) ? 1.f : 0.f);
    return p;
}

LayoutProps HorizontalOrVerticalLayoutGroup::CalcProps(int axis, int node, LayoutContext& context) {
    const bool alongRow = axis == (vertical_ ? 1 : 0);
    // Apart from Arrange's buffer: a parent's Arrange may ask this group's needs meanwhile.
    std::vector<int>& children = calcChildren_;
    context.LayoutChildren(node, children);
    LayoutProps total;
    for (int child : children) {
        const LayoutProps p = ChildProps(child, axis, context);
        // Needs add up along the row, while across it the largest child decides. Preferred sizes
        // 50 and 80 with spacing 10 and padding totalling 10 come to 150 along the row; across it
        // the same two sizes come to 90.
        if (alongRow) {
            total.min += p.min;
            total.preferred += p.preferred;
            total.flexible += p.flexible;
        } else {
            total.min = std::max(total.min, p.min);
            total.preferred = std::max(total.preferred, p.preferred);
            total.flexible = std::max(total.flexible, p.flexible);
        }
    }
    if (alongRow && children.size() > 1) {
        const float gaps = spacing * static_cast<float>(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    const float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
    total.min += pad;
    total.preferred += pad;
    return total;
}

void HorizontalOrVerticalLayoutGroup::Arrange(int axis, int node, LayoutContext& context) {
    std::vector<int>& children = children_;
    context.LayoutChildren(node, children);
    if (children.empty()) return;
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    const bool alongRow = axis == (vertical_ ? 1 : 0);
    const float lead = axis == 0 ? padding.left : padding.top;
    const float available =
        context.Node(node).size[axis] - (axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float align =
        axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);

    if (!alongRow) {
        for (int child : children) {
            const LayoutProps p = ChildProps(child, axis, context);
            float size = context.CurrentSize(child, axis);
            if (ControlsSize(axis)) {
                // Taking the maximum with p.min keeps the upper bound from dropping below the
                // lower one, which std::clamp requires. With 100 available, minimum 20 and
                // preferred 60, a child gets 60 without flexible weight and 100 with it.
                const float most =
                    p.flexible > 0.f ? std::max(available, p.min) : std::max(p.preferred, p.min);
                size = std::clamp(available, p.min, most);
            }
            context.SetChildAlongAxis(child, axis, lead + (available - size) * align, size);
        }
        return;
    }

    const float gaps = spacing * static_cast<float>(children.size() - 1);
    const float room = available - gaps;
    std::vector<float>& sizes = sizes_;
    std::vector<LayoutProps>& props = props_;
    sizes.assign(children.size(), 0.f);
    props.assign(children.size(), LayoutProps{});
    float minSum = 0.f, prefSum = 0.f, flexSum = 0.f;
    for (std::size_t i = 0; i < children.size(); ++i) {
        props[i] = ChildProps(children[i], axis, context);
        minSum += props[i].min;
        prefSum += props[i].preferred;
        flexSum += props[i].flexible;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!ControlsSize(axis)) {
            sizes[i] = props[i].preferred;  // the child's own size
        } else if (room < prefSum) {
            // Not enough room for every preferred size: shrink toward the minimums evenly.
            const float t =
                prefSum > minSum ? std::clamp((room - minSum) / (prefSum - minSum), 0.f, 1.f) : 0.f;
            // Room 100, minimums totalling 60 and preferred sizes totalling 160 give t = 0.4, so a
            // child with minimum 20 and preferred 70 gets 40. Once room falls below the minimums t
            // stays 0 and the row overflows.
            sizes[i] = props[i].min + (props[i].preferred - props[i].min) * t;
        } else {
            const float extra = room - prefSum;
            // An extra of 80 split over weights 1 and 3 adds 20 and 60. Without any weight it
            // stays unused here and becomes the free space that alignment distributes.
            sizes[i] = props[i].preferred + (flexSum > 0.f ? extra * props[i].flexible / flexSum : 0.f);
        }
    }
    float used = gaps;
    for (float s : sizes)
        used += s;
    // Children that keep their own size but should expand get equal slots of the free space.
    float slotExtra = 0.f;
    if (!ControlsSize(axis) && ForcesExpand(axis) && available > used)
        slotExtra = (available - used) / static_cast<float>(children.size());
    const float free = available - used - slotExtra * static_cast<float>(children.size());
    // An overflowing row starts at the leading padding whatever the alignment, so the excess runs
    // out at the far end.
    float position = lead + (free > 0.f ? free * align : 0.f);
    for (std::size_t i = 0; i < children.size(); ++i) {
        context.SetChildAlongAxis(children[i], axis, position + slotExtra * align, sizes[i]);
        position += sizes[i] + slotExtra + spacing;
    }
}

}  // namespace engine
