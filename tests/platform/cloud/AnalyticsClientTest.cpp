// The analytics uploader: batches, what a confirmed post removes, back-off after failures, no
// sending without a collector, and the whole way over the engine's HTTP client to a local https
// collector.

#include <nlohmann/json.hpp>

#include "platform/cloud/AnalyticsClient.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/http/HttpClient.h"
#include "tests/platform/cloud/CloudTestSupport.h"

namespace {

using cloud::AnalyticsClient;
using cloud::AnalyticsConfig;

// Runs the analytics client against a scripted collector and checks what it posts, keeps and
// removes. The fixture gives each test its own queue file and a transport that holds requests
// until the test calls Answer. A test logs events, calls Pump to send, answers, and calls Pump
// again so that the client acts on the answer. Time is an argument of Pump, in seconds, so
// back-off is checked without real waiting. The last test swaps in the engine's transport and
// feeds Pump from the steady clock.
class AnalyticsClientTest : public ::testing::Test {
protected:
    // A batch size of 2 lets a few events span several batches. An empty url stands for a client
    // without a collector.
    AnalyticsConfig Config(std::string url = "https://collector.test/events") {
        AnalyticsConfig config;
        config.collectorUrl = std::move(url);
        config.queueFile = scratch.Path() / "q.db";
        config.batchSize = 2;
        config.app = "com.sandbox.shooter";
        return config;
    }
    cloudtest::Scratch scratch;
    // Shared with the client, so the test can still inspect and answer the requests the client
    // handed over.
    std::shared_ptr<cloudtest::ManualTransport> transport = std::make_shared<cloudtest::ManualTransport>();
};

TEST_F(AnalyticsClientTest, AConfirmedBatchIsRemovedAndTheNextOneFollows) {
    AnalyticsClient client(Config(), transport);
    // Three events against a batch size of 2 give a first batch with n = 0 and 1 and leave n = 2
    // for the next. Each event passes n twice, and the 99 must lose.
    for (int i = 0; i < 3; ++i) client.LogEvent("e", {{"n", std::int64_t{i}}, {"n", std::int64_t{99}}});
    client.Pump(0);
    ASSERT_EQ(transport->pending.size(), 1u);
    const auto& request = transport->pending.front().request;
    EXPECT_EQ(request.method, "POST");
    const nlohmann::json batch = nlohmann::json::parse(request.body);
    ASSERT_EQ(batch["events"].size(), 2u);
    EXPECT_EQ(batch["events"][0]["params"]["n"], 0) << "a repeated parameter keeps its first value";
    EXPECT_EQ(batch["events"][0]["app"], "com.sandbox.shooter");
    client.Pump(0);
    EXPECT_EQ(transport->sent, 1) << "one post in flight at a time";
    // Answer removes the front entry, which the request reference above points into, so that
    // reference must not be read from here on.
    transport->Answer(200);
    client.Pump(0);
    // The last event is already in flight here but still counts as pending, because an event
    // leaves the queue on confirmation and not on sending.
    EXPECT_EQ(client.Pending(), 1u);
    ASSERT_EQ(transport->pending.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(transport->pending.front().request.body)["events"].size(), 1u);
}

TEST_F(AnalyticsClientTest, FailuresKeepTheEventsAndWaitLongerEachTime) {
    AnalyticsConfig config = Config();
    config.firstBackoffSeconds = 2;
    config.maxBackoffSeconds = 10;
    AnalyticsClient client(config, transport);
    client.LogEvent("e");
    struct Case {
        int status;
        std::string error;
        double wait;
    };
    double now = 100;
    // The wait doubles from 2 to 4 to 8; the next step would be 16 and is capped at 10. A
    // connection error and a 404 count as failures just like a 5xx, and the event stays queued.
    for (const Case& c : {Case{500, "", 2}, Case{0, "Connect", 4}, Case{404, "", 8}, Case{503, "", 10}, Case{500, "", 10}}) {
        SCOPED_TRACE(c.wait);
        client.Pump(now);
        ASSERT_EQ(transport->pending.size(), 1u);
        transport->Answer(c.status, c.error);
        // The wait runs from the time given to the Pump that handles the failure: the first one at
        // 100 sets the next attempt to 102, and a Pump at 101.99 must send nothing.
        client.Pump(now);
        EXPECT_DOUBLE_EQ(client.NextAttemptAt(), now + c.wait);
        client.Pump(now + c.wait - 0.01);
        EXPECT_TRUE(transport->pending.empty()) << "not before the back-off";
        now += c.wait;
    }
    EXPECT_EQ(client.Pending(), 1u);
    client.Pump(now);
    // A 204 confirms the batch as a 200 does, and it also resets the failure count.
    transport->Answer(204);
    client.Pump(now);
    EXPECT_EQ(client.Pending(), 0u);
    EXPECT_EQ(client.Failures(), 0);
}

TEST_F(AnalyticsClientTest, WithoutACollectorEventsWaitInTheQueue) {
    AnalyticsClient client(Config(""), transport);
    client.LogEvent("e");
    client.Pump(0);
    EXPECT_EQ(transport->sent, 0);
    EXPECT_EQ(client.Pending(), 1u);
    client.SetCollectorUrl("https://collector.test/events");
    // The time is still 0, so this also shows that pumping without a collector started no
    // back-off.
    client.Pump(0);
    EXPECT_EQ(transport->sent, 1);
}

TEST_F(AnalyticsClientTest, AnswersFromAnotherThreadWaitForThePump) {
    AnalyticsClient client(Config(), transport);
    client.LogEvent("e");
    client.Pump(0);
    // The join guarantees that the answer has been delivered before the next check, so the count
    // of 1 shows that the callback itself leaves the queue alone.
    std::thread([this] { transport->Answer(200); }).join();
    EXPECT_EQ(client.Pending(), 1u);
    client.Pump(0);
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(AnalyticsClientTest, EventsReachALocalHttpsCollectorThroughTheEngineClient) {
    testsupport::HttpsTestServer server;
    cloudtest::CollectorLog collector;
    // The first post gets a 503, which takes the client through one back-off. The route returns
    // before logging that post, so each event should still be recorded exactly once.
    cloudtest::AddCollectorRoute(server, collector, 1);
    server.Start();
    engine::World world({.name = "cloud", .persistentDataPath = scratch.Path(), .persistentSettings = false});
    engine::WorldScope scope(world);
    engine::HttpClient::SetTrustedCertificates(server.CertificatePem());
    AnalyticsConfig config = Config(server.Url("/events"));
    config.firstBackoffSeconds = 0.05;
    AnalyticsClient client(config, cloud::MakeEngineTransport());
    for (int i = 0; i < 5; ++i) client.LogEvent("e", {{"n", std::int64_t{i}}});
    const auto start = std::chrono::steady_clock::now();
    // The 20 second limit turns a stuck upload into a failed check on Pending instead of an
    // endless loop.
    while (client.Pending() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        world.Tick(0.01f);
        client.Pump(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(client.Pending(), 0u);
    // The server's route writes the log under this same mutex.
    std::lock_guard lock(collector.mutex);
    EXPECT_EQ(collector.idsPerN.size(), 5u);
    for (const auto& [id, posts] : collector.postsPerId) EXPECT_EQ(posts, 1) << id;
}

}  // namespace
