// The game client. Until the renderer and the game exist, it ticks an empty world and says so.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Sandbox shooter client"};
    int frames = 0;
    double seconds = 0.0;
    double fixedDt = 0.0;
    std::string logLevel = "info";
    app.add_option("--frames", frames, "stop after this many frames (0 = no limit)");
    app.add_option("--seconds", seconds, "stop after this much time (0 = no limit)");
    app.add_option("--fixed-dt", fixedDt, "advance each frame by this many seconds, as fast as possible");
    app.add_option("--log-level", logLevel, "debug, info, warning, error or none");
    CLI11_PARSE(app, argc, argv);

    engine::World world({.name = "client"});
    engine::WorldScope scope(world);
    engine::LogLevel level = engine::LogLevel::Info;
    if (!engine::ParseLogLevel(logLevel, level)) {
        std::fprintf(stderr, "unknown log level '%s'\n", logLevel.c_str());
        return 2;
    }
    engine::CurrentLogSink()->SetConsoleLevel(level);
    engine::Log::Info(
        "client: no renderer or game yet; ticking an empty world (stop with Ctrl+C or --frames)");

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto start = last;
    for (int frame = 0; !world.QuitRequested(); ++frame) {
        if (frames > 0 && frame >= frames) break;
        if (seconds > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= seconds) break;
        float dt = static_cast<float>(fixedDt);
        if (fixedDt <= 0) {
            std::this_thread::sleep_until(last + std::chrono::milliseconds(16));
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        world.Tick(dt);
    }
    engine::Log::Info("client: stopped after " + std::to_string(engine::Time::FrameCount()) + " frames");
    return 0;
}
