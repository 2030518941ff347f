#pragma once
// WaveTimer: a countdown the scene can drive between waves. While started it loses each frame's
// duration (scaled time); it is not clamped at 0.

#include "platform/engine/core/Component.h"

namespace game::bots {

class WaveTimer : public engine::Component {
public:
    // Seconds left; may go below 0.
    float CurrentTimeLeft = 0.f;
    bool _isStartTime = false;

    void SetDefaultTime(float seconds) { CurrentTimeLeft = seconds; }
    void IsStartTime(bool start) { _isStartTime = start; }
    // Takes one frame's duration off, once.
    void UpdateTimer();

    void Update() override;
};

}  // namespace game::bots
