/*
 * Stores analytics events as JSON text in a queue and posts them in batches, with one batch in
 * flight at a time. LogEvent only queues; Pump does the sending and must be called repeatedly with
 * a time in seconds that does not run backwards. The transport's callback leaves the answer in the
 * inbox, a later Pump collects it, and Finish either removes the batch or schedules a retry.
 */
#include "platform/cloud/AnalyticsClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/system/Log.h"

namespace cloud {

// Hands the answer from the transport's callback to Pump; the mutex allows the callback to run on
// another thread.
struct AnalyticsClient::Inbox {
    std::mutex mutex;
    std::optional<HttpResponse> answer;
};

namespace {

nlohmann::json ToJson(const ParamValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

std::int64_t UnixMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

AnalyticsClient::AnalyticsClient(AnalyticsConfig config, std::shared_ptr<IHttpTransport> transport)
    : config_(std::move(config)),
      transport_(std::move(transport)),
      queue_(config_.queueFile, config_.capacity),
      session_(NewEventId()),
      inbox_(std::make_shared<Inbox>()) {}

AnalyticsClient::~AnalyticsClient() = default;

void AnalyticsClient::LogEvent(std::string_view name) {
    LogEvent(name, {});
}

void AnalyticsClient::LogEvent(std::string_view name, const Params& params) {
    nlohmann::json event{{"name", std::string(name)}, {"time", UnixMillis()}, {"session", session_},
                         {"app", config_.app},        {"version", config_.version},
                         {"platform", config_.platform}};
    nlohmann::json fields = nlohmann::json::object();
    // The first value of a repeated key wins.
    for (const auto& [key, value] : params)
        if (!fields.contains(key)) fields[key] = ToJson(value);
    event["params"] = std::move(fields);
    try {
        // The replace handler substitutes invalid UTF-8 bytes; the default one would throw and
        // lose the event.
        queue_.Push(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Analytics event not queued: ") + e.what());
    }
}

std::string AnalyticsClient::BatchJson(const std::vector<EventQueue::Row>& rows) {
    nlohmann::json events = nlohmann::json::array();
    for (const EventQueue::Row& row : rows) {
        nlohmann::json event = nlohmann::json::parse(row.body, nullptr, false);
        // An unreadable row is sent as an object with only its id, so it can be confirmed and
        // removed instead of holding up the queue.
        if (!event.is_object()) event = nlohmann::json::object();
        event["id"] = row.uid;
        events.push_back(std::move(event));
    }
    return nlohmann::json{{"events", std::move(events)}}.dump(-1, ' ', false,
                                                               nlohmann::json::error_handler_t::replace);
}

void AnalyticsClient::Finish(bool confirmed, double now) {
    inFlight_ = false;
    if (confirmed) {
        try {
            // If removal fails, the rows stay queued and a later Pump can post them again.
            queue_.Remove(sending_);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Analytics queue: sent events not removed: ") + e.what());
        }
        failures_ = 0;
        nextAttempt_ = now;
    } else {
        ++failures_;
        // The wait doubles with each failure in a row up to the maximum: a first wait of 5 s gives
        // 5, 10, 20. Capping the exponent at 30 keeps the power bounded.
        const double wait = std::min(config_.maxBackoffSeconds,
                                     config_.firstBackoffSeconds * std::pow(2.0, std::min(failures_ - 1, 30)));
        nextAttempt_ = now + wait;
    }
    sending_.clear();
}

void AnalyticsClient::Pump(double now) {
    if (inFlight_) {
        std::optional<HttpResponse> answer;
        {
            std::lock_guard lock(inbox_->mutex);
            answer.swap(inbox_->answer);
        }
        if (!answer) return;
        if (!answer->Ok())
            engine::Log::Warning("Analytics post failed: " +
                                 (answer->error.empty() ? "status " + std::to_string(answer->status) : answer->error));
        // Control continues below, so after a confirmed batch the next one can leave in the same
        // call.
        Finish(answer->Ok(), now);
    }
    if (config_.collectorUrl.empty() || !transport_ || now < nextAttempt_) return;
    std::vector<EventQueue::Row> rows = queue_.Peek(std::max<std::size_t>(config_.batchSize, 1));
    if (rows.empty()) return;
    sending_.clear();
    for (const EventQueue::Row& row : rows) sending_.push_back(row.id);
    HttpRequest request;
    request.method = "POST";
    request.url = config_.collectorUrl;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = BatchJson(rows);
    inFlight_ = true;
    // The callback holds only a weak reference, so an answer that arrives after the client is
    // destroyed is dropped.
    std::weak_ptr<Inbox> inbox = inbox_;
    transport_->Send(std::move(request), [inbox](HttpResponse response) {
        if (const auto target = inbox.lock()) {
            std::lock_guard lock(target->mutex);
            target->answer = std::move(response);
        }
    });
}

}  // namespace cloud
