#pragma once
// Shared fixture of the character kit's tests: a headless world stepped with a fixed delta, and
// builders for a bot (every kit component), a plain target character and static boxes.

#include <gtest/gtest.h>

#include <string>

#include "platform/aikit/character/Actor.h"
#include "platform/aikit/character/AiFire.h"
#include "platform/aikit/character/BotTag.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/aikit/character/DirectLocomotion.h"
#include "platform/aikit/character/FighterBrain.h"
#include "platform/aikit/character/Gun.h"
#include "platform/aikit/character/Hearing.h"
#include "platform/aikit/character/Motor.h"
#include "platform/aikit/character/Sight.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"

namespace aikit_test {

using namespace engine;
using namespace aikit;

constexpr float kDt = 0.02f;

// Pointers into the world, valid while the test holds the scene.
struct Bot {
    GameObject* root = nullptr;
    Actor* actor = nullptr;
    CharacterHealth* health = nullptr;
    DirectLocomotion* legs = nullptr;
    Gun* gun = nullptr;
    Motor* motor = nullptr;
    AiFire* fire = nullptr;
    Sight* sight = nullptr;
    Hearing* hearing = nullptr;
    FighterBrain* brain = nullptr;
    int shots = 0;  // Gun::Fired count
};

class CharacterScene : public testing::Test {
protected:
    CharacterScene() { CurrentLogSink()->SetConsoleLevel(LogLevel::None); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Tick(kDt);
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

    static GameObject* Box(const std::string& name, const Vector3& centre, const Vector3& size) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(centre);
        o->AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
    // A static slab whose top face is at y = 0.
    static GameObject* Ground() { return Box("ground", {0, -0.5f, 0}, {200, 1, 200}); }

    static void Capsule(GameObject* o) {
        CapsuleCollider& c = o->AddComponent<CapsuleCollider>();
        c.SetHeight(1.8f);
        c.SetRadius(0.3f);
        c.SetCenter({0, 0.9f, 0});
    }

    // A character standing at `feet` that the bots may target (team 0).
    static Actor& Target(const std::string& name, const Vector3& feet) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(feet);
        Capsule(o);
        return o->AddComponent<Actor>();
    }

    // A bot of team 1 at `feet` facing `forward`, its gun 1.4 m up and 0.5 m ahead of its centre.
    Bot MakeBot(const Vector3& feet, const Vector3& forward = Vector3::Forward()) {
        Bot b;
        b.root = GameObject::Create("bot");
        b.root->SetTag(std::string(BotTag));
        b.root->transform().SetPositionAndRotation(feet, Quaternion::LookRotation(forward));
        Capsule(b.root);
        b.actor = &b.root->AddComponent<Actor>();
        b.actor->SetTeam(1);
        b.actor->SetKind(CharacterKind::Bot);
        b.health = &b.root->AddComponent<CharacterHealth>();
        b.legs = &b.root->AddComponent<DirectLocomotion>();
        GameObject* gun = GameObject::Create("gun");
        gun->transform().SetParent(&b.root->transform(), false);
        gun->transform().SetLocalPosition({0, 1.4f, 0.5f});
        b.gun = &gun->AddComponent<Gun>();
        b.motor = &b.root->AddComponent<Motor>();
        b.fire = &b.root->AddComponent<AiFire>();
        b.sight = &b.root->AddComponent<Sight>();
        b.hearing = &b.root->AddComponent<Hearing>();
        b.brain = &b.root->AddComponent<FighterBrain>();
        return b;
    }

    // Counts the bot's shots into `b.shots` (b must outlive the scene's frames).
    static void CountShots(Bot& b) {
        Bot* p = &b;
        b.gun->Fired.Add([p] { ++p->shots; });
    }

    static float FlatDistance(const Vector3& a, const Vector3& b) {
        return Vector3{a.x - b.x, 0, a.z - b.z}.Magnitude();
    }

    World world{{.name = "aikit", .persistentSettings = false}};
    WorldScope scope{world};
};

}  // namespace aikit_test
