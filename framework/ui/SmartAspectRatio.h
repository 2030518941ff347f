#pragma once
// SmartAspectRatio: on a camera, adapts the orthographic size to the screen's aspect once, when
// created. The screen's ratio (long side / short side) is looked up in a table of aspects; the
// first entry at or below it says how much of the default aspect's width stays in view: type 2
// keeps all of it, 1 goes half-way, 0 leaves the size. A screen at the default aspect changes
// nothing (and the component stays); otherwise the component removes itself after its one look.
// A screen narrower than every entry (below 4:3) leaves the camera as it is.

#include <optional>
#include <vector>

#include "platform/engine/core/Component.h"

namespace Korvi {

class SmartAspectRatio : public engine::Component {
public:
    struct Aspect {
        int x = 16;
        int y = 9;
        float type = 0.f;
    };

    int defaultAspectX = 16;
    int defaultAspectY = 9;
    std::vector<Aspect> aspects = DefaultTable();

    static std::vector<Aspect> DefaultTable();

    void Awake() override;

    // The orthographic size that shows `fraction` (the entry's type) of the default aspect's width.
    static float SizeForAspect(float size, float aspect, float fraction, float defaultAspect);
    // The table entry for a screen ratio `ratio` (long / short): the first whose ⌊x / y × 100⌋ / 100
    // is at or below the ratio rounded to two decimals (halves to even); nullopt when none is.
    static std::optional<Aspect> FindEntry(const std::vector<Aspect>& table, float ratio);
    // The new orthographic size for a `width` x `height` screen, or nullopt when the size stays
    // (default aspect, no entry, or an entry of type 0). `cameraAspect` is the camera's width / height.
    std::optional<float> NewSize(int width, int height, bool landscape, float size, float cameraAspect) const;

private:
    bool IsDefaultAspect(int width, int height, bool landscape) const;
};

}  // namespace Korvi
