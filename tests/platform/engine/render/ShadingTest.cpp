// The CPU statement of the shaders' lighting, fog and sky, which the screenshot test compares
// rendered pixels against.
#include <gtest/gtest.h>

#include "platform/engine/render/RenderSettings.h"

namespace engine {
namespace {

// Diffuse light follows the cosine between the normal and the reversed light direction, floored at
// zero, with ambient added before the albedo multiplies the sum. The third normal has length 1.41,
// yet the expected factor is 0.7071, so the normal has to be normalised first.
TEST(ShadingTest, LitSurfaceAddsAmbientLightAndShadow) {
    const Color albedo{0.5f, 0.4f, 0.2f, 1.f};
    const Color ambient{0.2f, 0.2f, 0.2f, 1.f};
    const Color light{1.f, 1.f, 1.f, 1.f};
    struct Case {
        Vector3 normal;
        float shadowed;
        float expectedR;
    };
    const Case cases[] = {
        {{0.f, 1.f, 0.f}, 0.f, 0.5f * 1.2f},   // facing the light
        {{0.f, -1.f, 0.f}, 0.f, 0.5f * 0.2f},  // facing away: ambient only
        {{1.f, 1.f, 0.f}, 0.f, 0.5f * (0.2f + 0.70710677f)},
        {{0.f, 1.f, 0.f}, 1.f, 0.5f * (0.2f + 0.5f)},  // in shadow at strength 0.5
    };
    for (const Case& c : cases) {
        const Color out = ShadeLit(albedo, c.normal, {0.f, -1.f, 0.f}, light, ambient, c.shadowed, 0.5f);
        EXPECT_NEAR(out.r, c.expectedR, 1e-5f);
        EXPECT_FLOAT_EQ(out.a, 1.f);
    }
    // The optional last argument is added on top of the lit colour and is not scaled by albedo:
    // 0.5 * 1.2 + 0.1 = 0.7.
    EXPECT_NEAR(
        ShadeLit(albedo, Vector3::Up(), Vector3::Down(), light, ambient, 0.f, 0.f, {0.1f, 0.f, 0.f}).r, 0.7f,
        1e-5f);
}

TEST(ShadingTest, FogModes) {
    FogSettings fog;
    EXPECT_FLOAT_EQ(fog.Visibility(1000.f), 1.f);  // off
    fog.enabled = true;
    fog.mode = FogMode::Linear;
    fog.startDistance = 10.f;
    fog.endDistance = 30.f;
    EXPECT_FLOAT_EQ(fog.Visibility(5.f), 1.f);
    // Halfway through the range: (30 - 20) / (30 - 10) = 0.5. Distances outside the range clamp to
    // 1 or 0.
    EXPECT_FLOAT_EQ(fog.Visibility(20.f), 0.5f);
    EXPECT_FLOAT_EQ(fog.Visibility(40.f), 0.f);
    fog.mode = FogMode::Exponential;
    fog.density = 0.1f;
    EXPECT_NEAR(fog.Visibility(10.f), std::exp(-1.f), 1e-6f);
    fog.mode = FogMode::ExponentialSquared;
    EXPECT_NEAR(fog.Visibility(10.f), std::exp(-1.f), 1e-6f);
    // At distance 10 both exponential modes give exp(-1), because 0.1 * 10 = 1 and its square is
    // also 1. Distance 20 tells them apart: (0.1 * 20)^2 = 4.
    EXPECT_NEAR(fog.Visibility(20.f), std::exp(-4.f), 1e-6f);
    const Color mixed = ApplyFog(Color::Black(), fog, 10.f);
    EXPECT_NEAR(mixed.r, fog.color.r * (1.f - std::exp(-1.f)), 1e-5f);
}

TEST(ShadingTest, SkyGradient) {
    SkySettings sky;
    EXPECT_EQ(sky.ColorAt(Vector3::Up()), sky.top);
    EXPECT_EQ(sky.ColorAt(Vector3::Forward()), sky.horizon);
    EXPECT_EQ(sky.ColorAt(Vector3::Down() * 3.f), sky.ground);
    // A unit vector, since 0.0625 + 0.9375 = 1. Height 0.25 gives a blend of 0.5, not 0.25, which
    // fits a square root of the height.
    const Color quarter = sky.ColorAt({0.f, 0.25f, std::sqrt(1.f - 0.0625f)});
    EXPECT_NEAR(quarter.b, sky.horizon.b + (sky.top.b - sky.horizon.b) * 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
