// Which language a start picks: the stored choice, the device language with its stand-ins, the
// main language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/localization/LanguageSelection.h"
#include "platform/engine/io/KeyValueStore.h"
#include "tests/framework/localization/LocalizationTestSupport.h"

namespace {

using engine::SystemLanguage;
using Korvi::Languages::Language;

class LanguageDetectionTest : public loctest::LocalizationFixture {};

TEST_F(LanguageDetectionTest, DetectionTable) {
    struct Case {
        const char* name;
        std::string available;
        // The number of a Language value, with 0 for no choice made; 30 is Russian. The 15 in the
        // second row is not among the offered languages, so detection moves on to the device
        // language.
        int stored;
        SystemLanguage device;
        Language expected;
    };
    const std::vector<Case> cases = {
        {"stored choice offered", R"(["English","Russian"])", 30, SystemLanguage::English, Language::Russian},
        {"stored choice no longer offered", R"(["English","Russian"])", 15, SystemLanguage::English,
         Language::English},
        {"device Ukrainian, Russian offered", R"(["English","Russian"])", 0, SystemLanguage::Ukrainian,
         Language::Russian},
        {"device Belarusian", R"(["English","Russian"])", 0, SystemLanguage::Belarusian, Language::Russian},
        {"device Catalan, Spanish offered", R"(["English","Spanish"])", 0, SystemLanguage::Catalan,
         Language::Spanish},
        {"device simplified Chinese", R"(["English","Chinese"])", 0, SystemLanguage::ChineseSimplified,
         Language::Chinese},
        {"device traditional Chinese", R"(["English","Chinese"])", 0, SystemLanguage::ChineseTraditional,
         Language::Chinese},
        {"device language not offered", R"(["English","Russian"])", 0, SystemLanguage::German,
         Language::English},
        {"unknown device code", R"(["Russian","German"])", 0, SystemLanguage::Unknown, Language::Russian},
        {"no languages offered", "[]", 0, SystemLanguage::German, Language::English},
        {"English not offered: the first", R"(["German","Russian"])", 0, SystemLanguage::French,
         Language::German},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings, stored choice and device language are all rewritten for each row, so nothing
        // carries over from the row before. A stored 0 is written explicitly too.
        Settings(c.available, "[]", "none", "");
        engine::Settings::Store().SetInt("CurrentLanguage", c.stored);
        engine::Platform::Facts().language = c.device;
        EXPECT_EQ(Korvi::Languages::DetectLanguage(true), c.expected);
    }
}

TEST_F(LanguageDetectionTest, DeviceCodesWithoutALanguageAreNone) {
    EXPECT_EQ(Korvi::Languages::FromDeviceLanguage(SystemLanguage::Unknown), Language::None);
    EXPECT_EQ(Korvi::Languages::FromDeviceLanguage(SystemLanguage::Afrikaans), Language::None);
    // A raw number cast to the enum must also end in None, so the conversion has to cope with
    // values it has no entry for.
    EXPECT_EQ(Korvi::Languages::FromDeviceLanguage(static_cast<SystemLanguage>(45)), Language::None);
    EXPECT_EQ(Korvi::Languages::FromDeviceLanguage(SystemLanguage::Kazakh), Language::Kazakh);
    // Without checking what is offered, the device language comes back as it is.
    Settings(R"(["English"])", "[]", "none", "");
    engine::Platform::Facts().language = SystemLanguage::Thai;
    // With true the same setup would give English, because Thai is not offered.
    EXPECT_EQ(Korvi::Languages::DetectLanguage(false), Language::Thai);
}

TEST_F(LanguageDetectionTest, NextLanguageWrapsAndLabelsNameTheLanguage) {
    Settings(R"(["English","Russian"])", "[]", "none", "");
    // The format "none" means that no table has to arrive; the test needs just a current language.
    Korvi::LocalizationManager::Initialize(std::make_unique<Korvi::LocalizationResources>(),
                                           Language::Russian);
    // Russian is the last of the two offered languages, so the next one wraps round to the first.
    EXPECT_EQ(Korvi::Languages::GetNextLanguage(), Language::English);
    // The label follows the argument and not the current language, which is Russian here, and is
    // written in the language it names.
    EXPECT_EQ(Korvi::Languages::GetLangText(Language::English), "Language: English");
    EXPECT_EQ(Korvi::Languages::GetLangText(Language::Russian), "Язык: Русский");
}

}  // namespace
