#pragma once
// Light: the scene's directional light (the sun). Its light travels along the object's forward
// axis. The frame uses the first enabled directional light; ambient light and fog are in
// RenderSettings.

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/RenderTypes.h"

namespace engine {

class Light final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // The first enabled directional light (enable order), or null.
    static Light* Sun();

    LightType type = LightType::Directional;
    Color color = Color::White();
    // Multiplies the colour; 0 turns the light off without disabling it.
    float intensity = 1.f;
    // Shadows also need a quality level that has them (RenderQuality).
    LightShadows shadows = LightShadows::Soft;
    // 0 (no darkening) .. 1 (shadowed parts get ambient light only).
    float shadowStrength = 0.85f;

    // Unit direction the light travels in (world space).
    Vector3 Direction() const;
};

}  // namespace engine
