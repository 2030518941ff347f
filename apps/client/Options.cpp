#include "apps/client/Options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <utility>

namespace client {
namespace {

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

// Only names that --platform's check lets through reach this.
engine::RuntimePlatform ParsePlatform(const std::string& name) {
    if (name == "editor") return engine::RuntimePlatform::Editor;
    if (name == "android") return engine::RuntimePlatform::Android;
    if (name == "ios") return engine::RuntimePlatform::IPhone;
    return engine::RuntimePlatform::Desktop;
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

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Sandbox shooter client"};
    std::string platform = "desktop";
    std::string logLevel = "info";
    std::vector<std::string> presses;  // "Button@frame"
    std::vector<std::string> clicks;   // "x,y@frame", pixels from the top-left
    std::vector<std::string> typed;    // "text@frame"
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
    app.add_option("--platform", platform, "desktop, editor, android or ios")
        ->check(CLI::IsMember({"desktop", "editor", "android", "ios"}));
    app.add_option("--data", o.data, "persistent data folder");
    app.add_option("--fixed-dt", o.fixedDt, "advance each frame by this many seconds, as fast as possible")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--log-level", logLevel, "debug, info, warning, error or none");
    app.add_option("--switch-scene", o.switchScene,
                   "switch to this scene through the scene loader at --switch-frame");
    app.add_option("--switch-frame", o.switchFrame, "the frame of --switch-scene")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--autopilot", o.autopilot,
                 "the local player plays by script (moves, aims, fires, respawns)");
    app.add_option("--press", presses, "press a virtual button at a frame, e.g. Score@300 (repeatable)");
    app.add_option("--click", clicks,
                   "left click at x,y (pixels from the top-left) at a frame, e.g. 640,360@300");
    app.add_option("--type", typed, "type text at a frame, e.g. Ann@310 (repeatable)");
    app.add_option("--explode-frame", o.explodeFrame,
                   "in a match, set off the exploding props near the local character at this frame")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--kill-frame", o.killFrame,
                   "in a match, kill the local character at this frame and press respawn once it unlocks")
        ->check(CLI::NonNegativeNumber);
    CLI11_PARSE(app, argc, argv);
    o.nicknameGiven = app.count("--nickname") > 0;
    o.platform = ParsePlatform(platform);

    const std::pair<const std::vector<std::string>*, Scripted::Kind> scripted[] = {
        {&presses, Scripted::Kind::Button}, {&clicks, Scripted::Kind::Click}, {&typed, Scripted::Kind::Text}};
    for (const auto& [texts, kind] : scripted) {
        for (const std::string& text : *texts) {
            const std::optional<Scripted> s = ParseScripted(text, kind);
            if (!s) {
                std::fprintf(stderr, "client: cannot read the scripted input '%s' (see --help)\n",
                             text.c_str());
                return 2;
            }
            o.script.push_back(*s);
        }
    }
    if (!engine::ParseLogLevel(logLevel, o.logLevel)) {
        std::fprintf(stderr, "client: unknown log level '%s'\n", logLevel.c_str());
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
    return std::nullopt;
}

}  // namespace client
