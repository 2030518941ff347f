/*
 * Turns the group enumeration into the integer index the audio controller expects and answers
 * questions about a group through its container. Every query looks the container up afresh and
 * handles a null result, so no pointer is kept between calls. The play helpers build a request,
 * set its options and start it at once, handing back the resulting handle.
 */
#include "framework/audio/Common.h"

#include "framework/audio/AudioControllerBase.h"
#include "framework/ui/CanvasConstructor.h"

namespace Korvi {

namespace Audio {

bool Common::IsMusicLikeGroup(StreamGroup group) {
    AudioStreamContainer* c = AudioHandlerExtensions::Container(group);
    return c && c->IsMusicLike();
}

bool Common::IsGroupSettingsMuted(StreamGroup group) {
    // A group whose container is missing counts as not music-like, so it reads the mute of FX.
    // VOICE, when not music-like, also reports the mute of FX and not its own.
    AudioStreamContainer* c =
        AudioHandlerExtensions::Container(IsMusicLikeGroup(group) ? StreamGroup::MUSIC : StreamGroup::FX);
    return c && c->IsMuted();
}

float Common::GetGroupVolume(StreamGroup group) {
    AudioStreamContainer* c = AudioHandlerExtensions::Container(group);
    // A missing group reads as silent, not as full volume.
    return c ? c->Volume() : 0.f;
}

bool Common::IsSoloGroup(StreamGroup group) {
    AudioStreamContainer* c = AudioHandlerExtensions::Container(group);
    return c && c->Solo();
}

void Common::AddMuteMusicToHiddenMenu(engine::RectTransform& parent) {
    AudioStreamContainer* music = AudioControllerBase::GetGroup(MUSIC);
    CanvasConstructor::AddToggle(parent, "Enable Music", music && !music->IsMuted(),
                                 [](CanvasConstructor::ChangeToggle&, bool enabled) {
                                     // The group is looked up again on each switch, because the
                                     // toggle can outlive the pointer fetched when the page was
                                     // built.
                                     if (AudioStreamContainer* m = AudioControllerBase::GetGroup(MUSIC))
                                         m->Mute(!enabled, false);
                                 });
}

}  // namespace Audio

Audio::AudioHandler& AudioHandlerExtensions::Group(Audio::AudioHandler& handler, StreamGroup group) {
    return handler.Group(static_cast<int>(group));
}

Audio::AudioStreamContainer* AudioHandlerExtensions::Container(StreamGroup group) {
    return Audio::AudioControllerBase::GetGroup(static_cast<int>(group));
}

Audio::PlayingSound AudioController::PlaySound(std::string_view snd_name, StreamGroup group,
                                               float volume_override, bool loop) {
    return Audio::AudioControllerBase::Play(snd_name)
        .Group(static_cast<int>(group))
        .Volume(volume_override)
        .Loop(loop)
        .Start();
}

Audio::PlayingSound AudioController::PlayClipOn(engine::AudioSource& source,
                                                std::shared_ptr<engine::AudioClip> clip, StreamGroup group,
                                                float volume) {
    // The single clip travels as a one-element list, and passing the source to Start is what
    // places the sound there.
    return Audio::AudioControllerBase::Play(Audio::ClipList{std::move(clip)})
        .Group(static_cast<int>(group))
        .Volume(volume)
        .Start(source);
}

}  // namespace Korvi
