/*
 * Records a microphone and plays the same clip through an audio source while it is being filled.
 * StartRecording picks the device and keeps its name in device_, which StopRecording, OnDestroy
 * and a later start use to end the right one. Update lengthens recordingDuration while a recording
 * runs, and StopRecording sets it back.
 */
#include "game/social/MicrophoneRecorder.h"

#include <algorithm>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/audio/Microphone.h"
#include "platform/engine/core/Time.h"

namespace game {

void MicrophoneRecorder::StartRecording() {
    _isStartRecording = true;
    std::string device = microphoneName;
    if (device.empty()) {
        const std::vector<std::string> devices = engine::Microphone::Devices();
        if (devices.empty()) {
            _isStartRecording = false;
            return;
        }
        device = devices.front();
    }
    // A test that runs already ends first, on the device it was started on.
    if (!device_.empty() && device_ != device) engine::Microphone::End(device_);
    // Whole seconds, cut down and kept within 1 and the maximum: a start 2.5 s into a running test
    // finds 1 + 2.5 = 3.5 and asks for 3, if the maximum allows it.
    const int seconds =
        std::clamp(static_cast<int>(recordingDuration), 1, engine::AudioTunables::kMaxRecordSeconds);
    clip =
        engine::Microphone::Start(device, false, seconds, engine::AudioSystem::Current().OutputSampleRate());
    if (!clip) {
        _isStartRecording = false;
        device_.clear();
        return;
    }
    // Set only after a successful start, so a name in device_ stands for a recording that has to
    // be ended.
    device_ = std::move(device);
    if (_voiceAudioSource) {
        _voiceAudioSource->SetClip(clip);
        _voiceAudioSource->Play();
    }
}

void MicrophoneRecorder::StopRecording() {
    // The source is emptied only if it still holds this recording; a clip that something else gave
    // it since then is left in place.
    if (_voiceAudioSource && clip && _voiceAudioSource->Clip() == clip) _voiceAudioSource->SetClip(nullptr);
    clip.reset();
    _isStartRecording = false;
    // Back to the starting value, so the next start after a stop asks for one second.
    recordingDuration = 1.f;
    // The device that was started, which need not be the default one.
    if (!device_.empty()) engine::Microphone::End(device_);
    // Cleared last, since End needs the name; a second stop then ends nothing.
    device_.clear();
}

void MicrophoneRecorder::Update() {
    if (_isStartRecording) recordingDuration += engine::Time::DeltaTime();
}

void MicrophoneRecorder::OnDestroy() {
    if (!device_.empty()) engine::Microphone::End(device_);
}

}  // namespace game
