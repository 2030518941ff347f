#pragma once
// The log sink of a world: levels, a console echo with a minimum level, and subscribers that
// are always called on the world's main thread (lines written from other threads wait in a
// queue until the world drains it at the start of its next frame).

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

enum class LogLevel : std::uint8_t { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

const char* LogLevelName(LogLevel level);
// Parses "debug", "info", "warning", "error", "none" (any case); returns false otherwise.
bool ParseLogLevel(std::string_view text, LogLevel& out);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class LogSink {
public:
    using Subscriber = std::function<void(const LogLine&)>;

    LogSink();

    // Thread-safe. On the sink's main thread the line reaches subscribers at once; from any
    // other thread it is queued for Drain().
    void Write(LogLevel level, std::string text);

    // Delivers queued lines on the main thread, in the order they were written.
    void Drain();

    // Returns a token for Unsubscribe. Subscribers may unsubscribe while a line is delivered.
    int Subscribe(Subscriber subscriber);
    void Unsubscribe(int token);

    // Lines below this level are not echoed to stderr (subscribers still get every line).
    void SetConsoleLevel(LogLevel level) { consoleLevel_ = level; }
    LogLevel ConsoleLevel() const { return consoleLevel_; }

    // The thread whose Write delivers directly; the world's thread once it runs frames.
    void SetMainThread(std::thread::id id);

private:
    void Deliver(const LogLine& line);

    std::mutex mutex_;
    std::vector<LogLine> queued_;
    std::thread::id mainThread_;
    LogLevel consoleLevel_ = LogLevel::Info;
    struct Entry {
        int token;
        Subscriber fn;
    };
    std::vector<Entry> subscribers_;
    int nextToken_ = 1;
};

// The current world's sink (null outside any world).
LogSink* CurrentLogSink();

// Write to the current world's sink, or to stderr when no world is current.
namespace Log {
void Write(LogLevel level, std::string text);
inline void Debug(std::string text) {
    Write(LogLevel::Debug, std::move(text));
}
inline void Info(std::string text) {
    Write(LogLevel::Info, std::move(text));
}
inline void Warning(std::string text) {
    Write(LogLevel::Warning, std::move(text));
}
inline void Error(std::string text) {
    Write(LogLevel::Error, std::move(text));
}
}  // namespace Log

}  // namespace engine
