/*
 * Applies four settings toggles to audio groups, text chat and voice chat, and hides the small
 * banner while the component is enabled. The toggles are "off" switches: on means silent or
 * disabled. Start saves the group volumes before applying any toggle, the setters go back to those
 * saved values when a toggle is turned off, and OnDestroy writes them all back.
 */
#include "game/ui/GameSettings.h"

#include "framework/ads/AdsManager.h"
#include "framework/audio/AudioControllerBase.h"
#include "game/social/MuteManager.h"
#include "game/ui/GuiManager.h"
#include "platform/engine/ui/Toggle.h"

namespace game {

using Korvi::Audio::AudioControllerBase;

// An unassigned toggle counts as off, which leaves its feature running.
bool GameSettings::IsOn(const engine::Ref<engine::Toggle>& toggle) {
    const engine::Toggle* t = toggle.Get();
    return t && t->IsOn();
}

// Volumes are stored by position in GetGroups(), so the lookups rely on that order staying the
// same until Restore.
void GameSettings::Capture() {
    captured_.clear();
    for (Korvi::Audio::AudioStreamContainer* group : AudioControllerBase::GetGroups())
        captured_.push_back(group->Volume());
}

// A group without a saved volume, such as one added after Capture, gets full volume 1.
float GameSettings::Captured(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < captured_.size()
               ? captured_[static_cast<std::size_t>(index)]
               : 1.f;
}

void GameSettings::Restore() {
    const auto groups = AudioControllerBase::GetGroups();
    for (std::size_t i = 0; i < groups.size() && i < captured_.size(); ++i)
        groups[i]->SetVolume(captured_[i], false);
}

void GameSettings::Start() {
    // Must come before the setters below: they may write 0, and that would then be saved as the
    // volume to return to.
    Capture();
    started_ = true;
    if (engine::Toggle* t = _chatToggle.Get())
        t->onValueChanged.Add(engine::Delegate<bool>::Bind<&GameSettings::SetChatState>(this));
    if (engine::Toggle* t = _voiceChatToggle.Get())
        t->onValueChanged.Add(engine::Delegate<bool>::Bind<&GameSettings::SetVoiceChatState>(this));
    if (engine::Toggle* t = _musicToggle.Get())
        t->onValueChanged.Add(engine::Delegate<bool>::Bind<&GameSettings::SetMusicState>(this));
    if (engine::Toggle* t = _soundToggle.Get())
        t->onValueChanged.Add(engine::Delegate<bool>::Bind<&GameSettings::SetSoundsState>(this));
    // Listeners hear only changes, so the toggles' current states are applied once by hand.
    SetMusicState(IsOn(_musicToggle));
    SetSoundsState(IsOn(_soundToggle));
    SetChatState(IsOn(_chatToggle));
    // The switch as it stands, not "unmuted": a scene may start with it on.
    SetVoiceChatState(IsOn(_voiceChatToggle));
}

void GameSettings::OnEnable() {
    Korvi::AdsManager::HideSmallBanner();
    bannerHidden_ = true;
}

void GameSettings::OnDisable() {
    // Shows the banner only to make up for a hide done by this component's own OnEnable.
    if (!bannerHidden_) return;
    bannerHidden_ = false;
    Korvi::AdsManager::ShowSmallBanner();
}

void GameSettings::OnDestroy() {
    // Neither switch is remembered past the scene.
    if (started_) Restore();
}

// Example: a music group saved at 0.8 goes to 0 with the toggle on and back to 0.8 with it off.
// Other groups are left to SetSoundsState, so the two setters do not touch each other's groups.
void GameSettings::SetMusicState(bool on) {
    const auto all = AudioControllerBase::GetGroups();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->IsMusicLike()) all[i]->SetVolume(on ? 0.f : Captured(static_cast<int>(i)), false);
}

void GameSettings::SetSoundsState(bool on) {
    const auto all = AudioControllerBase::GetGroups();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!all[i]->IsMusicLike()) all[i]->SetVolume(on ? 0.f : Captured(static_cast<int>(i)), false);
}

void GameSettings::SetChatState(bool on) {
    // The HUD may not be there (a scene without one): nothing to switch then.
    if (GuiManager* gui = GuiManager::Instance()) gui->EnableDisableChat(!on);
}

// Passed on without inversion, unlike the chat toggle, because MuteAll takes the muted state
// itself. Without a MuteManager nothing happens.
void GameSettings::SetVoiceChatState(bool on) {
    if (MuteManager* mute = MuteManager::Instance()) mute->MuteAll(on);
}

}  // namespace game
