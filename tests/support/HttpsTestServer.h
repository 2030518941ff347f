#pragma once
// A real https server on 127.0.0.1 for end-to-end tests of the HTTP client and what stands on
// it. Its key and self-signed certificate are made in memory when the server is built, for the
// names it is given (by default localhost and 127.0.0.1); nothing is written to disk. Trust it
// in the world under test with engine::HttpClient::SetTrustedCertificates(server.CertificatePem()).
//
//   testsupport::HttpsTestServer server;             // default routes below
//   server.Routes().Get("/mine", handler);            // more routes, before Start()
//   server.Start();
//   engine::HttpClient::Get(server.Url("/ok"), ...);
//
// Default routes:
//   /ok                200 "hello"
//   /missing           404 "not here"
//   /redirect          302 to /ok
//   /loop              302 to itself, forever
//   /slow              200, chunked: 8 bytes every 200 ms for about 10 s
//   /bytes?n=N         200 with N bytes ("x"), Content-Length N
//   /stream?n=N        200 with N bytes ("x") in 4 KiB chunks, no Content-Length
// Hits() counts requests per path.
//
// Link the CMake target test_https_server (engine_http, OpenSSL, cpp-httplib with TLS).

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/engine/io/http/SelfSignedCertificate.h"

namespace testsupport {

class HttpsTestServer {
public:
    explicit HttpsTestServer(const std::string& altNames = "DNS:localhost,IP:127.0.0.1")
        : certificate_(altNames, "sandbox test server", 2), server_(certificate_.Cert(), certificate_.Key()) {
        server_.set_keep_alive_max_count(1);  // every exchange closes: stopping never waits on idle sockets
        server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(hitsMutex_);
            ++hits_[req.path];
        });
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/redirect",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        server_.Get("/loop",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [this](std::size_t offset, httplib::DataSink& sink) {
                                                 if (stopping_ || offset >= 400) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                                 return sink.write("slowbyte", 8);
                                             });
        });
        server_.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(Count(req), 'x'), "application/octet-stream");
        });
        server_.Get("/stream", [this](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = Count(req);
            res.set_chunked_content_provider(
                "application/octet-stream", [this, total](std::size_t offset, httplib::DataSink& sink) {
                    if (stopping_ || offset >= total) {
                        sink.done();
                        return true;
                    }
                    const std::string chunk(std::min<std::size_t>(4096, total - offset), 'x');
                    return sink.write(chunk.data(), chunk.size());
                });
        });
    }

    ~HttpsTestServer() { Stop(); }
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // Add routes before Start().
    httplib::SSLServer& Routes() { return server_; }

    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("HttpsTestServer: no port");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    void Stop() {
        stopping_ = true;
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    int Port() const { return port_; }
    // "https://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    const std::string& CertificatePem() const { return certificate_.Pem(); }

    int Hits(const std::string& path) {
        std::lock_guard lock(hitsMutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

private:
    static std::size_t Count(const httplib::Request& req) {
        const std::string n = req.get_param_value("n");
        return n.empty() ? 0 : static_cast<std::size_t>(std::stoull(n));
    }

    engine::SelfSignedCertificate certificate_;
    httplib::SSLServer server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::mutex hitsMutex_;
    std::map<std::string, int> hits_;
};

}  // namespace testsupport
