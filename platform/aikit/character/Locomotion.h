#pragma once
// Locomotion: what a Motor needs from whatever moves the body (a straight-line mover in tests, a
// navigation agent on a map). Implementations are components on the character's object; the
// Motor finds the first one there.

#include "platform/engine/math/Vector3.h"

namespace aikit {

class Locomotion {
public:
    virtual ~Locomotion() = default;

    // Starts moving towards a world position (metres). Replaces any earlier destination.
    virtual void SetDestination(const engine::Vector3& destination) = 0;
    // Stops where the body stands and forgets the destination.
    virtual void Stop() = 0;
    // Metres per second.
    virtual float Speed() const = 0;
    virtual void SetSpeed(float metresPerSecond) = 0;
    // Metres from the destination at which the body counts as arrived and stops.
    virtual float StoppingDistance() const = 0;
    virtual void SetStoppingDistance(float metres) = 0;
    // Metres left to the destination along the way taken; 0 without a destination.
    virtual float RemainingDistance() const = 0;
    // True without a destination or within the stopping distance of it.
    virtual bool HasArrived() const = 0;
};

}  // namespace aikit
