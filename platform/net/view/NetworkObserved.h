#pragma once
// What a component implements to be observed by a NetworkView: the owner's copy writes its state
// at the send rate, the remote copies read it back in the same order.

#include <cstdint>

#include "platform/net/view/StateStream.h"

namespace net {

struct StreamInfo {
    std::int32_t viewId = 0;
    double receivedAt = 0.0;  // unscaled seconds of the receiving world when it arrived
};

class INetworkObserved {
public:
    virtual ~INetworkObserved() = default;
    // Owner side, once per send tick.
    virtual void OnNetworkWrite(StreamWriter& stream) = 0;
    // Remote side, for each received tick, in the order the writes were made.
    virtual void OnNetworkRead(StreamReader& stream, const StreamInfo& info) = 0;
};

}  // namespace net
