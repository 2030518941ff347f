#pragma once
// One character from the "MyPlayer" template in a world without a room (the local copy is the
// owner), standing on a floor, with the input driven by hand. Targets are plain boxes tagged
// "Player" whose DamageProbe records the "TakeDamage" calls they get.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/combat/PlayerManager.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/content/Content.h"
#include "game/player/PlayerMyController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/Templates.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/RemoteCalls.h"

namespace game::testing {

class DamageProbe : public engine::Component {
public:
    struct Hit {
        float damage;
        std::string from;
    };
    std::vector<Hit> hits;
    void Take(float damage, std::string from, const net::RpcInfo&) {
        hits.push_back({damage, std::move(from)});
    }
    float Total() const {
        float sum = 0.f;
        for (const Hit& h : hits)
            sum += h.damage;
        return sum;
    }
};

class WeaponsWorld : public ::testing::Test {
protected:
    WeaponsWorld() : world({.name = "weapons", .persistentSettings = false}), scope(world) {
        RegisterContent();
        net::RemoteCalls::Register<DamageProbe>("TakeDamage", &DamageProbe::Take);
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->transform().SetPosition({0.f, -0.5f, 0.f});
        ground->AddComponent<engine::BoxCollider>().SetSize({200.f, 1.f, 200.f});
        character =
            engine::Templates::Instantiate("MyPlayer", {0.f, 0.05f, 0.f}, engine::Quaternion::Identity());
        selfProbe = &character->AddComponent<DamageProbe>();
        manager = character->GetComponent<WeaponManager>();
        Run(0.2f);
    }
    ~WeaponsWorld() override { engine::InputFeed::SetButtonUp("Fire"); }

    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += dt)
            world.Tick(dt);
    }
    Weapon& Current() { return *manager->CurrentWeapon(); }
    Weapon& At(int index) { return *manager->weapons[static_cast<std::size_t>(index)]; }
    // Selects `index` and takes spread away so that every ray goes straight.
    Weapon& Hold(int index) {
        manager->ChangeWeapon(index);
        Weapon& w = Current();
        w.random = 0.f;
        return w;
    }
    // A box target tagged "Player" with its own view, `distance` metres ahead at chest height.
    DamageProbe& Target(float distance) {
        engine::GameObject* o = engine::GameObject::Create("Target");
        o->SetTag("Player");
        o->transform().SetPosition({0.f, 1.2f, distance});
        o->AddComponent<engine::BoxCollider>().SetSize({2.f, 3.f, 0.5f});
        o->AddComponent<net::NetworkView>();
        return o->AddComponent<DamageProbe>();
    }
    // The main camera 3 m behind the character looking ahead through its body, in place of the
    // follow rig's (which moves).
    void CameraBehind() {
        if (engine::Camera* rig = engine::Camera::Main()) rig->gameObject().SetActive(false);
        engine::GameObject* o = engine::GameObject::Create("Main Camera");
        o->SetTag(engine::Camera::kMainCameraTag);
        o->transform().SetPosition({0.f, 1.2f, -3.f});
        o->AddComponent<engine::Camera>();
    }
    // Holds "Fire" for `seconds` and counts the shots by the clip.
    int HoldFire(float seconds, float dt = 0.02f) {
        const int before = Current().AMMO_IN_CLIP;
        engine::InputFeed::SetButtonDown("Fire");
        Run(seconds, dt);
        engine::InputFeed::SetButtonUp("Fire");
        world.Tick(dt);
        return before - Current().AMMO_IN_CLIP;
    }

    engine::World world;
    engine::WorldScope scope;
    engine::GameObject* character = nullptr;
    WeaponManager* manager = nullptr;
    DamageProbe* selfProbe = nullptr;
};

}  // namespace game::testing
