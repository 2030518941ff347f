#pragma once
// ContentSizeFitter: sizes its own rectangle to its content's needs (a text's preferred size, a
// layout group's total) along the axes it is asked to, each layout pass.

#include <cstdint>

#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

class ContentSizeFitter : public UIBehaviour {
public:
    enum class FitMode : std::uint8_t { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    FitMode Fit(int axis) const { return axis == 0 ? horizontalFit : verticalFit; }

protected:
    void AttachTo(RectTransform& rect) override;
    void DetachFrom(RectTransform& rect) override;
};

}  // namespace engine
