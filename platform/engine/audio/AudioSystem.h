#pragma once
// AudioSystem: the sound of one world. It owns the backend (chosen at first use: the OpenAL
// device when one opens, the silent backend otherwise, unless Use chose first), the listener's
// global volume and pause, the sources that hold voices, and the recordings. Per world through
// WorldLocal; main thread only.
//
// In a world's frame it runs twice: at the start of the frame it advances the backend by the
// frame's unscaled time and reports clips that reached their end; at the Render stage (before
// the renderer) it hands every playing voice its mix from the listener's and sources' final
// positions. Under a bare WorldLocalStorage (no World) call BeginFrame and UpdateMix by hand.

#include <memory>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/AudioMix.h"
#include "platform/engine/audio/AudioTypes.h"
#include "platform/engine/audio/CaptureRecorder.h"

namespace engine {

class AudioListener;
class AudioSource;
class OpenAlBackend;
class SilentAudioBackend;
class World;

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current world's system, created on first use (aborts outside a world).
    static AudioSystem& Current();

    // Chooses the current world's backend: before first use, what the system starts with (the
    // client asks for Silent when headless); afterwards a different kind replaces the backend,
    // which stops every sound (no end reports) and every recording, while the kind in use
    // changes nothing (Auto always tries the device again). OpenAl and OpenAlLoopback fall back
    // to Silent when they cannot open (with a line saying so). Returns the kind now in use.
    static AudioBackendKind Use(AudioBackendKind kind);

    AudioBackendKind Kind() const { return backend_->Kind(); }
    AudioBackend& Backend() { return *backend_; }
    // The backend as its concrete type, or null when another one is in use.
    SilentAudioBackend* Silent();
    OpenAlBackend* OpenAl();
    // Hz of the output mix.
    int OutputSampleRate() const { return backend_->OutputSampleRate(); }

    // Start of a frame: advances the backend by `unscaledSeconds`, moves captured samples into
    // their clips, frees finished one-shots and reports clips that reached their end (each
    // source's clipEnded event).
    void BeginFrame(double unscaledSeconds);
    // Gives every playing voice its mix for the listener's current pose.
    void UpdateMix();

    // The world's global volume (0..1, applied to every source) and pause (holds every source
    // that does not ignore it, where it is; new sounds start held).
    float ListenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float volume);
    bool ListenerPaused() const { return listenerPaused_; }
    void SetListenerPaused(bool paused);
    // The pose of the listener that is heard: the first enabled AudioListener, in the order
    // they were enabled; the origin facing +Z when there is none.
    ListenerPose CurrentListenerPose() const;

    // Sources that hold voices (playing, paused or held).
    std::size_t PlayingSourceCount() const { return tracked_.size(); }

    CaptureRecorder& Recorder() { return recorder_; }

private:
    friend class AudioSource;
    friend class AudioListener;

    static std::unique_ptr<AudioBackend> MakeBackend(AudioBackendKind kind);
    void Replace(AudioBackendKind kind);

    // For AudioSource (which untracks itself before it goes) and AudioListener.
    void Track(AudioSource* source);
    void Untrack(AudioSource* source);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

    std::unique_ptr<AudioBackend> backend_;
    CaptureRecorder recorder_;
    std::vector<AudioSource*> tracked_;
    std::vector<AudioListener*> listeners_;
    float listenerVolume_ = 1.f;
    bool listenerPaused_ = false;

    World* world_ = nullptr;
    int mixHook_ = 0;
    std::shared_ptr<int> alive_;  // lets the world's begin-frame call outlive this system
};

}  // namespace engine
