// Particles, lines, trails and billboards: simulation headless, and the camera-facing geometry
// the frame gets for them.
#include <gtest/gtest.h>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/BillboardRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/NullBackend.h"
#include "platform/engine/render/ParticlePresets.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/TrailRenderer.h"

namespace engine {
namespace {

class EffectsTest : public ::testing::Test {
protected:
    EffectsTest() : world_({.name = "effects", .persistentSettings = false}), scope_(world_) {}

    ParticleSystem& System() {
        GameObject* o = GameObject::Create("ps");
        auto& ps = o->AddComponent<ParticleSystem>();
        ps.startLifetime = {1.f, 1.f};
        ps.startSpeed = {0.f, 0.f};
        return ps;
    }
    void Run(float seconds, float step = 0.02f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += step)
            world_.Tick(step);
    }

    World world_;
    WorldScope scope_;
};

TEST_F(EffectsTest, LoopingEmitterKeepsItsRate) {
    ParticleSystem& ps = System();
    ps.rateOverTime = 50.f;
    Run(2.f);
    // 50 per second, each living one second: about fifty alive (one frame's worth either way).
    EXPECT_NEAR(ps.ParticleCount(), 50, 2);
    EXPECT_TRUE(ps.IsPlaying());
    ps.Stop();
    Run(1.1f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(EffectsTest, BurstsFireOncePerCycle) {
    ParticleSystem& ps = System();
    ps.rateOverTime = 0.f;
    ps.duration = 0.5f;
    ps.startLifetime = {10.f, 10.f};
    ps.bursts = {{0.f, 5}, {0.25f, 3}};
    Run(0.2f);
    EXPECT_EQ(ps.ParticleCount(), 5);
    Run(0.2f);
    EXPECT_EQ(ps.ParticleCount(), 8);
    Run(0.2f);  // the next cycle's first burst
    EXPECT_EQ(ps.ParticleCount(), 13);
    ps.maxParticles = 14;
    Run(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 14);
}

TEST_F(EffectsTest, OneShotEffectDestroysItselfWhenDone) {
    GameObject* effect = ParticlePresets::Spawn(ParticleEffect::HitSparks, {1.f, 2.f, 3.f},
                                                Quaternion::LookRotation(Vector3::Up()));
    Ref<GameObject> handle(effect);
    ParticleSystem* ps = effect->GetComponent<ParticleSystem>();
    world_.Tick(0.02f);
    EXPECT_GT(ps->ParticleCount(), 0);
    // Sparks fly out of the surface along its normal (up) and then fall.
    for (const Particle& p : ps->Particles())
        EXPECT_GT(p.velocity.y, 0.f);
    Run(1.f);
    EXPECT_FALSE(handle);
}

TEST_F(EffectsTest, GravityAndLocalSpace) {
    ParticleSystem& ps = System();
    ps.rateOverTime = 0.f;
    ps.gravityModifier = 1.f;
    ps.simulateInWorldSpace = false;
    ps.Stop();
    ps.Emit(1);
    ps.transform().SetPosition({0.f, 10.f, 0.f});
    ps.Simulate(0.5f);
    ASSERT_EQ(ps.ParticleCount(), 1);
    const Particle& p = ps.Particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-4f);
    // Local space: the particle did not move with the object.
    EXPECT_LT(p.position.y, 0.f);
    EXPECT_FLOAT_EQ(ps.ColorOf(p).a, 0.5f);  // half its life: half faded
}

TEST_F(EffectsTest, TrailRecordsMovementAndForgetsOldPoints) {
    GameObject* o = GameObject::Create("bullet");
    TrailRenderer& trail = o->AddComponent<TrailRenderer>();
    trail.time = 0.1f;
    trail.minVertexDistance = 0.5f;
    trail.Record({0.f, 0.f, 0.f}, 0.0);
    trail.Record({0.2f, 0.f, 0.f}, 0.01);  // too close
    trail.Record({1.f, 0.f, 0.f}, 0.02);
    EXPECT_EQ(trail.Points().size(), 2u);
    trail.Record({2.f, 0.f, 0.f}, 0.115);  // the first point is now older than 0.1 s
    ASSERT_EQ(trail.Points().size(), 2u);
    EXPECT_EQ(trail.Points().front().position, Vector3(1.f, 0.f, 0.f));
    trail.emitting = false;
    trail.Record({3.f, 0.f, 0.f}, 0.3);
    EXPECT_TRUE(trail.Points().empty());
}

TEST_F(EffectsTest, EffectGeometryFacesTheCamera) {
    RenderSystem::SetBackend(std::make_unique<NullBackend>());
    GameObject* cam = GameObject::Create("cam");
    cam->transform().SetPosition({0.f, 0.f, -10.f});
    cam->AddComponent<Camera>();

    ParticleSystem& ps = System();
    ps.Stop();
    ps.startSize = {2.f, 2.f};
    ps.Emit(3);
    GameObject* l = GameObject::Create("line");
    LineRenderer& line = l->AddComponent<LineRenderer>();
    line.SetPositions({{-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 1.f, 0.f}});
    line.startWidth = line.endWidth = 0.2f;
    line.startColor = line.endColor = Color::Red();
    GameObject* b = GameObject::Create("label");
    BillboardRenderer& bar = b->AddComponent<BillboardRenderer>();
    bar.backgroundColor = {0.f, 0.f, 0.f, 0.5f};
    bar.fillAmount = 0.25f;
    bar.size = {2.f, 0.2f};

    world_.Tick(0.01f);
    const RenderFrame& frame = RenderSystem::LastFrame();
    ASSERT_EQ(frame.cameras.size(), 1u);
    const CameraPass& pass = frame.cameras[0];
    std::uint32_t vertices = 0;
    for (const EffectBatch& batch : pass.effects)
        vertices += batch.vertexCount;
    // 3 particle quads, 2 line segments, background and bar quads: six vertices each.
    EXPECT_EQ(vertices, (3u + 2u + 2u) * 6u);
    // Line and bar share the atlas's white texel: particles (additive) and the rest are two
    // batches at most, however they interleave.
    EXPECT_LE(pass.effects.size(), 3u);
    // Particles and bars face the camera (looking along +Z): their quads lie in the plane z = 0.
    // Line ribbons turn towards the eye point instead.
    for (const EffectVertex& v : frame.effectVertices)
        if (v.color != Color32(255, 0, 0, 255)) {
            EXPECT_NEAR(v.position.z, 0.f, 1e-4f);
        }
    // The bar covers a quarter of the width from the left edge.
    float minX = 1e9f, maxX = -1e9f;
    for (const EffectBatch& batch : pass.effects) {
        if (batch.blend == BlendMode::Additive) continue;
        for (std::uint32_t i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; ++i) {
            const EffectVertex& v = frame.effectVertices[i];
            if (v.color == Color32(255, 255, 255, 255) && v.position.y < -0.05f) {
                minX = std::min(minX, v.position.x);
                maxX = std::max(maxX, v.position.x);
            }
        }
    }
    EXPECT_NEAR(minX, -1.f, 1e-4f);
    EXPECT_NEAR(maxX, -0.5f, 1e-4f);
}

TEST_F(EffectsTest, PresetsDifferInLook) {
    ParticleSystem& ps = System();
    for (ParticleEffect e : {ParticleEffect::MuzzleFlash, ParticleEffect::HitSparks, ParticleEffect::Blood,
                             ParticleEffect::Smoke, ParticleEffect::Fire, ParticleEffect::Explosion}) {
        ParticlePresets::Apply(ps, e);
        const bool loops = e == ParticleEffect::Smoke || e == ParticleEffect::Fire;
        EXPECT_EQ(ps.looping, loops) << ParticlePresets::Name(e);
        EXPECT_EQ(ps.bursts.empty(), loops) << ParticlePresets::Name(e);
    }
}

}  // namespace
}  // namespace engine
