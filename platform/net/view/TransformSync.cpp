#include "platform/net/view/TransformSync.h"

#include <vector>

#include "platform/engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/net/view/NetworkView.h"

namespace net {

namespace {
constexpr std::size_t kMaxStates = 32;
// Fraction of a slower delivery that the clock offset takes on per state.
constexpr double kOffsetCreep = 0.02;
}

void TransformSync::Start() {
    if (NetworkView* view = GetComponent<NetworkView>(); view && !view->IsMine()) MakeBodiesKinematic();
}

void TransformSync::MakeBodiesKinematic() {
    if (kinematicDone_) return;
    kinematicDone_ = true;
    // The owner simulates; a copy only follows the stream, so its bodies must not fall or collide
    // their own way.
    std::vector<engine::Rigidbody*> bodies;
    gameObject().GetComponents(bodies);
    for (engine::Rigidbody* body : bodies)
        body->SetIsKinematic(true);
}

void TransformSync::OnNetworkWrite(StreamWriter& stream) {
    stream.SendNext(Value(engine::Time::UnscaledTime()));
    stream.WritePosition(transform().Position());
    stream.WriteRotation(transform().Rotation());
}

void TransformSync::OnNetworkRead(StreamReader& stream, const StreamInfo& info) {
    State state;
    Value sentValue;
    if (!stream.ReceiveNext(sentValue)) return;
    const double* sent = sentValue.TryGet<double>();
    if (!sent || !std::isfinite(*sent)) return;
    if (!stream.ReadPosition(state.position) || !stream.ReadRotation(state.rotation)) return;
    MakeBodiesKinematic();
    // States are placed on the receiver's clock by the sender's spacing, not by when they
    // happened to arrive: arrival jitter and several states landing in one frame would otherwise
    // make the copy stop and jump. The offset follows the fastest delivery seen, and creeps up
    // slowly so that a lasting rise in latency is absorbed.
    const double sample = info.receivedAt - *sent;
    if (!hasOffset_ || sample < clockOffset_) {
        clockOffset_ = sample;
        hasOffset_ = true;
    } else {
        clockOffset_ += (sample - clockOffset_) * kOffsetCreep;
    }
    state.time = *sent + clockOffset_;
    if (!states_.empty() && state.time < states_.back().time) state.time = states_.back().time;
    states_.push_back(state);
    while (states_.size() > kMaxStates)
        states_.pop_front();
}

void TransformSync::Update() {
    if (states_.empty()) return;
    if (NetworkView* view = GetComponent<NetworkView>(); !view || view->IsMine()) {
        states_.clear();
        hasPrevious_ = false;
        return;
    }
    const double renderTime = engine::Time::UnscaledTime() - interpolationDelay;
    // States wholly in the past go, keeping the one just before the render time.
    while (states_.size() >= 2 && states_[1].time <= renderTime) {
        previous_ = states_.front();
        hasPrevious_ = true;
        states_.pop_front();
    }
    const State& a = states_.front();
    engine::Vector3 position = a.position;
    engine::Quaternion rotation = a.rotation;
    if (states_.size() >= 2 && renderTime > a.time) {
        const State& b = states_[1];
        const double span = b.time - a.time;
        const float t = span > 0 ? static_cast<float>((renderTime - a.time) / span) : 1.f;
        position = engine::Vector3::Lerp(a.position, b.position, t);
        rotation = engine::Quaternion::Slerp(a.rotation, b.rotation, t);
    } else if (states_.size() == 1 && renderTime > a.time && hasPrevious_ && a.time > previous_.time) {
        // Past the newest state: keep the last velocity for a short while, then hold still.
        const double ahead = std::min<double>(renderTime - a.time, maxExtrapolation);
        const float t = static_cast<float>(ahead / (a.time - previous_.time));
        position = a.position + (a.position - previous_.position) * t;
    }
    transform().SetPositionAndRotation(position, rotation);
}

}  // namespace net
