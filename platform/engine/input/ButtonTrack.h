#pragma once
// The state of one key or virtual button: what this frame reads, and the transitions fed since
// the frame began. Applying one transition per frame keeps a press and a release that arrive
// between two frames from cancelling out: the button reads pressed, then released.

#include <deque>

#include "platform/engine/input/InputTunables.h"

namespace engine {

class ButtonTrack {
public:
    // Records that the source is now down (true) or up (false). Repeats of the current state
    // are ignored (key repeat); beyond kMaxPendingTransitions the oldest taps are dropped.
    void Feed(bool down);
    // Drops the queued transitions and queues a release if the button is held this frame.
    void ReleaseAll();
    // Applies the oldest queued transition, if any, to this frame's state.
    void Latch();

    // This frame's state.
    bool Held() const { return held_; }
    bool Down() const { return down_; }
    bool Up() const { return up_; }

private:
    bool FinalState() const { return pending_.empty() ? held_ : pending_.back(); }

    bool held_ = false;
    bool down_ = false;
    bool up_ = false;
    std::deque<bool> pending_;
};

}  // namespace engine
