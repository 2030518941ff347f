#include "platform/engine/input/ButtonTrack.h"

namespace engine {

void ButtonTrack::Feed(bool down) {
    if (down == FinalState()) return;
    if (pending_.size() >= kMaxPendingTransitions) {
        // Transitions alternate, so dropping the newest one lands on the requested state and
        // forgets one whole tap instead of the final state.
        pending_.pop_back();
        return;
    }
    pending_.push_back(down);
}

void ButtonTrack::ReleaseAll() {
    pending_.clear();
    if (held_) pending_.push_back(false);
}

void ButtonTrack::Latch() {
    down_ = false;
    up_ = false;
    if (pending_.empty()) return;
    held_ = pending_.front();
    pending_.pop_front();
    down_ = held_;
    up_ = !held_;
}

}  // namespace engine
