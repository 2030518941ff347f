#pragma once
// HttpOperation: one request in flight, shared by the caller (main thread) and the transport
// (any thread). The caller reads progress at any time and the response once IsDone(); the
// transport reports progress and finishes it once. The response is handed over on the world's
// main thread at the client's next dispatch (stage 1 of the frame), never in the transport's
// thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/io/http/HttpTypes.h"

namespace engine {

class HttpInbox;

class HttpOperation : public std::enable_shared_from_this<HttpOperation> {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpOperation(HttpRequest request, Callback onDone, std::shared_ptr<HttpInbox> inbox);
    HttpOperation(const HttpOperation&) = delete;
    HttpOperation& operator=(const HttpOperation&) = delete;

    const HttpRequest& Request() const { return request_; }

    // ----- the caller's side (main thread)

    // The response has been handed over (or the operation was cancelled).
    bool IsDone() const { return done_; }
    // Valid once IsDone().
    const HttpResponse& Response() const { return response_; }
    // Body bytes received so far (of the current response, after redirects).
    std::uint64_t BytesReceived() const { return received_.load(std::memory_order_relaxed); }
    // The length the server declared; -1 while unknown.
    std::int64_t ContentLength() const { return contentLength_.load(std::memory_order_relaxed); }
    // BytesReceived / ContentLength in 0..1; 0 while the length is unknown, 1 once done.
    float Progress() const;
    // Stops the transfer. The operation is done at once with HttpError::Cancelled and its
    // callback never runs. Nothing after it is done.
    void Cancel();

    // ----- the transport's side (any thread)

    void ReportProgress(std::uint64_t received, std::int64_t contentLength);
    bool CancelRequested() const { return cancelled_.load(std::memory_order_relaxed); }
    // Queues the response for the main thread. Only the first call counts.
    void Finish(HttpResponse response);

    // ----- the client's side (main thread): hands the finished response over.
    void Deliver();

private:
    HttpRequest request_;
    Callback onDone_;
    std::shared_ptr<HttpInbox> inbox_;

    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::int64_t> contentLength_{-1};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};

    std::mutex pendingMutex_;
    HttpResponse pending_;

    // Main thread only.
    bool done_ = false;
    HttpResponse response_;
};

using HttpHandle = std::shared_ptr<HttpOperation>;

// Finished operations waiting for the main thread. Shared between a world's client and its
// transport, so that a transport thread never touches the world itself.
class HttpInbox {
public:
    void Push(std::shared_ptr<HttpOperation> operation);
    std::vector<std::shared_ptr<HttpOperation>> Take();
    bool Empty();

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<HttpOperation>> finished_;
};

}  // namespace engine
