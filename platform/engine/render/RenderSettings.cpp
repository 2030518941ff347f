/*
 * Keeps one set of lighting settings per world and computes sky, lit and fogged colours on the
 * CPU. The calculations use only their arguments and the struct they are called on. ApplyFog takes
 * its mixing weight from FogSettings::Visibility, where 1 leaves the surface untouched and 0 gives
 * pure fog colour.
 */
#include "platform/engine/render/RenderSettings.h"

#include <cmath>

#include "platform/engine/system/WorldLocal.h"

namespace engine {
namespace {
WorldLocal<RenderSettings> g_settings;
}

RenderSettings& RenderSettings::Current() {
    return g_settings.Get();
}

float FogSettings::Visibility(float distance) const {
    if (!enabled) return 1.f;
    const float d = Mathf::Max(distance, 0.f);
    switch (mode) {
        case FogMode::Linear: {
            const float span = endDistance - startDistance;
            // An empty or reversed range would divide by zero or flip the ramp, so it becomes a
            // hard edge at endDistance.
            if (span <= 0.f) return d >= endDistance ? 0.f : 1.f;
            // With the defaults 20 and 300, a point 160 m away gives 140 / 280 = 0.5.
            return Mathf::Clamp01((endDistance - d) / span);
        }
        case FogMode::Exponential:
            return Mathf::Clamp01(std::exp(-density * d));
        case FogMode::ExponentialSquared: {
            // Squaring keeps near surfaces clearer: density 0.01 at 50 m gives about 0.78 here,
            // against 0.61 for Exponential.
            const float k = density * d;
            return Mathf::Clamp01(std::exp(-k * k));
        }
    }
    return 1.f;
}

Color SkySettings::ColorAt(const Vector3& direction) const {
    const float y = direction.Normalized().y;
    // The square root keeps the horizon band narrow, as the shader does.
    if (y >= 0.f) return Color::Lerp(horizon, top, std::sqrt(y));
    return Color::Lerp(horizon, ground, std::sqrt(-y));
}

Color ShadeLit(const Color& albedo, const Vector3& normal, const Vector3& lightDirection,
               const Color& lightColor, const Color& ambient, float shadowed, float shadowStrength,
               const Color& emission) {
    const float lambert = Mathf::Max(0.f, Vector3::Dot(normal.Normalized(), -lightDirection.Normalized()));
    // Shadow dims the direct light but not ambient or emission: shadowed 1 at strength 0.75 leaves
    // a quarter of lambert.
    const float lit = lambert * (1.f - Mathf::Clamp01(shadowed) * Mathf::Clamp01(shadowStrength));
    return {albedo.r * (ambient.r + lightColor.r * lit) + emission.r,
            albedo.g * (ambient.g + lightColor.g * lit) + emission.g,
            albedo.b * (ambient.b + lightColor.b * lit) + emission.b, albedo.a};
}

Color ApplyFog(const Color& surface, const FogSettings& fog, float distance) {
    const float v = fog.Visibility(distance);
    return {fog.color.r + (surface.r - fog.color.r) * v, fog.color.g + (surface.g - fog.color.g) * v,
            fog.color.b + (surface.b - fog.color.b) * v, surface.a};
}

}  // namespace engine
