#pragma once
// The HTTP seam of the cloud and store back ends. A transport sends one request and calls `done`
// exactly once with the answer, on a thread of its own choosing (the back ends hand every answer
// to their owner's thread themselves). Requests are not retried here: the callers own their
// back-off.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cloud {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Whole request, connection included.
    int timeoutMs = 15000;
};

struct HttpResponse {
    // 0 when no answer arrived (see error).
    int status = 0;
    std::string body;
    // Empty when an answer arrived; otherwise what went wrong (connection, TLS, timeout).
    std::string error;

    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

using HttpDone = std::function<void(HttpResponse)>;

class IHttpTransport {
public:
    virtual ~IHttpTransport() = default;
    // Never throws for a failed transfer: that is an answer with `error` set.
    virtual void Send(HttpRequest request, HttpDone done) = 0;
};

// The transport for real addresses: libcurl on one worker thread, TLS verified, redirects not
// followed, answers capped at `maxBodyBytes`. Requests still queued when it is destroyed are
// answered with the error "cancelled".
std::shared_ptr<IHttpTransport> MakeCurlTransport(std::size_t maxBodyBytes = 4 * 1024 * 1024);

}  // namespace cloud
