// One match of three peers and a room server on the Desert map, fought with the real weapons:
// a rifle kill, a rocket kill and an explosive barrel shot by a peer that does not own it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "game/combat/PlayerManager.h"
#include "game/combat/Prop.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/player/PlayerMyController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "tests/game/health/HealthNet.h"
#include "tests/game/match/MatchHarness.h"

namespace game {
namespace {

using engine::Vector3;
using harness::Actor;
using harness::Match;
using health::CharacterIn;
using health::CharacterOf;

// The start weapon is a rifle.
constexpr int kRifle = WeaponManager::kStartWeapon;
// Clear of the map's buildings, dunes and spawn points for ten metres and more around.
constexpr Vector3 kOpenGround{-6.f, 0.05f, -26.f};

WeaponManager* OwnWeapons() {
    PlayerManager* own = CharacterOf(net::NetworkClient::Current().LocalActor());
    return own ? own->GetComponent<WeaponManager>() : nullptr;
}

class CombatScenario : public ::testing::Test {
protected:
    CombatScenario()
        : a(match.Join("alice", true)), b(match.Join("bob", false)), c(match.Join("carol", false)) {
        match.Settle(60);
        for (engine::World* w : {&a, &b, &c})
            kills.Watch(*w);
    }

    // The point on the shooter's aim `distance` metres beyond its own character (measured along
    // the aim from the character, not from the camera behind it), at chest height.
    static Vector3 AimedAt(engine::World& shooter, float distance) {
        return Match::In(shooter, [&] {
            engine::Camera* camera = engine::Camera::Main();
            EXPECT_NE(camera, nullptr);
            const engine::Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0.f});
            const Vector3 own = CharacterOf(net::NetworkClient::Current().LocalActor())->transform().Position();
            return ray.origin + ray.direction * (Vector3::Dot(own - ray.origin, ray.direction) + distance);
        });
    }
    // Moves `who`'s own character (on its owner's peer) to stand at `feet`; the camera follows.
    void MoveOwn(engine::World& who, Vector3 feet) {
        Match::In(who, [&] {
            PlayerManager* own = CharacterOf(net::NetworkClient::Current().LocalActor());
            own->transform().SetPosition(feet);
            if (auto* body = own->GetComponent<engine::Rigidbody>()) body->SetVelocity(Vector3::Zero());
        });
        match.Settle(60);
    }
    // Puts `who` on the ground under the point `distance` metres along the shooter's aim.
    void PlaceInAim(engine::World& who, engine::World& shooter, float distance) {
        const Vector3 aim = AimedAt(shooter, distance);
        MoveOwn(who, {aim.x, 0.05f, aim.z});
    }
    // The place of the rocket launcher in the list of the world's own character.
    static int RocketLauncherSlot(engine::World& w) {
        return Match::In(w, [] {
            const auto& list = OwnWeapons()->weapons;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i] && list[i]->type == WeaponType::RPG) return static_cast<int>(i);
            ADD_FAILURE() << "no rocket launcher";
            return 0;
        });
    }
    // One shot of the shooter's weapon `slot` once it may fire.
    static bool Fire(engine::World& shooter, int slot) {
        return Match::In(shooter, [&] {
            WeaponManager* weapons = OwnWeapons();
            if (!weapons) return false;
            if (weapons->current_weapon() != slot) weapons->ChangeWeapon(slot);
            Weapon* weapon = weapons->CurrentWeapon();
            if (!weapon) return false;
            weapon->NEXT_ATTACK_EVENT = 0.0;
            weapon->AMMO_IN_CLIP = std::max(weapon->AMMO_IN_CLIP, 2);
            weapons->player_controller->aiming = true;
            return weapons->TryShot();
        });
    }
    // The victim's copies that ran the death sequence (each at most once).
    int DeadCopies(std::int32_t victim) {
        int dead = 0;
        for (engine::World* w : {&a, &b, &c}) {
            PlayerManager* copy = CharacterIn(*w, victim);
            if (!copy) continue;
            EXPECT_LE(copy->_deadCount, 1) << w->Config().name;
            dead += copy->_deadCount;
        }
        return dead;
    }
    void ExpectKilledEverywhere(std::int32_t victim, std::int32_t killer, int deathsBefore,
                                int killMessages) {
        EXPECT_EQ(DeadCopies(victim), 3);
        for (engine::World* w : {&a, &b, &c}) {
            EXPECT_EQ(kills.counts[w->Config().name], killMessages) << w->Config().name;
            EXPECT_EQ(health::DeathsSeenIn(*w, victim), deathsBefore + 1) << w->Config().name;
            EXPECT_GE(health::KillsSeenIn(*w, killer), 1) << w->Config().name;
        }
    }

    Match match;
    engine::World& a;
    engine::World& b;
    engine::World& c;
    health::KillCounter kills;
};

TEST_F(CombatScenario, ABarrelShotByANonOwnerThenRifleAndRocketKills) {
    // The master places a barrel in the aim of a peer that does not own it, who shoots it.
    engine::World* master = nullptr;
    for (engine::World* w : {&a, &b, &c})
        if (harness::IsMaster(*w)) master = w;
    ASSERT_NE(master, nullptr);
    engine::World& shooter = master == &b ? a : b;
    // Explosions of the placed barrel per peer (barrels around it may go off in a chain).
    std::map<std::string, int> explosions;
    std::int32_t barrel = 0;
    for (engine::World* w : {&a, &b, &c}) {
        std::string name = w->Config().name;
        Match::In(*w, [&] {
            Prop::OnAnyExplosion().Add([&explosions, &barrel, name](Prop& p) {
                if (p.GetComponent<net::NetworkView>()->ViewId() == barrel) ++explosions[name];
            });
        });
    }
    // Far enough that the blast harms nobody.
    const Vector3 aim = AimedAt(shooter, 14.f);
    barrel = Match::In(*master, [&] {
        engine::GameObject* o = net::NetworkClient::Current().Instantiate(
            "ExplosiveBarrel", {aim.x, aim.y - 0.5f, aim.z}, engine::Quaternion::Identity(), {}, true);
        EXPECT_NE(o, nullptr);
        // Held in the air at the height of the aim.
        if (Prop* prop = o ? o->GetComponent<Prop>() : nullptr) prop->SetKinematic(true);
        return o ? o->GetComponent<net::NetworkView>()->ViewId() : 0;
    });
    match.Settle(30);
    const bool shooterOwnsIt =
        Match::In(shooter, [&] { return net::NetworkClient::Current().FindView(barrel)->IsMine(); });
    ASSERT_FALSE(shooterOwnsIt);
    for (int shot = 0; shot < 40 && explosions[shooter.Config().name] == 0; ++shot) {
        Fire(shooter, kRifle);
        match.Settle(8);
    }
    match.Settle(100);
    for (engine::World* w : {&a, &b, &c}) {
        EXPECT_EQ(explosions[w->Config().name], 1) << w->Config().name;
        Match::In(*w, [&] { EXPECT_EQ(net::NetworkClient::Current().FindView(barrel), nullptr); });
    }

    // Bob shoots Alice with the rifle until she falls.
    Match::In(b, [] { EXPECT_EQ(OwnWeapons()->weapons[kRifle]->type, WeaponType::Rifle); });
    const std::int32_t alice = Actor(a);
    const int aliceDeaths = health::DeathsSeenIn(a, alice);
    MoveOwn(b, kOpenGround);
    PlaceInAim(a, b, 9.f);
    bool down = false;
    for (int shot = 0; shot < 80 && !down; ++shot) {
        Fire(b, kRifle);
        match.Settle(8);
        down = CharacterIn(a, alice)->death;
    }
    ASSERT_TRUE(down);
    match.Settle(30);
    ExpectKilledEverywhere(alice, Actor(b), aliceDeaths, 1);

    // Carol kills Bob with one rocket.
    const std::int32_t bob = Actor(b);
    const int bobDeaths = health::DeathsSeenIn(b, bob);
    MoveOwn(c, kOpenGround);
    PlaceInAim(b, c, 10.f);
    ASSERT_TRUE(Fire(c, RocketLauncherSlot(c)));
    ASSERT_TRUE(match.RunUntil([&] { return CharacterIn(b, bob)->death; }, 200));
    match.Settle(30);
    ExpectKilledEverywhere(bob, Actor(c), bobDeaths, 2);

    // Forged calls against Carol, the last one standing, change nothing anywhere.
    const std::int32_t carol = Actor(c);
    Match::In(a, [&] {
        auto* view = CharacterOf(carol)->GetComponent<net::NetworkView>();
        view->Rpc("TakeDamage", net::msg::RpcTarget::All, std::numeric_limits<float>::quiet_NaN(),
                  std::string("alice"));
        view->Rpc("TakeDamage", net::msg::RpcTarget::All, -500.f, std::string("alice"));
        view->Rpc("Death", net::msg::RpcTarget::All);
    });
    match.Settle(30);
    EXPECT_EQ(DeadCopies(carol), 0);
    EXPECT_FLOAT_EQ(CharacterIn(c, carol)->current_hp, 100.f);
    for (engine::World* w : {&a, &b, &c})
        EXPECT_EQ(kills.counts[w->Config().name], 2) << w->Config().name;
}

}  // namespace
}  // namespace game
