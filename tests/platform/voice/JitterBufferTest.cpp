// The jitter buffer's answers slot by slot for arrival patterns a link produces.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/voice/JitterBuffer.h"

namespace voice {
namespace {

// One letter per slot: s silence, f a frame, n rebuilt from the next frame, c concealed.
char Letter(const JitterBuffer::Slot& slot) {
    switch (slot.kind) {
        case JitterBuffer::SlotKind::Silence:
            return 's';
        case JitterBuffer::SlotKind::Frame:
            return 'f';
        case JitterBuffer::SlotKind::FromNext:
            return 'n';
        case JitterBuffer::SlotKind::Conceal:
            return 'c';
    }
    return '?';
}

struct Arrival {
    int slot;  // pushed just before this slot is popped
    std::uint8_t spurt;
    std::uint16_t sequence;
};

struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    int slots;
    std::string expected;           // one letter per slot
    std::vector<int> payloadOrder;  // sequences of the frames played (f) and rebuilt from (n)
};

// The payload of a frame is its sequence number, so that the test sees which frame plays.
std::vector<std::uint8_t> Payload(std::uint16_t sequence) {
    return {static_cast<std::uint8_t>(sequence & 0xff), static_cast<std::uint8_t>(sequence >> 8)};
}

class JitterBufferCases : public ::testing::TestWithParam<Case> {};

TEST_P(JitterBufferCases, AnswersEachSlot) {
    const Case& c = GetParam();
    JitterConfig config;
    config.targetFrames = 2;
    config.maxFrames = 6;
    config.maxConcealedFrames = 2;
    JitterBuffer buffer(config);
    std::string letters;
    std::vector<int> order;
    for (int slot = 0; slot < c.slots; ++slot) {
        for (const Arrival& a : c.arrivals)
            if (a.slot == slot) buffer.Push(a.spurt, a.sequence, Payload(a.sequence));
        const JitterBuffer::Slot out = buffer.Pop();
        letters += Letter(out);
        if (!out.payload.empty()) order.push_back(out.payload[0] | (out.payload[1] << 8));
    }
    EXPECT_EQ(letters, c.expected);
    EXPECT_EQ(order, c.payloadOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, JitterBufferCases,
    ::testing::Values(
        // Two frames buffered before the first plays; then one a slot.
        Case{"InOrder", {{0, 1, 10}, {1, 1, 11}, {2, 1, 12}, {3, 1, 13}}, 5, "sffff", {10, 11, 12, 13}},
        // Swapped on the wire: played in sequence order.
        Case{"Reordered", {{0, 1, 11}, {0, 1, 10}, {1, 1, 12}, {2, 1, 13}}, 4, "ffff", {10, 11, 12, 13}},
        // A copy is dropped.
        Case{"Duplicate", {{0, 1, 10}, {0, 1, 10}, {0, 1, 11}, {2, 1, 12}}, 4, "fffc", {10, 11, 12}},
        // Frame 11 lost, 12 already in: 11 is rebuilt from 12, which then plays itself.
        Case{"OneLostNextHere", {{0, 1, 10}, {0, 1, 12}, {2, 1, 13}}, 4, "fnff", {10, 12, 12, 13}},
        // Frame 11 lost and 12 not in yet: guessed.
        Case{"OneLostNextLate", {{0, 1, 10}, {0, 1, 11}, {3, 1, 13}}, 4, "ffcf", {10, 11, 13}},
        // A frame whose slot has played is late.
        Case{"Late", {{0, 1, 10}, {0, 1, 11}, {3, 1, 12}, {3, 1, 13}}, 4, "ffcf", {10, 11, 13}},
        // The talker stops: two slots concealed, then silence.
        Case{"SpurtEnds", {{0, 1, 10}, {0, 1, 11}}, 6, "ffccss", {10, 11}},
        // A spurt of one frame still plays, after as many slots as the target.
        Case{"ShortSpurt", {{0, 1, 10}}, 4, "sfcc", {10}},
        // A new spurt replaces the old one at once; the old one's stragglers are late.
        Case{"NewSpurt",
             {{0, 1, 10}, {0, 1, 11}, {1, 2, 50}, {1, 2, 51}, {2, 1, 12}, {2, 2, 52}},
             4,
             "ffff",
             {10, 50, 51, 52}},
        // Numbers wrap: 65535 is followed by 0.
        Case{"SequenceWraps",
             {{0, 1, 65534}, {0, 1, 65535}, {1, 1, 0}, {2, 1, 1}},
             4,
             "ffff",
             {65534, 65535, 0, 1}},
        // A long gap inside a spurt: after the concealment limit it resumes at the next frame.
        Case{"LongGapResumes", {{0, 1, 10}, {0, 1, 11}, {2, 1, 16}}, 6, "ffccfc", {10, 11, 16}},
        // The talker far ahead (a burst after a stall): the oldest frames go, the delay stays
        // bounded at the target.
        Case{"Overflow",
             {{0, 1, 10}, {0, 1, 11}, {1, 1, 12}, {1, 1, 13}, {1, 1, 14}, {1, 1, 15}, {1, 1, 16}, {1, 1, 17}},
             3,
             "fff",
             {10, 16, 17}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(JitterBuffer, CountsWhatHappened) {
    JitterBuffer buffer(JitterConfig{.targetFrames = 1, .maxFrames = 8, .maxConcealedFrames = 3});
    buffer.Push(7, 0, Payload(0));
    buffer.Push(7, 0, Payload(0));
    buffer.Push(7, 2, Payload(2));
    EXPECT_EQ(buffer.Pop().kind, JitterBuffer::SlotKind::Frame);
    EXPECT_EQ(buffer.Pop().kind, JitterBuffer::SlotKind::FromNext);
    EXPECT_EQ(buffer.Pop().kind, JitterBuffer::SlotKind::Frame);
    EXPECT_FALSE(buffer.Push(7, 1, Payload(1)));
    EXPECT_EQ(buffer.Pop().kind, JitterBuffer::SlotKind::Conceal);
    const JitterStats& s = buffer.Stats();
    EXPECT_EQ(s.received, 2u);
    EXPECT_EQ(s.duplicates, 1u);
    EXPECT_EQ(s.late, 1u);
    EXPECT_EQ(s.played, 2u);
    EXPECT_EQ(s.recovered, 1u);
    EXPECT_EQ(s.concealed, 1u);
    EXPECT_EQ(s.spurts, 1u);

    buffer.Clear();
    EXPECT_FALSE(buffer.Playing());
    EXPECT_EQ(buffer.Pop().kind, JitterBuffer::SlotKind::Silence);
}

}  // namespace
}  // namespace voice
