#include "game/match/SpawnPoint.h"

#include "game/player/PlayerMyController.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/net/view/StateStream.h"

namespace game {

engine::GameObject* SpawnPoint::Character(engine::Collider& other) {
    // The body's solid shape stands for the character; its feet trigger would count it twice.
    if (other.IsTrigger()) return nullptr;
    engine::Rigidbody* body = other.AttachedRigidbody();
    engine::GameObject& object = body ? body->gameObject() : other.gameObject();
    return object.GetComponent<PlayerMyController>() ? &object : nullptr;
}

void SpawnPoint::OnTriggerEnter(engine::Collider& other) {
    if (engine::GameObject* character = Character(other)) {
        _isFree = false;
        occupant_ = character;
        watching_ = true;
    }
}

void SpawnPoint::OnTriggerExit(engine::Collider& other) {
    if (Character(other)) {
        _isFree = true;
        occupant_ = nullptr;
        watching_ = false;
    }
}

void SpawnPoint::FixedUpdate() {
    // Only a point this copy saw taken: on other peers the owner's stream decides.
    if (watching_ && !occupant_) {
        _isFree = true;
        watching_ = false;
    }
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
