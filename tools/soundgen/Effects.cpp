#include "tools/soundgen/Effects.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

constexpr float kPeak = 0.9f;       // headroom below full scale
constexpr float kEndFade = 0.005f;  // seconds

float Seconds(int frame) {
    return static_cast<float>(frame) / kSampleRate;
}

// A gunshot: a bright noise crack that darkens as it dies, over a falling low thump.
Samples Shot() {
    Samples out(static_cast<std::size_t>(Frames(0.35f)));
    Noise noise(0x5A07);
    LowPass tone;
    float phase = 0.f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const float crack =
            tone.Process(noise.Next(), 9000.f * std::exp(-t / 0.05f) + 600.f) * Decay(t, 0.001f, 0.04f);
        phase += 2.f * kPi * (50.f + 60.f * std::exp(-t / 0.03f)) / kSampleRate;
        const float thump = std::sin(phase) * Decay(t, 0.002f, 0.05f);
        out[i] = 3.f * crack + 0.6f * thump;
    }
    return out;
}

// A heavy shot (shotgun, sniper): a longer, darker crack over a deep boom, and a short echo.
Samples HeavyShot() {
    Samples out(static_cast<std::size_t>(Frames(0.7f)));
    Noise noise(0x4EA7);
    LowPass tone;
    float phase = 0.f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const float crack =
            tone.Process(noise.Next(), 5000.f * std::exp(-t / 0.08f) + 300.f) * Decay(t, 0.001f, 0.09f);
        phase += 2.f * kPi * (38.f + 50.f * std::exp(-t / 0.05f)) / kSampleRate;
        const float boom = std::sin(phase) * Decay(t, 0.002f, 0.12f);
        const float echo = t > 0.18f ? 0.35f * crack * Decay(t - 0.18f, 0.001f, 0.1f) : 0.f;
        out[i] = 3.f * crack + 0.9f * boom + echo;
    }
    return out;
}

// A launch: a short thump, then a rushing whoosh that rises and fades.
Samples Launch() {
    Samples out(static_cast<std::size_t>(Frames(0.9f)));
    Noise noise(0x1A4C);
    LowPass rush;
    float phase = 0.f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        phase += 2.f * kPi * (70.f + 40.f * std::exp(-t / 0.04f)) / kSampleRate;
        const float thump = std::sin(phase) * Decay(t, 0.002f, 0.06f);
        const float whoosh = rush.Process(noise.Next(), 800.f + 2500.f * std::min(t / 0.4f, 1.f)) *
                             std::min(t / 0.05f, 1.f) * std::exp(-t / 0.35f);
        out[i] = 0.8f * thump + 2.5f * whoosh;
    }
    return out;
}

// A burst of flame: a soft roaring hiss with a flickering level.
Samples Flame() {
    Samples out(static_cast<std::size_t>(Frames(0.3f)));
    Noise noise(0xF1A3);
    LowPass roar;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const float flicker = 0.75f + 0.25f * std::sin(2.f * kPi * 23.f * t);
        out[i] = roar.Process(noise.Next(), 1800.f) * flicker * Decay(t, 0.02f, 0.12f);
    }
    return out;
}

// An explosion: dark rumbling noise with a long tail, a sub-bass drop and early crackle.
Samples Explosion() {
    Samples out(static_cast<std::size_t>(Frames(1.8f)));
    Noise noise(0xB00F);
    Noise sparks(0xC4AC);
    LowPass body;
    LowPass rumble;
    float phase = 0.f;
    float crackle = 0.f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const float roar =
            body.Process(noise.Next(), 2500.f * std::exp(-t / 0.3f) + 150.f) * Decay(t, 0.005f, 0.45f);
        const float low = rumble.Process(noise.Next(), 120.f) * 4.f * Decay(t, 0.01f, 0.6f);
        phase += 2.f * kPi * (35.f + 40.f * std::exp(-t / 0.15f)) / kSampleRate;
        const float sub = std::sin(phase) * Decay(t, 0.004f, 0.35f);
        if (t < 0.6f && sparks.Next() > 0.9985f) crackle = sparks.Next();  // sparse pops
        crackle *= 0.97f;
        out[i] = 4.f * roar + 3.f * low + 0.5f * sub + 0.6f * crackle * std::max(1.f - t / 0.6f, 0.f);
    }
    return out;
}

// An engine hum for looping: a 55 Hz fundamental with falling harmonics and an 8 Hz throb.
// Every frequency is a whole number of hertz, so one second holds whole cycles of each and the
// end joins the start without a click.
Samples EngineHum() {
    Samples out(static_cast<std::size_t>(kSampleRate));
    const float partials[][2] = {{55.f, 1.f}, {110.f, 0.5f}, {165.f, 0.33f}, {220.f, 0.25f}, {330.f, 0.12f}};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        float s = 0.f;
        for (const auto& p : partials)
            s += p[1] * std::sin(2.f * kPi * p[0] * t);
        out[i] = s * (1.f + 0.2f * std::sin(2.f * kPi * 8.f * t));
    }
    return out;
}

// A UI click: a very short high blip.
Samples Click() {
    Samples out(static_cast<std::size_t>(Frames(0.04f)));
    Noise noise(0xC11C);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        out[i] = (std::sin(2.f * kPi * 2000.f * t) + 0.2f * noise.Next()) * Decay(t, 0.0005f, 0.004f);
    }
    return out;
}

// A pickup: two rising notes, a fifth apart.
Samples Pickup() {
    Samples out(static_cast<std::size_t>(Frames(0.35f)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const bool second = t >= 0.12f;
        const float local = second ? t - 0.12f : t;
        const float f = second ? 1320.f : 880.f;
        const float s = std::sin(2.f * kPi * f * local) + 0.3f * std::sin(4.f * kPi * f * local);
        out[i] = s * Decay(local, 0.005f, second ? 0.08f : 0.04f);
    }
    return out;
}

// A hit on a body: a dull falling thud with a short noisy smack on top.
Samples Hit() {
    Samples out(static_cast<std::size_t>(Frames(0.2f)));
    Noise noise(0x417);
    LowPass smack;
    float phase = 0.f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        phase += 2.f * kPi * (80.f + 90.f * std::exp(-t / 0.02f)) / kSampleRate;
        const float thud = std::sin(phase) * Decay(t, 0.001f, 0.05f);
        out[i] = thud + 0.6f * smack.Process(noise.Next(), 3000.f) * Decay(t, 0.0005f, 0.008f);
    }
    return out;
}

// A helicopter's rotor for looping: twelve blade slaps a second (one noise burst, the same every
// time, through a low-pass), a low rotor drone and a thin turbine whine. Every period divides
// one second exactly, so the end joins the start without a click.
Samples HeliRotor() {
    constexpr int kSlapsPerSecond = 12;
    constexpr int kPeriod = kSampleRate / kSlapsPerSecond;  // 3675 frames
    Samples slap(static_cast<std::size_t>(kPeriod));
    Noise noise(0x4E11);
    LowPass thump;
    // Twice through the filter so that the burst starts from the state it ends in.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < slap.size(); ++i) {
            const float t = Seconds(static_cast<int>(i));
            slap[i] = thump.Process(noise.Next(), 700.f) * Decay(t, 0.004f, 0.018f);
        }
    Samples out(static_cast<std::size_t>(kSampleRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const float drone = std::sin(2.f * kPi * 24.f * t) + 0.4f * std::sin(2.f * kPi * 48.f * t);
        const float whine = std::sin(2.f * kPi * 1320.f * t) + 0.5f * std::sin(2.f * kPi * 2640.f * t);
        out[i] = 5.f * slap[i % slap.size()] + 0.35f * drone + 0.04f * whine;
    }
    return out;
}

// A propeller plane's engine, looped: a piston drone at 90 firings a second with its harmonics,
// the propeller's buzz at twice that, and a little filtered noise for the air. Whole-hertz
// partials over one second, so the loop is seamless.
Samples PlaneEngine() {
    Samples out(static_cast<std::size_t>(kSampleRate));
    const float partials[][2] = {{90.f, 1.f}, {180.f, 0.6f}, {270.f, 0.35f}, {360.f, 0.2f}, {540.f, 0.08f}};
    Noise noise(0x9A1E);
    LowPass air;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        float s = 0.f;
        for (const auto& p : partials)
            s += p[1] * std::sin(2.f * kPi * p[0] * t);
        // Each firing a short bark: the drone swells and fades 90 times a second.
        const float bark = 0.75f + 0.25f * std::sin(2.f * kPi * 90.f * t + 0.6f);
        out[i] = s * bark + 0.25f * air.Process(noise.Next(), 900.f);
    }
    return out;
}

}  // namespace

std::vector<Effect> MakeEffects() {
    std::vector<Effect> effects{
        {"Shot", Shot()},           {"HeavyShot", HeavyShot()},    {"Launch", Launch()},
        {"Flame", Flame()},         {"Explosion", Explosion()},    {"EngineHum", EngineHum()},
        {"Click", Click()},         {"Pickup", Pickup()},          {"Hit", Hit()},
        {"HeliRotor", HeliRotor()}, {"PlaneEngine", PlaneEngine()}};
    for (Effect& e : effects) {
        Normalize(e.samples, kPeak);
        if (e.name != "EngineHum" && e.name != "HeliRotor" && e.name != "PlaneEngine")
            FadeOut(e.samples, kEndFade);
    }
    // The project settings name the buttons' click sound "Button - Click".
    for (const Effect& e : std::vector<Effect>(effects))
        if (e.name == "Click") effects.push_back({"Button - Click", e.samples});
    return effects;
}

}  // namespace soundgen
