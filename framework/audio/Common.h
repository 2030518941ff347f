#pragma once
// Conveniences over the audio groups for game code: the group enumeration, group flags and
// volumes by enumeration, the request's group by enumeration, and the game's one-line play call.

#include <string_view>

#include "framework/audio/AudioHandler.h"
#include "framework/audio/AudioStreamContainer.h"

namespace engine {
class RectTransform;
}

namespace Korvi {

// The audio groups the game uses (indices into the project settings' audio_groups).
enum class StreamGroup : int { FX = 0, VOICE = 1, MUSIC = 2 };

namespace Audio {

class Common {
public:
    static bool IsMusicLikeGroup(StreamGroup group);
    // The mute of group MUSIC for a music-like group, else of group FX.
    static bool IsGroupSettingsMuted(StreamGroup group);
    static float GetGroupVolume(StreamGroup group);
    static bool IsSoloGroup(StreamGroup group);
    // Adds to a hidden-menu page the toggle "Enable Music" (on while MUSIC is not muted); switching
    // it mutes or unmutes MUSIC without storing it.
    static void AddMuteMusicToHiddenMenu(engine::RectTransform& parent);
};

}  // namespace Audio

class AudioHandlerExtensions {
public:
    static Audio::AudioHandler& Group(Audio::AudioHandler& handler, StreamGroup group = StreamGroup::FX);
    static Audio::AudioHandler& SetGroup(Audio::AudioHandler& handler, StreamGroup group = StreamGroup::FX) {
        return Group(handler, group);
    }
    // Null (with an error line) when the group does not exist.
    static Audio::AudioStreamContainer* Container(StreamGroup group);
};

// The game's shortcut: the named sound in `group`, started at once.
class AudioController {
public:
    static Audio::PlayingSound PlaySound(std::string_view snd_name, StreamGroup group = StreamGroup::FX,
                                         float volume_override = 1.f, bool loop = false);
    // `clip` on the caller's own source (a sound at the caller's place), in `group`: the source's
    // 3D settings stay, the group's volume and mute apply.
    static Audio::PlayingSound PlayClipOn(engine::AudioSource& source,
                                          std::shared_ptr<engine::AudioClip> clip,
                                          StreamGroup group = StreamGroup::FX, float volume = 1.f);
    static Audio::AudioStreamContainer* GetGroup(StreamGroup group) {
        return AudioHandlerExtensions::Container(group);
    }
};

}  // namespace Korvi
