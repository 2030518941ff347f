/*
 * Wrecks a vehicle in two stages when the peer that drives it runs into this object.
 * OnCollisionEnter spawns the explosion, clears doOnce and starts a tween; Wreck runs when the
 * tween completes, sets doOnce again, empties the seat, destroys the vehicle and respawns the
 * player. Between the stages the vehicle is held by Ref and canDrive is asked a second time,
 * because the driver may have got out or the vehicle may have gone.
 */
#include "game/vehicles/IfHitExplode.h"

#include <string>

#include "game/common/NetworkNames.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnPoint.h"
#include "game/vehicles/VehicleSeat.h"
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

engine::WorldLocal<engine::Random> g_spawnRandom;

}  // namespace

// The finite test comes first because normalising a NaN or infinite quaternion would only give
// more NaNs.
engine::Quaternion IfHitExplode::UsableRotation(const engine::Quaternion& rotation) {
    if (!rotation.IsFinite()) return engine::Quaternion::Identity();
    // Normalized gives the identity for a (nearly) zero quaternion.
    return rotation.Normalized();
}

VehicleSeat* IfHitExplode::VehicleOf(engine::GameObject& hit) {
    engine::GameObject& root = hit.transform().Root().gameObject();
    engine::GameObject* tagged = hit.CompareTag("Vehicle")    ? &hit
                                 : root.CompareTag("Vehicle") ? &root
                                                              : nullptr;
    return tagged ? tagged->GetComponentInParent<VehicleSeat>() : nullptr;
}

void IfHitExplode::OnCollisionEnter(const engine::Collision& collision) {
    if (!doOnce || !collision.collider) return;
    VehicleSeat* seat = VehicleOf(collision.gameObject());
    // Only the driver's peer wrecks a vehicle, and only one it drives.
    if (!seat || !seat->canDrive) return;
    // A vehicle without a view passes here, so canDrive alone decides for it.
    if (net::NetworkView* view = seat->View(); view && !view->IsMine()) return;

    const engine::Vector3 point =
        collision.contactCount > 0 ? collision.GetContact(0).point : seat->transform().Position();
    net::NetworkClient& client = net::NetworkClient::Current();
    // Outside a room no explosion appears, but the wreck below still follows.
    if (client.InRoom()) client.Instantiate(kExplosionTemplate, point, UsableRotation({0.f, 0.f, 0.f, 0.f}));
    doOnce = false;

    // The tween outlives this call by 2.5 seconds, so it captures Refs, which read null if either
    // object is destroyed by then.
    engine::Ref<VehicleSeat> wreck = seat;
    engine::Ref<IfHitExplode> self = this;
    engine::Tweens::Delay(this, kWreckDelay).OnComplete([self, wreck] {
        if (IfHitExplode* me = self.Get()) me->Wreck(wreck);
    });
}

void IfHitExplode::Wreck(engine::Ref<VehicleSeat> vehicle) {
    // Set again before the early return; otherwise a driver who got out in time would leave the
    // hazard dead for later vehicles.
    doOnce = true;
    VehicleSeat* seat = vehicle.Get();
    // Gone already, or its driver got out in time: nobody to take out, nothing of ours to destroy.
    if (!seat || !seat->canDrive) return;
    // The seat is emptied while the vehicle still exists, since its free message goes out through
    // the vehicle's own view.
    seat->GetOutOfWreck();
    net::NetworkClient& client = net::NetworkClient::Current();
    engine::GameObject* wreck = &seat->gameObject();
    if (!client.InRoom() || !client.Destroy(wreck)) engine::Destroy(wreck);

    GameManager* manager = GameManager::Instance();
    if (!manager || manager->spawn_points.empty()) return;
    // Any spawn point, free or not.
    const int count = static_cast<int>(manager->spawn_points.size());
    // The empty list has returned above, so count is at least 1.
    const int index = g_spawnRandom.Get().Range(0, count);
    if (SpawnPoint* point = manager->spawn_points[static_cast<std::size_t>(index)].Get())
        manager->ReplaceLocalCharacter(kSeatCharacterTemplate, point->transform().Position(),
                                       point->transform().Rotation());
}

}  // namespace game
