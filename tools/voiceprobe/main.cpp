// voiceprobe: a headless voice client of the room server, over UDP. It joins (or makes) a room
// and a voice object of its own; with --talk it transmits a synthetic signal keyed to the
// system clock (a 440 Hz tone during the first 0.3 s of every second, silence between); with
// --listen it plays what the others say and, since the bursts start on whole seconds, reports for
// each burst its level against the source and its delay from mouth to ear. Two of them on one
// machine measure the voice path end to end: capture, coding, the server's relay, the jitter
// buffer, decoding and playback.
//
//   room-server --port 7611 &
//   voiceprobe --server 127.0.0.1:7611 --talk --seconds 10 &
//   voiceprobe --server 127.0.0.1:7611 --listen --seconds 8
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/SilentAudioBackend.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/Templates.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "platform/voice/Voice.h"

namespace {

constexpr double kRate = voice::tunables::kSampleRate;
constexpr double kBurstSeconds = 0.3;
constexpr float kAmplitude = 0.4f;
constexpr float kOnsetThreshold = 0.05f;  // linear: a sample above this after silence starts a burst

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// What one listener makes of one talker's bursts.
struct Burst {
    double onset = 0.0;  // wall seconds of the first loud sample
    double sumSquares = 0.0;
    std::int64_t samples = 0;
};
struct Talker {
    std::int64_t read = 0;
    std::int64_t quiet = 0;  // samples below the threshold in a row
    bool inBurst = false;
    Burst burst;
    std::vector<double> delaysMs;
    std::vector<double> levels;
};

void Report(std::int32_t actor, Talker& t) {
    const double delay = std::fmod(t.burst.onset, 1.0) * 1000.0;
    const double level = t.burst.samples ? std::sqrt(t.burst.sumSquares / t.burst.samples) : 0.0;
    const double source = kAmplitude / std::numbers::sqrt2;
    t.delaysMs.push_back(delay);
    t.levels.push_back(level / source);
    std::printf("voiceprobe: actor %d burst: level %.3f (source %.3f, ratio %.2f), mouth to ear %.0f ms\n",
                actor, level, source, level / source, delay);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "A headless voice client of the room server: talks a synthetic signal or listens and reports"};
    std::string server = "127.0.0.1:7350";
    std::string room = "voice probe";
    std::string nickname;
    bool talk = false;
    bool listen = false;
    double seconds = 10.0;
    app.add_option("--server", server, "room server as HOST:PORT")->capture_default_str();
    app.add_option("--room", room, "room to join, made when missing")->capture_default_str();
    app.add_option("--nickname", nickname, "the player's name (default: Talker or Listener)");
    app.add_option("--seconds", seconds, "how long to run")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 3600.0));
    auto* talkFlag = app.add_flag("--talk", talk, "transmit the synthetic signal");
    app.add_flag("--listen", listen, "report what the others say")->excludes(talkFlag);
    CLI11_PARSE(app, argc, argv);
    if (!talk && !listen) {
        std::fprintf(stderr, "voiceprobe: give --talk or --listen\n");
        return 2;
    }
    const auto colon = server.rfind(':');
    if (colon == std::string::npos) {
        std::fprintf(stderr, "voiceprobe: --server is HOST:PORT\n");
        return 2;
    }
    net::Address address{server.substr(0, colon),
                         static_cast<std::uint16_t>(std::stoi(server.substr(colon + 1)))};

    engine::World world(engine::WorldConfig{.name = "voiceprobe", .persistentSettings = false});
    engine::WorldScope scope(world);
    engine::AudioSystem::Use(engine::AudioBackendKind::Silent);
    engine::Templates::Register("VoiceProbe", [](engine::GameObject& root) {
        root.SetTag("VoiceProbe");
        root.AddComponent<net::NetworkView>();
        auto& source = root.AddComponent<engine::AudioSource>();
        root.AddComponent<voice::Recorder>();
        root.AddComponent<voice::Speaker>().source = &source;
    });
    net::NetworkClient& net = net::NetworkClient::Current();
    net.RegisterNetworkedTemplate("VoiceProbe");

    engine::GameObject* own = nullptr;
    bool failed = false;
    net.joinedLobby.Add([&] { net.JoinRoom(room); });
    net.joinFailed.Add([&](const net::event::JoinFailed&) {
        net::CreateRoomOptions options;
        options.name = room;
        if (!net.CreateRoom(options)) failed = true;
    });
    net.joinedRoom.Add([&] {
        own = net.Instantiate("VoiceProbe", {}, engine::Quaternion::Identity());
        std::printf("voiceprobe: in room '%s' as actor %d\n", room.c_str(), net.LocalActor());
        std::fflush(stdout);
    });
    net.disconnected.Add([&](net::DisconnectReason) { failed = true; });
    net::NetworkSettings settings;
    settings.appVersion = "1";
    settings.nickname = nickname.empty() ? (talk ? "Talker" : "Listener") : nickname;
    settings.server = address;
    if (!net.Connect(settings)) {
        std::fprintf(stderr, "voiceprobe: cannot reach %s\n", server.c_str());
        return 1;
    }

    std::map<std::int32_t, Talker> talkers;
    bool transmitting = false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    const auto frame = std::chrono::microseconds(16667);
    while (!failed && Clock::now() - start < std::chrono::duration<double>(seconds)) {
        std::this_thread::sleep_until(last + frame);
        const Clock::time_point now = Clock::now();
        world.Tick(std::chrono::duration<float>(now - last).count());
        last = now;

        if (talk && own && !transmitting) {
            // The bursts start on whole seconds of the system clock: the capture's sample k is
            // spoken k / rate after the moment the microphone opens.
            const double opened = WallSeconds();
            engine::AudioSystem::Current().Silent()->SetMicrophoneSignal([opened](std::int64_t k, int rate) {
                const double wall = opened + static_cast<double>(k) / rate;
                if (std::fmod(wall, 1.0) >= kBurstSeconds) return 0.f;
                return kAmplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * wall));
            });
            transmitting = own->GetComponent<voice::Recorder>()->SetTransmit(true);
            std::printf("voiceprobe: transmitting: %s\n", transmitting ? "yes" : "no");
            std::fflush(stdout);
        }
        if (!listen) continue;
        const double wallNow = WallSeconds();
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("VoiceProbe")) {
            voice::Speaker* speaker = o->GetComponent<voice::Speaker>();
            if (!speaker || !speaker->Clip() || speaker->Actor() == net.LocalActor() || speaker->Actor() == 0)
                continue;
            Talker& t = talkers[speaker->Actor()];
            const std::int64_t written = speaker->SamplesWritten();
            if (written < t.read) t.read = written;  // playback restarted
            std::vector<float> chunk(static_cast<std::size_t>(written - t.read));
            if (!chunk.empty())
                speaker->Clip()->GetData(chunk, static_cast<int>(t.read % speaker->Clip()->Samples()));
            for (std::size_t i = 0; i < chunk.size(); ++i) {
                const std::int64_t p = t.read + static_cast<std::int64_t>(i);
                const double heardAt = wallNow + static_cast<double>(p - speaker->PlayedSamples()) / kRate;
                const float x = chunk[i];
                if (std::fabs(x) > kOnsetThreshold) {
                    if (!t.inBurst && t.quiet > static_cast<std::int64_t>(0.2 * kRate)) {
                        t.inBurst = true;
                        t.burst = Burst{heardAt, 0.0, 0};
                    }
                    t.quiet = 0;
                } else {
                    ++t.quiet;
                    if (t.inBurst && t.quiet > static_cast<std::int64_t>(0.05 * kRate)) {
                        t.inBurst = false;
                        Report(speaker->Actor(), t);
                    }
                }
                // The level over the burst's steady middle (0.05 s to 0.25 s in).
                if (t.inBurst && heardAt - t.burst.onset > 0.05 && heardAt - t.burst.onset < 0.25) {
                    t.burst.sumSquares += static_cast<double>(x) * x;
                    ++t.burst.samples;
                }
            }
            t.read = written;
        }
    }
    for (auto& [actor, t] : talkers) {
        if (t.delaysMs.empty()) continue;
        std::vector<double> d = t.delaysMs, l = t.levels;
        std::sort(d.begin(), d.end());
        std::sort(l.begin(), l.end());
        std::printf(
            "voiceprobe: actor %d: %zu bursts, mouth to ear median %.0f ms (min %.0f, max %.0f), level ratio "
            "median %.2f\n",
            actor, d.size(), d[d.size() / 2], d.front(), d.back(), l[l.size() / 2]);
    }
    net.Disconnect();
    if (failed) {
        std::fprintf(stderr, "voiceprobe: the room service refused or dropped the connection\n");
        return 1;
    }
    return 0;
}
