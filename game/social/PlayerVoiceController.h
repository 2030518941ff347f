#pragma once
// PlayerVoiceController: a player's networked voice object ("[CHAT_AUDIO]"), made by its owner
// at the first spawn and kept over respawns. It carries the voice service's recorder (the
// transmit switch) and speaker (the owner's voice played here through `audioSource`) and stays
// with its owner's character: the owner's copy follows whatever character the match manager
// plays now (respawns, leaving a vehicle), the others follow the owner's stream.
//
// Every voice object on a peer hears the talk button (VoiceButton), but only the one this peer
// owns ever transmits. For 1 s after it is enabled a forced stop is pending (cancelled when the
// object goes first).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine
namespace net {
class NetworkView;
}
namespace voice {
class Recorder;
class Speaker;
}  // namespace voice

namespace game {

class PlayerVoiceController : public engine::Component {
public:
    // Seconds (real time) after enabling at which transmission is stopped once.
    static constexpr double kForcedStopSeconds = 1.0;

    // The voice object this peer owns (the last one made, should there be several), or null.
    // Not owned.
    static PlayerVoiceController* Instance();
    // Raised when any voice object is destroyed (it is no longer listed by then).
    static engine::Event<>& OnDestroyed();
    // Every voice object of the world, in the order they were made; none being destroyed.
    static std::vector<PlayerVoiceController*> All();

    // ----- parts, found on the object at Awake when not set -----
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<voice::Recorder> _voiceRecorder;
    engine::Ref<voice::Speaker> _speaker;
    engine::Ref<net::NetworkView> _view;
    // The character to follow when the match manager has none (set by it at each spawn).
    engine::Ref<engine::Transform> playerTransform;

    // Transmit on / off (on only where this peer owns the object).
    void StartVoice();
    void StopVoice();
    // Playback volume 0 (muted) or the voice group's.
    void Mute(bool isMute);
    bool IsMuted() const { return muted_; }
    // Switches the speaker (false: this voice is not played here at all).
    void EnableDisableVoice(bool isEnable);
    void SetPlayerTransform(engine::Transform* transform);
    // The owner's actor number (0 without a view).
    std::int32_t ID() const;
    // Whether this peer owns the object (one without a network view counts as its own).
    bool IsLocal() const;
    bool IsTransmitting() const;
    // Why talking failed last, in words for the player (empty when it works or was not tried).
    std::string VoiceFailure() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The voice group's volume and mute (audio controller), with this player's own mute on top.
    void ApplyVoiceGroup();
    void OnVoiceGroupVolume(float volume);
    void OnVoiceGroupMuted(bool muted);
    engine::Routine ForcedStop();
    engine::Transform* Followed() const;

    engine::RoutineHandle forcedStop_;
    bool muted_ = false;
};

}  // namespace game
