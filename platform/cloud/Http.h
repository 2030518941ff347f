#pragma once
// The HTTP seam of the cloud back ends. A transport sends one request and calls `done` exactly
// once with the answer, on a thread of its own choosing (the back ends hand every answer to
// their owner's thread themselves, so a store-like transport that answers elsewhere works too).
// Requests are not retried here: the callers own their back-off.

#include <cstdint>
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

// The transport of the current world: the engine's HTTP client (https only, certificates
// verified, answers on the main thread at the next frame). Send must be called on that world's
// main thread. A request that ends with the world is never answered.
std::shared_ptr<IHttpTransport> MakeEngineTransport(std::uint64_t maxBodyBytes = 4 * 1024 * 1024);

}  // namespace cloud
