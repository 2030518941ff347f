// The advertising parts that stand on the services: the revenue milestones over the remote
// configuration and analytics, and the last page filled from store pages served by a local https
// server.

#include <chrono>
#include <thread>

#include "framework/ads/LastPageAd.h"
#include "framework/ads/RevenueLevelAnalytics.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/Utils.h"
#include "framework/services/RemoteConfig.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/io/http/HttpClient.h"
#include "platform/engine/system/Platform.h"
#include "tests/framework/services/ServicesTestSupport.h"
#include "tests/support/HttpsTestServer.h"

namespace {

using Korvi::ADS::LastPageAd;
using Korvi::ADS::RevenueLevelAnalytics;
using Korvi::Services::CloudServices;
using Korvi::Services::RemoteConfig;

// Used both as the route key and as the configured address; the two must match for the table
// transport to answer.
constexpr const char* kConfigUrl = "https://config.test/doc.json";

// Only the depth varies between calls. The fixed revenue of 0.75 is what the sent event must carry
// as "value".
adsdk::ImpressionData Impression(int depth) {
    adsdk::ImpressionData data;
    data.impressionDepth = depth;
    data.lifetimeRevenue = 0.75;
    return data;
}

// One start of the application on a persistent settings store in `folder`: the remote
// configuration serves the levels, analytics records what is sent.
struct Start {
    // The world is built and made current before the body runs, since the platform facts, services
    // and event handlers set up below belong to the current world.
    explicit Start(const std::filesystem::path& folder)
        : world({.name = "start", .persistentDataPath = folder, .resourcesPath = folder / "res"}), scope(world) {
        engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
        auto transport = std::make_shared<servicestest::TableTransport>();
        // Four entries, two of them usable: "bad name" contains a space and "c" holds text instead
        // of a number. That is why config() is expected to have size 2.
        transport->routes[kConfigUrl] = {
            200, R"({"KorviAdsDepthLevel": {"level_a": 10, "level_b": 20, "bad name": 5, "c": "x"}})", {}};
        CloudServices::Configure({"", kConfigUrl});
        CloudServices::SetTransport(transport);
        Korvi::AnalyticsManager::OnLogEvent() += [this](const std::string& name, const Korvi::AnalyticsFields& f) {
            sent.push_back({name, f});
        };
        RevenueLevelAnalytics::Init();
        // One frame runs before a test looks at config() or collects an impression.
        world.Tick(0.02f);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : sent) names.push_back(e.name);
        return names;
    }
    // Declared before scope, which refers to it, so it is built first and destroyed after the
    // scope has ended.
    engine::World world;
    engine::WorldScope scope;
    std::vector<servicestest::LoggedEvent> sent;
};

TEST(RevenueMilestones, TwoLevelsReachedAtOnceGoHighestFirstAndNeverAgainAfterARestart) {
    fwtest::TempDir dir;
    std::filesystem::create_directories(dir.Data() / "res");
    {
        // The inner block ends this first start and destroys its world; only what was written to
        // the folder reaches the second one.
        Start start(dir.Data());
        ASSERT_EQ(RevenueLevelAnalytics::config().size(), 2u) << "names that are no event names are left out";
        // Depth 25 passes both 10 and 20, but one Collect sends one event, the highest level
        // first. The next call, at 26, sends the remaining level_a.
        RevenueLevelAnalytics::Collect(Impression(25));
        ASSERT_EQ(start.Names(), std::vector<std::string>{"level_b"});
        EXPECT_EQ(start.sent[0].fields, (Korvi::AnalyticsFields{{"value", 0.75}, {"currency", std::string("USD")}}));
        RevenueLevelAnalytics::Collect(Impression(26));
        EXPECT_EQ(start.Names(), (std::vector<std::string>{"level_b", "level_a"}));
        // No frame runs before the process ends: the flags are on disk already.
    }
    Start again(dir.Data());
    // Checked again so that the empty result below cannot come from a configuration that failed to
    // load.
    ASSERT_EQ(RevenueLevelAnalytics::config().size(), 2u);
    // Depths 30 and 31 pass both levels, and two calls would be enough to send both events if the
    // stored flags were not read back.
    RevenueLevelAnalytics::Collect(Impression(30));
    RevenueLevelAnalytics::Collect(Impression(31));
    EXPECT_TRUE(again.Names().empty());
}

// A store account with two applications: the account page lists the second one, whose page the
// last page shows.
class LastPageTest : public servicestest::ServicesFixture {
protected:
    LastPageTest() {
        Korvi::KorviDebugExtensions::SetEnabled(Korvi::KorviDebug::ADS, true);
        // Handlers run on the server's own threads, which is why the request counter is atomic.
        server.Routes().Get("/store/apps/dev", [this](const httplib::Request& req, httplib::Response& res) {
            ++accountRequests;
            if (req.get_param_value("id") != "7788") {
                res.status = 404;
                return;
            }
            // The link sits behind 190000 bytes of padding, so the search has to reach far beyond
            // the start of the page.
            res.set_content(std::string(190000, ' ') + "<a href=\"/store/apps/details?id=com.maker.second\">" +
                                std::string(20000, ' '),
                            "text/html");
        });
        server.Routes().Get("/store/apps/details", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.get_param_value("id") != "com.maker.second") {
                res.status = 404;
                return;
            }
            // The page is read at each request, so a test can replace it as long as it does so
            // before LastPageAd::Init.
            res.set_content(page, "text/html");
        });
        server.Start();
        // The client has to trust the test server's own certificate, or the https requests would
        // fail.
        engine::HttpClient::SetTrustedCertificates(server.CertificatePem());
        store::StoreHosts hosts;
        hosts.android = server.Url("");
        Korvi::AppStore::SetHosts(hosts);
        // The artistId is a path with a query; joined to the host it reaches the account handler
        // above with the id 7788 that it accepts.
        WriteResource("AndroidAppStoreInfo.json",
                      R"({"bundleId": "com.maker.first", "artistId": "store/apps/dev?id=7788"})");
        // Each content given to the sink is kept in order, so tests can tell the default from the
        // loaded one by its position.
        LastPageAd::SetContentSink([this](const adsdk::LastPageAdContent& c) { contents.push_back(c); });
        // A temporary cache of the test's own: the machine's is shared by every test running at the
        // same time, and their store files would answer each other's requests.
        engine::Platform::Facts().folders.SetTemporaryCachePath((Dir().Data() / "cache").string());
        ClearCache();
    }
    ~LastPageTest() override { ClearCache(); }
    // The error_code overload keeps a file that is not there from throwing.
    static void ClearCache() {
        const std::filesystem::path cache = engine::Application::TemporaryCachePath();
        std::error_code ec;
        for (const char* name : {"LastPageAdTargetInfo.json", "AppStoreInfo.json", "LastPageAdContent.data"})
            std::filesystem::remove(cache / name, ec);
    }
    // Frames until `count` contents were given (or 10 s).
    void WaitForContents(std::size_t count) {
        // Measured on the real clock, because the server answers in real time, however much world
        // time the ticks add up to.
        const auto start = std::chrono::steady_clock::now();
        while (contents.size() < count && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static std::string Description(std::size_t length) { return std::string(length, 'd'); }
    // A minimal store page with the pieces the tests look for: icon, name, account link,
    // screenshot and description. Only the description's length varies.
    std::string Page(std::size_t descriptionLength) const {
        return "<html><img src=\"https://img.test/icon=w240\"><h1 itemprop=\"name\"><span>Second Game</span></h1>"
               "<a href=\"/store/apps/dev?id=7788\"></a><div data-screenshot-item-index=\"0\"><img srcset=\"https://img.test/shot.png 2x\">"
               "<meta itemprop=\"description\" content=\"" +
               Description(descriptionLength) + "\"><div>>Current Version<</div><span>2.0</span>";
    }

    testsupport::HttpsTestServer server;
    std::string page = Page(101);
    std::vector<adsdk::LastPageAdContent> contents;
    // Counts account page requests, including those answered with 404.
    std::atomic<int> accountRequests{0};
};

TEST_F(LastPageTest, TheAccountsFirstApplicationBecomesTheContentAndIsCachedForTwoDays) {
    LastPageAd::Init();
    // Two contents are expected: the default during the wait, then the one read from the store
    // page.
    WaitForContents(2);
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[0].headline, "Lumo Kids Games") << "the default first";
    const adsdk::LastPageAdContent& content = contents[1];
    EXPECT_EQ(content.headline, "Second Game");
    EXPECT_EQ(content.adText, std::string(95, 'd') + "...") << "101 characters become 95 and dots";
    // The referrer's inner = and & are percent-encoded as %3D and %26, so the campaign fields stay
    // inside one query parameter.
    EXPECT_EQ(content.destinationURL,
              server.Url("/store/apps/details?id=com.maker.second&referrer=utm_source%3DKorviTargetAd"
                         "%26utm_medium%3Dkorvi_lastpage%26utm_campaign%3Dcom.sandbox.shooter"));
    EXPECT_EQ(content.imageURL, "https://img.test/shot.png");
    EXPECT_EQ(content.iconURL, "https://img.test/icon=w240");

    // A second start within two days reads the cache and asks nothing.
    contents.clear();
    const int requests = accountRequests;
    LastPageAd::Init();
    // No frame has run since Init, so the cached content is handed over at once and takes the
    // place of the default.
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].headline, "Second Game");
    EXPECT_EQ(log.Count("Last Page Ad init from cache"), 1);
    // Gives a stray request some frames to reach the server before the counter is compared.
    for (int i = 0; i < 20; ++i) Tick();
    EXPECT_EQ(accountRequests, requests);
}

TEST_F(LastPageTest, DescriptionsOfOneHundredCharactersStayWhole) {
    // The longest description that is not cut; the default page has 101 characters, one more.
    page = Page(100);
    LastPageAd::Init();
    WaitForContents(2);
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(contents[1].adText, Description(100));
}

TEST_F(LastPageTest, APageWithoutTheIconKeepsTheDefaultAndLeavesACappedDump) {
    // A long page is read from byte 350000 on; what is left is still more than the dump keeps.
    page = std::string(1024 * 1024, 'x');
    LastPageAd::Init();
    // Ends as soon as the failure is logged, or after 2000 rounds of at least 2 ms each.
    for (int i = 0; i < 2000 && log.Count("Target Application Info not loaded") == 0; ++i) {
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].headline, "Lumo Kids Games");
    const auto dump = std::filesystem::path(engine::Application::TemporaryCachePath()) / "LastPageAdContent.data";
    ASSERT_TRUE(std::filesystem::exists(dump));
    EXPECT_EQ(std::filesystem::file_size(dump), LastPageAd::kDumpLimitBytes);
}

TEST_F(LastPageTest, AnEmptyPageAnswersWithNoRecordSoTheStartGoesOn) {
    // The server still answers the request, but with an empty body, which is a different path from
    // a 404.
    page.clear();
    LastPageAd::Init();
    for (int i = 0; i < 2000 && log.Count("Target Application Info not loaded") == 0; ++i) {
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(log.Count("Application info loaded empty data"), 1);
    // Exactly one report: the caller must be told of the failure, and not twice.
    EXPECT_EQ(log.Count("Target Application Info not loaded"), 1) << "the caller heard back";
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].headline, "Lumo Kids Games");
}

TEST_F(LastPageTest, OfflineWithoutACacheTheDefaultIsSetAndTheAccountIsStillAsked) {
    engine::Platform::Facts().internetReachability = engine::NetworkReachability::NotReachable;
    LastPageAd::Init();
    // The default arrives within Init itself, before any frame.
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].headline, "Lumo Kids Games");
    for (int i = 0; i < 2000 && accountRequests == 0; ++i) {
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(accountRequests, 1);
}

TEST_F(LastPageTest, ACachedFileWithLinksThatFailTheChecksIsNoCache) {
    const auto file = std::filesystem::path(engine::Application::TemporaryCachePath()) / "LastPageAdTargetInfo.json";
    std::filesystem::create_directories(file.parent_path());
    // The custom raw string delimiter is needed because the text contains a parenthesis followed
    // by a quote, which would end a plain raw string. The temporary stream closes at the end of
    // the statement, so the file is complete before it is read.
    std::ofstream(file) << R"json({"headline":"x","destinationURL":"javascript:alert(1)","imageURL":"http://img.test/a.png"})json";
    // A fresh update time keeps the cache from being refused for its age, so the refusal comes
    // from the links.
    Korvi::Utils::SetCurrentTimeToPref(LastPageAd::kUpdateTimePref);
    EXPECT_FALSE(LastPageAd::TryCache());
    // Shows that the file was opened and read, and not simply missed.
    EXPECT_EQ(log.Count("Read Last Page Ad Content from Cache"), 1);
}

}  // namespace
