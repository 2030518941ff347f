#pragma once
// What a request asks for and what it ends with. Plain values: the client copies them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Every limit of one request, with its unit. The defaults suit small downloads (text tables,
// configuration, store pages).
struct HttpLimits {
    // The whole exchange, redirects included, from the start to the last byte (seconds).
    float timeoutSeconds = 30.f;
    // Name lookup, TCP and TLS handshake of each connection (seconds).
    float connectTimeoutSeconds = 10.f;
    // Redirects followed before the request fails with TooManyRedirects.
    int maxRedirects = 5;
    // Largest body kept (bytes); a longer body, or a declared length above it, fails with TooLarge.
    std::uint64_t maxBodyBytes = 8u * 1024u * 1024u;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    // An absolute https address. Other schemes are refused, redirects to them too.
    std::string url;
    // "GET" or "POST".
    std::string method = "GET";
    HttpHeaders headers;
    // Sent with POST.
    std::string body;
    HttpLimits limits;
};

enum class HttpError : std::uint8_t {
    None = 0,          // a response arrived (any status)
    InvalidUrl,        // not an absolute https address
    Connect,           // name lookup or connection failed
    Certificate,       // the TLS handshake failed or the peer's certificate did not verify
    Timeout,           // past HttpLimits::timeoutSeconds or connectTimeoutSeconds
    TooLarge,          // the body passed HttpLimits::maxBodyBytes
    TooManyRedirects,  // more than HttpLimits::maxRedirects
    Cancelled,         // HttpOperation::Cancel, or the world ended first
    Network,           // any other transfer failure
};

// "https" address of the form https://host[:port]/... with a host and no spaces or controls.
bool IsHttpsUrl(std::string_view url);
// The address without user information, query and fragment, for log lines (queries may carry
// keys or tokens).
std::string HttpUrlForLog(std::string_view url);

// "None", "InvalidUrl", ...
const char* HttpErrorName(HttpError error);

struct HttpResponse {
    HttpError error = HttpError::None;
    // The last response's status code; 0 when none arrived.
    int status = 0;
    std::string body;
    // Header names in lower case, in arrival order, of the last response.
    HttpHeaders headers;
    // Where the last response came from (after redirects).
    std::string finalUrl;
    // A short description of the failure, for logs; empty on success.
    std::string message;

    // A response arrived and its status is 2xx.
    bool Succeeded() const { return error == HttpError::None && status >= 200 && status < 300; }
    // The first header of that (lower-case) name; empty when absent.
    std::string Header(const std::string& lowerName) const;
};

}  // namespace engine
