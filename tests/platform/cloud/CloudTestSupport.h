#pragma once
// Pieces the cloud tests share: a scratch folder, a transport whose answers the test gives by
// hand, and a collector route for the local https server that keeps one copy per event id.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/cloud/Http.h"
#include "tests/support/HttpsTestServer.h"

namespace cloudtest {

class Scratch {
public:
    Scratch() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("cloud-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Keeps every request; the test answers the oldest with Answer.
class ManualTransport final : public cloud::IHttpTransport {
public:
    struct Pending {
        cloud::HttpRequest request;
        cloud::HttpDone done;
    };
    void Send(cloud::HttpRequest request, cloud::HttpDone done) override {
        pending.push_back({std::move(request), std::move(done)});
        ++sent;
    }
    void Answer(int status, std::string error = {}) {
        Pending p = std::move(pending.front());
        pending.pop_front();
        p.done(cloud::HttpResponse{status, "{}", std::move(error)});
    }
    std::deque<Pending> pending;
    int sent = 0;
};

// What a collector saw: posts per event id and the event's "n" parameter.
struct CollectorLog {
    std::mutex mutex;
    std::map<std::string, int> postsPerId;
    std::map<std::int64_t, std::set<std::string>> idsPerN;
    int batches = 0;
};

// POST /events on `server`: records each event and answers 200 (or `failFirst` times 503).
inline void AddCollectorRoute(testsupport::HttpsTestServer& server, CollectorLog& log, int failFirst = 0) {
    auto failures = std::make_shared<std::atomic<int>>(failFirst);
    server.Routes().Post("/events", [&log, failures](const httplib::Request& req, httplib::Response& res) {
        if (failures->fetch_sub(1) > 0) {
            res.status = 503;
            return;
        }
        const nlohmann::json batch = nlohmann::json::parse(req.body, nullptr, false);
        if (!batch.is_object() || !batch.contains("events")) {
            res.status = 400;
            return;
        }
        std::lock_guard lock(log.mutex);
        ++log.batches;
        for (const auto& event : batch["events"]) {
            const std::string id = event.value("id", "");
            ++log.postsPerId[id];
            if (event.contains("params") && event["params"].contains("n"))
                log.idsPerN[event["params"]["n"].get<std::int64_t>()].insert(id);
        }
        res.set_content(R"({"ok":true})", "application/json");
    });
}

}  // namespace cloudtest
