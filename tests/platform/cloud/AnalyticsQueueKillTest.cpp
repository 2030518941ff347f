// A process that queues and posts analytics events is killed at arbitrary moments, while its
// posts are in flight. Each round's writer acknowledges every queued event on its output; the
// kill lands after a chosen number of acknowledgements plus a short random pause. A last writer
// sends what is left. Every acknowledged event must reach the collector under one identifier,
// and the only posts repeated are those of the one batch that was in flight at each kill: a
// batch the collector confirmed is never sent again.
//
// The writer is this test program itself, started again with the environment below.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

#include "platform/cloud/AnalyticsClient.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/http/HttpClient.h"
#include "tests/platform/cloud/CloudTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr int kRounds = 12;
constexpr int kBatch = 5;
constexpr const char* kWriterFilter = "--gtest_filter=AnalyticsQueueKill.DISABLED_Writer";

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Runs only as the child (started by the test below with its environment).
TEST(AnalyticsQueueKill, DISABLED_Writer) {
    if (std::string(Env("CLOUD_KILL_QUEUE")).empty()) GTEST_SKIP();
    std::ifstream certFile(Env("CLOUD_KILL_CERT"));
    const std::string pem((std::istreambuf_iterator<char>(certFile)), std::istreambuf_iterator<char>());
    engine::World world({.name = "writer", .persistentDataPath = Env("CLOUD_KILL_DIR"), .persistentSettings = false});
    engine::WorldScope scope(world);
    engine::HttpClient::SetTrustedCertificates(pem);
    cloud::AnalyticsConfig config;
    config.collectorUrl = Env("CLOUD_KILL_URL");
    config.queueFile = Env("CLOUD_KILL_QUEUE");
    config.batchSize = kBatch;
    config.firstBackoffSeconds = 0.01;
    config.maxBackoffSeconds = 0.05;
    cloud::AnalyticsClient client(config, cloud::MakeEngineTransport());
    const bool drain = std::string(Env("CLOUD_KILL_MODE")) == "drain";
    const long base = std::atol(Env("CLOUD_KILL_BASE"));
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < 100000; ++i) {
        if (!drain) {
            client.LogEvent("e", {{"n", std::int64_t{base + i}}});
            std::printf("queued %ld\n", base + i);
            std::fflush(stdout);
        } else if (client.Pending() == 0 && !client.PostInFlight()) {
            std::printf("drained\n");
            std::fflush(stdout);
            return;
        }
        world.Tick(0.005f);
        client.Pump(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(AnalyticsQueueKill, NoEventIsLostAndNoConfirmedEventIsSentAgain) {
    cloudtest::Scratch scratch;
    testsupport::HttpsTestServer server;
    cloudtest::CollectorLog collector;
    cloudtest::AddCollectorRoute(server, collector);
    server.Start();
    const std::string certPath = (scratch.Path() / "cert.pem").string();
    std::ofstream(certPath) << server.CertificatePem();
    ::setenv("CLOUD_KILL_QUEUE", (scratch.Path() / "queue.db").c_str(), 1);
    ::setenv("CLOUD_KILL_DIR", scratch.Path().c_str(), 1);
    ::setenv("CLOUD_KILL_CERT", certPath.c_str(), 1);
    ::setenv("CLOUD_KILL_URL", server.Url("/events").c_str(), 1);

    std::mt19937 random(20270101);
    std::set<std::int64_t> acknowledged;
    const std::regex queued("queued (\\d+)");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ::setenv("CLOUD_KILL_MODE", "write", 1);
        ::setenv("CLOUD_KILL_BASE", std::to_string(round * 100000).c_str(), 1);
        const int acksBeforeKill = static_cast<int>(random() % 60);
        {
            testsupport::ChildProcess writer("/proc/self/exe", {kWriterFilter, "--gtest_also_run_disabled_tests"});
            ASSERT_TRUE(writer.WaitForOutput("queued " + std::to_string(round * 100000 + acksBeforeKill) + "\n", 20000))
                << writer.Output();
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
            // The destructor sends SIGKILL.
            const std::string output = writer.Output();
            for (auto it = std::sregex_iterator(output.begin(), output.end(), queued); it != std::sregex_iterator();
                 ++it)
                acknowledged.insert(std::stoll((*it)[1]));
        }
    }
    ::setenv("CLOUD_KILL_MODE", "drain", 1);
    {
        testsupport::ChildProcess drainer("/proc/self/exe", {kWriterFilter, "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(drainer.WaitForOutput("drained", 60000)) << drainer.Output();
    }

    std::lock_guard lock(collector.mutex);
    for (const std::int64_t n : acknowledged) {
        const auto it = collector.idsPerN.find(n);
        ASSERT_NE(it, collector.idsPerN.end()) << "event " << n << " was lost";
        EXPECT_EQ(it->second.size(), 1u) << "event " << n << " was queued twice";
    }
    int repeated = 0;
    for (const auto& [id, posts] : collector.postsPerId) repeated += posts - 1;
    EXPECT_LE(repeated, kRounds * kBatch) << "only the batch in flight at a kill may be posted again";
    std::printf("acknowledged %zu, collected %zu, posts repeated %d over %d kills\n", acknowledged.size(),
                collector.idsPerN.size(), repeated, kRounds);
}

}  // namespace
