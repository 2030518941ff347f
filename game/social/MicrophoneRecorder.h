#pragma once
// MicrophoneRecorder: the microphone test. StartRecording records `microphoneName` (empty: the
// first microphone) into a clip that `_voiceAudioSource` plays back at once, so the player hears
// themselves; StopRecording ends that recording. While recording, `recordingDuration` grows by
// each frame's time (the length of the next recording).

#include <memory>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class MicrophoneRecorder : public engine::Component {
public:
    engine::Ref<engine::AudioSource> _voiceAudioSource;
    std::string microphoneName;
    float recordingDuration = 1.f;
    bool _isStartRecording = false;
    std::shared_ptr<engine::AudioClip> clip;

    void StartRecording();
    void StopRecording();
    // The device the running recording was started on (empty when none).
    const std::string& RecordingDevice() const { return device_; }

    void Update() override;
    void OnDestroy() override;

private:
    std::string device_;
};

}  // namespace game
