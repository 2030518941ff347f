/*
 * Picks the renderer's settings for the current quality level: an override stored for this world
 * wins, otherwise Default derives them from the level's place in the list. Overrides are clamped
 * when stored, so Current returns them as they are.
 */
#include "platform/engine/render/RenderQuality.h"

#include <map>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {
namespace {

struct Overrides {
    std::map<int, QualityProfile> byLevel;
};
WorldLocal<Overrides> g_overrides;

QualityProfile Clamped(QualityProfile p) {
    // Clamping cannot repair NaN, so a value that is not finite becomes full scale instead.
    p.renderScale = Mathf::IsFinite(p.renderScale) ? Mathf::Clamp(p.renderScale, 0.25f, 1.f) : 1.f;
    p.shadowResolution = Mathf::Clamp(p.shadowResolution, 256, 4096);
    p.shadowDistance = Mathf::IsFinite(p.shadowDistance) ? Mathf::Clamp(p.shadowDistance, 1.f, 1000.f) : 60.f;
    return p;
}

}  // namespace

QualityProfile RenderQuality::Default(int level, int levelCount) {
    // Tested before the lowest level, so a lone level 0 gets the best profile. With three levels,
    // 2 and above end here.
    if (levelCount <= 1 || level >= levelCount - 1) return {1.f, true, 2048, 60.f};
    if (level <= 0) return {0.75f, false, 1024, 40.f};
    return {1.f, true, 1024, 40.f};
}

QualityProfile RenderQuality::Current() {
    const int level = QualitySettings::GetQualityLevel();
    if (Overrides* o = g_overrides.TryGet()) {
        auto it = o->byLevel.find(level);
        if (it != o->byLevel.end()) return it->second;
    }
    return Default(level, QualitySettings::Count());
}

void RenderQuality::SetProfile(int level, QualityProfile profile) {
    g_overrides.Get().byLevel[level] = Clamped(profile);
}

void RenderQuality::ClearProfiles() {
    g_overrides.Reset();
}

}  // namespace engine
