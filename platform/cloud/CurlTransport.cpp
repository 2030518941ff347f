/*
 * Performs HTTP requests with libcurl on one background thread, so the caller never waits for the
 * network. Send appends a job under the mutex and wakes Run, which takes jobs in order, performs
 * one at a time and calls its callback on the worker thread. A slow transfer or callback therefore
 * delays the jobs behind it. The destructor stops the loop and answers whatever is still queued as
 * cancelled.
 */
#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/cloud/Http.h"

namespace cloud {

namespace {

struct Job {
    HttpRequest request;
    HttpDone done;
};

struct Body {
    std::string text;
    std::size_t cap = 0;
    bool overflow = false;
};

// libcurl calls this for each piece of the answer and treats a return value other than the piece's
// size as a failure. With a cap of 10 and 8 bytes held, a piece of 2 fits, while a piece of 3 sets
// overflow and ends the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    if (body->text.size() + n > body->cap) {
        body->overflow = true;
        return 0;  // aborts the transfer
    }
    body->text.append(data, n);
    return n;
}

class CurlTransport final : public IHttpTransport {
public:
    explicit CurlTransport(std::size_t maxBody) : maxBody_(maxBody) {
        // libcurl's global setup has to come before the first handle and is shared by the process,
        // so further transports skip it.
        static std::once_flag global;
        std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        worker_ = std::thread([this] { Run(); });
    }
    // Emptying the queue under the lock leaves the worker nothing new to start. The join waits for
    // a transfer already running, which still gets its real answer, and the cancelled callbacks
    // then run on the destroying thread.
    ~CurlTransport() override {
        std::deque<Job> left;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            left.swap(jobs_);
        }
        wake_.notify_all();
        worker_.join();
        for (Job& job : left) job.done(HttpResponse{0, {}, "cancelled"});
    }

    void Send(HttpRequest request, HttpDone done) override {
        {
            std::lock_guard lock(mutex_);
            if (!stop_) {
                jobs_.push_back({std::move(request), std::move(done)});
                wake_.notify_one();
                return;
            }
        }
        // Called after the lock is released, so a callback that calls Send again does not
        // deadlock.
        done(HttpResponse{0, {}, "cancelled"});
    }

private:
    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // The mutex is free here, so Send can queue more jobs during a transfer.
            HttpResponse response = Perform(job.request);
            job.done(std::move(response));
        }
    }

    HttpResponse Perform(const HttpRequest& request) const {
        HttpResponse response;
        CURL* curl = curl_easy_init();
        if (!curl) return {0, {}, "no transfer handle"};
        Body body{{}, maxBody_, false};
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for timeouts, which is unsuitable in a process with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (request.method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // libcurl keeps this pointer without copying, so the request must outlive the perform
            // call. The explicit size lets the body contain zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        } else if (request.method != "GET") {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        const CURLcode rc = curl_easy_perform(curl);
        if (rc != CURLE_OK) {
            response.error = body.overflow ? "answer too large" : curl_easy_strerror(rc);
        } else {
            // An HTTP error such as 404 also lands here: it is an answer with a status and no
            // error text.
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            response.body = std::move(body.text);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return response;
    }

    const std::size_t maxBody_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace

std::shared_ptr<IHttpTransport> MakeCurlTransport(std::size_t maxBodyBytes) {
    return std::make_shared<CurlTransport>(maxBodyBytes);
}

}  // namespace cloud
