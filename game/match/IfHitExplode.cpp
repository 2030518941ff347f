/*
 * Turns a vehicle collision into an explosion, a delayed cleanup and a fresh character.
 * OnCollisionEnter filters the hit down to a tagged vehicle owned by the local peer, creates the
 * explosion and schedules Wreck. Wreck then swaps the HUD, destroys the vehicle and creates a
 * character at a randomly picked spawn point. The doOnce flag spans both steps: it is cleared at
 * the hit and set again at the end of Wreck, so hits in between are ignored.
 */
#include "game/match/IfHitExplode.h"

#include <cmath>
#include <string>

#include "game/common/FindObject.h"
#include "game/common/NetworkNames.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnPoint.h"
#include "platform/engine/anim/Tweens.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

constexpr const char* kExplosionTemplate = "Explosion1";
engine::WorldLocal<engine::Random> g_spawnRandom;

void ShowHud(std::initializer_list<const char*> names, bool show) {
    for (const char* name : names)
        if (engine::GameObject* o = FindObject::FindHud(name)) o->SetActive(show);
}

// The on-foot controls come back once the wreck is gone.
void RestoreOnFootHud() {
    ShowHud({"JoyStick", "Aim", "Sit", "Fire", "Reload", "Jump", "NextWeapon", "Remove", "SpawnMenuButton"},
            true);
}

}  // namespace

// The all-zero rotation that OnCollisionEnter passes is finite, so it gets past the first test and
// becomes the identity through Normalized.
engine::Quaternion IfHitExplode::UsableRotation(const engine::Quaternion& rotation) {
    if (!rotation.IsFinite()) return engine::Quaternion::Identity();
    // Normalized gives the identity for a (nearly) zero quaternion.
    return rotation.Normalized();
}

void IfHitExplode::OnCollisionEnter(const engine::Collision& collision) {
    if (!doOnce || !collision.collider) return;
    engine::GameObject& hit = collision.gameObject();
    // The tag may sit on the collider's own object or on the root of its hierarchy, so both are
    // tested; the hit object wins when both carry it.
    engine::GameObject& vehicle = hit.transform().Root().gameObject();
    if (!vehicle.CompareTag("Vehicle") && !hit.CompareTag("Vehicle")) return;
    engine::GameObject& tagged = hit.CompareTag("Vehicle") ? hit : vehicle;
    net::NetworkView* view = tagged.GetComponentInParent<net::NetworkView>();
    // Every peer may simulate the same collision, so only the view's owner goes on; otherwise each
    // peer would create its own explosion.
    if (!view || !view->IsMine()) return;

    // A collision can arrive without contacts, in which case the vehicle's position stands in.
    const engine::Vector3 point =
        collision.contactCount > 0 ? collision.GetContact(0).point : tagged.transform().Position();
    net::NetworkClient& client = net::NetworkClient::Current();
    if (client.InRoom()) client.Instantiate(kExplosionTemplate, point, UsableRotation({0.f, 0.f, 0.f, 0.f}));
    doOnce = false;

    // Both objects may be destroyed during the delay, so the callback holds Refs and resolves them
    // when it runs.
    engine::Ref<engine::GameObject> wreck = &view->gameObject();
    engine::Ref<IfHitExplode> self = this;
    engine::Tweens::Delay(this, kWreckDelay).OnComplete([self, wreck] {
        if (IfHitExplode* me = self.Get()) me->Wreck(wreck);
    });
}

void IfHitExplode::Wreck(engine::Ref<engine::GameObject> vehicle) {
    engine::GameObject* wreck = vehicle.Get();
    if (wreck) {
        const std::string& name = wreck->Name();
        if (name.find("Heli") != std::string::npos) {
            ShowHud({"HeliKeys", "Leave Heli", "Heli Controls"}, false);
            RestoreOnFootHud();
        } else if (name.find("Plane") != std::string::npos) {
            if (engine::GameObject* controls = engine::GameObject::FindWithTag("PlaneControls"))
                engine::Destroy(controls);
            if (engine::GameObject* mobile = engine::GameObject::Find("MobileAircraftControls(Clone)"))
                engine::Destroy(mobile);
            ShowHud({"PlaneKeys", "Leave Plane"}, false);
            RestoreOnFootHud();
        }
        net::NetworkClient& client = net::NetworkClient::Current();
        // When the network client does not take the destruction, the object is destroyed locally
        // instead.
        if (!client.Destroy(wreck)) engine::Destroy(wreck);
    }

    GameManager* manager = GameManager::Instance();
    if (manager && !manager->spawn_points.empty() && net::NetworkClient::Current().InRoom()) {
        const int count = static_cast<int>(manager->spawn_points.size());
        const int index = g_spawnRandom.Get().Range(0, count);
        if (SpawnPoint* point = manager->spawn_points[static_cast<std::size_t>(index)].Get()) {
            engine::GameObject* character = net::NetworkClient::Current().Instantiate(
                names::kDefaultSkin, point->transform().Position(), point->transform().Rotation());
            if (character) manager->player = character;
        }
    }
    // Reached even when no vehicle was left or no character was created, so the hazard always
    // becomes ready again.
    doOnce = true;
}

}  // namespace game
