#pragma once
// The recordings of one world (Microphone's state, owned by AudioSystem): each open capture
// writes into its clip as a ring buffer, once per frame. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioBackend;
class AudioClip;
class CaptureStream;

class CaptureRecorder {
public:
    CaptureRecorder();
    ~CaptureRecorder();
    CaptureRecorder(const CaptureRecorder&) = delete;
    CaptureRecorder& operator=(const CaptureRecorder&) = delete;

    // See Microphone for the meaning of these.
    std::shared_ptr<AudioClip> Start(AudioBackend& backend, std::string_view device, bool loop,
                                     int lengthSeconds, int frequency);
    void End(AudioBackend& backend, std::string_view device);
    bool IsRecording(AudioBackend& backend, std::string_view device) const;
    int Position(AudioBackend& backend, std::string_view device) const;

    // Moves what every capture delivered into its clip; ends non-looping recordings that filled.
    void Pump();
    // Closes every capture (before the backend they came from goes).
    void CloseAll();

private:
    struct Recording {
        std::string device;
        std::unique_ptr<CaptureStream> stream;
        std::shared_ptr<AudioClip> clip;
        bool loop = false;
        int position = 0;  // next frame to write
    };
    // The device a name means: itself, or the first device for an empty name; empty when none.
    static std::string Resolve(AudioBackend& backend, std::string_view device);
    // The same without listing devices for a name that is given.
    std::string Lookup(AudioBackend& backend, std::string_view device) const;
    const Recording* Find(const std::string& device) const;

    std::vector<Recording> recordings_;
    std::vector<float> scratch_;
    mutable std::string defaultDevice_;
};

}  // namespace engine
