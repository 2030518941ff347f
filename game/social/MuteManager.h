#pragma once
// MuteManager: who this peer hears (one per map scene). Muted = mute-everybody is on, or the
// actor is in this peer's set of muted actor numbers. The set is kept by actor number, so a mute
// outlives the list refresh that every (re)spawn and join triggers (UpdatePlayers), and applies
// to the actor's voice object whenever it exists. The state is per peer and ends with the scene.
//
// The player list's mute toggles call MuteManager::SetActorMuted(actor, muted) (or IsMute on the
// Instance) and read MuteManager::IsActorMuted(actor) for their initial state; both do nothing
// (read false) when the scene has no MuteManager. The settings' voice switch calls MuteAll.

#include <cstdint>
#include <set>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace game {

class PlayerVoiceController;

class MuteManager : public engine::Component {
public:
    // The current world's mute list, or null. Not owned.
    static MuteManager* Instance();

    // Mutes (true) or unmutes one actor's voice on this peer; nothing without a MuteManager.
    static void SetActorMuted(std::int32_t actor, bool muted);
    // Whether this peer mutes that actor (mute-everybody counts); false without a MuteManager.
    static bool IsActorMuted(std::int32_t actor);

    // ----- state -----
    std::vector<engine::Ref<PlayerVoiceController>> _playersVoice;
    bool _isNotAllMute = false;  // mute-everybody is on (the name says the opposite)

    // Lists every voice object in the scene once (not those being destroyed) and gives each its
    // volume from the rules above.
    void UpdatePlayers();
    // Mute-everybody on or off; applies now and to every voice object that comes later.
    void MuteAll(bool isMute);
    // One actor muted or not; remembered even while the actor has no voice object.
    void IsMute(int id, bool isMute);
    // Whether `actor`'s voice plays silent here.
    bool MutedFor(std::int32_t actor) const;
    const std::set<std::int32_t>& MutedActors() const { return _mutedActors; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Apply(PlayerVoiceController& voice) const;

    std::set<std::int32_t> _mutedActors;
};

}  // namespace game
