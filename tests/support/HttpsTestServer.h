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
// Link the CMake target test_https_server (OpenSSL, cpp-httplib with TLS).

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace testsupport {

// A key and a self-signed certificate made in memory.
class TestCertificate {
public:
    // `altNames` in the form of a subjectAltName extension: "DNS:localhost,IP:127.0.0.1".
    explicit TestCertificate(const std::string& altNames = "DNS:localhost,IP:127.0.0.1") {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        if (!key_ || !cert_) throw std::runtime_error("TestCertificate: no key");
        X509_set_version(cert_, 2);
        static std::atomic<long> serial{1};
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), serial++);
        X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 2 * 86400);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("sandbox test server"), -1, -1, 0);
        X509_set_issuer_name(cert_, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
        AddExtension(ctx, NID_subject_alt_name, altNames);
        AddExtension(ctx, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(ctx, NID_key_usage, "critical,digitalSignature,keyCertSign");
        if (!X509_sign(cert_, key_, EVP_sha256())) throw std::runtime_error("TestCertificate: not signed");
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert_);
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        pem_.assign(data, static_cast<std::size_t>(size));
        BIO_free(bio);
    }
    ~TestCertificate() {
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    X509* Cert() const { return cert_; }
    EVP_PKEY* Key() const { return key_; }
    const std::string& Pem() const { return pem_; }

private:
    void AddExtension(X509V3_CTX& ctx, int nid, const std::string& value) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        if (!ext) throw std::runtime_error("TestCertificate: bad extension " + value);
        X509_add_ext(cert_, ext, -1);
        X509_EXTENSION_free(ext);
    }

    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    std::string pem_;
};

class HttpsTestServer {
public:
    explicit HttpsTestServer(const std::string& altNames = "DNS:localhost,IP:127.0.0.1")
        : certificate_(altNames), server_(certificate_.Cert(), certificate_.Key()) {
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

    TestCertificate certificate_;
    httplib::SSLServer server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::mutex hitsMutex_;
    std::map<std::string, int> hits_;
};

}  // namespace testsupport
