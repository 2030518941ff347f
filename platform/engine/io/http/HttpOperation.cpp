/*
 * Carries a response from the transport's thread to the main thread. Finish stores it under a lock
 * and pushes the operation into the inbox; once the operation is taken out, Deliver publishes the
 * response and runs the callback. Cancel completes the operation at once on the main thread, and a
 * response that arrives later is still queued but Deliver drops it. The done flag, the published
 * response and the callback have no lock, so they must stay on the main thread.
 */
#include "platform/engine/io/http/HttpOperation.h"

#include <exception>
#include <utility>

#include "platform/engine/system/Log.h"

namespace engine {

const char* HttpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "None";
        case HttpError::InvalidUrl:
            return "InvalidUrl";
        case HttpError::Connect:
            return "Connect";
        case HttpError::Certificate:
            return "Certificate";
        case HttpError::Timeout:
            return "Timeout";
        case HttpError::TooLarge:
            return "TooLarge";
        case HttpError::TooManyRedirects:
            return "TooManyRedirects";
        case HttpError::Cancelled:
            return "Cancelled";
        case HttpError::Network:
            return "Network";
    }
    // Reached only by a value outside the enum. With no default label, compilers can warn when a
    // new error lacks a case.
    return "Network";
}

std::string HttpResponse::Header(const std::string& lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName) return value;
    return {};
}

HttpOperation::HttpOperation(HttpRequest request, Callback onDone, std::shared_ptr<HttpInbox> inbox)
    : request_(std::move(request)), onDone_(std::move(onDone)), inbox_(std::move(inbox)) {}

float HttpOperation::Progress() const {
    if (done_) return 1.f;
    const std::int64_t total = ContentLength();
    // Covers both the unknown length (-1) and a declared length of 0, which would divide by zero.
    if (total <= 0) return 0.f;
    const double ratio = static_cast<double>(BytesReceived()) / static_cast<double>(total);
    // 50 of 200 bytes gives 0.25. The two counters are separate atomics, so a read between their
    // updates can mix old and new values; the clamp keeps the result within 1.
    return ratio >= 1.0 ? 1.f : static_cast<float>(ratio);
}

void HttpOperation::Cancel() {
    if (done_) return;
    // Relaxed order is enough because no other data is published through this flag.
    cancelled_.store(true, std::memory_order_relaxed);
    onDone_ = nullptr;
    done_ = true;
    response_ = {};
    response_.error = HttpError::Cancelled;
    response_.message = "cancelled";
}

void HttpOperation::ReportProgress(std::uint64_t received, std::int64_t contentLength) {
    received_.store(received, std::memory_order_relaxed);
    contentLength_.store(contentLength, std::memory_order_relaxed);
}

void HttpOperation::Finish(HttpResponse response) {
    // The exchange tests and sets in one step, so of two racing calls only one stores and queues a
    // response.
    if (finished_.exchange(true)) return;
    {
        std::lock_guard lock(pendingMutex_);
        pending_ = std::move(response);
    }
    // Must follow the store above, or Deliver could run first and hand over an empty response. The
    // operation has to be owned by a shared_ptr for shared_from_this to work.
    if (inbox_) inbox_->Push(shared_from_this());
}

void HttpOperation::Deliver() {
    if (done_) return;  // cancelled meanwhile
    {
        std::lock_guard lock(pendingMutex_);
        response_ = std::move(pending_);
    }
    // Set before the callback runs, so the callback sees IsDone() as true and a Cancel from inside
    // it changes nothing, leaving the response it is reading intact.
    done_ = true;
    Callback callback = std::move(onDone_);
    onDone_ = nullptr;
    if (!callback) return;
    // A failing callback must not stop the other deliveries of the frame.
    try {
        callback(response_);
    } catch (const std::exception& e) {
        Log::Error("HttpClient: a completion callback of " + HttpUrlForLog(request_.url) +
                   " threw: " + e.what());
    } catch (...) {
        Log::Error("HttpClient: a completion callback of " + HttpUrlForLog(request_.url) + " threw");
    }
}

void HttpInbox::Push(std::shared_ptr<HttpOperation> operation) {
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(operation));
}

std::vector<std::shared_ptr<HttpOperation>> HttpInbox::Take() {
    std::lock_guard lock(mutex_);
    // Leaves an empty list behind, so operations pushed while this batch is being delivered wait
    // for the next Take.
    return std::exchange(finished_, {});
}

bool HttpInbox::Empty() {
    std::lock_guard lock(mutex_);
    return finished_.empty();
}

}  // namespace engine
