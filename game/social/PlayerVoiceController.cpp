/*
 * Runs a player's voice object: it switches the recorder, sets playback volume and follows the
 * character. Awake finds the parts and adds the object to a world-local list, which Instance, All
 * and the mute manager's refresh read. Enabling connects the talk button and starts the delayed
 * stop; Start connects the voice group and takes over a mute set earlier. OnDestroy leaves the
 * list first and then raises OnDestroyed, so listeners that call All no longer find it.
 */
#include "game/social/PlayerVoiceController.h"
#include "framework/audio/Common.h"

#include <algorithm>

#include "game/player/LocalPlayer.h"
#include "game/social/MuteManager.h"
#include "game/social/VoiceButton.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkView.h"
#include "platform/voice/Recorder.h"
#include "platform/voice/Speaker.h"

namespace game {
namespace {

// Kept per world and shared by its voice objects: the list in Awake order, and the event raised
// when one of them goes.
struct VoiceLocals {
    std::vector<engine::Ref<PlayerVoiceController>> all;
    engine::Event<> onDestroyed;
};
engine::WorldLocal<VoiceLocals> g_voices;

}  // namespace

PlayerVoiceController* PlayerVoiceController::Instance() {
    const auto& all = g_voices.Get().all;
    // Awake appends, so walking backwards meets the newest object first.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (*it && (*it)->IsLocal()) return it->Get();
    return nullptr;
}

engine::Event<>& PlayerVoiceController::OnDestroyed() {
    return g_voices.Get().onDestroyed;
}

std::vector<PlayerVoiceController*> PlayerVoiceController::All() {
    std::vector<PlayerVoiceController*> out;
    for (const auto& voice : g_voices.Get().all)
        if (voice) out.push_back(voice.Get());  // a handle reads null once destruction is asked
    return out;
}

void PlayerVoiceController::Awake() {
    engine::GameObject& object = gameObject();
    if (!audioSource) audioSource = object.GetComponent<engine::AudioSource>();
    if (!_voiceRecorder) _voiceRecorder = object.GetComponent<voice::Recorder>();
    if (!_speaker) _speaker = object.GetComponent<voice::Speaker>();
    if (!_view) _view = object.GetComponent<net::NetworkView>();
    auto& all = g_voices.Get().all;
    // Dead handles are dropped before adding, so the list does not grow with objects that are
    // gone.
    std::erase_if(all, [](const engine::Ref<PlayerVoiceController>& v) { return !v; });
    all.emplace_back(this);
}

void PlayerVoiceController::OnEnable() {
    VoiceButton::OnStartVoice().AddUnique(engine::Delegate<>::Bind<&PlayerVoiceController::StartVoice>(this));
    VoiceButton::OnStopVoice().AddUnique(engine::Delegate<>::Bind<&PlayerVoiceController::StopVoice>(this));
    // At most one forced stop is pending: one left from an earlier enable is cancelled before the
    // new one starts.
    if (forcedStop_) StopRoutine(forcedStop_);
    forcedStop_ = StartRoutine(ForcedStop());
}

engine::Routine PlayerVoiceController::ForcedStop() {
    // Talk begun 0.4 s after enabling is cut when the 1 s is over; a press after that is not
    // touched by this routine.
    co_yield engine::Wait::Realtime(kForcedStopSeconds);
    StopVoice();
}

void PlayerVoiceController::Start() {
    // Transmission starts switched off, whatever state the recorder came with.
    StopVoice();
    // Voice playback follows the voice group (dropped with this component).
    if (Korvi::Audio::AudioStreamContainer* group =
            Korvi::AudioController::GetGroup(Korvi::StreamGroup::VOICE)) {
        group->OnGroupVolumeChanged +=
            engine::Delegate<float>::Bind<&PlayerVoiceController::OnVoiceGroupVolume>(this);
        group->OnGroupMuted += engine::Delegate<bool>::Bind<&PlayerVoiceController::OnVoiceGroupMuted>(this);
    }
    // The group events report later changes only, so the current volume and mute are read once
    // here.
    ApplyVoiceGroup();
    // A voice that comes after a mute was set is born muted.
    if (const MuteManager* mutes = MuteManager::Instance()) Mute(mutes->MutedFor(ID()));
}

engine::Transform* PlayerVoiceController::Followed() const {
    if (IsLocal()) {
        // Whatever the match manager plays now: the respawned character, the one out of a car.
        if (const LocalPlayerSource* match = LocalPlayerPort::Current())
            if (engine::GameObject* character = match->LocalCharacter()) return &character->transform();
    }
    // Reached for other players' objects, and for our own while the match has no character. It may
    // be null, in which case LateUpdate leaves the position alone.
    return playerTransform.Get();
}

void PlayerVoiceController::LateUpdate() {
    // Copies the position only; rotation and parent stay as they are.
    if (engine::Transform* target = Followed()) transform().SetPosition(target->Position());
}

void PlayerVoiceController::OnDisable() {
    VoiceButton::OnStartVoice().Remove(engine::Delegate<>::Bind<&PlayerVoiceController::StartVoice>(this));
    VoiceButton::OnStopVoice().Remove(engine::Delegate<>::Bind<&PlayerVoiceController::StopVoice>(this));
    if (forcedStop_) StopRoutine(forcedStop_);
    forcedStop_ = {};
    // The stop button no longer reaches this object after the Remove above, so a transmission
    // still running has to be ended here.
    StopVoice();
}

void PlayerVoiceController::OnDestroy() {
    if (forcedStop_) StopRoutine(forcedStop_);
    // The handle is emptied after each cancel, so a second pass through OnDisable or OnDestroy
    // does not stop the same routine twice.
    forcedStop_ = {};
    StopVoice();
    auto& all = g_voices.Get().all;
    std::erase_if(all, [this](const engine::Ref<PlayerVoiceController>& v) { return !v || v.Get() == this; });
    // Comes after the erase: MuteManager answers by rebuilding its list from All.
    OnDestroyed().Invoke();
}

void PlayerVoiceController::StartVoice() {
    // The talk button reaches every voice object; only our own may speak.
    if (!IsLocal() || !_voiceRecorder) return;
    _voiceRecorder->SetTransmit(true);
}

void PlayerVoiceController::StopVoice() {
    // Has no ownership check, unlike StartVoice, because switching off is wanted on every copy.
    if (_voiceRecorder) _voiceRecorder->SetTransmit(false);
}

void PlayerVoiceController::Mute(bool isMute) {
    // The flag is stored, not just the volume, so a later change of the group volume cannot bring
    // a muted player back.
    muted_ = isMute;
    ApplyVoiceGroup();
}

void PlayerVoiceController::ApplyVoiceGroup() {
    engine::AudioSource* source = audioSource.Get();
    if (!source) return;
    const Korvi::Audio::AudioStreamContainer* group =
        Korvi::AudioController::GetGroup(Korvi::StreamGroup::VOICE);
    // With a group multiplier of 0.5 the volume is 0.5, or 0 when this player is muted. Without a
    // group it is 1 or 0.
    source->SetVolume(muted_ ? 0.f : (group ? group->VolumeMultiplierForStreams() : 1.f));
    // The group's mute goes to the source's own mute switch, apart from the volume, so lifting it
    // leaves the player's own mute in force.
    source->SetMute(group && group->IsMuted());
}

void PlayerVoiceController::OnVoiceGroupVolume(float /*volume*/) {
    // The argument is ignored: ApplyVoiceGroup reads volume and mute from the group again, so both
    // events lead to the same result.
    ApplyVoiceGroup();
}

void PlayerVoiceController::OnVoiceGroupMuted(bool /*muted*/) {
    ApplyVoiceGroup();
}

void PlayerVoiceController::EnableDisableVoice(bool isEnable) {
    // Independent of Mute: this switches the speaker component and leaves muted_ and the source's
    // volume unchanged.
    if (_speaker) _speaker->SetEnabled(isEnable);
}

void PlayerVoiceController::SetPlayerTransform(engine::Transform* target) {
    playerTransform = target;
}

std::int32_t PlayerVoiceController::ID() const {
    return _view ? _view->Owner() : 0;
}

bool PlayerVoiceController::IsLocal() const {
    // Without a view the object is nobody else's (the recorder sees it the same way).
    return !_view || _view->IsMine();
}

bool PlayerVoiceController::IsTransmitting() const {
    // Asks the recorder for its state instead of remembering the last StartVoice or StopVoice.
    return _voiceRecorder && _voiceRecorder->IsTransmitting();
}

}  // namespace game

namespace game {

std::string PlayerVoiceController::VoiceFailure() const {
    return _voiceRecorder ? _voiceRecorder->Failure() : std::string();
}

}  // namespace game
