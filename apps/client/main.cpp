// The game client: a window with the OpenGL renderer, or headless (no window, no GL) when asked
// or when there is no display. It starts through the framework (InitScene, then the main menu);
// --scene Sample opens the renderer's test scene instead; --scene with a map joins (or creates) the
// room of that map and plays it.
//
// Exit status: 0 done, 1 a requested screenshot was not written, 2 bad options.
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "apps/client/FreeLookCamera.h"
#include "apps/client/Options.h"
#include "framework/placeholders/PlaceholderScenes.h"
#include "framework/scenes/Boot.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "game/autopilot/Game.h"
#include "platform/ads/StandIn.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/SampleScene.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/DebugOverlay.h"
#include "platform/engine/window/Window.h"
#include "platform/net/view/NetworkClient.h"

// What the command line asks of a run for looking at things: scripted input (--press, --click,
// --type), one death and respawn (--kill-frame), the exploding props set off (--explode-frame), a
// scene switch through the framework's loader (--switch-scene at --switch-frame), and the
// picture of the last frame (--screenshot).
namespace client {

// The frame-numbered drivers; each acts in the frame the options name, or waits frame by frame
// for a character or a HUD to exist.
class Drivers {
public:
    explicit Drivers(const Options& options);

    // Runs them for `frame`, after the platform's events and before the world's tick.
    void BeforeFrame(int frame);

private:
    void DriveRespawn();

    std::vector<Scripted> script_;
    int killFrame_;
    int explodeFrame_;
    std::string switchScene_;
    int switchFrame_;
    bool killed_ = false;
    bool respawnPressed_ = false;
    bool detonated_ = false;
};

// --screenshot: the picture is of the last frame. With --frames it is asked for in time, in the
// frame before the end; otherwise one more frame is drawn for it once the run is over.
class Screenshot {
public:
    Screenshot(std::string file, int frames);

    // At the start of each frame: `ending` when the run is over (frames done, time up or the
    // window closing), `closing` for the last. False when the loop stops before this frame.
    bool BeforeFrame(int frame, bool ending, bool closing);
    bool Requested() const { return requested_; }
    // After the loop: a picture was wanted and not written.
    bool Missing() const { return !file_.empty() && !*written_; }
    const std::string& File() const { return file_; }

private:
    void Request();

    std::string file_;
    int frames_;
    bool requested_ = false;
    // Set by the renderer once the file is written; shared, as the request outlives no frame but
    // must not depend on where this object lives.
    std::shared_ptr<bool> written_ = std::make_shared<bool>(false);
};

}  // namespace client

namespace client {
namespace {

// How far from the local character --explode-frame sets off props.
constexpr float kExplodeReach = 30.f;  // metres

void RunScripted(const std::vector<Scripted>& script, int frame) {
    for (const Scripted& s : script) {
        if (s.kind == Scripted::Kind::Button) {
            if (frame == s.frame) engine::InputFeed::SetButtonDown(s.payload);
            if (frame == s.frame + 1) engine::InputFeed::SetButtonUp(s.payload);
        } else if (s.kind == Scripted::Kind::Click) {
            const engine::Vector2 feed{s.point.x, static_cast<float>(engine::Screen::Height()) - s.point.y};
            if (frame == s.frame - 1 || frame == s.frame) engine::InputFeed::SetMousePosition(feed);
            if (frame == s.frame) engine::InputFeed::MouseButtonDown(0);
            if (frame == s.frame + 1) engine::InputFeed::MouseButtonUp(0);
        } else if (frame == s.frame) {
            engine::InputFeed::AddText(s.payload);
        }
    }
}

}  // namespace

Drivers::Drivers(const Options& options)
    : script_(options.script),
      killFrame_(options.killFrame),
      explodeFrame_(options.explodeFrame),
      switchScene_(options.switchScene),
      switchFrame_(options.switchFrame) {}

void Drivers::BeforeFrame(int frame) {
    if (killFrame_ > 0 && frame >= killFrame_) DriveRespawn();
    RunScripted(script_, frame);
    if (explodeFrame_ > 0 && frame >= explodeFrame_ && !detonated_) {
        if (const std::optional<int> count = game::DetonatePropsNearLocalCharacter(kExplodeReach)) {
            engine::Log::Info("client: set off " + std::to_string(*count) + " exploding props");
            detonated_ = true;
        }
    }
    if (!switchScene_.empty() && frame == switchFrame_) {
        engine::Log::Info("client: switching to scene '" + switchScene_ + "'");
        Korvi::SceneManagement::SceneLoaderBase::SwitchToScene(switchScene_);
    }
}

// One death of the local character, then one press of the respawn button once the HUD unlocks it.
void Drivers::DriveRespawn() {
    if (respawnPressed_) return;
    if (!killed_) {
        if (!game::LocalCharacterAlive()) return;
        engine::Log::Info("client: killing the local character");
        game::KillLocalCharacter();
        killed_ = true;
        return;
    }
    if (!game::RespawnUnlocked()) return;
    engine::Log::Info("client: pressing the respawn button");
    game::PressRespawn();
    respawnPressed_ = true;
}

Screenshot::Screenshot(std::string file, int frames) : file_(std::move(file)), frames_(frames) {}

bool Screenshot::BeforeFrame(int frame, bool ending, bool closing) {
    if (ending) {
        if (file_.empty() || requested_ || closing) return false;
        Request();
    } else if (!file_.empty() && frames_ > 0 && frame == frames_ - 1) {
        Request();
    }
    return true;
}

void Screenshot::Request() {
    requested_ = true;
    engine::RenderSystem::RequestScreenshot(file_, [written = written_](bool ok) { *written = ok; });
}

}  // namespace client

namespace client {
namespace {

void BuildSample() {
    engine::SampleScene scene = engine::SampleScene::Build();
    engine::Camera* camera = scene.camera.Get();
    if (!camera) return;
    engine::GameObject& eye = camera->gameObject();
    eye.AddComponent<FreeLookCamera>();
    eye.AddComponent<engine::AudioListener>();
    // The button clicks audibly (the sound is generated at build time; silence without it).
    auto& speaker = eye.AddComponent<engine::AudioSource>();
    if (auto click = engine::AudioClip::Load("Sounds/Click"); click && scene.button) {
        engine::Ref<engine::AudioSource> source(&speaker);
        scene.button->onClick += engine::Delegate<>::Keyed(
            &speaker,
            [source, click] {
                if (engine::AudioSource* s = source.Get()) s->PlayOneShot(click);
            },
            &speaker);
    }
}

}  // namespace

void RegisterSampleScene() {
    engine::SceneManager::RegisterScene(kSampleScene, BuildSample);
}

}  // namespace client

namespace client {

void AddStatsOverlay(bool shownAtStart) {
    auto shown = std::make_shared<bool>(shownAtStart);
    engine::DebugOverlay::Current().onGui += engine::Delegate<>::Anonymous([shown] {
        if (engine::Input::GetKeyDown(engine::KeyCode::F1)) *shown = !*shown;
        if (!*shown) return;
        const engine::RenderStats& s = engine::RenderSystem::LastStats();
        const float dt = engine::Time::UnscaledDeltaTime();
        ImGui::SetNextWindowPos(ImVec2(16.f, 84.f), ImGuiCond_FirstUseEver);
        ImGui::Begin("Renderer", nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
        ImGui::Text("%.0f fps", dt > 0.f ? 1.f / dt : 0.f);
        ImGui::Text("draw calls %d, triangles %lld", s.drawCalls, static_cast<long long>(s.triangles));
        ImGui::Text("visible %d, culled %d, particles %d", s.visibleRenderers, s.culledRenderers,
                    s.particles);
        const int level = engine::QualitySettings::GetQualityLevel();
        ImGui::Text("quality %s", engine::QualitySettings::LevelName(level).c_str());
        ImGui::SameLine();
        if (ImGui::SmallButton("next"))
            engine::QualitySettings::SetQualityLevel((level + 1) % engine::QualitySettings::Count());
        ImGui::TextDisabled("right mouse: look, WASD: move, F11: fullscreen, F1: hide");
        ImGui::End();
    });
}

}  // namespace client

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
