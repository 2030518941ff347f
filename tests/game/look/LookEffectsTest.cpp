// The match's effects and surfaces, headless: a spent case per shot, patterns that tile without a
// seam, an explosion that brings its flash, debris and smoke, and the gravity gun's beam only while
// it holds something.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/ParticlePresets.h"
#include "platform/engine/render/ParticleSubEmitter.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/ProceduralTexture.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/engine/scene/Templates.h"

namespace game {
namespace {

class LookEffects : public ::testing::Test {
protected:
    LookEffects() : world({.name = "effects", .persistentSettings = false}), scope(world) {}
    engine::World world;
    engine::WorldScope scope;
};

TEST_F(LookEffects, EachFlashThrowsOneCaseAlsoWhenRestartedWhilePlaying) {
    engine::GameObject* gun = engine::GameObject::Create("Gun");
    auto& flash = gun->AddComponent<engine::ParticleSystem>();
    engine::ParticlePresets::Apply(flash, engine::ParticleEffect::MuzzleFlash);
    flash.playOnAwake = false;
    engine::GameObject* port = engine::GameObject::Create("Shells");
    auto& shells = port->AddComponent<engine::ParticleSystem>();
    engine::ParticlePresets::Apply(shells, engine::ParticleEffect::Shells);
    shells.playOnAwake = false;
    auto& eject = port->AddComponent<engine::ParticleSubEmitter>();
    eject.leader = &flash;
    world.Tick(0.02f);
    EXPECT_EQ(shells.ParticleCount(), 0) << "no shot, no case";
    flash.Play();
    world.Tick(0.02f);
    EXPECT_EQ(shells.ParticleCount(), 1);
    flash.Play();  // the next shot before the flash is over
    world.Tick(0.02f);
    EXPECT_EQ(shells.ParticleCount(), 2);
    for (int i = 0; i < 5; ++i)
        world.Tick(0.02f);
    EXPECT_EQ(shells.ParticleCount(), 2) << "a flash that ends throws nothing more";
}

TEST_F(LookEffects, SurfacePatternsRepeatWithoutASeamAndNeverBrightenTheColour) {
    for (auto pattern :
         {engine::SurfacePattern::Grain, engine::SurfacePattern::Bricks, engine::SurfacePattern::Planks}) {
        const int n = 64;
        auto at = [&](int x, int y) { return engine::ProceduralTexture::Sample(pattern, n, 3, x, y); };
        // The step across the wrap (last column to the first, top row to the bottom) is no larger
        // than the steps between neighbours inside the tile.
        float worstWrap = 0.f, worstInside = 0.f;
        for (int i = 0; i < n; ++i) {
            worstWrap =
                std::max({worstWrap, std::fabs(at(n - 1, i) - at(0, i)), std::fabs(at(i, n - 1) - at(i, 0))});
            for (int j = 0; j + 1 < n; ++j)
                worstInside = std::max(
                    {worstInside, std::fabs(at(j, i) - at(j + 1, i)), std::fabs(at(i, j) - at(i, j + 1))});
        }
        EXPECT_LE(worstWrap, worstInside + 1e-4f) << static_cast<int>(pattern);
        for (int i = 0; i < n; ++i)
            EXPECT_LE(at(i, (i * 7) % n), 1.f);
        auto texture = engine::ProceduralTexture::Make(pattern, n, 3);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Width(), n);
        EXPECT_EQ(texture->GetPixel(5, 9), engine::ProceduralTexture::Make(pattern, n, 3)->GetPixel(5, 9))
            << "same seed, same pixels on every peer";
    }
}

TEST_F(LookEffects, ExplosionBringsItsFlashDebrisAndSmoke) {
    RegisterContent();
    engine::GameObject* holder = engine::GameObject::Create("holder");
    holder->SetActive(false);
    engine::GameObject* boom = engine::Templates::Instantiate("Explosion1", &holder->transform(), false);
    ASSERT_NE(boom, nullptr);
    int parts = 0;
    for (int i = 0; i < boom->transform().ChildCount(); ++i)
        if (boom->transform().GetChild(i)->gameObject().GetComponent<engine::ParticleSystem>()) ++parts;
    EXPECT_EQ(parts, 3);
}

}  // namespace
}  // namespace game
