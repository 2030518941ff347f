#include "platform/voice/JitterBuffer.h"

#include <algorithm>

namespace voice {

JitterBuffer::JitterBuffer(JitterConfig config) : config_(config) {
    config_.targetFrames = std::max(1, config_.targetFrames);
    config_.maxFrames = std::max(config_.targetFrames + 1, config_.maxFrames);
    config_.maxConcealedFrames = std::max(0, config_.maxConcealedFrames);
}

JitterBuffer::Key JitterBuffer::KeyOf(std::uint16_t sequence) const {
    // The signed 16-bit distance from the newest frame: up to 32767 frames (11 minutes) either
    // way of it, which is far more than the buffer ever holds.
    const auto fromNewest = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(sequence - static_cast<std::uint16_t>(base_ + newest_)));
    return newest_ + fromNewest;
}

void JitterBuffer::StartSpurt(std::uint8_t spurt, std::uint16_t sequence) {
    frames_.clear();
    haveSpurt_ = true;
    spurt_ = spurt;
    base_ = sequence;
    newest_ = 0;
    next_ = 0;
    playing_ = false;
    playedAny_ = false;
    spurtStartPending_ = true;
    waited_ = 0;
    missing_ = 0;
    ++stats_.spurts;
}

bool JitterBuffer::Push(std::uint8_t spurt, std::uint16_t sequence, std::span<const std::uint8_t> payload) {
    if (!haveSpurt_ || spurt != spurt_) {
        // A later spurt replaces the one held; a frame of an earlier one is late.
        if (haveSpurt_ && static_cast<std::int8_t>(static_cast<std::uint8_t>(spurt - spurt_)) < 0) {
            ++stats_.late;
            return false;
        }
        StartSpurt(spurt, sequence);
    }
    const Key key = KeyOf(sequence);
    // Before the spurt's first slot plays, an earlier frame simply starts it sooner.
    if (playedAny_ && key < next_) {
        ++stats_.late;
        return false;
    }
    if (frames_.count(key)) {
        ++stats_.duplicates;
        return false;
    }
    frames_.emplace(key, std::vector<std::uint8_t>(payload.begin(), payload.end()));
    newest_ = std::max(newest_, key);
    ++stats_.received;
    // Bounded delay: when the talker is far ahead of the playback (a stall, a burst), skip to the
    // newest frames.
    const Key head = playedAny_ ? next_ : frames_.begin()->first;
    if (newest_ - head >= config_.maxFrames) {
        const Key keep = newest_ - config_.targetFrames + 1;
        for (auto it = frames_.begin(); it != frames_.end() && it->first < keep;) {
            it = frames_.erase(it);
            ++stats_.overflow;
        }
        next_ = keep;
    }
    return true;
}

JitterBuffer::Slot JitterBuffer::Pop() {
    Slot slot;
    if (!haveSpurt_) return slot;
    if (!playing_) {
        if (frames_.empty()) return slot;
        ++waited_;
        const Key span = newest_ - frames_.begin()->first + 1;
        if (span < config_.targetFrames && waited_ < config_.targetFrames) return slot;
        playing_ = true;
        if (!playedAny_ || frames_.begin()->first > next_) next_ = frames_.begin()->first;
        playedAny_ = true;
    }
    slot.spurtStart = spurtStartPending_;
    spurtStartPending_ = false;
    auto it = frames_.find(next_);
    if (it != frames_.end()) {
        slot.kind = SlotKind::Frame;
        slot.payload = std::move(it->second);
        frames_.erase(it);
        ++stats_.played;
        missing_ = 0;
    } else if (auto after = frames_.find(next_ + 1); after != frames_.end()) {
        slot.kind = SlotKind::FromNext;
        slot.payload = after->second;
        ++stats_.recovered;
        missing_ = 0;
    } else if (missing_ >= config_.maxConcealedFrames && !frames_.empty()) {
        // A long gap with speech after it: resume at the speech rather than guess through the gap.
        next_ = frames_.begin()->first;
        slot.kind = SlotKind::Frame;
        slot.payload = std::move(frames_.begin()->second);
        frames_.erase(frames_.begin());
        ++stats_.played;
        missing_ = 0;
    } else {
        ++missing_;
        if (missing_ > config_.maxConcealedFrames) {
            // The talker stopped (or the link did): silence until the next frame comes.
            playing_ = false;
            waited_ = 0;
            missing_ = 0;
            return Slot{};
        }
        slot.kind = SlotKind::Conceal;
        ++stats_.concealed;
    }
    ++next_;
    return slot;
}

void JitterBuffer::Clear() {
    frames_.clear();
    haveSpurt_ = false;
    playing_ = false;
    spurtStartPending_ = false;
    waited_ = 0;
    missing_ = 0;
}

}  // namespace voice
