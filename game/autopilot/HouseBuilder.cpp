// The looking-at-things drivers of the build system: a small house built piece by piece through
// the preview, as a player aiming at each socket and pressing "Fire" does, and a watcher standing
// where it sees the pieces. The house is the one the building tests put up: a foundation, a wall
// on each edge (one with a door, one with a window) and a roof.

#include <string>

#include "game/autopilot/Game.h"
#include "game/autopilot/Standing.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/match/GameManager.h"
#include "game/player/PlayerMyController.h"
#include "game/sandbox/BuildConstructionGun.h"
#include "game/sandbox/BuildPrefabType.h"
#include "game/sandbox/BuildPreview.h"
#include "game/sandbox/BuildSystem.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/system/Log.h"

namespace game {
namespace {

using engine::Vector3;

constexpr float kSiteAhead = 6.f;     // metres in front of the builder the house stands
constexpr float kClearRadius = 3.f;   // metres of open room the house needs about its middle
constexpr float kFoundationTop = 0.6f;
constexpr int kSettleFrames = 4;      // frames the preview has to snap before "Fire"
constexpr int kGiveUpFrames = 60;     // frames a piece may take to snap before it is skipped
constexpr int kAfterFireFrames = 20;  // frames for the master's answer before the next piece

struct Piece {
    const char* name;
    Vector3 eye;     // from the site
    Vector3 target;  // from the site
};

// The pieces in building order, each aimed at from outside the house.
std::vector<Piece> HousePieces() {
    std::vector<Piece> pieces{{"Foundation_Wood", {-4.f, 3.f, -6.f}, {0.f, 0.f, 0.f}}};
    struct Edge {
        Vector3 socket, outward;
        const char* piece;
    };
    const Edge edges[] = {{{0.f, kFoundationTop, -1.5f}, {0.f, 0.f, -1.f}, "WallDoor_Wood"},
                          {{0.f, kFoundationTop, 1.5f}, {0.f, 0.f, 1.f}, "Wall_Stone"},
                          {{1.5f, kFoundationTop, 0.f}, {1.f, 0.f, 0.f}, "WallWindow_Wood"},
                          {{-1.5f, kFoundationTop, 0.f}, {-1.f, 0.f, 0.f}, "Wall_Wood"}};
    for (const Edge& e : edges) {
        const Vector3 mid = e.socket + Vector3{0.f, 1.5f, 0.f};
        pieces.push_back({e.piece, mid + e.outward * 5.f, mid});
    }
    pieces.push_back({"Roof_Stone", {-5.f, 6.f, -5.f}, {0.f, kFoundationTop + 3.2f, 0.f}});
    return pieces;
}

struct HouseBuild {
    bool started = false;
    bool done = false;
    Vector3 site;
    std::size_t next = 0;
    int phase = 0;  // 0: start the piece; 1: waiting for the snap; 2: after "Fire"
    int frames = 0;
    int placed = 0;
    engine::Ref<engine::GameObject> eye;
};
engine::WorldLocal<HouseBuild> g_house;

// Open ground for the house near the character: the first of a few places around it (ahead
// first) where nothing but the character stands in the house's room.
Vector3 FindSite(const engine::GameObject& character, Vector3 forward) {
    const engine::Quaternion turns[] = {engine::Quaternion::Euler(0.f, 0.f, 0.f),
                                        engine::Quaternion::Euler(0.f, 45.f, 0.f),
                                        engine::Quaternion::Euler(0.f, -45.f, 0.f),
                                        engine::Quaternion::Euler(0.f, 90.f, 0.f),
                                        engine::Quaternion::Euler(0.f, -90.f, 0.f),
                                        engine::Quaternion::Euler(0.f, 180.f, 0.f)};
    const Vector3 from = character.transform().Position();
    for (const engine::Quaternion& turn : turns) {
        Vector3 site = from + turn * forward * kSiteAhead;
        site.y = 0.f;
        bool clear = true;
        for (engine::Collider* c : engine::Physics::OverlapSphere(site + Vector3{0.f, kClearRadius + 0.4f, 0.f},
                                                                  kClearRadius, engine::Physics::AllLayers,
                                                                  engine::QueryTriggerInteraction::Ignore))
            clear = clear && c->transform().IsChildOf(character.transform());
        if (clear) return site;
    }
    Vector3 ahead = from + forward * kSiteAhead;
    ahead.y = 0.f;
    return ahead;
}

engine::GameObject* Builder() {
    GameManager* manager = GameManager::Instance();
    return manager && manager->player ? manager->player.Get() : nullptr;
}

void Finish(HouseBuild& house, BuildSystem& system) {
    system.cam = nullptr;  // the player's own camera again
    if (house.eye) engine::Destroy(house.eye.Get());
    house.done = true;
    engine::Log::Info("client: the house is built: " + std::to_string(house.placed) + " of " +
                      std::to_string(HousePieces().size()) + " pieces placed; the room has " +
                      std::to_string(BuildPrefabType::PlacedCount()) + " pieces");
}

}  // namespace

bool BuildHouseStep() {
    HouseBuild& house = g_house.Get();
    if (house.done) return true;
    BuildSystem* system = BuildSystem::Instance();
    engine::GameObject* character = Builder();
    if (!system || !character) return false;
    if (!house.started) {
        Vector3 forward = character->transform().Forward();
        forward.y = 0.f;
        forward = forward.SqrMagnitude() > 1e-6f ? forward.Normalized() : Vector3{0.f, 0.f, 1.f};
        house.site = FindSite(*character, forward);
        house.eye = engine::GameObject::Create("House Builder's Eye");
        // The construction gun in hand, as a player picks the "Build" slot: "Fire" then places
        // pieces and shoots nothing.
        if (auto* weapons = character->GetComponent<WeaponManager>())
            for (std::size_t i = 0; i < weapons->weapons.size(); ++i)
                if (weapons->weapons[i] && weapons->weapons[i]->GetComponent<ConstructionGun>())
                    weapons->ChangeWeapon(static_cast<int>(i));
        house.started = true;
        return false;
    }
    const std::vector<Piece> pieces = HousePieces();
    if (house.next >= pieces.size()) {
        Finish(house, *system);
        return true;
    }
    const Piece& piece = pieces[house.next];
    engine::Transform& eye = house.eye->transform();
    switch (house.phase) {
        case 0:
            eye.SetPosition(house.site + piece.eye);
            eye.LookAt(house.site + piece.target);
            system->cam = &eye;
            if (!system->NewBuild(piece.name)) {
                engine::Log::Warning(std::string("client: the build system refused ") + piece.name);
                ++house.next;
                return false;
            }
            house.phase = 1;
            house.frames = 0;
            return false;
        case 1: {
            ++house.frames;
            Preview* preview = system->previewScript.Get();
            if (preview && preview->GetSnapped() && house.frames >= kSettleFrames) {
                engine::InputFeed::SetButtonDown("Fire");
                house.phase = 2;
                house.frames = 0;
            } else if (house.frames > kGiveUpFrames) {
                engine::Log::Warning(std::string("client: no place for ") + piece.name + " (skipped)");
                system->CancelBuild();
                ++house.next;
                house.phase = 0;
            }
            return false;
        }
        default:
            if (house.frames++ == 0) {
                engine::InputFeed::SetButtonUp("Fire");
                system->CancelBuild();
                ++house.placed;
                engine::Log::Info(std::string("client: placed ") + piece.name);
            }
            if (house.frames >= kAfterFireFrames) {
                ++house.next;
                house.phase = 0;
            }
            return false;
    }
}

bool WatchBuilds() {
    const auto& placed = BuildPrefabType::Placed();
    engine::GameObject* character = Builder();
    PlayerMyController* controller = character ? character->GetComponent<PlayerMyController>() : nullptr;
    if (placed.empty() || !controller || !placed.front()) return false;
    if (auto* body = character->GetComponent<engine::Rigidbody>()) body->SetVelocity(Vector3::Zero());
    // Stands off the first piece's corner, facing it across its middle.
    const Vector3 piece = placed.front()->transform().Position();
    const Vector3 from = piece + Vector3{8.f, 0.f, -9.f};
    Vector3 forward = piece - from;
    forward.y = 0.f;
    forward = forward.Normalized();
    StandFacing(*character, *controller, from, forward);
    return true;
}

}  // namespace game
