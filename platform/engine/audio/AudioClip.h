#pragma once
// AudioClip: a sound's samples and what they mean (frames, channels, rate). Clips are shared
// (std::shared_ptr) between the sources that play them; the metadata never changes after
// creation, the samples only through SetData (the microphone writes its ring that way).
// Main thread only.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A silent clip of `lengthSamples` frames. Null with an error line when a value is out of
    // range: frames > 0, channels 1..AudioTunables::kMaxChannels, frequency (Hz) in
    // kMinFrequency..kMaxFrequency, frames x channels <= kMaxClipSamples.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // A clip that takes `samples` (interleaved, -1..1; the size must be a non-zero multiple of
    // `channels`). Non-finite samples become 0. Same limits and failures as above.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);
    // Decodes a WAV, OGG or FLAC file by resource path ("Sounds/shot"): the path as given, then
    // with each of AudioTunables::kClipExtensions, first under the world's resources folder,
    // then under the build's generated resources (the sound effects the build makes). The clip
    // is named after the file's stem. While a clip loaded from a file is alive, loading the same
    // file again in the same world returns it. Null when no file exists (no line: callers
    // decide), or with an error line for a refused path (Resources::IsSafePath) or a file that
    // does not decode or breaks the limits above.
    static std::shared_ptr<AudioClip> Load(std::string_view path);

    const std::string& Name() const { return name_; }
    // Length in frames (samples per channel).
    int Samples() const { return frames_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Length in seconds.
    float Length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }

    // All samples, interleaved; valid as long as the clip (SetData changes what it shows).
    std::span<const float> Data() const { return samples_; }

    // Copies out.size() samples (a multiple of Channels()) starting at frame `offsetSamples`
    // (0..Samples()-1), wrapping round to the start at the end of the clip. False with an error
    // line (nothing copied) otherwise.
    bool GetData(std::span<float> out, int offsetSamples) const;
    // Writes data.size() samples (a multiple of Channels()) from frame `offsetSamples`, wrapping
    // round at the end; non-finite samples become 0. Same failures as GetData.
    bool SetData(std::span<const float> data, int offsetSamples);

    // Only Create and Load can make a Key: call those.
    class Key {
        Key() = default;
        friend class AudioClip;
    };
    AudioClip(Key, std::string name, std::vector<float> samples, int channels, int frequency);

private:
    bool CheckRange(std::size_t count, int offsetSamples, const char* what) const;

    std::string name_;
    std::vector<float> samples_;
    int frames_ = 0;
    int channels_ = 1;
    int frequency_ = 0;
};

}  // namespace engine
