#pragma once
// Speaker: plays one talker's voice through a sound source of its object. Frames reach it from
// the VoiceChannel (those the room server stamped with its actor), wait in a jitter buffer, are
// decoded (a lost frame is rebuilt from the next one's correction data, or concealed) and written
// into a looping clip that the source plays, a little ahead of the play position; what has been
// played is cleared behind it, so a stall never replays old speech. The source's volume, mute
// and 3D settings are the object's to set. Disabling the speaker stops the voice and forgets
// what was buffered. Main thread only.
//
// The actor is the owner of the object's NetworkView unless `actor` is set (> 0).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/voice/JitterBuffer.h"
#include "platform/voice/OpusCodec.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace voice {

class Speaker : public engine::Component {
public:
    Speaker();
    ~Speaker() override;

    // Where the voice plays; the object's first AudioSource when left null at Start.
    engine::Ref<engine::AudioSource> source;
    // The talker; 0: the owner of the object's NetworkView.
    std::int32_t actor = 0;
    JitterConfig jitter;

    // The actor whose frames this speaker takes now (0 when none).
    std::int32_t Actor() const { return attachedActor_; }

    enum class Taken : std::uint8_t { Yes, Dropped, Malformed };
    // One wire frame from the talker (called by the channel).
    Taken Receive(std::span<const std::uint8_t> frame);

    // RMS level (0..1) of what was written for playback over the last kLevelWindowSeconds.
    float Level() const;
    // Decoded samples written so far, speech and silence, and the first of them that held
    // speech (for tests and tools that look at the output).
    std::int64_t SamplesWritten() const { return writeAbs_; }
    // The playback clip (a ring of kPlaybackRingSeconds) and the play position counted from the
    // start of playback (frames, not wrapped).
    const std::shared_ptr<engine::AudioClip>& Clip() const { return clip_; }
    std::int64_t PlayedSamples() const { return playAbs_; }
    const JitterStats& Stats() const { return buffer_.Stats(); }
    // Frames whose packet did not decode (a peer's fault).
    std::uint64_t DecodeFailures() const { return decodeFailures_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Attach();
    bool EnsurePlaying();
    void Advance();
    void WriteSlot();
    std::int32_t WantedActor() const;

    JitterBuffer buffer_;
    Decoder decoder_;
    std::shared_ptr<engine::AudioClip> clip_;
    std::vector<float> pcm_;
    std::int64_t playAbs_ = 0;
    std::int64_t writeAbs_ = 0;
    int lastPlayFrame_ = 0;
    bool started_ = false;
    bool running_ = false;
    std::int32_t attachedActor_ = 0;
    std::uint64_t decodeFailures_ = 0;
    // The talk spurt playing now, for the line that says who talked, how long and how loud.
    bool talking_ = false;
    std::int64_t spurtSamples_ = 0;
    double spurtEnergy_ = 0.0;
    // Sum of squares of the last slots written, for Level().
    static constexpr std::size_t kLevelSlots =
        static_cast<std::size_t>(tunables::kLevelWindowSeconds * 1000.f) / tunables::kFrameMs;
    std::array<double, kLevelSlots> slotEnergy_{};
    std::size_t slotCursor_ = 0;
};

}  // namespace voice
