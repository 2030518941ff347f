#pragma once
// HttpClient: the current world's HTTP(S) requests.
//
//   engine::HttpHandle h = engine::HttpClient::Get("https://cdn.example.com/text/english.json",
//       [](const engine::HttpResponse& r) { if (r.Succeeded()) Use(r.body); });
//   ... h->Progress(), h->ContentLength() while it runs; h->IsDone(), h->Response() after.
//
// Only https, certificates and host names verified against the system's trust store (or the
// anchors given to SetTrustedCertificates). Every request has a timeout, a redirect bound and a
// body cap (HttpLimits). Completion is handed over on the world's main thread at stage 1 of the
// next frame (the frame calls Dispatch); callbacks never run on another thread. When the world
// ends, its requests end with it and their callbacks do not run.
//
// Main thread only; per world. The transport is made on the first request: the real one
// (libcurl on a thread of its own) unless a test installed another with SetTransport.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/io/http/HttpOperation.h"
#include "platform/engine/io/http/HttpTransport.h"

namespace engine {

class HttpClient {
public:
    // Starts a request. A request that is not an absolute https address finishes with
    // HttpError::InvalidUrl (at the next dispatch, like every other result).
    static HttpHandle Send(HttpRequest request, HttpOperation::Callback onDone = {});
    static HttpHandle Get(std::string url, HttpOperation::Callback onDone = {}, HttpLimits limits = {});

    // Replaces the current world's transport (tests: an HttpFakeTransport); null goes back to
    // the real one. Requests of the previous transport are cancelled.
    static void SetTransport(std::shared_ptr<HttpTransport> transport);
    // PEM certificates trusted instead of the system store by the real transport of this world
    // (the local test server's, or a private authority); empty = the system store. Applies to
    // requests started afterwards.
    static void SetTrustedCertificates(std::string pem);
    static const std::string& TrustedCertificates();

    // Hands finished responses over now. The frame calls it at stage 1; tests that run no frames
    // call it by hand.
    static void Dispatch();
    // Requests started and not yet handed over.
    static std::size_t InFlight();
};

}  // namespace engine
