// The owner's weapons: fire rate, ammunition, reloads, switching and the drop to the gravity gun,
// hit-scan rules.

#include <cmath>

#include "game/combat/Rocket.h"
#include "platform/engine/io/KeyValueStore.h"
#include "tests/game/weapons/WeaponsFixture.h"

namespace game::testing {
namespace {

using Fixture = WeaponsWorld;

TEST_F(Fixture, OwnerListDropsOptionalWeaponsAndStartsOnTheStartWeapon) {
    EXPECT_EQ(manager->weapons.size(), 9u);  // the construction gun last
    EXPECT_EQ(manager->current_weapon(), WeaponManager::kStartWeapon);
    EXPECT_EQ(At(WeaponManager::kSniper).gameObject().Name(), "Sniper");
    ASSERT_EQ(manager->has_weapons.size(), manager->weapons.size());
    EXPECT_TRUE(manager->has_weapons[0]);
    EXPECT_FALSE(manager->has_weapons[2]);
    for (std::size_t i = 0; i < manager->weapons.size(); ++i)
        EXPECT_EQ(manager->weapons[i]->gameObject().ActiveSelf(), i == 2u) << i;
}

TEST_F(Fixture, EnabledOptionalWeaponKeepsItsStableId) {
    engine::Settings::Store().SetInt("MachineGun", 1);
    engine::GameObject* other =
        engine::Templates::Instantiate("MyPlayer", {5.f, 0.05f, 0.f}, engine::Quaternion::Identity());
    Run(0.1f);
    auto* weapons = other->GetComponent<WeaponManager>();
    ASSERT_EQ(weapons->weapons.size(), 10u);
    EXPECT_EQ(weapons->weapons[8]->gameObject().Name(), "MachineGun");
    EXPECT_EQ(weapons->weapons[8]->weapon_id, 9);
}

// Holding "Fire" fires once per attack interval of physics clock, however many frames run.
TEST_F(Fixture, FireRateFollowsThePhysicsClock) {
    struct Row {
        float frame;  // seconds per frame
        float hold;   // seconds "Fire" is held
        int shots;
    };
    // 0.35 s on a 0.02 s clock: shots at 0, 0.36, 0.72, 1.08 s.
    const Row rows[] = {{0.02f, 1.f, 3}, {0.005f, 1.f, 3}, {0.02f, 1.2f, 4}, {0.05f, 1.f, 3}};
    for (const Row& row : rows) {
        Weapon& rifle = Hold(WeaponManager::kStartWeapon);
        rifle.ATTACK_RATE = 0.35f;
        rifle.AMMO_IN_CLIP = rifle.CLIP_SIZE = 30;
        rifle.NEXT_ATTACK_EVENT = 0.0;
        EXPECT_EQ(HoldFire(row.hold, row.frame), row.shots) << row.frame << " " << row.hold;
        Run(0.5f);
    }
}

TEST_F(Fixture, ReloadTable) {
    struct Row {
        int clip, size, reserve;
        bool starts;
        int clipAfter, reserveAfter;
    };
    const Row rows[] = {
        {0, 30, 90, true, 30, 60},    // plain
        {12, 30, 90, true, 30, 72},   // part-empty clip keeps its cartridges
        {10, 30, 5, true, 15, 0},     // short reserve tops the clip up
        {-1, 2, 6, true, 2, 3},       // launcher below zero takes size + 1
        {-1, 2, 1, true, 0, 0},       // ... and a short reserve leaves it at zero
        {30, 30, 90, false, 30, 90},  // full clip
        {5, 30, 0, false, 5, 0},      // empty reserve
    };
    for (const Row& row : rows) {
        Weapon& w = Hold(1);
        w.CLIP_SIZE = row.size;
        w.AMMO_IN_CLIP = row.clip;
        w.HAS_AMMO = row.reserve;
        w.NEXT_ATTACK_EVENT = w.NEXT_RELOAD_EVENT = 0.0;
        const bool started = row.clip < row.size && manager->TryReload();
        EXPECT_EQ(started, row.starts) << row.clip << "/" << row.reserve;
        Run(w.RELOAD_RATE + 0.2f);
        EXPECT_EQ(w.AMMO_IN_CLIP, row.clipAfter) << row.clip << "/" << row.reserve;
        EXPECT_EQ(w.HAS_AMMO, row.reserveAfter) << row.clip << "/" << row.reserve;
        EXPECT_FALSE(manager->reload);
    }
}

TEST_F(Fixture, ReloadButtonWithFullClipDoesNothing) {
    Weapon& w = Hold(1);
    const int reserve = w.HAS_AMMO;
    engine::InputFeed::SetButtonDown("Reload");
    Run(0.1f);
    engine::InputFeed::SetButtonUp("Reload");
    EXPECT_FALSE(manager->reload);
    EXPECT_EQ(w.HAS_AMMO, reserve);
}

TEST_F(Fixture, ReloadRefillsTheWeaponThatStartedItAfterASwitch) {
    Weapon& rifle = Hold(2);
    rifle.AMMO_IN_CLIP = 0;
    const int pistolClip = At(1).AMMO_IN_CLIP = 3;
    ASSERT_TRUE(manager->TryReload());
    manager->ChangeWeapon(1);
    Run(rifle.RELOAD_RATE + 0.2f);
    EXPECT_EQ(rifle.AMMO_IN_CLIP, rifle.CLIP_SIZE);
    EXPECT_EQ(At(1).AMMO_IN_CLIP, pistolClip);
}

TEST_F(Fixture, EmptyClipStartsAReloadOnceTheShotIntervalPassed) {
    Weapon& w = Hold(1);
    w.AMMO_IN_CLIP = 1;
    EXPECT_EQ(HoldFire(0.05f), 1);
    Run(w.ATTACK_RATE + w.RELOAD_RATE + 0.2f);
    EXPECT_EQ(w.AMMO_IN_CLIP, w.CLIP_SIZE);
}

TEST_F(Fixture, NextWeaponWrapsToTheGravityGunWhichNeverFires) {
    manager->ChangeWeapon(static_cast<int>(manager->weapons.size()) - 1);
    engine::InputFeed::SetButtonDown("NextWeapon");
    world.Tick(0.02f);
    engine::InputFeed::SetButtonUp("NextWeapon");
    EXPECT_EQ(manager->current_weapon(), WeaponManager::kGravityGun);
    Current().AMMO_IN_CLIP = 5;  // even with cartridges
    EXPECT_EQ(HoldFire(1.f), 0);
    EXPECT_FALSE(manager->attack);
}

TEST_F(Fixture, OutOfRangeSelectionsAreIgnored) {
    for (int index : {-1, 9, 12, 1000}) {
        manager->ChangeWeapon(index);
        EXPECT_EQ(manager->current_weapon(), WeaponManager::kStartWeapon) << index;
        manager->AddWeapon(index);
        EXPECT_EQ(manager->current_weapon(), WeaponManager::kStartWeapon) << index;
    }
}

TEST_F(Fixture, PickupOfANewWeaponSwitchesAndOfAnOwnedOneAddsTwoClips) {
    Weapon& shotgun = At(3);
    shotgun.HAS_AMMO = 0;
    manager->AddWeapon(3);
    EXPECT_EQ(manager->current_weapon(), 3);
    EXPECT_EQ(shotgun.HAS_AMMO, 2 * shotgun.CLIP_SIZE);
    manager->ChangeWeapon(2);
    manager->AddWeapon(3);
    EXPECT_EQ(manager->current_weapon(), 2);
    EXPECT_EQ(shotgun.HAS_AMMO, 4 * shotgun.CLIP_SIZE);
}

// A weapon is dropped when clip and reserve are spent; the launcher's second cartridge may take
// the clip to -1, which the HUD shows as 0.
TEST_F(Fixture, DropToTheGravityGunWhenClipAndReserveAreSpent) {
    struct Row {
        int index, clip, reserve;
        int clipAfter;
        bool dropped;
        const char* text;
    };
    const Row rows[] = {
        {1, 1, 0, 0, true, "0/0"},    // rifle, last cartridge
        {1, 2, 0, 1, false, "1/0"},   // rifle, one left
        {4, 2, 0, 0, true, "0/0"},    // launcher, two cartridges per shot
        {4, 1, 0, -1, true, "0/0"},   // launcher, one cartridge: below zero still drops
        {4, 1, 4, -1, false, "0/4"},  // ... and with a reserve it stays, shown as 0
    };
    for (const Row& row : rows) {
        Weapon& w = Hold(row.index);
        w.AMMO_IN_CLIP = row.clip;
        w.HAS_AMMO = row.reserve;
        w.NEXT_ATTACK_EVENT = w.NEXT_RELOAD_EVENT = 0.0;
        manager->has_weapons[static_cast<std::size_t>(row.index)] = true;
        if (manager->player_controller) manager->player_controller->aiming = true;
        ASSERT_TRUE(manager->TryShot()) << row.index << " " << row.clip;
        EXPECT_EQ(w.AMMO_IN_CLIP, row.clipAfter);
        EXPECT_EQ(w.BulletsText(), row.text);
        EXPECT_EQ(manager->current_weapon() == WeaponManager::kGravityGun, row.dropped)
            << row.index << " " << row.clip;
        EXPECT_EQ(manager->has_weapons[static_cast<std::size_t>(row.index)], !row.dropped);
        Run(0.1f);
    }
}

TEST_F(Fixture, LauncherCreatesItsProjectileWithTheShooter) {
    if (!engine::Templates::Exists("Rocket")) GTEST_SKIP() << "no rocket template";
    Weapon& launcher = Hold(4);
    launcher.NEXT_ATTACK_EVENT = 0.0;
    if (manager->player_controller) manager->player_controller->aiming = true;
    ASSERT_TRUE(manager->TryShot());
    engine::GameObject* copy = engine::GameObject::Find("Rocket(Clone)");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetComponent<Rocket>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Rocket>()->shooter.Get(), character);
    EXPECT_EQ(launcher.AMMO_IN_CLIP, 0);
}

TEST_F(Fixture, ShotgunDealsOneHitPerRay) {
    DamageProbe& target = Target(6.f);
    Weapon& shotgun = Hold(3);
    EXPECT_EQ(HoldFire(0.05f), 1);
    ASSERT_EQ(target.hits.size(), 3u);
    EXPECT_FLOAT_EQ(target.Total(), 3.f * shotgun.damage);
}

// With the camera behind the shooter every ray first passes through the shooter's own body:
// none of the weapons may stop there, and none damages the shooter.
TEST_F(Fixture, RaysPassThroughTheShootersOwnColliders) {
    CameraBehind();
    DamageProbe& target = Target(6.f);
    struct Row {
        int index;
        std::size_t hits;
    };
    const Row rows[] = {{2, 1}, {3, 3}, {6, 1}};
    for (const Row& row : rows) {
        target.hits.clear();
        Weapon& w = Hold(row.index);
        w.NEXT_ATTACK_EVENT = 0.0;
        EXPECT_EQ(HoldFire(0.05f), 1) << row.index;
        EXPECT_EQ(target.hits.size(), row.hits) << row.index;
        EXPECT_TRUE(selfProbe->hits.empty()) << row.index;
        Run(1.5f);
    }
}

// Seven metres from the camera, which is three metres behind the character.
TEST_F(Fixture, FlameReachesOnlySevenMetres) {
    CameraBehind();
    for (float distance : {3.f, 5.f}) {
        DamageProbe& target = Target(distance);
        Weapon& w = Hold(1);  // a rifle turned into a flamethrower
        w.type = WeaponType::FlameThrower;
        w.NEXT_ATTACK_EVENT = 0.0;
        EXPECT_EQ(HoldFire(0.05f), 1);
        EXPECT_EQ(target.hits.size(), distance + 3.f < Weapon::kFlameLength ? 3u : 0u) << distance;
        engine::Destroy(&target.gameObject());
        Run(0.5f);
    }
}

TEST_F(Fixture, DeadOwnerDoesNotFire) {
    Hold(2);
    character->GetComponent<PlayerManager>()->Die();
    EXPECT_EQ(HoldFire(0.5f), 0);
}

}  // namespace
}  // namespace game::testing
