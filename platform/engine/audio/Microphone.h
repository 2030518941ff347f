#pragma once
// Microphone: capture into a clip used as a ring buffer. A recording writes what the device
// delivered once per frame (at the start of the frame), so GetPosition moves in steps of a
// frame. On the silent backend the device is AudioTunables::kSilentMicrophoneName and the
// samples are its test signal, delivered by the virtual clock. An empty device name means the
// default (first) device. Static functions of the current world; main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

class Microphone {
public:
    // Names of the capture devices, the default first.
    static std::vector<std::string> Devices();

    // Starts recording `device` into a new mono clip of `lengthSeconds` x `frequency` frames.
    // Looping, the recording goes on and overwrites the oldest samples; otherwise it ends when
    // the clip is full. A device that records already starts over into a new clip. Null with
    // an error line for an unknown device, a device that does not open, a length outside
    // 1..AudioTunables::kMaxRecordSeconds or a rate outside kMinCaptureFrequency..
    // kMaxCaptureFrequency Hz. The clip may be played while it records.
    static std::shared_ptr<AudioClip> Start(std::string_view device, bool loop, int lengthSeconds,
                                            int frequency);
    // Stops recording `device` (nothing when it does not record). The clip keeps its samples.
    static void End(std::string_view device);
    static bool IsRecording(std::string_view device);
    // The frame the next captured sample goes to (0 when not recording).
    static int GetPosition(std::string_view device);
};

}  // namespace engine
