// The voice chat's cost, on the game's own voice object ("[CHAT_AUDIO]", with its recorder and
// speaker) in a headless world:
//   - bytes per second one talking player sends, for the silent microphone's test tone and for a
//     speech-like signal (voiced syllables with a moving pitch and pauses), as voice frames and as
//     the room service's VoiceData messages; ratio against the 3 KB/s goal and against raw 16-bit
//     PCM;
//   - CPU per decoded stream: the decoder alone and the speaker's whole path (jitter buffer,
//     decoding, the playback ring) for 1, 4 and 16 talkers, against a world frame without voices
//     measured in the same run; counters say how many times faster than real time one core runs
//     a stream.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "game/content/Content.h"
#include "game/social/PlayerVoiceController.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/SilentAudioBackend.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/Templates.h"
#include "platform/net/protocol/MessageCodec.h"
#include "platform/voice/Voice.h"

namespace {

constexpr float kFrameSeconds = 0.02f;  // one world frame per voice frame
constexpr double kRate = voice::tunables::kSampleRate;
constexpr double kGoalBytesPerSecond = 3000.0;
constexpr double kPcmBytesPerSecond = kRate * 2.0;  // 16-bit mono

// Voiced speech, roughly: a glottal-like harmonic series (pitch gliding 100-180 Hz) under two
// moving formants, in syllables of 0.18 s with short pauses between words.
float SpeechLike(std::int64_t k, int rate) {
    const double t = static_cast<double>(k) / rate;
    const double syllable = std::fmod(t, 0.25);
    const double word = std::fmod(t, 1.6);
    if (syllable > 0.18 || word > 1.3) return 0.f;
    const double envelope = std::sin(std::numbers::pi * syllable / 0.18);
    const double pitch = 140.0 + 40.0 * std::sin(2.0 * std::numbers::pi * 0.7 * t);
    const double f1 = 600.0 + 250.0 * std::sin(2.0 * std::numbers::pi * 3.1 * t);
    const double f2 = 1600.0 + 500.0 * std::sin(2.0 * std::numbers::pi * 2.3 * t + 1.0);
    double sum = 0.0;
    for (int h = 1; h * pitch < 4000.0; ++h) {
        const double f = h * pitch;
        const double gain = std::exp(-std::pow((f - f1) / 250.0, 2)) +
                            0.6 * std::exp(-std::pow((f - f2) / 350.0, 2)) + 0.05 / h;
        // The phase of harmonic h follows the pitch's integral approximately (slow glide).
        sum += gain * std::sin(2.0 * std::numbers::pi * f * t);
    }
    return static_cast<float>(0.25 * envelope * sum);
}

struct VoiceWorld {
    engine::World world{engine::WorldConfig{.name = "voice bench", .persistentSettings = false}};
    engine::WorldScope scope{world};
    VoiceWorld() {
        engine::AudioSystem::Use(engine::AudioBackendKind::Silent);
        game::RegisterContent();
    }
    // A local copy of the game's voice object (no room: the view counts as this peer's).
    engine::GameObject* MakeVoice() { return engine::Templates::Instantiate("[CHAT_AUDIO]"); }
};

// ----- bytes per talking player -----

void VoiceBytes(benchmark::State& state, bool speech) {
    VoiceWorld w;
    if (speech) engine::AudioSystem::Current().Silent()->SetMicrophoneSignal(SpeechLike);
    engine::GameObject* talker = w.MakeVoice();
    std::uint64_t frameBytes = 0, messageBytes = 0, frames = 0;
    voice::VoiceChannel::Current().SetSendHook([&](std::vector<std::uint8_t> frame) {
        std::vector<std::uint8_t> message;
        net::msg::EncodeMessage(net::msg::VoiceData{frame}, message);
        frameBytes += frame.size();
        messageBytes += message.size();
        ++frames;
        return true;
    });
    auto* recorder = talker->GetComponent<voice::Recorder>();
    double talked = 0.0;
    for (auto _ : state) {
        // Ten seconds of holding the talk button (the forced stop after enabling is long past).
        state.PauseTiming();
        for (int i = 0; i < 60; ++i)
            w.world.Tick(kFrameSeconds);
        recorder->SetTransmit(true);
        state.ResumeTiming();
        for (int i = 0; i < 500; ++i)
            w.world.Tick(kFrameSeconds);
        recorder->SetTransmit(false);
        talked += 500 * kFrameSeconds;
    }
    const double perSecond = static_cast<double>(messageBytes) / talked;
    state.counters["frame_B_per_s"] = static_cast<double>(frameBytes) / talked;
    state.counters["message_B_per_s"] = perSecond;
    state.counters["frames_per_s"] = static_cast<double>(frames) / talked;
    state.counters["vs_goal_3KBps"] = perSecond / kGoalBytesPerSecond;
    state.counters["vs_raw_pcm"] = perSecond / kPcmBytesPerSecond;
}
void BM_VoiceBytesTestTone(benchmark::State& state) {
    VoiceBytes(state, false);
}
void BM_VoiceBytesSpeechLike(benchmark::State& state) {
    VoiceBytes(state, true);
}
BENCHMARK(BM_VoiceBytesTestTone)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_VoiceBytesSpeechLike)->Unit(benchmark::kMillisecond)->Iterations(2);

// ----- decoding -----

// Ten seconds of the speech-like signal, coded.
std::vector<std::vector<std::uint8_t>> CodedSpeech() {
    voice::Encoder encoder(voice::tunables::kBitrate);
    std::vector<std::vector<std::uint8_t>> packets;
    std::vector<float> pcm(voice::tunables::kFrameSamples);
    for (int f = 0; f < 500; ++f) {
        for (int i = 0; i < voice::tunables::kFrameSamples; ++i)
            pcm[static_cast<std::size_t>(i)] = SpeechLike(
                static_cast<std::int64_t>(f) * voice::tunables::kFrameSamples + i, static_cast<int>(kRate));
        packets.push_back(encoder.Encode(pcm, 1000));
    }
    return packets;
}

// The decoder alone, one 20 ms frame per iteration. x_realtime: seconds of speech decoded per
// second of CPU (how many streams one core decodes).
void BM_DecodeFrame(benchmark::State& state) {
    engine::World world(engine::WorldConfig{.name = "decode", .persistentSettings = false});
    engine::WorldScope scope(world);
    const auto packets = CodedSpeech();
    voice::Decoder decoder;
    std::vector<float> out(voice::tunables::kFrameSamples);
    std::size_t i = 0;
    for (auto _ : state) {
        decoder.Decode(packets[i], out);
        benchmark::DoNotOptimize(out.data());
        i = (i + 1) % packets.size();
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeFrame);

// The encoder, for comparison: one talker's cost.
void BM_EncodeFrame(benchmark::State& state) {
    engine::World world(engine::WorldConfig{.name = "encode", .persistentSettings = false});
    engine::WorldScope scope(world);
    voice::Encoder encoder(voice::tunables::kBitrate);
    std::vector<float> pcm(voice::tunables::kFrameSamples);
    std::int64_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (float& s : pcm)
            s = SpeechLike(k++, static_cast<int>(kRate));
        state.ResumeTiming();
        benchmark::DoNotOptimize(encoder.Encode(pcm, 1000).size());
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncodeFrame);

// The listening side in the game: N copies of the voice object, each fed one frame per world
// frame of 20 ms as the network delivers them, through the channel, the jitter buffer, the
// decoder and the playback ring. N = 0 is the baseline: the same world frame without voices.
void BM_WorldFrameWithTalkers(benchmark::State& state) {
    const int talkers = static_cast<int>(state.range(0));
    VoiceWorld w;
    const auto packets = CodedSpeech();
    std::vector<voice::Speaker*> speakers;
    for (int t = 0; t < talkers; ++t) {
        engine::GameObject* o = w.MakeVoice();
        auto* speaker = o->GetComponent<voice::Speaker>();
        speaker->actor = 10 + t;
        speakers.push_back(speaker);
    }
    for (int i = 0; i < 3; ++i)
        w.world.Tick(kFrameSeconds);  // started, attached
    voice::VoiceChannel& channel = voice::VoiceChannel::Current();
    std::uint16_t sequence = 0;
    for (auto _ : state) {
        const auto& packet = packets[sequence % packets.size()];
        const std::vector<std::uint8_t> frame = voice::EncodeWireFrame(1, sequence, packet);
        for (int t = 0; t < talkers; ++t)
            channel.Deliver(10 + t, frame);
        ++sequence;
        w.world.Tick(kFrameSeconds);
    }
    std::uint64_t played = 0;
    for (voice::Speaker* s : speakers)
        played += s->Stats().played;
    state.counters["talkers"] = talkers;
    state.counters["frames_played"] = static_cast<double>(played);
    // Speech seconds handled per CPU second, over all talkers (0 for the baseline).
    state.counters["x_realtime_all"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrameSeconds * talkers, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorldFrameWithTalkers)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
