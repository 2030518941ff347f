#pragma once
// What each quality level (QualitySettings in the platform facts) means to the renderer: the
// resolution the world is drawn at and whether there are shadows. The UI is always drawn at full
// resolution.

#include <vector>

namespace engine {

struct QualityProfile {
    // Fraction of the screen resolution the world is drawn at, 0.25..1.
    float renderScale = 1.f;
    bool shadows = true;
    // Side of the shadow map in texels (256..4096).
    int shadowResolution = 2048;
    // Metres from the camera within which shadows are drawn.
    float shadowDistance = 60.f;
};

class RenderQuality {
public:
    // Defaults: the lowest level draws at 0.75 scale without shadows, the middle ones at full
    // scale with 1024-texel shadows to 40 m, the highest with 2048-texel shadows to 60 m.
    static QualityProfile Default(int level, int levelCount);
    // The profile of the current quality level (an override when set, else the default).
    static QualityProfile Current();
    // Replaces the profile of one level for the current world (values clamped to their ranges).
    static void SetProfile(int level, QualityProfile profile);
    static void ClearProfiles();
};

}  // namespace engine
