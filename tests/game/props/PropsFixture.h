#pragma once
// One offline world with the game's content registered, a floor, and helpers that make stand-in
// characters (a "Player"-tagged capsule with a PlayerManager) and props.

#include <gtest/gtest.h>

#include <string>

#include "game/combat/PlayerManager.h"
#include "game/combat/Prop.h"
#include "game/content/Content.h"
#include "game/content/ContentParts.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/scene/Templates.h"

namespace game::props_test {

class PropsWorld : public ::testing::Test {
protected:
    engine::World world{{.name = "props", .persistentSettings = false}};
    engine::WorldScope scope{world};

    void SetUp() override { RegisterContent(); }

    void Step(float seconds) {
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.02f)
            world.Tick(0.02f);
    }

    // A static floor whose top is at y = 0.
    engine::GameObject* Floor() {
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->transform().SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<engine::BoxCollider>().SetSize({200.f, 1.f, 200.f});
        return floor;
    }

    // A character stand-in: its origin at `position`, gravity off so it stays where it is put.
    PlayerManager* Character(engine::Vector3 position, const std::string& name = "Character") {
        engine::GameObject* root = engine::GameObject::Create(name);
        root->SetTag("Player");
        root->transform().SetPosition(position);
        auto& body = root->AddComponent<engine::Rigidbody>();
        body.SetMass(70.f);
        body.SetUseGravity(false);
        body.SetFreezeRotation(true);
        auto& capsule = root->AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0.f, 0.9f, 0.f});
        return &root->AddComponent<PlayerManager>();
    }

    Prop* MakeProp(const std::string& name, engine::Vector3 position) {
        engine::GameObject* o =
            engine::Templates::Instantiate(name, position, engine::Quaternion::Identity());
        return o ? o->GetComponent<Prop>() : nullptr;
    }
};

}  // namespace game::props_test
