#pragma once
// Small value types shared by the sound module's public classes.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// How a spatial source fades with distance between its minimum and maximum distance.
enum class AudioRolloffMode : std::uint8_t {
    Logarithmic,  // minDistance / distance: natural fall-off, never silent (stops at maxDistance)
    Linear,       // straight from full volume at minDistance to silence at maxDistance
};

// Which output a world's sound goes to (AudioSystem::Use).
enum class AudioBackendKind : std::uint8_t {
    Auto,            // the default OpenAL device when one opens, the silent backend otherwise
    Silent,          // no output; a virtual clock driven by the world's unscaled time
    OpenAl,          // the default OpenAL device (falls back to Silent when it does not open)
    OpenAlLoopback,  // OpenAL mixing into memory, one frame's time per Tick (tests, capture)
};

const char* AudioBackendKindName(AudioBackendKind kind);

// A mixer group as sources name it: an opaque routing tag that the engine stores and returns
// and never mixes by. Shared between the sources routed through it.
class AudioMixerGroup {
public:
    explicit AudioMixerGroup(std::string name) : name_(std::move(name)) {}
    static std::shared_ptr<AudioMixerGroup> Create(std::string name) {
        return std::make_shared<AudioMixerGroup>(std::move(name));
    }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

}  // namespace engine
