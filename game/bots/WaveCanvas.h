#pragma once
// WaveCanvas: the wave banner and the countdown of a HUD. ShowWaveText(n) shows "WAVE " + n,
// grows it to _scaleMaxShowed over 0.5 s, shrinks it back to _defaultScale over 0.5 s, keeps it
// 1.5 s more (2.5 s in all), then raises OnShowedWaveText and hides it. While the countdown is
// shown, its text is the timer's time left in whole seconds. What drives them (wave numbers,
// times) is the scene's choice; the spawner does not.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class Text;
}

namespace game::bots {

class WaveTimer;

class WaveCanvas : public engine::Component {
public:
    static constexpr double kGrowSeconds = 0.5;
    static constexpr double kShrinkSeconds = 0.5;
    static constexpr double kHoldSeconds = 1.5;

    engine::Event<> OnShowedWaveText;
    float _scaleMaxShowed = 1.1f;
    float _defaultScale = 1.f;
    engine::Ref<engine::Text> _waveText;
    engine::Ref<engine::Text> _timeText;
    bool _isShowedTime = false;
    engine::Ref<WaveTimer> _timer;

    void InitTimer(WaveTimer* timer) { _timer = timer; }
    // Shows the banner for `currentWave`; a banner already showing starts over.
    void ShowWaveText(int currentWave);
    void StartShowedTime();
    void StopShowedTime();

    void Update() override;

private:
    engine::Routine Banner(int wave);
    engine::Routine Tween(float from, float to, double seconds);
    void SetScale(float scale);
    engine::RoutineHandle banner_;
};

}  // namespace game::bots
