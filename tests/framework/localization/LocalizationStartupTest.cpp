// The start-up hook: localization starts in the second phase, the first transition waits for the
// language table, and the scene loader hears the current language.

#include <gtest/gtest.h>

#include "framework/localization/LanguageSelection.h"
#include "framework/scenes/Boot.h"
#include "framework/scenes/LoadResources.h"
#include "framework/scenes/SceneServices.h"
#include "framework/ui/UiLanguage.h"
#include "platform/engine/io/KeyValueStore.h"
#include "tests/framework/localization/LocalizationTestSupport.h"
#include "tests/framework/scenes/SceneTestSupport.h"

namespace {

using Korvi::LocalizationManager;
using Korvi::Languages::Language;
using Korvi::SceneManagement::SceneLoaderBase;

// Builds on the scene fixture because these tests run the real boot sequence, so it sets up the
// transport, cache folder and project settings that the localization fixture would otherwise
// provide.
class LocalizationStartupTest : public scenetest::SceneFixture {
protected:
    LocalizationStartupTest() {
        // The member fake is declared further down but is initialized before the constructor body
        // runs, so a live transport is passed here.
        engine::HttpClient::SetTransport(fake);
        engine::Platform::Facts().folders.SetTemporaryCachePath((Dir().Path() / "cache").string());
        WriteResource("ProjectSettings.json",
                      R"({"available_languages":["English","Russian"],"locale_text_format":"JsonSingleRoot",)"
                      R"("localized_text_path":{"prefix":"https://cdn.test/texts/","postfix":""}})");
    }
    std::shared_ptr<engine::HttpFakeTransport> fake = std::make_shared<engine::HttpFakeTransport>();
};

TEST_F(LocalizationStartupTest, FirstTransitionWaitsForTheLanguageTable) {
    // Ukrainian is not offered, so Russian stands in for it and the Russian table is the one
    // requested.
    engine::Platform::Facts().language = engine::SystemLanguage::Ukrainian;
    ASSERT_TRUE(Korvi::Boot::Start());
    EXPECT_EQ(Korvi::Languages::GetLanguage(), Language::Russian);
    // 80 frames of 0.05 s are four seconds. No answer is set up for the address, so the request
    // stays open all that time and the loader must keep waiting.
    Tick(0.05f, 80);  // far longer than a fade
    EXPECT_EQ(Active(), "InitScene") << "the first scene came before its texts";
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    // Answers the request left open above. This is what lets the first transition finish, so the
    // test stops here if the reply is not taken.
    ASSERT_TRUE(fake->Reply("https://cdn.test/texts/russian.json",
                            {.status = 200, .body = loctest::Table("Привет")}));
    RunUntilIdle();
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(LocalizationManager::GetString("hello"), "Привет");
}

TEST_F(LocalizationStartupTest, SceneLoaderHearsTheCurrentLanguage) {
    fake->RouteBody("https://cdn.test/texts/english.json", loctest::Table("Hello"));
    fake->RouteBody("https://cdn.test/texts/russian.json", loctest::Table("Привет"));
    ASSERT_TRUE(Korvi::Boot::Start());
    RunUntilIdle();
    EXPECT_EQ(Korvi::SceneManagement::SceneServices::CurrentLanguage(), Language::English);
    Korvi::Languages::SetLanguage(Language::Russian);
    // Checked without a frame in between, so the loader must hear of the choice during SetLanguage
    // itself.
    EXPECT_EQ(Korvi::SceneManagement::SceneServices::CurrentLanguage(), Language::Russian);
    // The choice is saved as the enum's number under the key from which language detection reads
    // the stored choice at the next start.
    EXPECT_EQ(engine::Settings::Store().GetInt("CurrentLanguage"), static_cast<int>(Language::Russian));
}

TEST_F(LocalizationStartupTest, FrameworkDialoguesReadTheTable) {
    fake->RouteBody("https://cdn.test/texts/english.json",
                    R"({"data":[{"key":"quit_dialogue","text":"Leave already?"}]})");
    ASSERT_TRUE(Korvi::Boot::Start());
    RunUntilIdle();
    // The table's text wins over the default written in code; a key that the table lacks returns
    // that default.
    EXPECT_EQ(Korvi::UiLanguage::GetString("quit_dialogue", "Do you want to quit ?"), "Leave already?");
    EXPECT_EQ(Korvi::UiLanguage::GetString("absent", "fallback"), "fallback");
}

TEST_F(LocalizationStartupTest, UnavailableLanguageAnnouncesTheOldOneAgain) {
    fake->RouteBody("https://cdn.test/texts/english.json", loctest::Table("Hello"));
    ASSERT_TRUE(Korvi::Boot::Start());
    RunUntilIdle();
    std::vector<Language> announced;
    // Added after start-up has settled, so the first announcement of English is not in the list
    // and the single entry comes from the refused switch.
    LocalizationManager::OnLanguageLoaded().Add([&](Language l) { announced.push_back(l); });
    Korvi::Languages::SetLanguage(Language::German);
    EXPECT_EQ(announced, std::vector<Language>{Language::English});
    EXPECT_EQ(log.Count("Language are not available for project German", engine::LogLevel::Error), 1);
}

}  // namespace
