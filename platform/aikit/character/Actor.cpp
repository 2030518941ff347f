/*
 * Stores life changes and announces deaths.
 */
#include "platform/aikit/character/Actor.h"

namespace aikit {

void Actor::SetAlive(bool alive) {
    if (alive_ == alive) return;
    // Set before Died, so its listeners read IsAlive() as false.
    alive_ = alive;
    if (!alive) Died.Invoke();
}

}  // namespace aikit
