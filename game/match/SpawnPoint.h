#pragma once
// A spawn position with a trigger volume that knows whether a character stands on it. The
// master client's copy (the owner of the scene view) decides for everybody through its stream.
// There is no count of occupants: the first character that leaves frees it; a character
// destroyed on it frees it too: physics reports no exit for a body that is gone, so the point
// watches the last character that entered it.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/net/view/NetworkObserved.h"

namespace game {

class SpawnPoint : public engine::Component, public net::INetworkObserved {
public:
    bool IsFree() const { return _isFree; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void FixedUpdate() override;

    void OnNetworkWrite(net::StreamWriter& stream) override;
    void OnNetworkRead(net::StreamReader& stream, const net::StreamInfo& info) override;

private:
    static engine::GameObject* Character(engine::Collider& other);

    bool _isFree = true;
    engine::Ref<engine::GameObject> occupant_;  // the last character that entered
    bool watching_ = false;                     // occupant_ was set here and has not left
};

}  // namespace game
