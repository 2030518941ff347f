#pragma once
// TransformSync: the owner streams its send time, its object's position and rotation (quantized:
// 1 mm, and 10 bits per rotation component); remote copies place each state on their own clock by
// the sender's time and render a little behind the newest state,
// interpolating between the two states around that time, and extrapolate briefly past the newest
// before holding still. Remote copies' rigid bodies are made kinematic.

#include <deque>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/net/Tunables.h"
#include "platform/net/view/NetworkObserved.h"

namespace net {

class TransformSync : public engine::Component, public INetworkObserved {
public:
    // Seconds behind the newest state that remote copies show, and the most they extrapolate.
    float interpolationDelay = tunables::kInterpolationDelaySeconds;
    float maxExtrapolation = tunables::kMaxExtrapolationSeconds;

    void Start() override;
    void Update() override;

    void OnNetworkWrite(StreamWriter& stream) override;
    void OnNetworkRead(StreamReader& stream, const StreamInfo& info) override;

    // States received and not yet passed (for tests and tools).
    std::size_t BufferedStates() const { return states_.size(); }

private:
    struct State {
        double time = 0.0;  // receiving world's unscaled seconds
        engine::Vector3 position;
        engine::Quaternion rotation;
    };
    void MakeBodiesKinematic();

    std::deque<State> states_;
    State previous_;  // the last state passed, for extrapolation
    bool hasPrevious_ = false;
    bool kinematicDone_ = false;
    double clockOffset_ = 0.0;  // receiver's clock minus the sender's, fastest delivery
    bool hasOffset_ = false;
};

}  // namespace net
