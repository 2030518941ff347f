#include "tools/soundgen/Music.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace soundgen {

namespace {

constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;
constexpr float kPeak = 0.9f;

// Semitones of a scale's seven degrees above its root.
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};

struct Track {
    const char* name;
    float bpm;
    int root;  // MIDI note of the key's root (bass octave)
    const std::array<int, 7>* scale;
    std::array<int, 4> chords;  // scale degrees (0-based), two bars each
    bool hats;                  // eighth-note hi-hats
    bool fourOnFloor;           // a kick on every beat (else on 1 and 3)
    int arpDivision;            // notes per beat of the arpeggio (0: none)
    float padLevel;
};

float Hz(float midi) {
    return 440.f * std::pow(2.f, (midi - 69.f) / 12.f);
}

// The MIDI note of scale degree `degree` (any integer: octaves wrap) above `root`.
int Degree(const Track& t, int degree) {
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    const int index = degree - octave * 7;
    return t.root + 12 * octave + (*t.scale)[static_cast<std::size_t>(index)];
}

class Loop {
public:
    explicit Loop(int frames) : out_(static_cast<std::size_t>(frames), 0.f) {}
    // Adds `value` at frame `at`, folded into the loop.
    void Add(long at, float value) {
        const long n = static_cast<long>(out_.size());
        out_[static_cast<std::size_t>(((at % n) + n) % n)] += value;
    }
    Samples Take() { return std::move(out_); }

private:
    Samples out_;
};

// A soft tone of a few harmonics, `seconds` long with an attack and a release.
void Tone(Loop& loop, long start, float hz, float seconds, float level, float attack, float release,
          int harmonics) {
    const int frames = Frames(seconds + release);
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float env = std::min(t / attack, 1.f);
        if (t > seconds) env *= std::max(0.f, 1.f - (t - seconds) / release);
        float s = 0.f;
        for (int h = 1; h <= harmonics; ++h)
            s += std::sin(2.f * kPi * hz * static_cast<float>(h) * t) / static_cast<float>(h * h);
        loop.Add(start + i, level * env * s);
    }
}

// A plucked note: bright at first, dying away.
void Pluck(Loop& loop, long start, float hz, float level, float tau) {
    const int frames = Frames(tau * 5.f);
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float env = Decay(t, 0.003f, tau);
        const float s = std::sin(2.f * kPi * hz * t) +
                        0.35f * std::exp(-t / (tau * 0.3f)) * std::sin(2.f * kPi * hz * 3.f * t);
        loop.Add(start + i, level * env * s);
    }
}

void Kick(Loop& loop, long start, float level) {
    float phase = 0.f;
    for (int i = 0; i < Frames(0.35f); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        phase += 2.f * kPi * (45.f + 90.f * std::exp(-t / 0.03f)) / kSampleRate;
        loop.Add(start + i, level * std::sin(phase) * Decay(t, 0.002f, 0.09f));
    }
}

void Snare(Loop& loop, long start, float level, Noise& noise) {
    LowPass tone;
    for (int i = 0; i < Frames(0.25f); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float body = std::sin(2.f * kPi * 190.f * t) * Decay(t, 0.001f, 0.04f);
        const float rattle = tone.Process(noise.Next(), 5000.f) * Decay(t, 0.001f, 0.07f);
        loop.Add(start + i, level * (0.5f * body + 1.4f * rattle));
    }
}

void Hat(Loop& loop, long start, float level, Noise& noise) {
    LowPass low;
    for (int i = 0; i < Frames(0.06f); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float n = noise.Next();
        loop.Add(start + i, level * (n - low.Process(n, 6000.f)) * Decay(t, 0.0005f, 0.015f));
    }
}

Samples Compose(const Track& t) {
    const float beat = 60.f / t.bpm;
    const float bar = beat * kBeatsPerBar;
    const auto frameAt = [](float seconds) { return static_cast<long>(std::lround(seconds * kSampleRate)); };
    Loop loop(Frames(bar * kBars));
    Noise noise(0xB0A7u ^ static_cast<std::uint32_t>(t.root * 977));

    for (int b = 0; b < kBars; ++b) {
        const int chord = t.chords[static_cast<std::size_t>(b / 2)];
        const float barStart = bar * static_cast<float>(b);
        const int triad[3] = {Degree(t, chord), Degree(t, chord + 2), Degree(t, chord + 4)};
        // The pad: the chord an octave and a half up, held over the bar.
        if (b % 2 == 0)
            for (int note : triad)
                Tone(loop, frameAt(barStart), Hz(static_cast<float>(note + 12)), bar * 2.f - 0.2f, t.padLevel,
                     0.4f, 0.6f, 3);
        for (int k = 0; k < kBeatsPerBar; ++k) {
            const float at = barStart + beat * static_cast<float>(k);
            // Bass: root on the beat, fifth on the off-beat of beats 2 and 4.
            Pluck(loop, frameAt(at), Hz(static_cast<float>(triad[0] - 12)), 0.5f, 0.25f);
            if (k % 2 == 1)
                Pluck(loop, frameAt(at + beat * 0.5f), Hz(static_cast<float>(triad[0] - 5)), 0.3f, 0.15f);
            if (t.fourOnFloor || k % 2 == 0) Kick(loop, frameAt(at), 0.6f);
            if (k % 2 == 1) Snare(loop, frameAt(at), 0.3f, noise);
            if (t.hats) {
                Hat(loop, frameAt(at), 0.12f, noise);
                Hat(loop, frameAt(at + beat * 0.5f), 0.18f, noise);
            }
            for (int a = 0; a < t.arpDivision; ++a) {
                const int step = (k * t.arpDivision + a) % 4;
                const int note = step == 3 ? triad[1] + 12 : triad[step];
                Pluck(loop, frameAt(at + beat * static_cast<float>(a) / static_cast<float>(t.arpDivision)),
                      Hz(static_cast<float>(note + 24)), 0.16f, 0.12f);
            }
        }
    }
    return loop.Take();
}

}  // namespace

std::vector<Effect> MakeMusic() {
    // Degrees: 0 = i/I, 3 = iv/IV, 4 = v/V, 5 = VI/vi, 6 = VII, 1 = II, 2 = III.
    const Track tracks[] = {
        {"MenuMusic", 96.f, 45, &kMinor, {0, 5, 2, 6}, true, false, 2, 0.10f},         // A minor
        {"Music_Desert", 104.f, 50, &kMinor, {0, 6, 5, 4}, true, false, 4, 0.08f},     // D minor
        {"Music_Squid_Game", 120.f, 48, &kMajor, {0, 5, 3, 4}, true, true, 2, 0.07f},  // C major
        {"Music_Land", 100.f, 43, &kMajor, {0, 4, 5, 3}, true, false, 2, 0.10f},       // G major
        {"Music_Dust", 112.f, 40, &kMinor, {0, 3, 5, 4}, true, true, 4, 0.08f},        // E minor
        {"Music_Mansion", 84.f, 47, &kMinor, {0, 5, 3, 4}, false, false, 1, 0.12f},    // B minor
    };
    std::vector<Effect> music;
    for (const Track& t : tracks) {
        Samples s = Compose(t);
        Normalize(s, kPeak);
        music.push_back({t.name, std::move(s)});
    }
    return music;
}

}  // namespace soundgen
