/*
 * Adapts the cloud request and answer types to the engine's HTTP client. Send moves the request's
 * fields across, adds the body limit, and wraps the callback so that the engine's answer is
 * translated back before it is delivered.
 */
#include "platform/cloud/Http.h"
#include "platform/engine/io/http/HttpClient.h"

namespace cloud {

namespace {

class EngineTransport final : public IHttpTransport {
public:
    explicit EngineTransport(std::uint64_t maxBody) : maxBody_(maxBody) {}

    void Send(HttpRequest request, HttpDone done) override {
        engine::HttpRequest out;
        out.url = std::move(request.url);
        out.method = std::move(request.method);
        out.headers = std::move(request.headers);
        out.body = std::move(request.body);
        // Milliseconds become seconds: the default 15000 gives 15.
        out.limits.timeoutSeconds = static_cast<float>(request.timeoutMs) / 1000.f;
        out.limits.maxBodyBytes = maxBody_;
        // The lambda owns the callback and captures nothing of the transport, so the transport may
        // be destroyed before the answer comes.
        engine::HttpClient::Send(std::move(out), [done = std::move(done)](const engine::HttpResponse& in) {
            HttpResponse response;
            response.status = in.status;
            response.body = in.body;
            if (in.error != engine::HttpError::None)
                response.error = std::string(engine::HttpErrorName(in.error)) + (in.message.empty() ? "" : ": " + in.message);
            done(std::move(response));
        });
    }

private:
    std::uint64_t maxBody_;
};

}  // namespace

std::shared_ptr<IHttpTransport> MakeEngineTransport(std::uint64_t maxBodyBytes) {
    return std::make_shared<EngineTransport>(maxBodyBytes);
}

}  // namespace cloud
