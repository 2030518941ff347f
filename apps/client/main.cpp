// The game client: a window with the OpenGL renderer, or headless (no window, no GL) when asked
// or when there is no display. It starts through the framework (InitScene, then the main menu);
// --scene Sample opens the renderer's test scene instead; --scene with a map joins (or creates) the
// room of that map and plays it.
//
// Exit status: 0 done, 1 a requested screenshot was not written, 2 bad options.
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
#include "apps/client/SampleScene.h"
#include "apps/client/StatsOverlay.h"
#include "framework/placeholders/PlaceholderScenes.h"
#include "framework/scenes/Boot.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "game/autopilot/Game.h"
#include "platform/ads/StandIn.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/window/Window.h"
#include "platform/net/view/NetworkClient.h"

namespace {

// Frames per second of the real-time loop when neither vsync nor the application sets a rate.
constexpr int kDefaultFrameRate = 60;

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

bool ScenesKnown(const client::Options& o) {
    if (!o.scene.empty() && engine::SceneManager::BuildIndexOf(o.scene) < 0) {
        engine::Log::Error("client: unknown scene '" + o.scene + "'");
        return false;
    }
    if (!o.switchScene.empty() && engine::SceneManager::BuildIndexOf(o.switchScene) < 0) {
        engine::Log::Error("client: unknown scene '" + o.switchScene + "' for --switch-scene");
        return false;
    }
    return true;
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
    if (!Korvi::Boot::Start()) {
        engine::Log::Error("client: the framework did not start");
        return false;
    }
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

// The given room server, or the embedded one (started in this process, reachable by others on
// the machine and the network) when none is given.
void ConnectToRoomServer(const client::Options& o) {
    net::NetworkSettings settings;
    settings.nickname = o.nickname;
    settings.appVersion = engine::Application::Version();
    if (!o.server.empty()) {
        const auto colon = o.server.rfind(':');
        std::string host = o.server.substr(0, colon);
        if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
        settings.server =
            net::Address{host, static_cast<std::uint16_t>(std::stoi(o.server.substr(colon + 1)))};
    }
    game::SetLobbyServer(settings);
    net::NetworkClient& network = net::NetworkClient::Current();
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
        const bool closing = world.QuitRequested() || (window && window->CloseRequested());
        if (!screenshot.BeforeFrame(frame, framesDone || timeUp || closing, closing)) break;
        if (window) window->PumpEvents();
        drivers.BeforeFrame(frame);
        world.Tick(clock.NextDelta());
        if (screenshot.Requested() && framesDone) break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    client::Options o;
    if (const std::optional<int> exit = client::ParseOptions(argc, argv, o)) return *exit;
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
    if (!ScenesKnown(o)) return 2;
    if (!StartFirstScene(o)) return 1;
    if (window) client::AddStatsOverlay(o.stats);

    ConnectToRoomServer(o);
    engine::Log::Info("client: player '" + o.nickname + "'" +
                      (o.scene.empty() ? "" : " starting in scene '" + o.scene + "'"));

    if (o.autopilot) game::StartAutopilot();
    if (autopilotMatch) {
        std::printf("client: no display: two autopilot players play a short match on the embedded server\n");
        std::fflush(stdout);
        return game::RunAutopilotMatch(world);
    }
    client::Drivers drivers(o);
    client::Screenshot screenshot(o.screenshot, o.frames);
    RunFrames(world, window, o, drivers, screenshot);

    engine::Log::Info("client: stopped after " + std::to_string(engine::Time::FrameCount()) + " frames");
    display.window.reset();  // the renderer goes while the world is still current
    if (screenshot.Missing()) {
        engine::Log::Error("client: the screenshot '" + screenshot.File() + "' was not written");
        return 1;
    }
    return 0;
}
