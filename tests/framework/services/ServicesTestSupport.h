#pragma once
// The services tests' world: a phone (events are sent), a recorder of what reaches the analytics
// back ends, and an HTTP transport that answers from a table, on the caller's thread or on one
// of its own.

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/NextFrameCall.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/CloudServices.h"
#include "platform/cloud/Http.h"
#include "platform/engine/system/Platform.h"
#include "tests/framework/core/FrameworkTestSupport.h"

namespace servicestest {

struct LoggedEvent {
    std::string name;
    Korvi::AnalyticsFields fields;
};

// Answers each address from `routes` (404 when absent). With `threaded`, answers come from a
// thread of its own, as a store's or a cloud service's do.
class TableTransport final : public cloud::IHttpTransport {
public:
    explicit TableTransport(bool threaded = false) : threaded_(threaded) {}
    ~TableTransport() override {
        for (std::thread& t : threads_) t.join();
    }
    void Send(cloud::HttpRequest request, cloud::HttpDone done) override {
        cloud::HttpResponse response;
        {
            std::lock_guard lock(mutex_);
            requests.push_back(request);
            const auto it = routes.find(request.url);
            response = it == routes.end() ? cloud::HttpResponse{404, "not here", {}} : it->second;
        }
        if (!threaded_) {
            done(std::move(response));
            return;
        }
        threads_.emplace_back([done = std::move(done), response = std::move(response)]() mutable { done(response); });
    }
    void Join() {
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }
    std::size_t RequestCount() {
        std::lock_guard lock(mutex_);
        return requests.size();
    }

    std::map<std::string, cloud::HttpResponse> routes;
    std::vector<cloud::HttpRequest> requests;

private:
    bool threaded_;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

class ServicesFixture : public fwtest::WorldFixture {
protected:
    ServicesFixture() {
        engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
        Korvi::AnalyticsManager::OnLogEvent() += [this](const std::string& name, const Korvi::AnalyticsFields& fields) {
            logged.push_back({name, fields});
        };
    }
    std::vector<std::string> LoggedNames() const {
        std::vector<std::string> names;
        for (const auto& e : logged) names.push_back(e.name);
        return names;
    }

    std::vector<LoggedEvent> logged;
};

}  // namespace servicestest
