#include "game/match/SpawnPoint.h"

#include "game/combat/PlayerMyController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/net/view/StateStream.h"

namespace game {

bool SpawnPoint::IsCharacter(engine::Collider& other) {
    // The body's solid shape stands for the character; its feet trigger would count it twice.
    if (other.IsTrigger()) return false;
    const engine::Rigidbody* body = other.AttachedRigidbody();
    const engine::GameObject& object = body ? body->gameObject() : other.gameObject();
    return object.GetComponent<PlayerMyController>() != nullptr;
}

void SpawnPoint::OnTriggerEnter(engine::Collider& other) {
    if (IsCharacter(other)) _isFree = false;
}

void SpawnPoint::OnTriggerExit(engine::Collider& other) {
    if (IsCharacter(other)) _isFree = true;
}

void SpawnPoint::OnNetworkWrite(net::StreamWriter& stream) {
    stream.SendNext(net::Value(_isFree));
}

void SpawnPoint::OnNetworkRead(net::StreamReader& stream, const net::StreamInfo&) {
    net::Value value;
    if (!stream.ReceiveNext(value)) return;
    if (const bool* free = value.TryGet<bool>()) _isFree = *free;
}

}  // namespace game
