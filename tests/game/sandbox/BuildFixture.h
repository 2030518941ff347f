#pragma once
// Peers playing the Desert map, with what the building and gravity-gun tests need: the build site
// (open sand clear of the map's buildings), a camera each test aims by hand, the local character
// moved next to the site, pieces made directly on the master client, and counts of the pieces a
// peer sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/combat/Prop.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/match/GameManager.h"
#include "game/sandbox/BuildPieces.h"
#include "game/sandbox/BuildPrefabType.h"
#include "game/sandbox/BuildPreview.h"
#include "game/sandbox/BuildSystem.h"
#include "game/sandbox/GraviGun.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "tests/game/match/MatchHarness.h"

namespace game::buildtest {

using engine::Quaternion;
using engine::Vector3;
using harness::Match;

// Open sand in the Desert's yard: the house goes here.
inline const Vector3 kSite{23.f, 0.f, 6.f};

inline BuildSystem& System() {
    BuildSystem* system = BuildSystem::Instance();
    EXPECT_NE(system, nullptr);
    return *system;
}

inline engine::GameObject& Character() {
    return *GameManager::Instance()->player;
}

// Puts the local character at `at`, at rest.
inline void MoveCharacter(const Vector3& at) {
    engine::GameObject& c = Character();
    c.transform().SetPosition(at);
    if (auto* body = c.GetComponent<engine::Rigidbody>()) body->SetVelocity(Vector3::Zero());
}

// A camera of the test's own at `from` looking at `target`; the build system and the gravity gun
// of the local character cast their rays from it.
inline engine::Transform& AimCamera(const Vector3& from, const Vector3& target) {
    engine::GameObject* cam = engine::GameObject::Find("TestCamera");
    if (!cam) cam = engine::GameObject::Create("TestCamera");
    cam->transform().SetPosition(from);
    cam->transform().LookAt(target);
    System().cam = &cam->transform();
    if (auto* weapons = Character().GetComponent<WeaponManager>(); weapons && !weapons->weapons.empty())
        if (auto* gun = weapons->weapons[WeaponManager::kGravityGun]->GetComponent<GraviGun>())
            gun->camera = &cam->transform();
    return cam->transform();
}

// A piece made the way the master client makes it; null when refused.
inline engine::GameObject* MakePiece(const std::string& name, const Vector3& at, float yaw = 0.f) {
    return System().SpawnBuildObjectMaster(build::PiecePath(name), at, Quaternion::Euler(0.f, yaw, 0.f));
}

// (Type, rounded position) of every piece the current peer sees.
using PieceSet = std::multiset<std::tuple<std::string, int, int, int>>;
inline PieceSet Pieces() {
    PieceSet out;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(build::kPieceTag)) {
        const auto* type = o->GetComponent<BuildPrefabType>();
        if (!type || !o->IsAlive()) continue;
        const Vector3 p = o->transform().Position();
        out.emplace(type->Type, static_cast<int>(std::lround(p.x * 10.f)),
                    static_cast<int>(std::lround(p.y * 10.f)), static_cast<int>(std::lround(p.z * 10.f)));
    }
    return out;
}

inline Preview& ThePreview() {
    Preview* p = System().previewScript.Get();
    EXPECT_NE(p, nullptr);
    return *p;
}

}  // namespace game::buildtest
