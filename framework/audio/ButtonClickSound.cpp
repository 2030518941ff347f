/*
 * Starts the configured click sound and then requests a short vibration. The pointer handler only
 * forwards to the static Play, so other code can trigger both without a component.
 */
#include "framework/audio/ButtonClickSound.h"

#include "framework/audio/AudioControllerBase.h"
#include "framework/audio/Vibration.h"
#include "framework/core/KorviSettings.h"

namespace Korvi {

void ButtonClickSound::Play() {
    Audio::AudioControllerBase::Play(KorviSettings::settings().click_btn_sound).IgnorePause(true).Start();
    Vibration::Vibrate(kVibrateMilliseconds);
}

void ButtonClickSound::OnPointerClick(engine::PointerEventData& /*data*/) {
    Play();
}

}  // namespace Korvi
