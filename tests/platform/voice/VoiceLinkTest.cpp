// Two peers and a room server in one process over the in-process link: a voice object made by
// one peer, a sweep tone on its microphone, and what the other peer's speaker plays, sample by
// sample against the source in time. Also who may transmit and what a forged frame does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/audio/Microphone.h"
#include "platform/engine/audio/SilentAudioBackend.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/scene/Templates.h"
#include "platform/voice/Voice.h"
#include "tests/platform/net/view/ViewTestSupport.h"

namespace voice {
namespace {

using net::testing::PeerWorld;
using net::testing::ViewScenario;

constexpr double kRate = tunables::kSampleRate;

// A rising sweep from 300 Hz to 1500 Hz every second, at 0.4: a tone whose every stretch is
// unlike the others within a second, so that the delay it arrives with is found without doubt.
float Sweep(std::int64_t frame) {
    const double t = std::fmod(static_cast<double>(frame) / kRate, 1.0);
    return 0.4f * static_cast<float>(std::sin(2.0 * std::numbers::pi * (300.0 * t + 600.0 * t * t)));
}

void RegisterVoiceTemplate() {
    engine::AudioSystem::Use(engine::AudioBackendKind::Silent);
    engine::Templates::Register("Voice", [](engine::GameObject& root) {
        root.AddComponent<net::NetworkView>();
        auto& source = root.AddComponent<engine::AudioSource>();
        root.AddComponent<Recorder>();
        root.AddComponent<Speaker>().source = &source;
    });
    net::NetworkClient::Current().RegisterNetworkedTemplate("Voice");
}

class VoiceLink {
public:
    explicit VoiceLink(const net::LinkConfig& link) : scenario(link) {
        ann = &scenario.AddWorld("Ann");
        ann->In(RegisterVoiceTemplate);
        bob = &scenario.AddWorld("Bob");
        bob->In(RegisterVoiceTemplate);
        scenario.EnterArena(*ann, true);
        scenario.EnterArena(*bob, false);
        annActor = ann->In([] { return net::NetworkClient::Current().LocalActor(); });
        annVoice = ann->In([] {
            return net::NetworkClient::Current().Instantiate("Voice", {}, engine::Quaternion::Identity());
        });
        EXPECT_NE(annVoice, nullptr);
        EXPECT_TRUE(scenario.RunUntil([&] { return BobSpeaker() != nullptr; }));
        scenario.Run(2);  // the copy's speaker has started playing
    }

    // Bob's speaker for Ann (inside no world; enters Bob's).
    Speaker* BobSpeaker() {
        return bob->In([&]() -> Speaker* {
            const std::vector<Speaker*> speakers = VoiceChannel::Current().SpeakersOf(annActor);
            return speakers.empty() ? nullptr : speakers.front();
        });
    }
    static double Clock() { return engine::AudioSystem::Current().Silent()->Clock(); }

    ViewScenario scenario;
    PeerWorld* ann = nullptr;
    PeerWorld* bob = nullptr;
    std::int32_t annActor = 0;
    engine::GameObject* annVoice = nullptr;  // in Ann's world; valid while the test runs
};

TEST(VoiceLink, SweepArrivesCloseToTheSourceWithinTheLatencyBudget) {
    // 150 ms and 5 % loss from talker to listener: the path has two hops (talker to room server,
    // room server to listener), each 75 ms with 2.53 % loss (1 - 0.9747^2 = 0.05).
    net::LinkConfig link;
    link.latencyMs = 75;
    link.loss = 1.0 - std::sqrt(0.95);
    VoiceLink v(link);

    // Ann's and Bob's sound clocks were started at different frames: read both at one instant.
    const double annMinusBob = v.ann->In(VoiceLink::Clock) - v.bob->In(VoiceLink::Clock);
    const double mouthStart = v.ann->In([&] {
        engine::AudioSystem::Current().Silent()->SetMicrophoneSignal(
            [](std::int64_t frame, int) { return Sweep(frame); });
        EXPECT_TRUE(v.annVoice->GetComponent<Recorder>()->SetTransmit(true));
        return VoiceLink::Clock();
    }) - annMinusBob;  // on Bob's clock: when the sweep's sample 0 was spoken

    // What Bob's speaker writes, and on Bob's clock when each written sample is heard.
    std::vector<float> heard;
    double earStart = 0.0;  // Bob's clock at heard sample 0
    std::int64_t read = v.bob->In([&] { return v.BobSpeaker()->SamplesWritten(); });
    const std::int64_t firstRead = read;
    for (int step = 0; step < 250; ++step) {  // 5 s
        v.scenario.Step();
        v.bob->In([&] {
            Speaker* speaker = v.BobSpeaker();
            ASSERT_NE(speaker, nullptr);
            earStart = VoiceLink::Clock() - static_cast<double>(speaker->PlayedSamples()) / kRate;
            const std::int64_t written = speaker->SamplesWritten();
            std::vector<float> chunk(static_cast<std::size_t>(written - read));
            const int ring = speaker->Clip()->Samples();
            if (!chunk.empty()) {
                ASSERT_TRUE(speaker->Clip()->GetData(chunk, static_cast<int>(read % ring)));
            }
            heard.insert(heard.end(), chunk.begin(), chunk.end());
            read = written;
        });
    }
    // heard[i] is written sample firstRead + i; sweep sample k was spoken at mouthStart + k/rate.
    // With a delay of `lag` samples, heard[i] is sweep sample base + i - lag.
    const auto base = static_cast<std::int64_t>(std::llround((earStart - mouthStart) * kRate)) + firstRead;
    // Steady state: from 1 s to 4.5 s of the sweep.
    const auto window = [&](std::int64_t lag, int stride, double* error, double* level) {
        double dot = 0.0, diff = 0.0, src = 0.0, out = 0.0;
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(heard.size()); i += stride) {
            const std::int64_t k = base + i - lag;
            if (k < static_cast<std::int64_t>(kRate) || k > static_cast<std::int64_t>(4.5 * kRate)) continue;
            const double s = Sweep(k);
            const double h = heard[static_cast<std::size_t>(i)];
            dot += s * h;
            diff += (h - s) * (h - s);
            src += s * s;
            out += h * h;
        }
        if (error) *error = std::sqrt(diff / src);
        if (level) *level = std::sqrt(out / src);
        return dot;
    };
    std::int64_t best = 0;
    double bestDot = -1e300;
    for (std::int64_t lag = 0; lag < static_cast<std::int64_t>(0.5 * kRate); lag += 4) {
        const double dot = window(lag, 4, nullptr, nullptr);
        if (dot > bestDot) bestDot = dot, best = lag;
    }
    for (std::int64_t lag = best - 4; lag <= best + 4; ++lag) {
        const double dot = window(lag, 1, nullptr, nullptr);
        if (dot > bestDot) bestDot = dot, best = lag;
    }
    double error = 0.0, level = 0.0;
    window(best, 1, &error, &level);
    const double latencyMs = 1000.0 * static_cast<double>(best) / kRate;
    std::printf("mouth-to-ear %.1f ms, relative error %.3f, level ratio %.3f\n", latencyMs, error, level);
    const JitterStats stats = *v.bob->In([&] { return &v.BobSpeaker()->Stats(); });
    std::printf(
        "frames played %llu, rebuilt %llu, concealed %llu, late %llu\n",
        static_cast<unsigned long long>(stats.played), static_cast<unsigned long long>(stats.recovered),
        static_cast<unsigned long long>(stats.concealed), static_cast<unsigned long long>(stats.late));

    EXPECT_LT(latencyMs, 300.0);
    EXPECT_GT(latencyMs, 150.0);  // never faster than the link
    EXPECT_LT(error, 0.5);
    EXPECT_NEAR(level, 1.0, 0.15);
    EXPECT_GT(stats.recovered + stats.concealed, 0u);  // the loss was there and was covered
}

TEST(VoiceLink, OnlyTheOwnerTransmits) {
    VoiceLink v(net::LinkConfig{});
    // Bob's copy of Ann's voice object refuses to transmit; Ann's own does.
    v.bob->In([&] {
        Speaker* speaker = v.BobSpeaker();
        ASSERT_NE(speaker, nullptr);
        Recorder* copy = speaker->gameObject().GetComponent<Recorder>();
        EXPECT_FALSE(copy->MayTransmit());
        EXPECT_FALSE(copy->SetTransmit(true));
        EXPECT_FALSE(copy->IsTransmitting());
    });
    v.ann->In([&] { EXPECT_TRUE(v.annVoice->GetComponent<Recorder>()->SetTransmit(true)); });
    v.scenario.Run(20);
    const std::uint64_t sent = v.ann->In([&] { return v.annVoice->GetComponent<Recorder>()->FramesSent(); });
    EXPECT_GE(sent, 18u);
    EXPECT_GT(v.bob->In([&] { return v.BobSpeaker()->Level(); }), 0.1f);

    // Switched off: the microphone closes and nothing more leaves.
    v.ann->In([&] {
        Recorder* recorder = v.annVoice->GetComponent<Recorder>();
        EXPECT_EQ(recorder->RecordingDevice(), engine::AudioTunables::kSilentMicrophoneName);
        EXPECT_FALSE(recorder->SetTransmit(false));
        EXPECT_FALSE(engine::Microphone::IsRecording(engine::AudioTunables::kSilentMicrophoneName));
    });
    v.scenario.Run(20);
    EXPECT_EQ(v.ann->In([&] { return v.annVoice->GetComponent<Recorder>()->FramesSent(); }), sent);
    EXPECT_LT(v.bob->In([&] { return v.BobSpeaker()->Level(); }), 0.01f);
}

TEST(VoiceLink, ASwitchedOffSpeakerTakesAndPlaysNothingUntilSwitchedOn) {
    VoiceLink v(net::LinkConfig{});
    v.ann->In([&] { EXPECT_TRUE(v.annVoice->GetComponent<Recorder>()->SetTransmit(true)); });
    v.scenario.Run(20);
    EXPECT_GT(v.bob->In([&] { return v.BobSpeaker()->Level(); }), 0.1f);

    Speaker* speaker = v.BobSpeaker();
    v.bob->In([&] {
        speaker->SetEnabled(false);
        VoiceChannel::Current().ResetStats();
    });
    v.scenario.Run(20);
    v.bob->In([&] {
        EXPECT_TRUE(VoiceChannel::Current().SpeakersOf(v.annActor).empty());
        EXPECT_GT(VoiceChannel::Current().Stats().unrouted, 10u);
        EXPECT_FALSE(speaker->source->IsPlaying());
        speaker->SetEnabled(true);
    });
    v.scenario.Run(20);
    EXPECT_GT(v.bob->In([&] { return v.BobSpeaker()->Level(); }), 0.1f);
}

TEST(VoiceLink, ForgedAndBrokenFramesAreHarmless) {
    VoiceLink v(net::LinkConfig{});
    v.bob->In([&] {
        VoiceChannel& channel = VoiceChannel::Current();
        // From an actor without a voice object here, too short, another version, not Opus.
        channel.Deliver(99, EncodeWireFrame(1, 0, std::vector<std::uint8_t>{1, 2, 3}));
        channel.Deliver(v.annActor, std::vector<std::uint8_t>{kWireVersion, 1});
        channel.Deliver(v.annActor, std::vector<std::uint8_t>{kWireVersion + 1, 1, 0, 0, 8});
        for (std::uint16_t s = 0; s < 4; ++s)
            channel.Deliver(v.annActor, EncodeWireFrame(1, s, std::vector<std::uint8_t>(40, 0xff)));
        EXPECT_EQ(channel.Stats().unrouted, 1u);
        EXPECT_EQ(channel.Stats().malformed, 2u);
    });
    v.scenario.Run(10);
    v.bob->In([&] {
        Speaker* speaker = v.BobSpeaker();
        EXPECT_GT(speaker->DecodeFailures(), 0u);
        EXPECT_LE(speaker->Level(), 1.f);
    });
}

}  // namespace
}  // namespace voice
