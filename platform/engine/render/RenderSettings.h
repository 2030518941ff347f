#pragma once
// RenderSettings: the current world's lighting environment (ambient light, fog, sky colours).
// Plain fields; changes show from the next frame.
//
// The shading functions below are the CPU statement of what the shaders compute, used by tools
// and by tests that check rendered pixels.

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/RenderTypes.h"

namespace engine {

struct FogSettings {
    bool enabled = false;
    FogMode mode = FogMode::ExponentialSquared;
    Color color{0.62f, 0.70f, 0.80f, 1.f};
    // Per metre (exponential modes).
    float density = 0.01f;
    // Metres from the camera (linear mode).
    float startDistance = 20.f;
    float endDistance = 300.f;

    // How much of the surface colour remains at `distance` metres: 1 without fog, towards 0 far
    // away.
    float Visibility(float distance) const;
};

// The gradient drawn by cameras that clear to the sky: `top` straight up, `horizon` at the
// horizon, `ground` straight down.
struct SkySettings {
    Color top{0.25f, 0.45f, 0.80f, 1.f};
    Color horizon{0.70f, 0.80f, 0.92f, 1.f};
    Color ground{0.36f, 0.34f, 0.32f, 1.f};

    // The sky's colour seen along a direction (need not be unit).
    Color ColorAt(const Vector3& direction) const;
};

struct RenderSettings {
    Color ambientLight{0.32f, 0.34f, 0.40f, 1.f};
    FogSettings fog;
    SkySettings sky;

    // The current world's settings (made on first use; aborts outside a world).
    static RenderSettings& Current();
};

// Lit surface colour: albedo x (ambient + light x max(0, n . -direction) x (1 - shadowed x
// strength)) + emission, alpha from the albedo. `lightColor` already includes the intensity;
// `shadowed` is 0 (lit) .. 1 (in shadow).
Color ShadeLit(const Color& albedo, const Vector3& normal, const Vector3& lightDirection,
               const Color& lightColor, const Color& ambient, float shadowed = 0.f,
               float shadowStrength = 1.f, const Color& emission = Color::Black());
// Mixes a surface colour with the fog colour for its distance from the camera.
Color ApplyFog(const Color& surface, const FogSettings& fog, float distance);

}  // namespace engine
