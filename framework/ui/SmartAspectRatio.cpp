/*
 * Adjusts a camera's orthographic size in Awake to suit the screen's aspect. Awake passes the
 * screen and camera values to NewSize, which picks a table entry with FindEntry and gives its type
 * to SizeForAspect as a blending weight. These steps work only on their arguments and the
 * component's settings; Awake alone touches the camera, and an empty result leaves its size as it
 * is.
 */
#include "framework/ui/SmartAspectRatio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Platform.h"

namespace Korvi {

namespace {

// An absolute tolerance on ratios: 1366 x 768 is about 1.7786 and 16:9 about 1.7778, so such a
// screen counts as 16:9.
constexpr float kApproximately = 1e-3f;

bool Approximately(float a, float b) {
    return std::fabs(a - b) <= kApproximately;
}

float DefaultRatio(int x, int y, bool landscape) {
    if (x <= 0 || y <= 0) return 0.f;
    return landscape ? static_cast<float>(x) / static_cast<float>(y)
                     : static_cast<float>(y) / static_cast<float>(x);
}

// At least 1 for a real screen whichever way it is held, and 0 when a side is not positive.
float LongOverShort(int width, int height) {
    const int longSide = std::max(width, height), shortSide = std::min(width, height);
    return shortSide > 0 ? static_cast<float>(longSide) / static_cast<float>(shortSide) : 0.f;
}

}  // namespace

std::vector<SmartAspectRatio::Aspect> SmartAspectRatio::DefaultTable() {
    // The order matters: entries run from the widest ratio to the narrowest, and FindEntry takes
    // the first that fits.
    return {{13, 6, 1.f},  {37, 18, 1.f}, {18, 9, 1.f}, {16, 9, 0.f},
            {17, 10, 2.f}, {16, 10, 2.f}, {3, 2, 1.f},  {4, 3, 1.f}};
}

float SmartAspectRatio::SizeForAspect(float size, float aspect, float fraction, float defaultAspect) {
    // The denominator blends from the default aspect (type 0) to the camera's aspect (type 2).
    // With size 5, a 16:9 default and a 4:3 camera, type 2 gives about 6.67, type 1 about 5.71,
    // and type 0 keeps 5.
    const float denominator = aspect + (1.f - fraction / 2.f) * (defaultAspect - aspect);
    // Written as a negation so that a NaN denominator, like a zero one, returns the size
    // unchanged.
    if (!(std::fabs(denominator) > 0.f)) return size;
    return defaultAspect * size / denominator;
}

std::optional<SmartAspectRatio::Aspect> SmartAspectRatio::FindEntry(const std::vector<Aspect>& table,
                                                                    float ratio) {
    // The screen's ratio is rounded while the entries are floored, so a matching screen does not
    // fall just below its own entry: 2960 x 1440 becomes 2.06 and 37:18 becomes 2.05.
    const float d = std::nearbyint(ratio * 100.f) / 100.f;  // the default rounding mode: halves to even
    for (const Aspect& entry : table) {
        if (entry.y == 0) continue;
        const float e = std::floor(static_cast<float>(entry.x) / static_cast<float>(entry.y) * 100.f) / 100.f;
        if (e <= d || Approximately(e, d)) return entry;
    }
    return std::nullopt;
}

bool SmartAspectRatio::IsDefaultAspect(int width, int height, bool landscape) const {
    return Approximately(LongOverShort(width, height),
                         DefaultRatio(defaultAspectX, defaultAspectY, landscape));
}

std::optional<float> SmartAspectRatio::NewSize(int width, int height, bool landscape, float size,
                                               float cameraAspect) const {
    if (IsDefaultAspect(width, height, landscape)) return std::nullopt;
    const std::optional<Aspect> entry = FindEntry(aspects, LongOverShort(width, height));
    if (!entry || entry->type == 0.f) return std::nullopt;
    return SizeForAspect(size, cameraAspect, entry->type,
                         DefaultRatio(defaultAspectX, defaultAspectY, landscape));
}

void SmartAspectRatio::Awake() {
    const int width = engine::Screen::Width(), height = engine::Screen::Height();
    const bool landscape = engine::IsLandscape(engine::Screen::GetOrientation());
    if (IsDefaultAspect(width, height, landscape)) return;
    if (auto* camera = gameObject().GetComponent<engine::Camera>()) {
        if (const std::optional<float> size =
                NewSize(width, height, landscape, camera->OrthographicSize(), camera->Aspect()))
            camera->SetOrthographicSize(*size);
    }
    // Reached even when there is no camera or the size was kept.
    engine::Destroy(this);
}

}  // namespace Korvi
