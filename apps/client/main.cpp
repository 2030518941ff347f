// The game client: a window with the OpenGL renderer, or headless (no window, no GL) when asked
// or when there is no display. It starts through the framework (InitScene, then the main menu);
// --scene Sample opens the renderer's test scene instead; --scene with a map joins (or creates) the
// room of that map and plays it.
//
// Exit status: 0 done (also when stopped by SIGINT or SIGTERM), 1 the framework or the match did
// not start, the room server could not be reached for the match, or a requested screenshot was
// not written; a refused command line has its own statuses (Options.h).
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "apps/client/Drivers.h"
#include "apps/client/Options.h"
#include "apps/client/PlatformServices.h"
#include "apps/client/SampleScene.h"
#include "apps/client/StatsOverlay.h"
#include "apps/client/StopSignal.h"
#include "framework/placeholders/PlaceholderScenes.h"
#include "framework/scenes/Boot.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/ui/UiServices.h"
#include "game/autopilot/Game.h"
#include "platform/ads/StandIn.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/window/Window.h"
#include "platform/net/Tunables.h"
#include "platform/net/view/NetworkClient.h"

namespace {

// Frames per second of the real-time loop when neither vsync nor the application sets a rate.
constexpr int kDefaultFrameRate = 60;
// How long the autopilot match waits for a given room server beyond the transport's own connect
// timeout, which says first when nothing answers.
constexpr auto kServerWaitMargin = std::chrono::seconds(2);

// How the client runs: in a window, or headless and why. What opening the window said is held
// back, to be shown after the first line.
struct Display {
    std::unique_ptr<engine::Window> window;
    std::string headlessReason;
    std::vector<engine::LogLine> heldLines;
};

std::string HeadlessReason(const client::Options& o) {
    if (o.headless) return "--headless";
    if (!engine::Window::DisplayNamed()) return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    return {};
}

// A window unless there is already a reason to run headless; the reason to if it does not open.
Display OpenWindow(std::string headlessReason, engine::LogLevel level) {
    Display display{nullptr, std::move(headlessReason), {}};
    if (!display.headlessReason.empty()) return display;
    engine::LogSink& sink = *engine::CurrentLogSink();
    const int token =
        sink.Subscribe([&display](const engine::LogLine& line) { display.heldLines.push_back(line); });
    sink.SetConsoleLevel(engine::LogLevel::None);
    std::string why;
    display.window = engine::Window::Open({}, &why);
    sink.Unsubscribe(token);
    sink.SetConsoleLevel(level);
    if (!display.window) display.headlessReason = why;
    return display;
}

void SayHowItRuns(const Display& display, engine::LogLevel level) {
    if (display.window)
        std::printf("client: windowed, %s\n", display.window->DeviceName().c_str());
    else
        std::printf("client: running headless: %s\n", display.headlessReason.c_str());
    std::fflush(stdout);
    for (const engine::LogLine& line : display.heldLines)
        if (line.level >= level)
            std::fprintf(stderr, "[%s] %s\n", engine::LogLevelName(line.level), line.text.c_str());
}

// The build list: the framework's zero scene and placeholders for the game's scenes, the
// renderer's test scene, then the game, whose scenes take over their placeholders' indices.
void RegisterScenes() {
    std::vector<Korvi::Placeholders::PlaceholderScene> placeholders;
    for (const game::GameScene& scene : game::GameScenes())
        placeholders.push_back({scene.buildIndex, scene.name});
    Korvi::Placeholders::Register(placeholders);
    client::RegisterSampleScene();
    game::RegisterGame();
}

// Ads are drawn in the window, above every canvas. Unattended runs (--frames, --seconds) close
// them after their countdown, as nobody is there to press the close button.
void ShowAdsInWindow(const client::Options& o) {
    adsdk::Behaviour ads = adsdk::StandIn::behaviour();
    ads.presentation = adsdk::Presentation::Overlay;
    ads.closeOverlayAutomatically = o.frames > 0 || o.seconds > 0;
    adsdk::StandIn::Configure(ads);
}

// What --scene and --switch-scene accept: the game's playable scenes and the renderer's test scene.
std::vector<std::string> KnownScenes() {
    std::vector<std::string> scenes = game::PlayableScenes();
    scenes.emplace_back(client::kSampleScene);
    return scenes;
}

// False when the framework did not start.
bool StartFirstScene(const client::Options& o) {
    if (o.scene == client::kSampleScene) {
        // The renderer's test scene, without the framework.
        engine::SceneManager::LoadScene(o.scene);
        engine::SceneManager::RunPendingLoads();
        return true;
    }
    // Through the framework: start-up hooks, "InitScene", then a fading switch to the first scene
    // (MainMenu unless --scene names another).
    // The dialogs, pause, the scene loader's warnings and the internet check.
    Korvi::UiServices::Install({.probe = {.address = o.probe}, .announceReachability = true});
    if (!Korvi::Boot::Start()) {
        engine::Log::Error("client: the framework did not start");
        return false;
    }
    if (o.bots >= 0) game::SetStraightIntoMapBots(o.bots);
    const std::string first = game::ArrangeFirstScene(o.scene);
    if (first.empty()) return true;
    // The first transition only exists from the end of the first frame; its target can be changed
    // until it loads, which is after the screen is obscured.
    auto done = std::make_shared<bool>(false);
    Korvi::SceneManagement::SceneLoaderBase::OnScreenObscured() += [first, done] {
        if (*done) return;
        *done = true;
        Korvi::SceneManagement::SceneLoaderBase::SetTargetScene(first);
    };
    return true;
}

// --server as an address (checked by the options); an empty host without it.
net::Address ServerAddress(const client::Options& o) {
    if (o.server.empty()) return {};
    const auto colon = o.server.rfind(':');
    std::string host = o.server.substr(0, colon);
    if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
    return {host, static_cast<std::uint16_t>(std::stoi(o.server.substr(colon + 1)))};
}

std::string UnreachableServerText(const std::string& server) {
    return "client: cannot reach the room server at " + server + " (no answer after " +
           std::to_string(net::tunables::kConnectTimeoutMs / 1000) +
           " s): is it running? start one with ./scripts/server";
}

// Why the first attempt to reach a given room server failed, said once; the lobby goes on trying.
struct ServerTrouble {
    bool failed = false;
};

void WatchGivenServer(const std::string& server, const std::shared_ptr<ServerTrouble>& trouble) {
    net::NetworkClient::Current().disconnected.Add([server, trouble](net::DisconnectReason reason) {
        if (trouble->failed) return;
        if (reason == net::DisconnectReason::ConnectFailed) {
            engine::Log::Error(UnreachableServerText(server));
        } else if (reason == net::DisconnectReason::Refused) {
            engine::Log::Error("client: the room server at " + server +
                               " refused the connection: it is full or takes no players now; try again later "
                               "or play on another server");
        } else {
            return;
        }
        trouble->failed = true;
    });
}

// The given room server, or the embedded one (started in this process, reachable by others on
// the machine and the network) when none is given.
void ConnectToRoomServer(const client::Options& o, const std::shared_ptr<ServerTrouble>& trouble) {
    net::NetworkSettings settings;
    settings.nickname = o.nickname;
    settings.appVersion = engine::Application::Version();
    settings.server = ServerAddress(o);
    game::SetLobbyServer(settings);
    net::NetworkClient& network = net::NetworkClient::Current();
    if (!o.server.empty()) WatchGivenServer(o.server, trouble);
    if (!network.Connect(settings)) {
        engine::Log::Error("client: no room server could be reached or started; playing without one");
        return;
    }
    if (const net::RoomServer* embedded = network.EmbeddedServer())
        engine::Log::Info("client: embedded room server on port " + std::to_string(embedded->Port()) +
                          " (others join with --server <this host>:" + std::to_string(embedded->Port()) +
                          ")");
    else
        engine::Log::Info("client: connecting to room server " + o.server);
}

// Each frame's delta: --fixed-dt as fast as possible, or the time since the last frame, paced by
// vsync in a window and otherwise by sleeping to the target rate.
class FrameClock {
public:
    using Clock = std::chrono::steady_clock;

    FrameClock(double fixedDt, const engine::Window* window) : fixedDt_(fixedDt), window_(window) {}

    double SecondsSinceStart() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    float NextDelta() {
        if (fixedDt_ > 0.0) return static_cast<float>(fixedDt_);
        if (!window_ || !window_->VsyncActive()) {
            const int rate = engine::Application::TargetFrameRate() > 0
                                 ? engine::Application::TargetFrameRate()
                                 : kDefaultFrameRate;
            nextFrame_ += std::chrono::microseconds(1000000 / rate);
            const auto now = Clock::now();
            if (nextFrame_ > now)
                std::this_thread::sleep_until(nextFrame_);
            else
                nextFrame_ = now;  // late: do not try to catch up
        }
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt;
    }

private:
    double fixedDt_;
    const engine::Window* window_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = start_;
    Clock::time_point nextFrame_ = start_;
};

// Ticks the world until --frames, --seconds, a quit or the closed window ends the run.
void RunFrames(engine::World& world, engine::Window* window, const client::Options& o,
               client::Drivers& drivers, client::Screenshot& screenshot) {
    FrameClock clock(o.fixedDt, window);
    for (int frame = 0;; ++frame) {
        const bool framesDone = o.frames > 0 && frame >= o.frames;
        const bool timeUp = o.seconds > 0 && clock.SecondsSinceStart() >= o.seconds;
        const bool closing =
            world.QuitRequested() || (window && window->CloseRequested()) || client::StopRequested();
        if (!screenshot.BeforeFrame(frame, framesDone || timeUp || closing, closing)) break;
        if (window) window->PumpEvents();
        drivers.BeforeFrame(frame);
        world.Tick(clock.NextDelta());
        if (screenshot.Requested() && framesDone) break;
    }
}

// Before the autopilot match on a given server: frames until the host is in the server's lobby.
// False (said why) when the server does not answer or turns the client away, or a signal came.
bool WaitForGivenServer(engine::World& world, const client::Options& o, const ServerTrouble& trouble) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(net::tunables::kConnectTimeoutMs) + kServerWaitMargin;
    net::NetworkClient& network = net::NetworkClient::Current();
    while (!network.Client().IsConnected()) {
        if (trouble.failed || client::StopRequested()) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            engine::Log::Error(UnreachableServerText(o.server));
            return false;
        }
        world.Tick(1.f / kDefaultFrameRate);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kDefaultFrameRate));
    }
    return true;
}

// The end of every run: after a signal the world quits as on a platform quit (its quit callbacks
// run and the settings are flushed); then the room is left and the connection closed, with one
// more frame to send the goodbye. The embedded server stops with the world.
void ShutDown(engine::World& world) {
    if (client::StopRequested()) {
        world.PostApplicationQuit();
        world.Tick(0.f);
    }
    net::NetworkClient& network = net::NetworkClient::Current();
    if (network.InRoom()) network.LeaveRoom();
    network.Disconnect();
    world.Tick(0.f);
    engine::Settings::Store().Save();
}

// The line a stopped run ends with, on stdout like the first.
void SayStopped() {
    std::printf("client: stopped by %s\n", client::StopSignalName());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    client::Options o;
    if (const std::optional<client::EarlyExit> exit = client::ParseOptions(argc, argv, KnownScenes(), o)) {
        std::fputs(exit->text.c_str(), exit->status == 0 ? stdout : stderr);
        return exit->status;
    }
    client::InstallStopSignals();
    // Decided before anything else prints, so that the first line says how the client runs.
    std::string headlessReason = HeadlessReason(o);

    engine::WorldConfig config;
    config.name = "client";
    if (!o.data.empty()) config.persistentDataPath = o.data;
    engine::World world(config);
    engine::WorldScope scope(world);
    game::SeedRandomness(std::random_device{}());
    engine::CurrentLogSink()->SetConsoleLevel(o.logLevel);
    engine::Platform::Facts().platform = o.platform;

    // Declared after the world, so that the renderer goes while the world is still current.
    Display display = OpenWindow(std::move(headlessReason), o.logLevel);
    engine::Window* window = display.window.get();
    // Headless with nothing else asked for: two autopilot players play a short match.
    const bool autopilotMatch =
        !window && o.scene.empty() && o.frames == 0 && o.seconds <= 0.0 && o.screenshot.empty();
    if (autopilotMatch) o.scene = game::AutopilotMatchOptions{}.map;
    SayHowItRuns(display, o.logLevel);
    // No window, no sound card: the silent backend keeps sources and clips working.
    engine::AudioSystem::Use(window ? engine::AudioBackendKind::Auto : engine::AudioBackendKind::Silent);

    RegisterScenes();
    o.nickname = game::SettleNickname(o.nicknameGiven ? std::optional(o.nickname) : std::nullopt);
    if (window) ShowAdsInWindow(o);
    if (!client::StartPlatformServices(o)) return 1;
    if (!StartFirstScene(o)) return 1;
    if (window) client::AddStatsOverlay(o.stats);

    const auto trouble = std::make_shared<ServerTrouble>();
    ConnectToRoomServer(o, trouble);
    engine::Log::Info("client: player '" + o.nickname + "' starting in " +
                      (o.scene.empty() ? std::string("the main menu") : "scene '" + o.scene + "'"));

    if (o.autopilot) game::StartAutopilot();
    if (autopilotMatch) {
        std::printf("client: no display: two autopilot players play a short match on %s\n",
                    o.server.empty() ? "the embedded server" : ("the room server at " + o.server).c_str());
        std::fflush(stdout);
        int status = 1;
        if (o.server.empty() || WaitForGivenServer(world, o, *trouble)) {
            game::AutopilotMatchOptions match;
            match.server = ServerAddress(o);
            match.stopRequested = [] { return client::StopRequested(); };
            if (o.bots >= 0) match.bots = o.bots;
            status = game::RunAutopilotMatch(world, match);
        }
        ShutDown(world);
        if (!client::StopRequested()) return status;
        SayStopped();
        return 0;
    }
    client::Drivers drivers(o);
    client::Screenshot screenshot(o.screenshot, o.frames);
    RunFrames(world, window, o, drivers, screenshot);

    if (!client::StopRequested())
        engine::Log::Info("client: stopped after " + std::to_string(engine::Time::FrameCount()) + " frames");
    ShutDown(world);
    display.window.reset();  // the renderer goes while the world is still current
    if (client::StopRequested()) {
        SayStopped();
        return 0;
    }
    if (screenshot.Missing()) {
        engine::Log::Error("client: the screenshot '" + screenshot.File() + "' was not written" +
                           (window ? std::string(" (see the renderer's error above)")
                                   : ": a headless run draws nothing; run the client under xvfb-run -a"));
        return 1;
    }
    return 0;
}
