// Revenue milestones: levels from the remote configuration, one analytics event per level and
// installation, the highest reached level first.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/ads/RevenueLevelAnalytics.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace {

using Korvi::AdsManager;
using Korvi::ADS::AnalyticsParams;
using Korvi::ADS::RemoteMap;
using Korvi::ADS::RevenueAnalyticsServices;
using Korvi::ADS::RevenueLevelAnalytics;

struct Sent {
    std::string name;
    double value = 0.0;
    std::string currency;
};

// A remote configuration that answers at once, and an analytics service that records.
class RevenueTest : public adstest::AdsFixture {
protected:
    // The services are installed before the test body runs, so each test only has to fill `remote`
    // and then call Init.
    RevenueTest() {
        RevenueAnalyticsServices services;
        services.updateRemoteConfig = [this](std::function<void()> done) {
            ++updates;
            // Calling back at once means the levels are already configured when Init returns. The
            // tests can read config() without advancing a frame.
            done();
        };
        services.readMap = [this](const std::string& key) -> std::optional<RemoteMap> {
            // The key is noted even when there is no map for it, so a test can check which key was
            // asked for. An absent map is reported as nullopt, which differs from a map without
            // entries.
            readKeys.push_back(key);
            auto it = remote.find(key);
            if (it == remote.end()) return std::nullopt;
            return it->second;
        };
        services.logEvent = [this](const std::string& name, const AnalyticsParams& params) {
            Sent s{name, 0.0, ""};
            for (const auto& [key, value] : params) {
                // std::get throws when the variant holds another type, so a value that is not a
                // double or a currency that is not a string fails the test. A parameter that is
                // not sent leaves 0.0 or an empty string.
                if (key == "value") s.value = std::get<double>(value);
                if (key == "currency") s.currency = std::get<std::string>(value);
            }
            sent.push_back(s);
        };
        RevenueLevelAnalytics::SetServices(services);
    }
    // Depth and revenue are set independently, so a test can put one above a threshold and the
    // other below it and see which is measured.
    static adsdk::ImpressionData Impression(int depth, double lifetime) {
        adsdk::ImpressionData data;
        data.adType = adsdk::AdType::Interstitial;
        data.impressionDepth = depth;
        data.lifetimeRevenue = lifetime;
        return data;
    }
    std::vector<std::string> SentNames() const {
        std::vector<std::string> names;
        for (const Sent& s : sent)
            names.push_back(s.name);
        return names;
    }

    std::map<std::string, RemoteMap> remote;
    std::vector<std::string> readKeys;
    std::vector<Sent> sent;
    int updates = 0;
};

// A depth of 25 passes both 10 and 20, but one impression sends one event: b, the higher level.
// Level a waits for the next impression, at depth 26.
TEST_F(RevenueTest, AJumpOverTwoLevelsSendsTheHigherFirstAndTheLowerAtTheNextImpression) {
    // One threshold is an integer and the other a double, and both must be accepted.
    remote["KorviAdsDepthLevel"] = {{"a", std::int64_t{10}}, {"b", 20.0}};
    RevenueLevelAnalytics::Init();
    ASSERT_EQ(RevenueLevelAnalytics::config().size(), 2u);

    RevenueLevelAnalytics::Collect(Impression(25, 0.5));
    ASSERT_EQ(SentNames(), std::vector<std::string>{"b"});
    EXPECT_DOUBLE_EQ(sent[0].value, 0.5) << "the lifetime revenue, also when the depth is measured";
    EXPECT_EQ(sent[0].currency, "USD");
    RevenueLevelAnalytics::Collect(Impression(26, 0.6));
    EXPECT_EQ(SentNames(), (std::vector<std::string>{"b", "a"}));
    // The mark that a level has been sent is stored under a fixed prefix plus the level's name.
    // Renaming a level in the remote configuration would therefore let it be sent again.
    EXPECT_EQ(Store().GetInt("korviAdsAnalytic" + std::string("a")), 1);
    EXPECT_EQ(Store().GetInt("korviAdsAnalytic" + std::string("b")), 1);

    // The next run configures the same levels again; neither is sent twice.
    RevenueLevelAnalytics::Init();
    RevenueLevelAnalytics::Collect(Impression(1, 0.0));
    // Two impressions above both thresholds are needed, because one impression handles one level
    // at most. With a single one, a repeat of the lower level could go unseen.
    RevenueLevelAnalytics::Collect(Impression(30, 0.7));
    RevenueLevelAnalytics::Collect(Impression(31, 0.8));
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_TRUE(RevenueLevelAnalytics::config().empty()) << "reached levels leave the list";
}

TEST_F(RevenueTest, BelowEveryThresholdNothingIsSentAndTheLevelsStay) {
    remote["KorviAdsDepthLevel"] = {{"a", std::int64_t{10}}};
    RevenueLevelAnalytics::Init();
    // The revenue stays at 1.0 in both calls and only the depth moves from 9 to 10, so the depth
    // is what triggers the event.
    RevenueLevelAnalytics::Collect(Impression(9, 1.0));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(RevenueLevelAnalytics::config().size(), 1u);
    RevenueLevelAnalytics::Collect(Impression(10, 1.0));
    EXPECT_EQ(SentNames(), std::vector<std::string>{"a"}) << "a threshold equal to the measure is reached";
}

TEST_F(RevenueTest, OnlyNumbersAreThresholdsAndAMissingMapKeepsTheLevels) {
    // The text "5" is not parsed and the flag is not taken as 1. Of the four entries only c, with
    // a real number, becomes a level.
    remote["KorviAdsDepthLevel"] = {
        {"text", std::string("5")}, {"flag", true}, {"none", std::monostate{}}, {"c", 3.5}};
    RevenueLevelAnalytics::Init();
    ASSERT_EQ(RevenueLevelAnalytics::config().size(), 1u);
    EXPECT_EQ(RevenueLevelAnalytics::config()[0].name, "c");

    remote.clear();
    RevenueLevelAnalytics::Init();
    EXPECT_EQ(RevenueLevelAnalytics::config().size(), 1u) << "no map: unchanged";
}

TEST_F(RevenueTest, OnIosTheLifetimeRevenueIsMeasured) {
    // The platform has to be set before Init, because it decides which remote map is read.
    engine::Platform::Facts().platform = engine::RuntimePlatform::IPhone;
    EXPECT_EQ(RevenueLevelAnalytics::GetRevenueLevelKey(), "Revenue");
    remote["KorviAdsRevenueLevel"] = {{"cents", 0.01}};
    RevenueLevelAnalytics::Init();
    EXPECT_EQ(readKeys, std::vector<std::string>{"KorviAdsRevenueLevel"});
    // A depth of 100 does not help here, since 0.005 is below 0.01. The next impression has depth
    // 1 but 0.012 of revenue, and it reaches the level.
    RevenueLevelAnalytics::Collect(Impression(100, 0.005));
    EXPECT_TRUE(sent.empty());
    RevenueLevelAnalytics::Collect(Impression(1, 0.012));
    EXPECT_EQ(SentNames(), std::vector<std::string>{"cents"});
}

TEST_F(RevenueTest, TheAdsManagerStartsTheLevelsAndHandsThemEveryImpression) {
    remote["KorviAdsDepthLevel"] = {{"first", std::int64_t{1}}, {"second", std::int64_t{2}}};
    Create();
    EXPECT_EQ(updates, 1) << "started once the mediation manager exists";
    ASSERT_TRUE(AdsManager::ShowInterstitial(false));
    // The wait outlasts the one-second ad. Without it the second request would meet an ad still on
    // screen and start none of its own.
    Run(1.5f);
    ASSERT_TRUE(AdsManager::ShowInterstitial(false));
    Run(1.5f);
    // One level per impression as the depth grows (banner impressions count as well).
    ASSERT_EQ(SentNames(), (std::vector<std::string>{"first", "second"}));
    EXPECT_GT(sent[1].value, 0.0);
}

TEST_F(RevenueTest, WithoutServicesNothingIsConfigured) {
    // This replaces the services from the constructor with empty functions. Calling an empty
    // std::function throws, so Init and Collect have to do without them, even for an impression as
    // large as this one.
    RevenueLevelAnalytics::SetServices({});
    RevenueLevelAnalytics::Init();
    RevenueLevelAnalytics::Collect(Impression(1000, 10.0));
    EXPECT_TRUE(RevenueLevelAnalytics::config().empty());
    EXPECT_EQ(updates, 0);
}

}  // namespace
