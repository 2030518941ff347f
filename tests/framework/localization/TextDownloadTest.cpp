// Remote text tables: the cache, the fallback to the main language, the language-switch race and
// labels that refresh when a table arrives late. The fake transport stands in for the network.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/localization/LanguageSelection.h"
#include "framework/localization/LoadableLangText.h"
#include "framework/localization/LocalizedComponents.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "tests/framework/localization/LocalizationTestSupport.h"

namespace {

using Korvi::LoadableLangText;
using Korvi::LocalizationManager;
using Korvi::Languages::Language;

// The addresses that the project settings produce: prefix, lower-case language name, ".json". An
// address without a route leaves its request open until a test calls Reply.
constexpr const char* kRu = "https://cdn.test/texts/russian.json";
constexpr const char* kEn = "https://cdn.test/texts/english.json";

class TextDownloadTest : public loctest::LocalizationFixture {
protected:
    // Runs after the base constructor has put the fake transport and the cache folder in place.
    void SetUp() override { RemoteProject(); }

    void Start(Language lang) {
        LocalizationManager::Initialize(std::make_unique<Korvi::LocalizationResources>(), lang);
        // Four frames let a routed answer arrive and be taken over. An address without a route is
        // still waiting afterwards.
        Tick(0.02f, 4);
    }
    // A second start of the application in the same folders.
    void Restart(Language lang) {
        // Drops the manager's state in memory, while the cache folder and the fake's request
        // counts stay. Counts after a restart therefore cover both starts.
        LocalizationManager::ResetForTests();
        Start(lang);
    }
    std::string CacheFile(Language lang) {
        // The identifier is the address without ".json", so the cache name is built from the bare
        // language name.
        return LoadableLangText::CachePath(
            "https://cdn.test/texts/" + Korvi::Languages::LanguageKeyLower(lang), lang);
    }
    // The default "-" appears in none of the tables, so it marks a text that was not found.
    static std::string Hello() { return LocalizationManager::GetString("hello", "-"); }
};

TEST_F(TextDownloadTest, DownloadedTableIsCachedAndTheNextStartMakesNoDownload) {
    fake->RouteBody(kRu, loctest::Table("Привет"));
    Start(Language::Russian);
    EXPECT_EQ(Hello(), "Привет");
    EXPECT_EQ(LocalizationManager::loaded_text_lang(), Language::Russian);
    EXPECT_TRUE(std::filesystem::exists(CacheFile(Language::Russian)));
    // The name is made of the last part of the address, the application version and the ending
    // ".t".
    EXPECT_EQ(std::filesystem::path(CacheFile(Language::Russian)).filename(), "russian1.0.t");

    Restart(Language::Russian);
    EXPECT_EQ(Hello(), "Привет");
    // Still one request after two starts, so the second table can only have come from the cache.
    EXPECT_EQ(fake->RequestCount(kRu), 1u);
}

TEST_F(TextDownloadTest, CorruptCacheIsDeletedAndDownloadedAgain) {
    // Opening a file for writing does not create its folder, and nothing has been downloaded yet
    // that would have made it.
    std::filesystem::create_directories(std::filesystem::path(CacheFile(Language::Russian)).parent_path());
    // The temporary stream is closed at the end of this statement, so the cut-off JSON is on disk
    // before the start reads it.
    std::ofstream(CacheFile(Language::Russian)) << "{\"data\":[{\"ke";
    fake->RouteBody(kRu, loctest::Table("Привет"));
    Start(Language::Russian);
    EXPECT_EQ(Hello(), "Привет");
    EXPECT_EQ(fake->RequestCount(kRu), 1u);
    std::ifstream in(CacheFile(Language::Russian));
    std::string cached((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cache holds the body exactly as it was received, not a table written out again.
    EXPECT_EQ(cached, loctest::Table("Привет"));
}

TEST_F(TextDownloadTest, NewApplicationVersionIgnoresTheOldCache) {
    fake->RouteBody(kRu, loctest::Table("old"));
    Start(Language::Russian);
    // The version is part of the cache file's name, so the file written under 1.0 is not looked up
    // under 1.1 and a second download follows.
    engine::Platform::Facts().application.version = "1.1";
    fake->RouteBody(kRu, loctest::Table("new"));
    Restart(Language::Russian);
    EXPECT_EQ(Hello(), "new");
    EXPECT_EQ(fake->RequestCount(kRu), 2u);
}

TEST_F(TextDownloadTest, TableThatDoesNotParseIsNeitherUsedNorCached) {
    // The download itself succeeds, but the JSON has no "data" list. Parsing must come before
    // caching, or the next start would find an unusable file.
    fake->RouteBody(kRu, R"({"items":[]})");
    fake->RouteBody(kEn, loctest::Table("Hello"));
    Start(Language::Russian);
    EXPECT_FALSE(std::filesystem::exists(CacheFile(Language::Russian)));
    EXPECT_EQ(Hello(), "Hello") << "the main language stands in";
}

// A failed Russian download leads to one request for the main language and no further retries. If
// English is missing too, the lookup returns the caller's default, "-".
TEST_F(TextDownloadTest, FailureOfANonMainLanguageFallsBackOnce) {
    struct Case {
        const char* name;
        engine::HttpResponse russian;
        bool englishServed;
        std::string hello;
    };
    engine::HttpResponse notFound{.status = 404, .body = "not here"};
    engine::HttpResponse timedOut{.error = engine::HttpError::Timeout};
    const std::vector<Case> cases = {
        {"404, English served", notFound, true, "Hello"},
        {"timeout, English served", timedOut, true, "Hello"},
        {"404, English missing too", notFound, false, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalizationManager::ResetForTests();
        // An English table cached by an earlier case would be read from disk, and the English
        // request count would then be 0 instead of 1.
        std::filesystem::remove_all(Dir().Path() / "cache");  // each case starts without a cache
        // A new transport starts with no routes and with its request counts at zero, so the counts
        // below belong to this case alone.
        fake = std::make_shared<engine::HttpFakeTransport>();
        engine::HttpClient::SetTransport(fake);
        fake->Route(kRu, c.russian);
        if (c.englishServed)
            fake->RouteBody(kEn, loctest::Table("Hello"));
        else
            fake->Route(kEn, notFound);
        log.Clear();
        Start(Language::Russian);
        // The fallback is a second download that starts after the first has failed, so it gets
        // more frames than Start gives.
        Tick(0.02f, 10);
        EXPECT_EQ(Hello(), c.hello);
        EXPECT_EQ(fake->RequestCount(kRu), 1u);
        EXPECT_EQ(fake->RequestCount(kEn), 1u);
        EXPECT_EQ(log.Count("Text file for Russian not found !", engine::LogLevel::Warning), 1);
        // The language stays Russian: English only stands in for its texts.
        EXPECT_EQ(Korvi::Languages::GetLanguage(), Language::Russian);
    }
}

// A late table is judged by the language current when it arrives. The Russian reply comes after
// the switch back to English and must change neither the loaded language nor the texts.
TEST_F(TextDownloadTest, TableOfALanguageLeftBeforeItArrivedIsDropped) {
    fake->RouteBody(kEn, loctest::Table("Hello"));
    Start(Language::English);
    Korvi::Languages::SetLanguage(Language::Russian);  // its download waits
    Tick(0.02f, 2);
    Korvi::Languages::SetLanguage(Language::English);  // the English table is still the loaded one
    Tick(0.02f, 2);
    // The Russian request is still open although its language was left, so the reply really
    // reaches the code that has to drop it.
    ASSERT_TRUE(fake->Reply(kRu, {.status = 200, .body = loctest::Table("Привет")}));
    Tick(0.02f, 4);
    EXPECT_EQ(Korvi::Languages::GetLanguage(), Language::English);
    EXPECT_EQ(LocalizationManager::loaded_text_lang(), Language::English);
    EXPECT_EQ(Hello(), "Hello");
}

// Neither address has a route, so both requests are open at once. English answers last, yet
// Russian stays, because the current choice decides and not the order of arrival.
TEST_F(TextDownloadTest, SwitchBackAndForthEndsWithTheLastChoice) {
    Start(Language::English);  // English waits
    Korvi::Languages::SetLanguage(Language::Russian);
    Tick(0.02f, 2);
    ASSERT_TRUE(fake->Reply(kRu, {.status = 200, .body = loctest::Table("Привет")}));
    ASSERT_TRUE(fake->Reply(kEn, {.status = 200, .body = loctest::Table("Hello")}));  // arrives last
    Tick(0.02f, 4);
    EXPECT_EQ(Hello(), "Привет");
}

TEST_F(TextDownloadTest, LabelsRefreshWhenARemoteTableArrives) {
    // The label is created before localization starts, so it has to be refreshed when the table
    // arrives and cannot rely on a lookup at its creation.
    engine::GameObject* object = engine::GameObject::Create("Label");
    auto& text = object->AddComponent<engine::Text>();
    text.SetText("Designed");
    auto& key = object->AddComponent<Korvi::Localization::LanguageTextKey>();
    key.SetKey("hello");
    Start(Language::Russian);
    EXPECT_EQ(text.GetText(), "Designed") << "no table yet: the designed text";
    ASSERT_TRUE(fake->Reply(kRu, {.status = 200, .body = loctest::Table("Привет")}));
    Tick(0.02f, 3);
    EXPECT_EQ(text.GetText(), "Привет");

    // Once code writes into the label (a live value), a language switch leaves it alone.
    text.SetText("Score 5");
    fake->RouteBody(kEn, loctest::Table("Hello"));
    Korvi::Languages::SetLanguage(Language::English);
    Tick(0.02f, 3);
    EXPECT_EQ(text.GetText(), "Score 5");
    // Setting the key hands the label back to localization, even though the key is the same, and
    // the text changes at once without a frame.
    key.SetKey("hello");  // a new key is the designer's again
    EXPECT_EQ(text.GetText(), "Hello");

    // A key the table lacks keeps the designed text, silently.
    auto& other = engine::GameObject::Create("Other")->AddComponent<engine::Text>();
    other.SetText("Mine");
    // Clears what the earlier steps logged, so the count below concerns the absent key alone.
    log.Clear();
    Korvi::Localization::LanguageTextKey::Attach(other, "absent");
    EXPECT_EQ(other.GetText(), "Mine");
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
}

// The name comes from the last part of the address, with characters unfit for a file name removed
// and not decoded: "%2F" becomes "2F". If the language name is missing from that part, it is
// appended, so "table" becomes "table-russian". A language in a folder name does not count.
TEST_F(TextDownloadTest, CacheFileNames) {
    struct Case {
        std::string identifier;
        Language lang;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"https://cdn.test/texts/russian", Language::Russian, "russian"},
        {"https://cdn.test/texts/Textrussian", Language::Russian, "Textrussian"},
        {"https://cdn.test/russian/table", Language::Russian, "table-russian"},
        {"https://cdn.test/english/table", Language::English, "table-english"},
        {"https://cdn.test/t/..%2F..%2Fetc%2Frussian", Language::Russian, "..2F..2Fetc2Frussian"},
        {"https://cdn.test/t/a b<c>:russian", Language::Russian, "abcrussian"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadableLangText::CacheName(c.identifier, c.lang), c.name) << c.identifier;
    // Nothing usable left, or only dots: a hash of the whole address.
    for (const std::string id : {"https://cdn.test/t/..", "https://cdn.test/t/.", "https://cdn.test/t/%%%"}) {
        const std::string name = LoadableLangText::CacheName(id, Language::None);
        // Names of dots alone would mean the folder itself or its parent, and "%%%" leaves nothing
        // once cleaned. Such addresses get a 16-character hash instead.
        EXPECT_EQ(name.size(), 16u) << id;
        EXPECT_NE(name.find_first_not_of('.'), std::string::npos) << id;
    }
    // Both addresses end in "..", so the names can differ only if the hash covers more than the
    // last part.
    EXPECT_NE(LoadableLangText::CacheName("https://a.test/t/..", Language::None),
              LoadableLangText::CacheName("https://b.test/t/..", Language::None));
}

}  // namespace
