/*
 * Filters trigger contacts down to those of the local player and raises an event for them. The
 * test tries the character first, then the driven vehicle, whose view id is compared with a
 * property of the local network player.
 */
#include "game/sandbox/Checkpoint.h"

#include <cstdint>

#include "game/common/PropiertiesKeys.h"
#include "game/player/LocalPlayer.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {

bool Checkpoint::IsLocalPlayers(engine::Collider& other) {
    engine::Rigidbody* body = other.AttachedRigidbody();
    // A collider on a child part is judged by the object that carries its rigidbody, where the
    // vehicle tag is looked for.
    engine::GameObject& object = body ? body->gameObject() : other.gameObject();
    LocalPlayerSource* source = LocalPlayerPort::Current();
    engine::GameObject* character = source ? source->LocalCharacter() : nullptr;
    if (character && object.transform().IsChildOf(character->transform())) return true;
    if (!object.CompareTag("Vehicle") && !object.CompareTag("Car")) return false;
    const net::NetworkView* view = object.GetComponentInParent<net::NetworkView>(true);
    // Ids of 0 or below are refused, so a property holding 0 can never match.
    if (!view || view->ViewId() <= 0) return false;
    // The vehicle the local player drives is the one its "curVehicleViewId" names.
    const net::Player* local = net::NetworkClient::Current().Client().LocalPlayer();
    const net::Value* driving = local ? local->properties.Find(PropiertiesKeys::CurVehicleViewId) : nullptr;
    // A missing property or one of another type gives null, which counts as not driving.
    const std::int32_t* id = driving ? driving->TryGet<std::int32_t>() : nullptr;
    return id && *id == view->ViewId();
}

void Checkpoint::OnTriggerEnter(engine::Collider& other) {
    // Only the current checkpoint is active; an inactive one gets no callbacks.
    if (!IsActiveAndEnabled() || !IsLocalPlayers(other)) return;
    CheckpointActivated.Invoke(*this);
}

}  // namespace game
