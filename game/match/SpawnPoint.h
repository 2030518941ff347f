#pragma once
// A spawn position with a trigger volume that knows whether a character stands on it. The
// master client's copy (the owner of the scene view) decides for everybody through its stream.
// There is no count of occupants: the first character that leaves frees it; a character
// destroyed on it frees it too (the trigger's exit).

#include "platform/engine/core/Component.h"
#include "platform/net/view/NetworkObserved.h"

namespace game {

class SpawnPoint : public engine::Component, public net::INetworkObserved {
public:
    bool IsFree() const { return _isFree; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void OnNetworkWrite(net::StreamWriter& stream) override;
    void OnNetworkRead(net::StreamReader& stream, const net::StreamInfo& info) override;

private:
    static bool IsCharacter(engine::Collider& other);

    bool _isFree = true;
};

}  // namespace game
