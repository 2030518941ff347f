// The game client: a window with the OpenGL renderer, or headless (no window, no GL) when asked
// or when there is no display. It starts through the framework (InitScene, then the main menu);
// --scene Sample opens the renderer's test scene instead; --scene with a map joins (or creates) the
// room of that map and plays it.
//
// Exit status: 0 done, 1 a requested screenshot was not written, 2 bad options.
#include <imgui.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "apps/client/FreeLookCamera.h"
#include "framework/placeholders/PlaceholderScenes.h"
#include "framework/scenes/Boot.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "game/autopilot/Autopilot.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/Prop.h"
#include "game/common/MyUtils.h"
#include "game/common/NetworkNames.h"
#include "game/common/Nickname.h"
#include "game/common/Scenes.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/match/MapRoom.h"
#include "game/menus/LobbyConnection.h"
#include "game/ui/GameSceneOffers.h"
#include "game/ui/GuiManager.h"
#include "platform/ads/StandIn.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/math/Random.h"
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

namespace {

constexpr const char* kSampleScene = "Sample";
// Frames per second of the real-time loop when neither vsync nor the application sets a rate.
constexpr int kDefaultFrameRate = 60;
constexpr std::size_t kMaxNicknameBytes = 32;

struct Options {
    bool headless = false;
    bool stats = false;  // the renderer's figures shown from the start
    std::string server;
    std::string nickname = "Player";
    std::string scene;  // empty: start through the framework (InitScene, then MainMenu)
    int frames = 0;
    double seconds = 0.0;
    std::string screenshot;
    std::string platform = "desktop";
    std::string data;
    double fixedDt = 0.0;
    std::string logLevel = "info";
    // A scene switch through the framework's loader at a given frame (empty: none).
    std::string switchScene;
    int switchFrame = 0;
    // From this frame on (0: never), the local character is killed once, and its respawn button
    // pressed as soon as it unlocks: the respawn sequence without a player.
    int killFrame = 0;
    int explodeFrame = 0;
    bool autopilot = false;
    std::vector<std::string> presses;  // "Button@frame"
    std::vector<std::string> clicks;   // "x,y@frame", pixels from the top-left
    std::vector<std::string> typed;    // "text@frame"
};

// Scripted input at a frame: a virtual button (--press "Score@300"), a left click at a screen
// point (--click "640,360@300", pixels from the top-left, as on a screenshot) or typed text
// (--type "Ann@310").
struct Scripted {
    enum class Kind { Button, Click, Text };
    Kind kind = Kind::Button;
    std::string payload;
    engine::Vector2 point;
    int frame = 0;
};

std::optional<Scripted> ParseScripted(const std::string& text, Scripted::Kind kind) {
    const auto at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return std::nullopt;
    const std::string frame = text.substr(at + 1);
    if (frame.size() > 9 || frame.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    Scripted s{kind, text.substr(0, at), {}, std::stoi(frame)};
    if (kind == Scripted::Kind::Click) {
        const auto comma = s.payload.find(',');
        const std::string x = s.payload.substr(0, comma);
        const std::string y = comma == std::string::npos ? "" : s.payload.substr(comma + 1);
        auto number = [](const std::string& n) {
            return !n.empty() && n.size() <= 5 && n.find_first_not_of("0123456789") == std::string::npos;
        };
        if (!number(x) || !number(y)) return std::nullopt;
        s.point = {static_cast<float>(std::stoi(x)), static_cast<float>(std::stoi(y))};
    }
    return s;
}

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

std::optional<engine::RuntimePlatform> ParsePlatform(const std::string& name) {
    if (name == "desktop") return engine::RuntimePlatform::Desktop;
    if (name == "editor") return engine::RuntimePlatform::Editor;
    if (name == "android") return engine::RuntimePlatform::Android;
    if (name == "ios") return engine::RuntimePlatform::IPhone;
    return std::nullopt;
}

// "host:port" with a port in 1..65535 and a host of letters, digits, dots and dashes (or an
// IPv6 literal in brackets). Nothing of it reaches a shell or a path.
bool ValidServer(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    const std::string host = text.substr(0, colon), port = text.substr(colon + 1);
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    const int p = std::stoi(port);
    if (p < 1 || p > 65535) return false;
    if (host.front() == '[')
        return host.back() == ']' && host.find_first_not_of("[]0123456789abcdefABCDEF:") == std::string::npos;
    return host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
           std::string::npos;
}

// The given room server, or the embedded one (started in this process, reachable by others on
// the machine and the network) when none is given.
void ConnectToRoomServer(const Options& o) {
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
    // The lobby reconnects with the same server when it finds itself disconnected.
    game::SetLobbyConnection(settings);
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

void BuildSample() {
    engine::SampleScene scene = engine::SampleScene::Build();
    engine::Camera* camera = scene.camera.Get();
    if (!camera) return;
    engine::GameObject& eye = camera->gameObject();
    eye.AddComponent<client::FreeLookCamera>();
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

// The renderer's figures in the debug overlay; F1 shows and hides them.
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

// --kill-frame: one death of the local character, then one press of the respawn button once the
// HUD unlocks it. Waits (frame by frame) for a character and a HUD to exist.
struct RespawnDrive {
    bool killed = false;
    bool pressed = false;
};

void DriveRespawn(RespawnDrive& drive) {
    if (drive.pressed) return;
    if (!drive.killed) {
        game::GameManager* manager = game::GameManager::Instance();
        engine::GameObject* character = manager ? manager->player.Get() : nullptr;
        game::PlayerManager* health = character ? character->GetComponent<game::PlayerManager>() : nullptr;
        if (!health || health->IsDead()) return;
        engine::Log::Info("client: killing the local character");
        health->TakeDamage(health->current_hp, game::PlayerManager::kExplosionKiller);
        drive.killed = true;
        return;
    }
    game::GuiManager* gui = game::GuiManager::Instance();
    if (!gui || !gui->respawn_button || !gui->respawn_button->IsInteractable()) return;
    engine::Log::Info("client: pressing the respawn button");
    gui->OnClickRespawnButton();
    drive.pressed = true;
}

// --explode-frame: sets off the exploding props near the local character once (they blow up
// on their owner and chain as in play). Waits (frame by frame) for a character to exist.
bool DetonateNearbyProps() {
    game::GameManager* manager = game::GameManager::Instance();
    const engine::GameObject* character = manager ? manager->player.Get() : nullptr;
    if (!character) return false;
    constexpr float kReach = 30.f;  // metres
    int count = 0;
    for (game::Prop* prop : engine::FindObjectsOfType<game::Prop>()) {
        if (prop->prop_type != game::PropType::Explode) continue;
        if (engine::Vector3::Distance(prop->transform().Position(), character->transform().Position()) >
            kReach)
            continue;
        prop->TakeDamageProp();
        ++count;
    }
    engine::Log::Info("client: set off " + std::to_string(count) + " exploding props");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Sandbox shooter client"};
    Options o;
    app.add_flag("--headless", o.headless, "no window and no GL context");
    app.add_flag("--stats", o.stats, "show the renderer's figures from the start (F1 toggles them)");
    app.add_option("--server", o.server, "room server as host:port (default: the embedded server)");
    app.add_option("--nickname", o.nickname, "the player's name");
    app.add_option("--scene", o.scene, "scene to start in (\"Sample\": the renderer's test scene)");
    app.add_option("--frames", o.frames, "stop after this many frames (0 = no limit)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", o.seconds, "stop after this much time (0 = no limit)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", o.screenshot, "write the last frame to this PNG file");
    app.add_option("--platform", o.platform, "desktop, editor, android or ios")
        ->check(CLI::IsMember({"desktop", "editor", "android", "ios"}));
    app.add_option("--data", o.data, "persistent data folder");
    app.add_option("--fixed-dt", o.fixedDt, "advance each frame by this many seconds, as fast as possible")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--log-level", o.logLevel, "debug, info, warning, error or none");
    app.add_option("--switch-scene", o.switchScene,
                   "switch to this scene through the scene loader at --switch-frame");
    app.add_option("--switch-frame", o.switchFrame, "the frame of --switch-scene")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--autopilot", o.autopilot,
                 "the local player plays by script (moves, aims, fires, respawns)");
    app.add_option("--press", o.presses, "press a virtual button at a frame, e.g. Score@300 (repeatable)");
    app.add_option("--click", o.clicks,
                   "left click at x,y (pixels from the top-left) at a frame, e.g. 640,360@300");
    app.add_option("--type", o.typed, "type text at a frame, e.g. Ann@310 (repeatable)");
    app.add_option("--explode-frame", o.explodeFrame,
                   "in a match, set off the exploding props near the local character at this frame")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--kill-frame", o.killFrame,
                   "in a match, kill the local character at this frame and press respawn once it unlocks")
        ->check(CLI::NonNegativeNumber);
    CLI11_PARSE(app, argc, argv);
    std::vector<Scripted> script;
    const std::pair<const std::vector<std::string>*, Scripted::Kind> scripted[] = {
        {&o.presses, Scripted::Kind::Button},
        {&o.clicks, Scripted::Kind::Click},
        {&o.typed, Scripted::Kind::Text}};
    for (const auto& [texts, kind] : scripted) {
        for (const std::string& text : *texts) {
            const std::optional<Scripted> s = ParseScripted(text, kind);
            if (!s) {
                std::fprintf(stderr, "client: cannot read the scripted input '%s' (see --help)\n",
                             text.c_str());
                return 2;
            }
            script.push_back(*s);
        }
    }

    engine::LogLevel level = engine::LogLevel::Info;
    if (!engine::ParseLogLevel(o.logLevel, level)) {
        std::fprintf(stderr, "client: unknown log level '%s'\n", o.logLevel.c_str());
        return 2;
    }
    if (!o.server.empty() && !ValidServer(o.server)) {
        std::fprintf(stderr, "client: --server wants host:port, got '%s'\n", o.server.c_str());
        return 2;
    }
    if (o.nickname.empty() || o.nickname.size() > kMaxNicknameBytes) {
        std::fprintf(stderr, "client: --nickname must have 1 to %zu bytes\n", kMaxNicknameBytes);
        return 2;
    }

    // Decided before anything else prints, so that the first line says how the client runs.
    std::string headlessReason;
    if (o.headless)
        headlessReason = "--headless";
    else if (!engine::Window::DisplayNamed())
        headlessReason = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";

    engine::WorldConfig config;
    config.name = "client";
    if (!o.data.empty()) config.persistentDataPath = o.data;
    engine::World world(config);
    engine::WorldScope scope(world);
    // Every start plays differently (spawn points, bonuses, a first nickname); tests keep the
    // fixed seed of a new world.
    game::MyUtils::Rng().Seed(std::random_device{}());
    engine::CurrentLogSink()->SetConsoleLevel(level);
    engine::Platform::Facts().platform = *ParsePlatform(o.platform);

    std::unique_ptr<engine::Window> window;
    std::vector<engine::LogLine> heldLines;
    if (headlessReason.empty()) {
        // What opening says goes after the first line: held back here, shown below.
        engine::LogSink& sink = *engine::CurrentLogSink();
        std::vector<engine::LogLine> held;
        const int token = sink.Subscribe([&held](const engine::LogLine& line) { held.push_back(line); });
        sink.SetConsoleLevel(engine::LogLevel::None);
        std::string why;
        window = engine::Window::Open({}, &why);
        sink.Unsubscribe(token);
        sink.SetConsoleLevel(level);
        if (!window) headlessReason = why;
        heldLines = std::move(held);
    }
    // Headless with nothing else asked for: two autopilot players play a short match.
    const bool autopilotMatch =
        !window && o.scene.empty() && o.frames == 0 && o.seconds <= 0.0 && o.screenshot.empty();
    if (autopilotMatch) o.scene = game::names::kDesert;
    if (window)
        std::printf("client: windowed, %s\n", window->DeviceName().c_str());
    else
        std::printf("client: running headless: %s\n", headlessReason.c_str());
    std::fflush(stdout);
    for (const engine::LogLine& line : heldLines)
        if (line.level >= level)
            std::fprintf(stderr, "[%s] %s\n", engine::LogLevelName(line.level), line.text.c_str());
    // No window, no sound card: the silent backend keeps sources and clips working.
    engine::AudioSystem::Use(window ? engine::AudioBackendKind::Auto : engine::AudioBackendKind::Silent);

    // The framework's zero scene and placeholders for the game's scenes first; the game's content
    // then takes over their indices.
    std::vector<Korvi::Placeholders::PlaceholderScene> placeholders;
    for (const Korvi::NamedScene& scene : Korvi::kSceneList)
        if (scene.value != Korvi::Scenes::None)
            placeholders.push_back({static_cast<int>(scene.value), scene.name});
    Korvi::Placeholders::Register(placeholders);
    engine::SceneManager::RegisterScene(kSampleScene, BuildSample);
    game::RegisterContent();
    // An explicit --nickname becomes the stored nickname, which the menu shows and the lobby uses.
    // Without one, the stored nickname (a new "Player" + number on the first start) is the name.
    if (app.count("--nickname") > 0)
        game::StoreNickname(o.nickname);
    else
        o.nickname = game::LocalNickname();
    // The game's scene offers, its banner lifecycle and the ads manager's start-up hook.
    game::LinkGameHooks();
    if (window) {
        // Ads are drawn in the window, above every canvas. Unattended runs (--frames, --seconds)
        // close them after their countdown, as nobody is there to press the close button.
        adsdk::Behaviour ads = adsdk::StandIn::behaviour();
        ads.presentation = adsdk::Presentation::Overlay;
        ads.closeOverlayAutomatically = o.frames > 0 || o.seconds > 0;
        adsdk::StandIn::Configure(ads);
    }
    if (!o.scene.empty() && engine::SceneManager::BuildIndexOf(o.scene) < 0) {
        engine::Log::Error("client: unknown scene '" + o.scene + "'");
        return 2;
    }
    if (!o.switchScene.empty() && engine::SceneManager::BuildIndexOf(o.switchScene) < 0) {
        engine::Log::Error("client: unknown scene '" + o.switchScene + "' for --switch-scene");
        return 2;
    }
    if (o.scene == kSampleScene) {
        // The renderer's test scene, without the framework.
        engine::SceneManager::LoadScene(o.scene);
        engine::SceneManager::RunPendingLoads();
    } else {
        // Through the framework: start-up hooks, "InitScene", then a fading switch to the first
        // scene (MainMenu unless --scene names another).
        if (!Korvi::Boot::Start()) {
            engine::Log::Error("client: the framework did not start");
            return 1;
        }
        std::string first = o.scene;
        if (game::IsMapScene(o.scene)) {
            // A map is played in its room: the level choice first, then the map once in the room.
            first = game::names::kChoosedMap;
            game::PlayMapInRoom(o.scene, first);
        }
        if (!first.empty()) {
            // The first transition only exists from the end of the first frame; its target can be
            // changed until it loads, which is after the screen is obscured.
            auto done = std::make_shared<bool>(false);
            Korvi::SceneManagement::SceneLoaderBase::OnScreenObscured() += [first, done] {
                if (*done) return;
                *done = true;
                Korvi::SceneManagement::SceneLoaderBase::SetTargetScene(first);
            };
        }
    }
    if (window) AddStatsOverlay(o.stats);
    ConnectToRoomServer(o);
    engine::Log::Info("client: player '" + o.nickname + "'" +
                      (o.scene.empty() ? "" : " starting in scene '" + o.scene + "'"));

    RespawnDrive respawnDrive;
    bool detonated = false;
    if (o.autopilot) game::StartAutopilot();
    if (autopilotMatch) {
        std::printf("client: no display: two autopilot players play a short match on the embedded server\n");
        std::fflush(stdout);
        return game::RunAutopilotMatch(world);
    }

    bool screenshotRequested = false;
    bool screenshotWritten = false;
    const auto requestScreenshot = [&] {
        screenshotRequested = true;
        engine::RenderSystem::RequestScreenshot(o.screenshot, [&](bool ok) { screenshotWritten = ok; });
    };

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    auto nextFrame = start;
    for (int frame = 0;; ++frame) {
        const bool framesDone = o.frames > 0 && frame >= o.frames;
        const bool timeUp =
            o.seconds > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= o.seconds;
        const bool closing = world.QuitRequested() || (window && window->CloseRequested());
        if (framesDone || timeUp || closing) {
            // The picture is of the last frame: with --frames it was asked for in time; otherwise
            // one more frame is drawn for it.
            if (o.screenshot.empty() || screenshotRequested || closing) break;
            requestScreenshot();
        } else if (!o.screenshot.empty() && o.frames > 0 && frame == o.frames - 1) {
            requestScreenshot();
        }
        if (window) window->PumpEvents();
        if (o.killFrame > 0 && frame >= o.killFrame) DriveRespawn(respawnDrive);
        RunScripted(script, frame);
        if (o.explodeFrame > 0 && frame >= o.explodeFrame && !detonated) detonated = DetonateNearbyProps();
        if (!o.switchScene.empty() && frame == o.switchFrame) {
            engine::Log::Info("client: switching to scene '" + o.switchScene + "'");
            Korvi::SceneManagement::SceneLoaderBase::SwitchToScene(o.switchScene);
        }

        float dt = static_cast<float>(o.fixedDt);
        if (o.fixedDt <= 0.0) {
            // Vsync paces a window; otherwise sleep to the target rate.
            if (!window || !window->VsyncActive()) {
                const int rate = engine::Application::TargetFrameRate() > 0
                                     ? engine::Application::TargetFrameRate()
                                     : kDefaultFrameRate;
                nextFrame += std::chrono::microseconds(1000000 / rate);
                const auto now = Clock::now();
                if (nextFrame > now)
                    std::this_thread::sleep_until(nextFrame);
                else
                    nextFrame = now;  // late: do not try to catch up
            }
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        world.Tick(dt);
        if (screenshotRequested && framesDone) break;
    }
    engine::Log::Info("client: stopped after " + std::to_string(engine::Time::FrameCount()) + " frames");
    window.reset();  // the renderer goes while the world is still current
    if (!o.screenshot.empty() && !screenshotWritten) {
        engine::Log::Error("client: the screenshot '" + o.screenshot + "' was not written");
        return 1;
    }
    return 0;
}
