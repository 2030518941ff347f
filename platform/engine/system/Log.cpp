/*
 * Sends log lines to stderr and to subscribers, with delivery kept on one thread per sink. Write
 * delivers directly on that thread, while other threads queue their lines until Drain. The mutex
 * covers the queue and the thread id but not the subscriber list, so Subscribe, Unsubscribe and
 * Drain belong on the main thread.
 */
#include "platform/engine/system/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {
WorldLocal<LogSink> g_sink;
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::None:
            return "none";
    }
    return "?";
}

bool ParseLogLevel(std::string_view text, LogLevel& out) {
    std::string lower(text);
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (LogLevel level :
         {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::None}) {
        if (lower == LogLevelName(level)) {
            out = level;
            return true;
        }
    }
    // out keeps its old value when nothing matches.
    return false;
}

LogSink::LogSink() : mainThread_(std::this_thread::get_id()) {}

void LogSink::SetMainThread(std::thread::id id) {
    std::lock_guard lock(mutex_);
    mainThread_ = id;
}

void LogSink::Write(LogLevel level, std::string text) {
    LogLine line{level, std::move(text)};
    {
        std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() != mainThread_) {
            queued_.push_back(std::move(line));
            return;
        }
    }
    // The lock is released by now, so a subscriber can log from inside its callback without
    // deadlocking.
    Deliver(line);
}

void LogSink::Drain() {
    std::vector<LogLine> lines;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short; lines queued during delivery wait for the next Drain.
        lines.swap(queued_);
    }
    for (const LogLine& line : lines)
        Deliver(line);
}

int LogSink::Subscribe(Subscriber subscriber) {
    int token = nextToken_++;
    subscribers_.push_back({token, std::move(subscriber)});
    return token;
}

void LogSink::Unsubscribe(int token) {
    for (Entry& entry : subscribers_) {
        // Tokens start at 1, which leaves 0 free as the removal mark.
        if (entry.token == token) entry.token = 0;  // removed; compacted after delivery
    }
}

void LogSink::Deliver(const LogLine& line) {
    if (line.level >= consoleLevel_ && line.level != LogLevel::None) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(line.level), line.text.c_str());
    }
    // Walk a snapshot of the tokens: subscribers may subscribe or unsubscribe from inside.
    std::vector<int> tokens;
    // If subscriber 1 removes subscriber 2 during a line, the lookup for token 2 fails and 2
    // misses that line. One added meanwhile is not in the snapshot and starts with a later line.
    tokens.reserve(subscribers_.size());
    for (const Entry& entry : subscribers_)
        tokens.push_back(entry.token);
    for (int token : tokens) {
        if (token == 0) continue;
        auto it = std::find_if(subscribers_.begin(), subscribers_.end(),
                               [token](const Entry& e) { return e.token == token; });
        if (it == subscribers_.end()) continue;
        Subscriber fn = it->fn;  // the entry may move while it runs
        fn(line);
    }
    std::erase_if(subscribers_, [](const Entry& e) { return e.token == 0; });
}

LogSink* CurrentLogSink() {
    return WorldLocalStorage::Current() ? &g_sink.Get() : nullptr;
}

// Without a current world there is no console level to apply, so even debug lines are printed.
void Log::Write(LogLevel level, std::string text) {
    if (LogSink* sink = CurrentLogSink()) {
        sink->Write(level, std::move(text));
    } else if (level != LogLevel::None) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
    }
}

}  // namespace engine
