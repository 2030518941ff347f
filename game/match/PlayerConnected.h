#pragma once
// On every copy of every character, but it acts only for the character the local peer owns:
// when that character dies, is destroyed, or the application loses focus while the local peer is
// master client, the master-client role goes to the first other player and the bots follow it.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace game {

class PlayerManager;

class PlayerConnected : public engine::Component {
public:
    engine::Ref<PlayerManager> _player;

    // On the master client that owns this character: asks the service to make the first other
    // player of the room's list master client. Alone in the room: nothing.
    void TransferHost();
    // On the owner: gives every bot to the current master client.
    void ChangeOwner();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool LocalCharacter() const;
};

}  // namespace game
