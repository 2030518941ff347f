// The characters drawn on a display (skipped without one; run it under xvfb-run): each skin side
// by side, then one character running, crouching and dying, every 5th frame of 2 s written as PNG
// files (to $LOOK_FRAMES when set, else the test's temporary folder) for a person to look at. What
// it checks is what a player would see go wrong: a dead character that does not go down, or parts
// of a running one that stay put.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/combat/PlayerManager.h"
#include "game/content/Content.h"
#include "platform/engine/anim/AnimatedRig.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/window/Window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace game {
namespace {

using engine::Vector3;

constexpr float kDt = 1.f / 60.f;

engine::Transform* FindPart(engine::Transform& t, const std::string& name) {
    for (int i = 0; i < t.ChildCount(); ++i) {
        engine::Transform* child = t.GetChild(i);
        if (child->gameObject().Name() == name) return child;
        if (engine::Transform* found = FindPart(*child, name)) return found;
    }
    return nullptr;
}

class LookSequence : public ::testing::Test {
protected:
    LookSequence() : world({.name = "look sequence", .persistentSettings = false}), scope(world) {}

    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();  // the display stack keeps its allocations for the life of the process
#endif
        std::string why;
        window = engine::Window::Open({.title = "look", .width = 1280, .height = 720, .vsync = false}, &why);
        if (!window) GTEST_SKIP() << "no window: " << why;
        engine::QualitySettings::SetQualityLevel(engine::QualitySettings::Count() - 1);
        const char* dir = std::getenv("LOOK_FRAMES");
        out = dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir()) / "look_frames";
        std::filesystem::create_directories(out);
        RegisterContent();
        engine::GameObject* ground = engine::CreatePrimitive(engine::PrimitiveType::Cube, "Ground");
        ground->transform().SetPosition({0.f, -0.5f, 0.f});
        ground->transform().SetLocalScale({200.f, 1.f, 200.f});
        ground->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(
            engine::Materials::Create("LookGround", {0.55f, 0.5f, 0.4f, 1.f}));
        ground->AddComponent<engine::BoxCollider>();
        engine::GameObject* sun = engine::GameObject::Create("Sun");
        sun->transform().SetEulerAngles({50.f, -30.f, 0.f});
        sun->AddComponent<engine::Light>();
    }
    void TearDown() override {
        engine::InputFeed::SetAxisZero("Vertical");
        window.reset();
    }

    engine::GameObject* Spawn(const std::string& skin, Vector3 at) {
        engine::GameObject* c = engine::Templates::Instantiate(skin, at, engine::Quaternion::Identity());
        return c;
    }
    // Our own camera, three-quarters from the front, following `target`.
    void Watch(engine::GameObject* target, Vector3 offset = {2.6f, 1.5f, 3.2f}) {
        target_ = target;
        offset_ = offset;
        if (!camera) {
            camera = engine::GameObject::Create("Look Camera");
            camera->AddComponent<engine::Camera>().depth = 100;
        }
    }
    void Frame() {
        window->PumpEvents();
        if (target_ && camera) {
            const Vector3 at = target_->transform().Position();
            camera->transform().SetPosition(at + offset_);
            camera->transform().LookAt(at + Vector3{0.f, 0.9f, 0.f});
        }
        world.Tick(kDt);
    }
    void Shoot(const std::string& name) {
        engine::RenderSystem::RequestScreenshot(out / (name + ".png"));
        Frame();
    }
    // Two seconds of frames, every 5th written as <name>_NN.png.
    void Sequence(const std::string& name) {
        for (int i = 0; i < 120; ++i) {
            if (i % 5 == 0) {
                char file[64];
                std::snprintf(file, sizeof file, "%s_%02d", name.c_str(), i / 5);
                Shoot(file);
            } else {
                Frame();
            }
        }
    }

    engine::World world;
    engine::WorldScope scope;
    std::unique_ptr<engine::Window> window;
    std::filesystem::path out;
    engine::GameObject* camera = nullptr;
    engine::GameObject* target_ = nullptr;
    Vector3 offset_;
};

TEST_F(LookSequence, SkinsStandSideBySide) {
    const auto& skins = CharacterSkins();
    for (std::size_t i = 0; i < skins.size(); ++i)
        Spawn(skins[i], {static_cast<float>(i) * 1.3f - 1.3f, 0.05f, 0.f});
    engine::GameObject* middle = engine::GameObject::Create("Middle");
    Watch(middle, {0.f, 1.2f, 4.2f});
    for (int i = 0; i < 30; ++i)
        Frame();
    Shoot("skins");
}

TEST_F(LookSequence, RunCrouchAndDie) {
    engine::GameObject* c = Spawn("MyPlayer", {0.f, 0.05f, 0.f});
    ASSERT_NE(c, nullptr);
    Watch(c);
    for (int i = 0; i < 20; ++i)
        Frame();
    engine::Transform* foot = FindPart(c->transform(), "LowerLegL");
    engine::Transform* head = FindPart(c->transform(), "Head");
    ASSERT_TRUE(foot && head);

    engine::InputFeed::SetAxis("Vertical", 1.f);
    Sequence("run");
    EXPECT_EQ(std::string(c->GetComponent<engine::AnimatedRig>()->StateMachine().CurrentState()), "sprint")
        << "running is the default";
    // The knee swings through the stride: over a few frames it moves against the body.
    float lowest = 10.f, highest = -10.f;
    for (int i = 0; i < 40; ++i) {
        Frame();
        const float y = foot->Position().y - c->transform().Position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_GT(highest - lowest, 0.05f);

    engine::InputFeed::SetAxis("Vertical", 0.f);
    engine::InputFeed::SetButtonDown("Sit");
    Frame();
    engine::InputFeed::SetButtonUp("Sit");
    Sequence("crouch");
    EXPECT_LT(head->Position().y - c->transform().Position().y, 1.4f) << "a crouched head is lower";

    c->GetComponent<PlayerManager>()->Die();
    Sequence("death");
    EXPECT_LT(head->Position().y - c->transform().Position().y, 0.6f) << "the dead lie on the ground";
}

}  // namespace
}  // namespace game
