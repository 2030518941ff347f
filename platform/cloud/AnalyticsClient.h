#pragma once
// AnalyticsClient: the cloud analytics back end. Events are queued in a local database
// (EventQueue) and posted in batches as JSON to a collector:
//
//   POST <collectorUrl>   Content-Type: application/json
//   {"events": [{"id": "<32 hex>", "name": "LogScreen", "time": <unix ms>, "session": "<32 hex>",
//                "app": "...", "version": "...", "platform": "...",
//                "params": {"screen_name": "MainMenu", "level": 3, "value": 0.25}}, ...]}
//
// A 2xx answer confirms the whole batch: its events are deleted from the queue. Any other answer
// or a failed transfer keeps them and waits before the next attempt (firstBackoff seconds,
// doubling per failure up to maxBackoff). One post is in flight at a time. Without a collector
// address events are still queued (up to the cap) and wait for one.
//
// Owner's thread only, except the transport's answer, which may arrive on any thread: it is kept
// until the next Pump.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/cloud/EventQueue.h"
#include "platform/cloud/Http.h"

namespace cloud {

using ParamValue = std::variant<std::int64_t, double, std::string>;
using Params = std::vector<std::pair<std::string, ParamValue>>;

struct AnalyticsConfig {
    std::string collectorUrl;  // empty: keep queuing, send nothing
    std::filesystem::path queueFile;
    std::size_t capacity = EventQueue::kDefaultCapacity;
    std::size_t batchSize = 50;
    double firstBackoffSeconds = 2.0;
    double maxBackoffSeconds = 300.0;
    std::string app;
    std::string version;
    std::string platform;
};

class AnalyticsClient {
public:
    // The service's standard screen-view event and its parameters.
    static constexpr std::string_view kScreenViewEvent = "screen_view";
    static constexpr std::string_view kScreenClassParam = "screen_class";
    static constexpr std::string_view kScreenNameParam = "screen_name";

    AnalyticsClient(AnalyticsConfig config, std::shared_ptr<IHttpTransport> transport);
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, const Params& params);

    // Takes a finished post's answer and starts the next post when one is due. `now` in seconds
    // of a steady clock.
    void Pump(double now);

    bool PostInFlight() const { return inFlight_; }
    // When the next post may start (0: at once).
    double NextAttemptAt() const { return nextAttempt_; }
    int Failures() const { return failures_; }
    std::size_t Pending() const { return queue_.Count(); }
    std::uint64_t Dropped() const { return queue_.Dropped(); }
    const std::string& CollectorUrl() const { return config_.collectorUrl; }
    void SetCollectorUrl(std::string url) { config_.collectorUrl = std::move(url); }

    // The batch text for the given queued rows (what Pump posts).
    static std::string BatchJson(const std::vector<EventQueue::Row>& rows);

    struct Inbox;

private:
    void Finish(bool confirmed, double now);

    AnalyticsConfig config_;
    std::shared_ptr<IHttpTransport> transport_;
    EventQueue queue_;
    std::string session_;
    std::shared_ptr<Inbox> inbox_;
    std::vector<std::int64_t> sending_;
    bool inFlight_ = false;
    double nextAttempt_ = 0.0;
    int failures_ = 0;
};

}  // namespace cloud
