// The analytics front: name rules, the message parse, screen views of scene changes and of named
// screens, and the cloud back end's sampling and parameters.

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "framework/scenes/SceneServices.h"
#include "framework/services/CloudAnalyticsLog.h"
#include "framework/services/ServicesStartup.h"
#include "platform/engine/scene/SceneManager.h"
#include "tests/framework/services/ServicesTestSupport.h"
#include "tests/support/GameScenePlaceholders.h"

namespace {

using Korvi::AnalyticsFields;
using Korvi::AnalyticsManager;
using Korvi::AnalyticsValue;
using Korvi::AnalyticsLog::CloudAnalyticsLog;

class AnalyticsTest : public servicestest::ServicesFixture {};

TEST_F(AnalyticsTest, EventNamesOfOneToFortyCharactersPassAndOthersAreRefused) {
    struct Case {
        std::size_t length;
        bool sent;
    };
    // Both sides of each limit: 0 and 41 are refused, 1 and 40 pass.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{40, true}, Case{41, false}}) {
        SCOPED_TRACE(c.length);
        logged.clear();
        // The log is emptied for each case, so the count below belongs to this length alone.
        log.Clear();
        AnalyticsManager::Log(std::string(c.length, 'e'), AnalyticsFields{});
        EXPECT_EQ(logged.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(log.Count("Invalid parameter name: Param names can be 1..40 characters long!"), c.sent ? 0 : 1);
    }
}

TEST_F(AnalyticsTest, TheMessageParseTypesEachValue) {
    struct Case {
        const char* message;
        AnalyticsFields fields;
    };
    // Plain digits become integers and digits with one inner point become doubles. A sign, an
    // exponent, a leading point or a second point leaves the value as text, and so does a number
    // too large for 64 bits. A piece without a colon goes under "message", where the first one
    // stays, so "a;b" keeps "a". Anything after a second colon is dropped.
    const Case cases[] = {
        {"a:1;b:2.5;c:-3;plain",
         {{"a", std::int64_t{1}}, {"b", 2.5}, {"c", std::string("-3")}, {"message", std::string("plain")}}},
        {";;a: 7 ;;", {{"a", std::int64_t{7}}}},
        {"v:1.2.3", {{"v", std::string("1.2.3")}}},
        {"v:1e5", {{"v", std::string("1e5")}}},
        {"v:.5", {{"v", std::string(".5")}}},
        {"big:99999999999999999999", {{"big", std::string("99999999999999999999")}}},
        {"k:x:y", {{"k", std::string("x")}}},
        {"k:1;k:2", {{"k", std::int64_t{1}}}},  // the first of a repeated name stays
        {"a;b", {{"message", std::string("a")}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(AnalyticsManager::ConvertStringToFieldss(c.message), c.fields);
    }
    // The way back writes no type marks, so parsing the result depends on the rules above to
    // restore each kind.
    EXPECT_EQ(AnalyticsManager::ConvertFieldsToString({{"a", std::int64_t{1}}, {"b", 2.5}, {"c", std::string("x")}}),
              "a:1;b:2.5;c:x");
}

TEST_F(AnalyticsTest, FieldNamesAreCheckedInTheEditorOnly) {
    engine::Platform::Facts().platform = engine::RuntimePlatform::Editor;
    AnalyticsManager::Log("Event", "bad name", std::string("x"));
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(log.Count("Name: bad name"), 1);
    // The same call as before, with only the platform changed: outside the editor the bad field
    // name goes through unchecked.
    engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
    AnalyticsManager::Log("Event", "bad name", std::string("x"));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].fields[0].first, "bad name");
}

TEST_F(AnalyticsTest, DesktopSendsOnlyWhenABackEndIsSetUpToSend) {
    engine::Platform::Facts().platform = engine::RuntimePlatform::Desktop;
    AnalyticsManager::Log("Event", "x");
    EXPECT_TRUE(logged.empty());
    // The only difference between the two identical calls; without it, desktop events are dropped
    // silently.
    AnalyticsManager::SetSendOnEveryPlatform(true);
    AnalyticsManager::Log("Event", "x");
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(AnalyticsTest, SceneChangesAndNamedScreensAreScreenViewsExceptNone) {
    // Puts MainMenu on the build list so that it can be loaded by name below.
    game::support::RegisterGameScenePlaceholders();
    AnalyticsManager::SubscribeScreenViews();
    // The name arrives by reference, so a subscriber can rename a screen, or clear it to suppress
    // the view.
    AnalyticsManager::OnScreenViewLog() += [](std::string& name, const std::string& scene) {
        if (scene == "Hidden") name.clear();
    };
    engine::SceneManager::LoadScene("MainMenu");
    engine::SceneManager::RunPendingLoads();
    // A game mode other than 0 is appended to the screen name, giving "Lobby_2"; it is set back to
    // 0 before the next screens.
    AnalyticsManager::SetGameMode(2);
    AnalyticsManager::LogScreen("Lobby");
    AnalyticsManager::SetGameMode(0);
    AnalyticsManager::LogScreen("None");
    AnalyticsManager::LogScreen("Hidden");
    // What the game's lobby logs when the servers are full, once the analytics hook is in.
    Korvi::Services::ConnectAnalytics();
    Korvi::SceneManagement::SceneServices::LogScreen("SERVER_FULL");

    std::vector<std::string> screens;
    for (const auto& e : logged) {
        if (e.name == "StartApplication") continue;  // the hook's own first event
        ASSERT_EQ(e.name, "LogScreen");
        screens.push_back(std::get<std::string>(e.fields.at(0).second));
    }
    // Five screens were logged by name or by scene change. "None" is skipped and "Hidden" was
    // cleared by the subscriber, which leaves three.
    EXPECT_EQ(screens, (std::vector<std::string>{"MainMenu", "Lobby_2", "SERVER_FULL"}));
}

TEST_F(AnalyticsTest, ScreenViewsAreSampledPerRunByTheRemoteSetting) {
    // The first letter is the Cyrillic U+0421, which looks like a Latin C. Retyping the key by
    // hand would make it a different key and the setting would be ignored.
    EXPECT_EQ(CloudAnalyticsLog::kScreenViewSettingKey, "\u0421uttingScreenViewEvent");
    struct Case {
        const char* document;
        int min, max;  // runs of 1000 (seeded) that send screen views
    };
    // Settings 0 and 1 send in every run. A setting of 10 sends in about one run of ten, so about
    // 100 of 1000 with a standard deviation near 9.5; the range 60 to 140 leaves about four of
    // those on each side.
    const Case cases[] = {
        {R"({"\u0421uttingScreenViewEvent": 0})", 1000, 1000},
        {R"({"\u0421uttingScreenViewEvent": 1})", 1000, 1000},
        {R"({"\u0421uttingScreenViewEvent": 10})", 60, 140},
        {R"({"CuttingScreenViewEvent": 1})", 60, 140},  // a Latin C is another key: default 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        ASSERT_TRUE(Korvi::Services::CloudServices::remoteConfig()->Activate(c.document));
        // Seeded anew for each document, so the cases do not depend on each other's draws and the
        // counts repeat from run to run.
        std::mt19937 seeded(7);
        CloudAnalyticsLog::SetRandomSource(
            [&seeded](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(seeded); });
        int collecting = 0;
        for (int run = 0; run < 1000; ++run) {
            // Each call stands for one start of the application: the choice is drawn once and then
            // holds for that run.
            CloudAnalyticsLog::RefreshCollectScreenViewEvent();
            collecting += CloudAnalyticsLog::collectScreenView();
        }
        EXPECT_GE(collecting, c.min);
        EXPECT_LE(collecting, c.max);
    }
}

TEST_F(AnalyticsTest, ParametersKeepTheirKindAndTextsAreTrimmedAndCut) {
    // A value beyond 32 bits shows that integers are not narrowed on the way.
    EXPECT_EQ(CloudAnalyticsLog::GetParameter("i", std::int64_t{1} << 40), cloud::ParamValue(std::int64_t{1} << 40));
    EXPECT_EQ(CloudAnalyticsLog::GetParameter("d", 0.25), cloud::ParamValue(0.25));
    EXPECT_EQ(CloudAnalyticsLog::GetParameter("n", std::monostate{}), cloud::ParamValue(std::int64_t{0}));
    EXPECT_EQ(CloudAnalyticsLog::GetParameter("t", std::string("  hi  ")), cloud::ParamValue(std::string("hi")));
    std::string longText;
    // 120 characters make 240 bytes. Cut at 100 characters, 200 bytes remain, and no character is
    // split in half.
    for (int i = 0; i < 120; ++i) longText += "\u00e9";  // two bytes each
    const auto cut = std::get<std::string>(CloudAnalyticsLog::GetParameter("t", longText));
    EXPECT_EQ(cut.size(), 200u) << "100 characters, not 100 bytes";
}

TEST_F(AnalyticsTest, TheBackEndQueuesScreenViewsAsTheServicesScreenEvent) {
    // Always returning the lower bound removes chance from the sampling, so the screen view is
    // sure to be collected.
    CloudAnalyticsLog::SetRandomSource([](int lo, int) { return lo; });
    CloudAnalyticsLog::Subscribe();
    CloudAnalyticsLog::Subscribe();  // never twice
    AnalyticsManager::LogScreen("MainMenu");
    AnalyticsManager::Log("LevelComplete", "level", std::int64_t{3});
    cloud::AnalyticsClient& client = Korvi::Services::CloudServices::analytics();
    // One screen view and one event. If the second Subscribe had added another handler, there
    // would be four.
    ASSERT_EQ(client.Pending(), 2u);
    // Without a collector nothing is posted; the batch shows what would be.
    const std::string batch = cloud::AnalyticsClient::BatchJson(cloud::EventQueue(
        std::filesystem::path(engine::Application::PersistentDataPath()) / "analytics-queue.db").Peek(10));
    EXPECT_NE(batch.find(R"("name":"screen_view")"), std::string::npos);
    EXPECT_NE(batch.find(R"("screen_class":"game.scene")"), std::string::npos);
    EXPECT_NE(batch.find(R"("screen_name":"MainMenu")"), std::string::npos);
    // No quotes around the 3: the integer keeps its kind all the way into the batch.
    EXPECT_NE(batch.find(R"("level":3)"), std::string::npos);
}

}  // namespace
