/*
 * Runs HTTPS transfers with libcurl's multi interface on one worker thread per transport. Start
 * queues an operation under a mutex and wakes the worker, whose loop turns queued operations into
 * transfers, drives them, and finishes each operation with a response or an error. Callbacks
 * collect body and headers in the Transfer and watch for cancellation. Transfers belong to the
 * worker alone; other threads share just the queue, the certificates and the stop flag with it.
 * Destroying the transport cancels what is left and joins the worker.
 */
#include "platform/engine/io/http/HttpCurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

// libcurl's global setup must come before its other calls and is wanted once per process, however
// many transports are made.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Keeps the result between 1 and 2000000000, which fits a 32-bit long. Zero must not come out,
// because libcurl takes a timeout of 0 as "use the default": 0.0004 s is 0.4 ms, truncated to 0
// and raised to 1. The negated test also sends NaN to 1.
long Milliseconds(float seconds) {
    if (!(seconds > 0.f)) return 1;
    const double ms = static_cast<double>(seconds) * 1000.0;
    return ms > 2.0e9 ? 2000000000L : std::max(1L, static_cast<long>(ms));
}

// One request in the multi handle.
struct Transfer {
    std::shared_ptr<HttpOperation> operation;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    HttpHeaders headers;
    std::uint64_t cap = 0;
    // Set by OnBody so that Classify can tell its deliberate abort from other write errors.
    bool tooLarge = false;
    // libcurl writes here while the transfer runs, so the buffer has to live as long as the easy
    // handle.
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle must have left the multi handle by now (see Remove). It goes before the
    // header list, which it still refers to.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

// Enforces the cap on the bytes that really arrive, which also covers responses that declare no
// length. A body of exactly `cap` bytes passes; with a cap of 10 and 8 bytes held, a chunk of 4
// would make 12 and is refused whole.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->body.size() + n > t->cap) {
        t->tooLarge = true;
        return 0;  // aborts the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

// Called once per header line. Names are stored in lower case, so "Content-Type: text/html"
// becomes "content-type" and "text/html"; repeated names stay separate entries. Lines without a
// name and entries past 256 are dropped, yet the full size is returned, since any other value
// would abort the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        t->headers.clear();  // a new response (after a redirect or a 100 Continue)
        return n;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return n;
    std::string name(line.substr(0, colon));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    if (t->headers.size() < 256) t->headers.emplace_back(std::move(name), std::string(value));
    return n;
}

// Runs on the worker thread during a transfer. The length is reported as -1 while unknown. A
// nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Classify turns into
// Cancelled.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    curl_off_t declared = -1;
    if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) != CURLE_OK) declared = -1;
    if (declared < 0 && dltotal > 0) declared = dltotal;
    t->operation->ReportProgress(static_cast<std::uint64_t>(std::max<curl_off_t>(0, dlnow)), declared);
    return t->operation->CancelRequested() ? 1 : 0;
}

// Two codes need more than the code itself: a write error is TooLarge only if OnBody refused the
// data, and a callback abort is Cancelled only if the operation asked for it. Codes not listed
// count as Network.
HttpError Classify(CURLcode code, const Transfer& t) {
    switch (code) {
        case CURLE_OK:
            return HttpError::None;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpError::InvalidUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return HttpError::Connect;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return HttpError::Certificate;
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpError::TooManyRedirects;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::TooLarge;
        case CURLE_WRITE_ERROR:
            return t.tooLarge ? HttpError::TooLarge : HttpError::Network;
        case CURLE_ABORTED_BY_CALLBACK:
            return t.operation->CancelRequested() ? HttpError::Cancelled : HttpError::Network;
        default:
            return HttpError::Network;
    }
}

}  // namespace

struct HttpCurlTransport::Impl {
    // Guards `incoming`, `trusted` and `stopping`, which the worker and the callers share.
    std::mutex mutex;
    std::vector<std::shared_ptr<HttpOperation>> incoming;
    std::string trusted;
    bool stopping = false;

    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> active;  // worker thread only
    std::thread worker;

    explicit Impl(std::string pem) : trusted(std::move(pem)) {
        GlobalInit();
        multi = curl_multi_init();
        // Started last, because Run uses the multi handle and the other members at once.
        worker = std::thread([this] { Run(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Cuts short a poll in progress so that the join does not wait for its timeout. Run
        // empties `active` before it returns, so no easy handle is attached when the multi handle
        // is cleaned up.
        curl_multi_wakeup(multi);
        worker.join();
        curl_multi_cleanup(multi);
    }

    void Wake() { curl_multi_wakeup(multi); }

    static void Fail(const std::shared_ptr<HttpOperation>& op, HttpError error, std::string message) {
        HttpResponse r;
        r.error = error;
        r.message = std::move(message);
        op->Finish(std::move(r));
    }

    // Worker thread only. Builds the transfer and hands it to the multi handle; on failure the
    // operation is finished with an error and the Transfer is freed on return, without entering
    // `active`.
    void Add(std::shared_ptr<HttpOperation> op, const std::string& pem) {
        auto t = std::make_unique<Transfer>();
        t->operation = std::move(op);
        const HttpRequest& req = t->operation->Request();
        t->cap = req.limits.maxBodyBytes;
        t->easy = curl_easy_init();
        if (!t->easy) {
            Fail(t->operation, HttpError::Network, "could not create a transfer");
            return;
        }
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        // Redirects have a list of their own, so a server cannot send the request on to plain
        // http.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, req.limits.maxRedirects)));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(req.limits.timeoutSeconds));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(req.limits.connectTimeoutSeconds));
        // Lets libcurl give up early when the declared length is over the limit; OnBody counts the
        // rest.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.limits.maxBodyBytes));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for timeouts, which does not work well in a program
        // with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "sandbox-shooter");
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        // libcurl calls the progress function only when this is 0; without it a running transfer
        // would not report progress.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
        if (!pem.empty()) {
            // Copied by libcurl, since `pem` is a local of Run that is gone after the current
            // turn. Clearing the certificate directory leaves the given certificates to replace
            // the default ones rather than add to them.
            curl_blob blob{const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY};
            curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
            curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
        }
        if (req.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // Must precede COPYPOSTFIELDS, which copies this many bytes at once; without a size it
            // would stop at the first NUL in the body.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, req.body.c_str());
        }
        for (const auto& [name, value] : req.headers) {
            // A name or value with a line break would add headers of the caller's choosing.
            if (name.find_first_of("\r\n:") != std::string::npos ||
                value.find_first_of("\r\n") != std::string::npos)
                continue;
            t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
        }
        if (t->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
        // Lets Run get from a finished easy handle back to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            Fail(t->operation, HttpError::Network, "could not start the transfer");
            return;
        }
        // Moving the pointer leaves the Transfer at its address, which libcurl holds as callback
        // data, so `active` may grow and shrink freely.
        active.push_back(std::move(t));
    }

    // Any HTTP status counts as success here: a 404 that arrives whole has error None, status 404
    // and its body. On an error the status and final address are still filled in, but body and
    // headers are left out.
    void Complete(Transfer* t, CURLcode code) {
        HttpResponse r;
        r.error = Classify(code, *t);
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        char* url = nullptr;
        if (curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) r.finalUrl = url;
        if (r.error == HttpError::None) {
            r.body = std::move(t->body);
            r.headers = std::move(t->headers);
            // Brings the progress up to the size of the whole body, whatever the last progress
            // callback reported.
            t->operation->ReportProgress(r.body.size(), t->operation->ContentLength());
        } else {
            // The buffer has the more detailed text but may be empty, so the general text for the
            // code stands in.
            r.message = t->errorText[0] ? std::string(t->errorText) : std::string(curl_easy_strerror(code));
            if (r.error == HttpError::TooLarge) r.message = "body over " + std::to_string(t->cap) + " bytes";
        }
        t->operation->Finish(std::move(r));
    }

    // Detaches the easy handle first, because erasing the entry destroys the Transfer and cleans
    // the handle up. `t` dangles afterwards.
    void Remove(Transfer* t) {
        curl_multi_remove_handle(multi, t->easy);
        std::erase_if(active, [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
    }

    // The worker's loop: take over what was queued, start it, let libcurl work, finish completed
    // transfers, drop cancelled ones, then wait. The lock is held just for the takeover, so
    // callers never wait for network work.
    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<HttpOperation>> fresh;
            std::string pem;
            bool stop = false;
            {
                std::lock_guard lock(mutex);
                fresh.swap(incoming);
                pem = trusted;
                stop = stopping;
            }
            // Every operation still queued or running is finished as Cancelled before the thread
            // ends, so none is left without a result.
            if (stop) {
                for (auto& op : fresh)
                    Fail(op, HttpError::Cancelled, "the transport closed");
                while (!active.empty()) {
                    Transfer* t = active.back().get();
                    Fail(t->operation, HttpError::Cancelled, "the transport closed");
                    Remove(t);
                }
                return;
            }
            for (auto& op : fresh) {
                // Cancelled while still in the queue: finished without opening a connection.
                if (op->CancelRequested())
                    Fail(op, HttpError::Cancelled, "cancelled");
                else
                    Add(std::move(op), pem);
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                if (!t) continue;
                // Read before Remove, as the message is no longer valid once its handle leaves the
                // multi handle.
                const CURLcode code = msg->data.result;
                Complete(t, code);
                Remove(t);
            }
            // A cancelled transfer that is waiting for bytes reaches no callback: drop it here.
            for (std::size_t i = active.size(); i-- > 0;) {
                // Walks from the back because Remove erases the entry; the indexes still to be
                // visited do not shift.
                Transfer* t = active[i].get();
                if (t->operation->CancelRequested()) {
                    Fail(t->operation, HttpError::Cancelled, "cancelled");
                    Remove(t);
                }
            }
            // Sleeps until there is socket activity, a wakeup or 100 ms have passed. The limit
            // bounds how long a cancellation of an idle transfer goes unnoticed. A wakeup sent
            // before the poll begins is not lost: it makes the poll return at once.
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
};

HttpCurlTransport::HttpCurlTransport(std::string trustedPem)
    : impl_(std::make_unique<Impl>(std::move(trustedPem))) {}

// Defined where Impl is complete, which unique_ptr needs to delete it. It blocks until the worker
// has finished.
HttpCurlTransport::~HttpCurlTransport() = default;

// Only queues the operation; all transfer setup happens on the worker.
void HttpCurlTransport::Start(std::shared_ptr<HttpOperation> operation) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(std::move(operation));
    }
    impl_->Wake();
}

// No wakeup is needed: the worker copies the text on each turn and uses it for transfers it adds
// from then on, while running ones keep theirs.
void HttpCurlTransport::SetTrustedCertificates(std::string pem) {
    std::lock_guard lock(impl_->mutex);
    impl_->trusted = std::move(pem);
}

}  // namespace engine
