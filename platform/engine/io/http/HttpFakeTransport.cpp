/*
 * Scripted answers are kept by exact url. Start looks the url up and either finishes the operation
 * on the spot, with a response or an error, or parks it in a waiting list. Reply later takes a
 * parked operation out and finishes it, reporting progress first as Start does for a route.
 * Nothing here is locked, so one thread has to make all the calls.
 */
#include "platform/engine/io/http/HttpFakeTransport.h"

#include <algorithm>
#include <utility>

namespace engine {

HttpFakeTransport::~HttpFakeTransport() {
    for (auto& op : waiting_) {
        HttpResponse r;
        r.error = HttpError::Cancelled;
        r.message = "the transport closed";
        op->Finish(std::move(r));
    }
}

void HttpFakeTransport::Route(const std::string& url, HttpResponse response) {
    // An empty finalUrl becomes the requested url, as if no redirect had happened.
    if (response.finalUrl.empty()) response.finalUrl = url;
    routes_[url] = std::move(response);
}

void HttpFakeTransport::RouteBody(const std::string& url, std::string body) {
    HttpResponse r;
    r.status = 200;
    r.body = std::move(body);
    Route(url, std::move(r));
}

void HttpFakeTransport::Unroute(const std::string& url) {
    routes_.erase(url);
}

std::vector<std::shared_ptr<HttpOperation>> HttpFakeTransport::Waiting() {
    std::erase_if(waiting_, [](const auto& op) { return op->CancelRequested(); });
    return waiting_;
}

bool HttpFakeTransport::Reply(const std::string& url, HttpResponse response) {
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        // Cancelled operations are passed over, so with two requests to one url and the first
        // cancelled, the second gets the reply.
        if ((*it)->Request().url != url || (*it)->CancelRequested()) continue;
        // This copy keeps the operation alive after erase drops the list's pointer and invalidates
        // the iterator.
        std::shared_ptr<HttpOperation> op = *it;
        waiting_.erase(it);
        if (response.finalUrl.empty()) response.finalUrl = url;
        op->ReportProgress(response.body.size(), static_cast<std::int64_t>(response.body.size()));
        op->Finish(std::move(response));
        return true;
    }
    return false;
}

std::size_t HttpFakeTransport::RequestCount(const std::string& url) const {
    return static_cast<std::size_t>(std::count(requested_.begin(), requested_.end(), url));
}

void HttpFakeTransport::Start(std::shared_ptr<HttpOperation> operation) {
    const std::string& url = operation->Request().url;
    requested_.push_back(url);
    auto route = routes_.find(url);
    if (route != routes_.end()) {
        HttpResponse r = route->second;
        // A body of exactly maxBodyBytes passes. One byte more and the whole response is replaced
        // by the error, so progress reports 0 of 0.
        if (r.body.size() > operation->Request().limits.maxBodyBytes) {
            r = {};
            r.error = HttpError::TooLarge;
            r.message = "body over the cap";
        }
        operation->ReportProgress(r.body.size(), static_cast<std::int64_t>(r.body.size()));
        operation->Finish(std::move(r));
        return;
    }
    if (!holdUnrouted) {
        HttpResponse r;
        r.error = HttpError::Connect;
        r.message = "no route";
        operation->Finish(std::move(r));
        return;
    }
    waiting_.push_back(std::move(operation));
}

}  // namespace engine
