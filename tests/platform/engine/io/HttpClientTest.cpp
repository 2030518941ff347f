// The HTTP client: hand-over on the main thread and cancellation with the fake transport, then
// the real transport against a local https server.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/World.h"
#include "platform/engine/io/http/HttpClient.h"
#include "platform/engine/io/http/HttpFakeTransport.h"
#include "tests/support/HttpsTestServer.h"

namespace {

using engine::HttpClient;
using engine::HttpError;
using engine::HttpHandle;
using engine::HttpResponse;

engine::WorldConfig QuietWorld() {
    engine::WorldConfig c;
    c.persistentSettings = false;
    return c;
}

// Ticks the world until the operation is done or `seconds` of wall time have passed.
bool RunUntilDone(engine::World& world, const HttpHandle& op, double seconds = 15.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!op->IsDone() && std::chrono::steady_clock::now() < deadline) {
        world.Tick(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return op->IsDone();
}

class HttpFakeTest : public ::testing::Test {
protected:
    engine::World world{QuietWorld()};
    engine::WorldScope scope{world};
    std::shared_ptr<engine::HttpFakeTransport> fake = std::make_shared<engine::HttpFakeTransport>();
    void SetUp() override { HttpClient::SetTransport(fake); }
};

TEST_F(HttpFakeTest, ResponseIsHandedOverAtTheNextFrameOnTheMainThread) {
    fake->RouteBody("https://a.test/t.json", "{}");
    std::thread::id calledOn;
    int calls = 0;
    HttpHandle op = HttpClient::Get("https://a.test/t.json", [&](const HttpResponse& r) {
        ++calls;
        calledOn = std::this_thread::get_id();
        EXPECT_EQ(r.body, "{}");
    });
    EXPECT_FALSE(op->IsDone()) << "finished inside Send";
    EXPECT_EQ(calls, 0);
    world.Tick(0.016f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_TRUE(op->Response().Succeeded());
    EXPECT_EQ(op->ContentLength(), 2);
    EXPECT_FLOAT_EQ(op->Progress(), 1.f);
    world.Tick(0.016f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(HttpClient::InFlight(), 0u);
}

TEST_F(HttpFakeTest, AddressesThatAreNotHttpsNeverReachTheTransport) {
    for (const std::string url : {"http://a.test/t.json", "ftp://a.test/x", "", "https://", "https:///path",
                                  "https://a.test/with space", "file:///etc/passwd"}) {
        HttpHandle op = HttpClient::Get(url);
        world.Tick(0.016f);
        ASSERT_TRUE(op->IsDone()) << url;
        EXPECT_EQ(op->Response().error, HttpError::InvalidUrl) << url;
    }
    EXPECT_TRUE(fake->Requested().empty());
}

TEST_F(HttpFakeTest, CancelledRequestNeverCallsBack) {
    bool called = false;
    HttpHandle op = HttpClient::Get("https://a.test/slow", [&](const HttpResponse&) { called = true; });
    world.Tick(0.016f);
    ASSERT_FALSE(op->IsDone());
    op->Cancel();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Response().error, HttpError::Cancelled);
    EXPECT_FALSE(fake->Reply("https://a.test/slow", HttpResponse{.status = 200}));
    world.Tick(0.016f);
    EXPECT_FALSE(called);
}

TEST_F(HttpFakeTest, AThrowingCallbackDoesNotStopTheOthers) {
    fake->RouteBody("https://a.test/1", "1");
    fake->RouteBody("https://a.test/2", "2");
    bool second = false;
    HttpClient::Get("https://a.test/1", [](const HttpResponse&) { throw std::runtime_error("boom"); });
    HttpClient::Get("https://a.test/2", [&](const HttpResponse&) { second = true; });
    world.Tick(0.016f);
    EXPECT_TRUE(second);
}

TEST_F(HttpFakeTest, DroppedHandleStillCallsBack) {
    std::string body;
    HttpClient::Get("https://a.test/held", [&](const HttpResponse& r) { body = r.body; });
    world.Tick(0.016f);
    ASSERT_TRUE(fake->Reply("https://a.test/held", HttpResponse{.status = 200, .body = "late"}));
    world.Tick(0.016f);
    EXPECT_EQ(body, "late");
}

TEST(HttpClientWorldTest, RequestsEndWithTheirWorldWithoutCallingBack) {
    bool called = false;
    HttpHandle op;
    {
        engine::World world{QuietWorld()};
        engine::WorldScope scope{world};
        HttpClient::SetTransport(std::make_shared<engine::HttpFakeTransport>());
        op = HttpClient::Get("https://a.test/never", [&](const HttpResponse&) { called = true; });
    }
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Response().error, HttpError::Cancelled);
    EXPECT_FALSE(called);
}

// ----- the real transport against the local server

class HttpsEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new testsupport::HttpsTestServer();
        server->Start();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static testsupport::HttpsTestServer* server;

    engine::World world{QuietWorld()};
    engine::WorldScope scope{world};
    void SetUp() override { HttpClient::SetTrustedCertificates(server->CertificatePem()); }
};
testsupport::HttpsTestServer* HttpsEndToEndTest::server = nullptr;

struct ServerCase {
    const char* name;
    std::string path;
    engine::HttpLimits limits;
    HttpError error;
    int status;
    std::string body;
};

TEST_F(HttpsEndToEndTest, OutcomesOfTheLocalServersRoutes) {
    engine::HttpLimits quick;
    quick.timeoutSeconds = 1.f;
    engine::HttpLimits capped;
    capped.maxBodyBytes = 1000;
    const std::vector<ServerCase> cases = {
        {"200", "/ok", {}, HttpError::None, 200, "hello"},
        {"404", "/missing", {}, HttpError::None, 404, "not here"},
        {"redirect followed", "/redirect", {}, HttpError::None, 200, "hello"},
        {"redirect loop", "/loop", {}, HttpError::TooManyRedirects, 0, ""},
        {"slow body past the timeout", "/slow", quick, HttpError::Timeout, 0, ""},
        {"declared length over the cap", "/bytes?n=5000", capped, HttpError::TooLarge, 0, ""},
        {"streamed body over the cap", "/stream?n=50000", capped, HttpError::TooLarge, 0, ""},
        {"body at the cap", "/bytes?n=1000", capped, HttpError::None, 200, std::string(1000, 'x')},
    };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.name);
        HttpHandle op = HttpClient::Get(server->Url(c.path), {}, c.limits);
        ASSERT_TRUE(RunUntilDone(world, op));
        const HttpResponse& r = op->Response();
        EXPECT_EQ(r.error, c.error) << engine::HttpErrorName(r.error) << ": " << r.message;
        if (c.error == HttpError::None) {
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.body, c.body);
            EXPECT_EQ(r.Succeeded(), c.status == 200);
        } else {
            EXPECT_FALSE(r.Succeeded());
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST_F(HttpsEndToEndTest, RedirectEndsAtItsTarget) {
    HttpHandle op = HttpClient::Get(server->Url("/redirect"));
    ASSERT_TRUE(RunUntilDone(world, op));
    EXPECT_EQ(op->Response().finalUrl, server->Url("/ok"));
    EXPECT_EQ(op->Response().Header("content-type"), "text/plain");
}

TEST_F(HttpsEndToEndTest, ProgressAndContentLength) {
    HttpHandle op = HttpClient::Get(server->Url("/bytes?n=300000"));
    ASSERT_TRUE(RunUntilDone(world, op));
    EXPECT_TRUE(op->Response().Succeeded());
    EXPECT_EQ(op->ContentLength(), 300000);
    EXPECT_EQ(op->BytesReceived(), 300000u);
    EXPECT_FLOAT_EQ(op->Progress(), 1.f);
}

TEST_F(HttpsEndToEndTest, ServerNotTrustedIsACertificateFailure) {
    HttpClient::SetTrustedCertificates({});  // the system store knows nothing of the test server
    HttpHandle op = HttpClient::Get(server->Url("/ok"));
    ASSERT_TRUE(RunUntilDone(world, op));
    EXPECT_EQ(op->Response().error, HttpError::Certificate) << op->Response().message;
    EXPECT_EQ(server->Hits("/ok"), 0) << "the request went through an unverified connection";
}

TEST(HttpsHostNameTest, TrustedCertificateForAnotherNameIsACertificateFailure) {
    testsupport::HttpsTestServer other("DNS:other.invalid");
    other.Start();
    engine::World world{QuietWorld()};
    engine::WorldScope scope{world};
    HttpClient::SetTrustedCertificates(other.CertificatePem());
    HttpHandle op = HttpClient::Get(other.Url("/ok"));
    ASSERT_TRUE(RunUntilDone(world, op));
    EXPECT_EQ(op->Response().error, HttpError::Certificate) << op->Response().message;
}

TEST(HttpsConnectTest, NothingListeningIsAConnectFailure) {
    engine::World world{QuietWorld()};
    engine::WorldScope scope{world};
    HttpHandle op = HttpClient::Get("https://127.0.0.1:1/ok");
    ASSERT_TRUE(RunUntilDone(world, op));
    EXPECT_EQ(op->Response().error, HttpError::Connect) << op->Response().message;
}

}  // namespace

namespace {

TEST(HttpUrlForLogTest, KeepsNeitherCredentialsNorQuery) {
    struct Case {
        const char* url;
        const char* logged;
    };
    for (const Case& c : std::vector<Case>{
             {"https://user:secret@host.test/path?key=abc#frag", "https://host.test/path"},
             {"https://host.test/a?token=1", "https://host.test/a"},
             {"https://host.test/", "https://host.test/"},
             {"https://a@b.test", "https://b.test"},
         })
        EXPECT_EQ(engine::HttpUrlForLog(c.url), c.logged) << c.url;
}

}  // namespace
