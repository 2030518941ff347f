/*
 * Counts CurrentTimeLeft down by scaled frame time while the start flag is set, and leaves it
 * unchanged otherwise.
 */
#include "game/bots/WaveTimer.h"

#include "platform/engine/core/Time.h"

namespace game::bots {

void WaveTimer::UpdateTimer() {
    CurrentTimeLeft -= engine::Time::DeltaTime();
}

void WaveTimer::Update() {
    if (_isStartTime) UpdateTimer();
}

}  // namespace game::bots
