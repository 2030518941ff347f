#pragma once
// The receiving side's reorder and delay buffer for one talker. Frames arrive in any order, late,
// twice or not at all; the speaker takes one 20 ms slot at a time at its own playback pace, and
// the buffer answers with the frame due, the next frame to rebuild a lost one from, a request to
// conceal, or silence. A talk spurt starts playing once kJitterTargetFrames are in (or after as
// many slots, for a spurt shorter than that) and ends after kMaxConcealedFrames missing in a row
// with nothing left to play. Pure logic, no clock of its own: the slots are the clock.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/voice/VoiceTunables.h"

namespace voice {

struct JitterConfig {
    int targetFrames = tunables::kJitterTargetFrames;
    int maxFrames = tunables::kJitterMaxFrames;
    int maxConcealedFrames = tunables::kMaxConcealedFrames;
};

struct JitterStats {
    std::uint64_t received = 0;    // frames taken in
    std::uint64_t late = 0;        // arrived after their slot had played (dropped)
    std::uint64_t duplicates = 0;  // a second copy of a frame held (dropped)
    std::uint64_t overflow = 0;    // dropped to keep the delay bounded
    std::uint64_t played = 0;      // slots given a frame of their own
    std::uint64_t recovered = 0;   // slots rebuilt from the next frame's correction data
    std::uint64_t concealed = 0;   // slots guessed
    std::uint64_t spurts = 0;      // talk spurts started
};

class JitterBuffer {
public:
    explicit JitterBuffer(JitterConfig config = {});

    enum class SlotKind : std::uint8_t {
        Silence,   // nothing to play
        Frame,     // decode `payload`
        FromNext,  // the slot's frame is lost; `payload` is the next one: rebuild from it
        Conceal,   // the slot's frame is lost and nothing follows yet: guess
    };
    struct Slot {
        SlotKind kind = SlotKind::Silence;
        std::vector<std::uint8_t> payload;
        bool spurtStart = false;  // the first slot of a new talk spurt (reset the decoder)
    };

    // Takes one received frame; false when it was dropped (late, a copy, an old spurt).
    bool Push(std::uint8_t spurt, std::uint16_t sequence, std::span<const std::uint8_t> payload);
    // The next 20 ms slot.
    Slot Pop();
    // Forgets everything (the speaker was switched off).
    void Clear();

    bool Playing() const { return playing_; }
    // Frames held.
    int Depth() const { return static_cast<int>(frames_.size()); }
    const JitterStats& Stats() const { return stats_; }

private:
    // Frames keyed by their distance from the spurt's first sequence, so that wrapping numbers
    // keep their order.
    using Key = std::int64_t;
    Key KeyOf(std::uint16_t sequence) const;
    void StartSpurt(std::uint8_t spurt, std::uint16_t sequence);

    JitterConfig config_;
    JitterStats stats_;
    std::map<Key, std::vector<std::uint8_t>> frames_;
    bool haveSpurt_ = false;
    std::uint8_t spurt_ = 0;
    std::uint16_t base_ = 0;  // sequence with key 0
    Key newest_ = 0;          // key of the newest frame taken in this spurt
    Key next_ = 0;            // key of the slot to play next
    bool playing_ = false;
    bool playedAny_ = false;  // a slot of this spurt has played: older frames are late
    bool spurtStartPending_ = false;
    int waited_ = 0;   // slots popped while buffering the spurt
    int missing_ = 0;  // missing frames in a row
};

}  // namespace voice
