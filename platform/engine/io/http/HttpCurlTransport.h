#pragma once
// HttpCurlTransport: the real transport, libcurl's multi interface driven by one thread of its
// own. Only https, on the first request and on every redirect; peer certificate and host name
// verified; HttpLimits applied per request. Destroying it cancels what is still running and
// joins the thread.

#include <memory>
#include <string>

#include "platform/engine/io/http/HttpTransport.h"

namespace engine {

class HttpCurlTransport final : public HttpTransport {
public:
    // `trustedPem`: certificates trusted instead of the system store; empty = the system store.
    explicit HttpCurlTransport(std::string trustedPem = {});
    ~HttpCurlTransport() override;
    HttpCurlTransport(const HttpCurlTransport&) = delete;
    HttpCurlTransport& operator=(const HttpCurlTransport&) = delete;

    void Start(std::shared_ptr<HttpOperation> operation) override;
    // For requests started afterwards.
    void SetTrustedCertificates(std::string pem);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
