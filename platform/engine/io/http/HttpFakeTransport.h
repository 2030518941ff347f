#pragma once
// HttpFakeTransport: answers requests from a script, for unit tests. Install it with
// HttpClient::SetTransport. Routes answer at once (the response reaches the caller at the next
// dispatch, as a real one would); requests to other addresses wait until the test answers them
// with Reply, or fail at once with HttpError::Connect when `holdUnrouted` is false.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/io/http/HttpTransport.h"

namespace engine {

class HttpFakeTransport final : public HttpTransport {
public:
    HttpFakeTransport() = default;
    // Requests still waiting end as cancelled.
    ~HttpFakeTransport() override;

    // Every request to `url` gets this response (a copy); Succeeded() responses need status 200.
    void Route(const std::string& url, HttpResponse response);
    // Shorthand: status 200 with `body`.
    void RouteBody(const std::string& url, std::string body);
    void Unroute(const std::string& url);
    // What happens to requests without a route: wait for Reply (true) or fail with Connect.
    bool holdUnrouted = true;

    // Requests waiting for an answer, oldest first.
    std::vector<std::shared_ptr<HttpOperation>> Waiting();
    // Answers the oldest waiting request to `url`; false when there is none.
    bool Reply(const std::string& url, HttpResponse response);
    // Every address requested so far, in order (routed ones too).
    const std::vector<std::string>& Requested() const { return requested_; }
    std::size_t RequestCount(const std::string& url) const;

    void Start(std::shared_ptr<HttpOperation> operation) override;

private:
    std::map<std::string, HttpResponse> routes_;
    std::vector<std::shared_ptr<HttpOperation>> waiting_;
    std::vector<std::string> requested_;
};

}  // namespace engine
