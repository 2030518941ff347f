/*
 * Decides whose voice this peer hears. Awake and OnDestroy keep a world-local handle that the
 * static calls go through. A mute change updates the set or the flag, then UpdatePlayers pushes
 * the result to the listed voice objects. While enabled, the manager also rebuilds its list when a
 * voice object is destroyed.
 */
#include "game/social/MuteManager.h"

#include "game/social/PlayerVoiceController.h"
#include "platform/engine/system/WorldLocal.h"

namespace game {
namespace {

engine::WorldLocal<engine::Ref<MuteManager>> g_instance;

}  // namespace

MuteManager* MuteManager::Instance() {
    return g_instance.Get().Get();
}

void MuteManager::SetActorMuted(std::int32_t actor, bool muted) {
    if (MuteManager* manager = Instance()) manager->IsMute(actor, muted);
}

bool MuteManager::IsActorMuted(std::int32_t actor) {
    const MuteManager* manager = Instance();
    return manager && manager->MutedFor(actor);
}

void MuteManager::Awake() {
    g_instance.Get() = this;
}

void MuteManager::OnDestroy() {
    // A newer manager may have registered itself already; the check keeps this one from clearing
    // that entry.
    if (g_instance.Get().Get() == this) g_instance.Get() = nullptr;
}

void MuteManager::OnEnable() {
    PlayerVoiceController::OnDestroyed().AddUnique(
        engine::Delegate<>::Bind<&MuteManager::UpdatePlayers>(this));
}

void MuteManager::OnDisable() {
    PlayerVoiceController::OnDestroyed().Remove(engine::Delegate<>::Bind<&MuteManager::UpdatePlayers>(this));
}

bool MuteManager::MutedFor(std::int32_t actor) const {
    // With set {3} and the flag off, 3 is silent and 5 is heard. With the flag on both are silent,
    // and erasing 3 changes nothing audible until it goes off.
    return _isNotAllMute || _mutedActors.count(actor) > 0;
}

void MuteManager::Apply(PlayerVoiceController& voice) const {
    voice.Mute(MutedFor(voice.ID()));
}

void MuteManager::UpdatePlayers() {
    _playersVoice.clear();
    for (PlayerVoiceController* voice : PlayerVoiceController::All()) {
        _playersVoice.emplace_back(voice);
        Apply(*voice);
    }
}

// Both refresh the whole list: a voice object that came since the last refresh gets the new
// state too.
void MuteManager::MuteAll(bool isMute) {
    _isNotAllMute = isMute;
    UpdatePlayers();
}

void MuteManager::IsMute(int id, bool isMute) {
    if (isMute)
        _mutedActors.insert(id);
    else
        _mutedActors.erase(id);
    UpdatePlayers();
}

}  // namespace game
