/*
 * Gives each test its own world, built on a private folder and made current for as long as the
 * fixture lives. The members depend on each other in order: the folder supplies the paths, the
 * world uses them, the scope makes the world current, and the log capture subscribes to the
 * current world's sink. Tests write resources first, then call the code and tick frames by hand.
 */
#pragma once
// Shared test fixture of the framework tests: a world whose resources and persistent data live in
// a fresh temporary folder (so the shipped ProjectSettings never leaks in), and a capture of its
// log lines.

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"

namespace fwtest {

// Owns a folder whose name joins the process id and a counter, so test programs running side by
// side, and fixtures within one program, don't share files.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("korvi-fw-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can be used again, so leftovers of an earlier run under the same name are
        // removed first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "resources");
        std::filesystem::create_directories(path_ / "data");
    }
    ~TempDir() {
        // The overload with an error code doesn't throw on a file system failure, which matters in
        // a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Resources() const { return path_ / "resources"; }
    std::filesystem::path Data() const { return path_ / "data"; }

private:
    std::filesystem::path path_;
};

// Every line the current world logs while it lives.
class LogCapture {
public:
    LogCapture() {
        sink_ = engine::CurrentLogSink();
        // The subscription holds `this`, so the capture must stay at its address until the
        // destructor unsubscribes.
        if (sink_) token_ = sink_->Subscribe([this](const engine::LogLine& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        if (sink_) sink_->Unsubscribe(token_);
    }
    // Counts lines at this level or above, so the default takes in warnings and errors too;
    // CountAt matches one level exactly.
    int Count(std::string_view part, engine::LogLevel level = engine::LogLevel::Debug) const {
        int n = 0;
        for (const auto& line : lines)
            n += line.level >= level && line.text.find(part) != std::string::npos;
        return n;
    }
    int CountAt(engine::LogLevel level) const {
        int n = 0;
        for (const auto& line : lines)
            n += line.level == level;
        return n;
    }
    void Clear() { lines.clear(); }

    std::vector<engine::LogLine> lines;

private:
    engine::LogSink* sink_ = nullptr;
    int token_ = 0;
};

class WorldFixture : public ::testing::Test {
protected:
    WorldFixture()
        : world_({.name = "fw",
                  .persistentDataPath = dir_.Data(),
                  .resourcesPath = dir_.Resources(),
                  .persistentSettings = false}),
          scope_(world_) {
        // Silences the console alone; the capture still receives the lines.
        if (engine::LogSink* sink = engine::CurrentLogSink()) sink->SetConsoleLevel(engine::LogLevel::None);
    }

    void Tick(float dt = 0.02f, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world_.Tick(dt);
    }
    // Replaces an earlier file of that name. The stream closes on return, so the text is on disk
    // before the code under test reads it.
    void WriteResource(const std::string& name, const std::string& text) {
        std::ofstream out(dir_.Resources() / name, std::ios::binary);
        out << text;
    }
    engine::World& World() { return world_; }
    const TempDir& Dir() const { return dir_; }

    // Members are built in this order and destroyed in reverse. The log must stay last: it needs a
    // current world to find its sink and has to unsubscribe while that world still exists.
    TempDir dir_;
    engine::World world_;
    engine::WorldScope scope_;
    LogCapture log;
};

}  // namespace fwtest
