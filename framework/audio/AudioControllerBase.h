#pragma once
// AudioControllerBase: the one audio controller of a world. It owns the audio groups (one per entry
// of the project settings' audio_groups), the master volume (the listener's global volume,
// persisted as "KorviMainVolume"), the play gate during scene changes, and it tells the ads
// state to mute ad sounds while the master volume is off. Created on first use; per world
// (WorldLocal), main thread only.
//
// Sound names are looked up through a replaceable lookup (by default the clip "Sounds/<name>" of
// the resources, kept once loaded); the localization module installs its own per-language one.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/audio/AudioHandler.h"
#include "framework/audio/AudioStreamContainer.h"
#include "framework/audio/PlayingSound.h"
#include "framework/core/AgentObject.h"

namespace Korvi::Audio {

class AudioControllerBase {
public:
    static constexpr std::string_view main_volume_settings_pref = "KorviMainVolume";
    static constexpr std::string_view PAUSE = "||";

    using SoundLookup = std::function<std::shared_ptr<engine::AudioClip>(std::string_view)>;

    // Steps the groups' streams once a frame (a component on the service host).
    class Agent final : public AgentObject<Agent> {
    public:
        void Update() override;
        static Agent* Ensure();
    };

    static AudioHandler Play(const ClipList& clip);
    static AudioHandler Play(const std::vector<std::string>& sound);
    static AudioHandler Play(std::string_view sound) {
        return Play(std::vector<std::string>{std::string(sound)});
    }
    static AudioHandler PlayRandom(const std::vector<std::string>& sound);
    static AudioHandler PlayRandom(const ClipList& clip);
    static PlayingSound PlayMusic(std::string_view name, float volume, bool loop);
    static PlayingSound PlayMusic(std::shared_ptr<engine::AudioClip> clip, float volume, bool loop);
    static PlayingSound PlayVoice(std::string_view snd_name, float volume_override, bool loop);
    static std::shared_ptr<engine::AudioClip> GetSound(std::string_view snd_name);
    // Replaces the name lookup (null: the default).
    static void SetSoundLookup(SoundLookup lookup);

    static void SetVolume(float volume, bool save_prefs);
    static float GetVolume();
    static void Mute(bool main_mute, bool save_prefs);
    static bool IsMuted();
    static void Pause(bool param);
    static bool IsPaused();
    static void SetSoundsVolume(float volume, bool save_prefs);
    static void SetMusicVolume(float volume, bool save_prefs);
    static void MuteAllStreams(bool mute, bool save_prefs);
    static void EnableSounds(bool enable, bool save_prefs) { MuteAllStreams(!enable, save_prefs); }
    static bool IsEnabledSounds();
    static int StopSound(std::string_view snd_name) { return StopSound(snd_name, 0.f); }
    static int StopSound(std::string_view snd_name, float fade_duration);
    static bool IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence = false);
    static void Release(bool leave_music);
    static void ReleaseOnChangeScene(bool enabled);

    // Null (with an error line) for an index that is not a group.
    static AudioStreamContainer* GetGroup(int index);
    static std::vector<AudioStreamContainer*> GetGroups();
    static std::vector<AudioStreamContainer*> GetGroups(bool music_like);
    static int GroupCount();
    static bool IsValidPlay();

    // Creates the controller now when it does not exist yet (first use does it anyway).
    static void Init();
    // Every frame's step of the groups (the agent calls it).
    static void Tick(float scaledDelta, float unscaledDelta);

    // For the scene-change gate.
    static void OnScreenObscured();
    static void OnLoadProgress(float percent);
};

}  // namespace Korvi::Audio
