/*
 * Gives the settings panel one getter and setter pair per value, with no state of its own. Volumes
 * go through the audio controller and the group volumes, sensitivity through the key-value store,
 * and the frame-time switch through FpsDisplay. Three of the setters also request a save of the
 * preferences.
 */
#include "game/ui/SettingsMenu.h"

#include "framework/audio/AudioControllerBase.h"
#include "framework/audio/Common.h"
#include "framework/core/NextFrameCall.h"
#include "game/ui/FpsDisplay.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/io/KeyValueStore.h"

namespace game {

using Korvi::Audio::AudioControllerBase;

float SettingsMenu::MasterVolume() {
    return AudioControllerBase::GetVolume();
}

void SettingsMenu::SetMasterVolume(float volume) {
    AudioControllerBase::SetVolume(volume, true);
    Korvi::NextFrameCall::SavePrefs();  // the master volume's own write does not ask for it
}

float SettingsMenu::MusicVolume() {
    return Korvi::Audio::Common::GetGroupVolume(Korvi::StreamGroup::MUSIC);
}

void SettingsMenu::SetMusicVolume(float volume) {
    AudioControllerBase::SetMusicVolume(volume, true);
}

float SettingsMenu::EffectsVolume() {
    return Korvi::Audio::Common::GetGroupVolume(Korvi::StreamGroup::FX);
}

void SettingsMenu::SetEffectsVolume(float volume) {
    AudioControllerBase::SetSoundsVolume(volume, true);
}

float SettingsMenu::Sensitivity() {
    // Until a value has been stored, the default from GuiManager is returned; sharing its key and
    // default keeps the panel and the HUD in agreement.
    return engine::Settings::Store().GetFloat(GuiManager::kSensitivityKey, GuiManager::kDefaultSensitivity);
}

void SettingsMenu::SetSensitivity(float value) {
    engine::Settings::Store().SetFloat(GuiManager::kSensitivityKey, value);
    // SetFloat only changes the store's value, so the save is requested separately.
    Korvi::NextFrameCall::SavePrefs();
}

bool SettingsMenu::FrameTimeShown() {
    return FpsDisplay::Shown();
}

void SettingsMenu::SetFrameTimeShown(bool shown) {
    FpsDisplay::SetShown(shown);
    Korvi::NextFrameCall::SavePrefs();
}

}  // namespace game
