// Two peers and a room server: what a remote copy of a character's weapons accepts from the
// stream and from remote calls.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/combat/ApplyCamoInGame.h"
#include "game/combat/Rocket.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/match/GameManager.h"
#include "game/player/PlayerMyController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/scene/Templates.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/StateStream.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using engine::Vector3;
using harness::Actor;
using harness::Match;

// The copy, in the current world, of the character that `owner` controls.
WeaponManager* CopyOf(std::int32_t owner) {
    for (engine::GameObject* p : engine::GameObject::FindGameObjectsWithTag("Player")) {
        auto* view = p->GetComponent<net::NetworkView>();
        if (view && view->Owner() == owner && !view->IsMine()) return p->GetComponent<WeaponManager>();
    }
    return nullptr;
}

WeaponManager* Own() {
    GameManager* match = GameManager::Instance();
    return match && match->player ? match->player->GetComponent<WeaponManager>() : nullptr;
}

std::string WornBy(const Weapon& weapon) {
    std::vector<engine::MeshRenderer*> renderers;
    weapon.gameObject().GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    std::string name;
    for (engine::MeshRenderer* r : renderers) {
        const std::string each = r->SharedMaterial() ? r->SharedMaterial()->Name() : "(none)";
        if (each.rfind("Camo", 0) == 0) return each;
        name = "template";
    }
    return name;
}

void Feed(WeaponManager& copy, bool attack, std::int32_t id, const std::string& camo) {
    net::StreamWriter writer;
    writer.SendNext(net::Value(attack));
    writer.SendNext(net::Value(id));
    writer.SendNext(net::Value(camo));
    const std::vector<std::uint8_t> bytes = writer.Take();
    net::StreamReader reader(bytes);
    copy.OnNetworkRead(reader, net::StreamInfo{});
}

// The owner's list lacks the optional weapons it did not enable, so its position 8 is the
// machine gun while the copies' full list has the flamethrower there.
TEST(NetworkWeaponsTest, CopiesFollowTheStableWeaponIdAndOnlyOwnCamouflages) {
    Match match;
    engine::World& a = match.Join("a", true);
    engine::World& b = match.Join("b", false);
    Match::In(a, [] {
        engine::Settings::Store().SetInt("MachineGun", 1);
        engine::Settings::Store().SetString("CurCamoMachineGun", "CamoGold");
        GameManager::Instance()->Respawn(0.f);
    });
    ASSERT_TRUE(
        match.RunUntil([&] { return Match::In(a, [] { return Own() && Own()->weapons.size() == 10u; }); }));
    Match::In(a, [] { Own()->ChangeWeapon(8); });
    const std::int32_t actorA = Actor(a);
    ASSERT_TRUE(match.RunUntil([&] {
        return Match::In(b, [&] { return CopyOf(actorA) && CopyOf(actorA)->current_network_weapon == 9; });
    }));
    Match::In(b, [&] {
        WeaponManager& copy = *CopyOf(actorA);
        EXPECT_EQ(copy.weapons.size(), 12u);
        EXPECT_EQ(copy.CurrentWeapon()->gameObject().Name(), "MachineGun");
        EXPECT_EQ(WornBy(*copy.CurrentWeapon()), "CamoGold");

        // Ids outside the list change nothing.
        for (std::int32_t id : {-1, 12, 1000}) {
            Feed(copy, true, id, "");
            EXPECT_EQ(copy.current_network_weapon, 9) << id;
        }
        // Names that are not the weapon's own camouflages are never applied.
        for (const char* name : {"Stranger", "CharacterBody", "../CamoGold", "Default-Material"}) {
            Feed(copy, false, 6, name);
            EXPECT_EQ(copy.CurrentWeapon()->gameObject().Name(), "Sniper");
            EXPECT_EQ(WornBy(*copy.CurrentWeapon()), "template") << name;
        }
        Feed(copy, false, 6, "CamoArctic (Instance)");
        EXPECT_EQ(WornBy(*copy.CurrentWeapon()), "CamoArctic");
    });
}

TEST(NetworkWeaponsTest, LaunchAndHitCallsAreCheckedOnTheCopies) {
    Match match;
    engine::World& a = match.Join("a", true);
    engine::World& b = match.Join("b", false);
    match.Settle();
    const std::int32_t actorA = Actor(a);
    const std::int32_t actorB = Actor(b);

    // On b: every projectile and hit effect created is counted.
    std::vector<std::string> rockets;
    int hits = 0;
    Match::In(b, [&] {
        engine::Templates::Register("Rocket", [&rockets](engine::GameObject& root) {
            root.AddComponent<Rocket>();
            rockets.emplace_back();
        });
        engine::Templates::Register("GrenadeLauncherAmmo", [&rockets](engine::GameObject& root) {
            root.AddComponent<Rocket>();
            rockets.emplace_back("grenade");
        });
        engine::Templates::Register("TestHit", [&hits](engine::GameObject&) { ++hits; });
        ASSERT_NE(CopyOf(actorA), nullptr);
        CopyOf(actorA)->hit_particle = "TestHit";
        CopyOf(actorA)->blood_particle = "TestHit";
    });
    auto launch = [&](std::int32_t sender, Vector3 offset, bool grenade = false) {
        return Match::In(b, [&] {
            WeaponManager& copy = *CopyOf(actorA);
            const std::size_t before = rockets.size();
            const Vector3 at = copy.transform().Position() + offset;
            const net::RpcInfo info{sender, 0};
            if (grenade)
                copy.GrenadeLauncherShoot(at, {0.f, 0.f, 0.f}, "forged", info);
            else
                copy.RPGShoot(at, {0.f, 0.f, 0.f}, "forged", info);
            if (rockets.size() == before) return false;
            if (engine::GameObject* o =
                    engine::GameObject::Find(grenade ? "GrenadeLauncherAmmo(Clone)" : "Rocket(Clone)")) {
                EXPECT_EQ(o->GetComponent<Rocket>()->from_player_id, "a");  // the sender, not the claim
                engine::Destroy(o);
            }
            return true;
        });
    };
    const Vector3 muzzle{0.3f, 1.5f, 0.8f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(launch(actorA, muzzle));
    EXPECT_FALSE(launch(actorA, muzzle));  // within the launcher's interval
    EXPECT_TRUE(launch(actorA, muzzle, true));
    match.Settle(100);
    EXPECT_FALSE(launch(actorB, muzzle));             // not the owner
    EXPECT_FALSE(launch(0, muzzle));                  // nobody
    EXPECT_FALSE(launch(actorA, {0.f, 1.5f, 20.f}));  // far from the character
    EXPECT_FALSE(launch(actorA, {nan, 1.f, 0.f}));    // not a position
    EXPECT_TRUE(launch(actorA, muzzle));
    // Honest launches that the network delivers bunched still count; a flood does not.
    match.Settle(40);  // 0.8 s: over half of the rocket launcher's 1.5 s interval
    EXPECT_TRUE(launch(actorA, muzzle));
    match.Settle(10);  // 0.2 s
    EXPECT_FALSE(launch(actorA, muzzle));

    Match::In(b, [&] {
        WeaponManager& copy = *CopyOf(actorA);
        const Vector3 p = copy.transform().Position();
        copy.ParticleHit(p, {0.f, 1.f, 0.f}, 0, net::RpcInfo{actorB, 0});
        copy.ParticleHit({nan, 0.f, 0.f}, {0.f, 1.f, 0.f}, 0, net::RpcInfo{actorA, 0});
        copy.ParticleHit(p, {0.f, nan, 0.f}, 1, net::RpcInfo{actorA, 0});
        EXPECT_EQ(hits, 0);
        for (int i = 0; i < 100; ++i)
            copy.ParticleHit(p, {0.f, 1.f, 0.f}, i % 2, net::RpcInfo{actorA, 0});
        EXPECT_EQ(hits, WeaponManager::kMaxParticleHitsPerSecond);
    });
    match.Settle(60);
    Match::In(b, [&] {
        WeaponManager& copy = *CopyOf(actorA);
        copy.ParticleHit(copy.transform().Position(), {0.f, 1.f, 0.f}, 0, net::RpcInfo{actorA, 0});
    });
    EXPECT_EQ(hits, WeaponManager::kMaxParticleHitsPerSecond + 1);  // a new second

    // The real path: a fires its rocket launcher and b flies its own rocket.
    match.Settle(100);
    const std::size_t before = rockets.size();
    Match::In(a, [] {
        WeaponManager& own = *Own();
        own.ChangeWeapon(4);
        own.CurrentWeapon()->NEXT_ATTACK_EVENT = 0.0;
        own.player_controller->aiming = true;
        EXPECT_TRUE(own.TryShot());
    });
    EXPECT_TRUE(match.RunUntil([&] { return rockets.size() > before; }, 200));
}

}  // namespace
}  // namespace game
