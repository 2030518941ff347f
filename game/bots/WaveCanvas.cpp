/*
 * Animates the wave banner and, independently, writes the countdown. ShowWaveText starts Banner,
 * which waits for two Tween routines and a hold before it raises its event; Update reads the timer
 * only while _isShowedTime is set.
 */
#include "game/bots/WaveCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/bots/WaveTimer.h"
#include "game/common/VisibleText.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/Text.h"

namespace game::bots {

void WaveCanvas::SetScale(float scale) {
    if (_waveText) _waveText->transform().SetLocalScale({scale, scale, scale});
}

void WaveCanvas::ShowWaveText(int currentWave) {
    // Two banners running at once would both write the text's scale.
    if (banner_) StopRoutine(banner_);
    banner_ = StartRoutine(Banner(currentWave));
}

engine::Routine WaveCanvas::Tween(float from, float to, double seconds) {
    // Each step ends exactly at its target, whatever the frame times.
    double elapsed = 0.0;
    while (elapsed < seconds) {
        // Linear: from 1 to 1.1 over 0.5 s, the scale at 0.25 s is 1.05.
        SetScale(from + (to - from) * static_cast<float>(elapsed / seconds));
        co_yield engine::Wait::NextFrame();
        elapsed += engine::Time::DeltaTime();
    }
    SetScale(to);
}

engine::Routine WaveCanvas::Banner(int wave) {
    if (!_waveText) co_return;
    _waveText->SetText(Tr("WAVE ") + std::to_string(wave));
    _waveText->gameObject().SetActive(true);
    // Growth starts at the current scale: 0 after a finished banner, or wherever an interrupted
    // one stood.
    co_yield Tween(_waveText->transform().LocalScale().x, _scaleMaxShowed, kGrowSeconds);
    co_yield Tween(_scaleMaxShowed, _defaultScale, kShrinkSeconds);
    co_yield engine::Wait::Seconds(kHoldSeconds);
    // A listener may destroy this canvas or its text, so both are checked before they are touched
    // again.
    engine::Ref<WaveCanvas> self(this);
    OnShowedWaveText.Invoke();
    if (!self || !_waveText) co_return;
    SetScale(0.f);
    _waveText->gameObject().SetActive(false);
}

void WaveCanvas::StartShowedTime() {
    _isShowedTime = true;
    if (_timeText) _timeText->gameObject().SetActive(true);
}

void WaveCanvas::StopShowedTime() {
    _isShowedTime = false;
    if (_timeText) _timeText->gameObject().SetActive(false);
}

void WaveCanvas::Update() {
    if (!_isShowedTime || !_timeText || !_timer) return;
    // Rounds to the nearest second, halves up: 2.5 shows 3 and 0.4 shows 0.
    _timeText->SetText(std::to_string(std::lround(_timer->CurrentTimeLeft)));
}

}  // namespace game::bots
