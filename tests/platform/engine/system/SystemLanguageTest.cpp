/*
 * Pins down how text from the host system becomes a SystemLanguage value and how such a value
 * becomes text again. Locale strings go straight to LanguageFromLocale, while sets of variables
 * reach LanguageFromEnvironment through a made-up lookup, so the machine's own settings play no
 * part. The last test covers the language names themselves, in both directions.
 */
#include "platform/engine/system/SystemLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/platform/engine/system/SystemTestSupport.h"

namespace engine {
namespace {

// The part before the first '_', '-', '.' or '@' decides, in either case, and it must match as a
// whole: "en-GB" is English but "english" is Unknown. Chinese also needs the region or script: TW
// and HK give Traditional, and in "zh-Hant-CN" the script wins over the region. An empty locale,
// "C" and "POSIX" count as English, not as Unknown.
TEST(SystemLanguageTest, LocaleNamesGiveTheirLanguage) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"en_US.UTF-8", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},
        {"fr_CA", SystemLanguage::French},
        {"es", SystemLanguage::Spanish},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese},
        {"it_IT", SystemLanguage::Italian},
        {"tr_TR.UTF-8", SystemLanguage::Turkish},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"ko_KR", SystemLanguage::Korean},
        {"pl_PL", SystemLanguage::Polish},
        {"uk_UA.UTF-8", SystemLanguage::Ukrainian},
        {"ar_EG", SystemLanguage::Arabic},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"he_IL", SystemLanguage::Hebrew},
        {"kk_KZ", SystemLanguage::Kazakh},
        {"fil_PH", SystemLanguage::Filipino},
        {"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
        {"en-GB", SystemLanguage::English},
        {"RU_ru", SystemLanguage::Russian},
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::English},
        {"xx_YY", SystemLanguage::Unknown},
        {"english", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageFromLocale(c.locale), c.language)
            << c.locale << " gave " << SystemLanguageName(LanguageFromLocale(c.locale));
    }
}

// LC_ALL beats LC_MESSAGES, which beats LANG. A variable that is set but empty is passed over, so
// an empty LC_ALL still leaves LANG=de_DE in charge. LC_CTYPE has no say, hence English for ja_JP
// there.
TEST(SystemLanguageTest, MessageLocaleVariablesOverrideInPosixOrder) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        SystemLanguage language;
    };
    const Case cases[] = {
        {{}, SystemLanguage::English},
        {{{"LANG", "de_DE.UTF-8"}}, SystemLanguage::German},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, SystemLanguage::French},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ru_RU"}}, SystemLanguage::Russian},
        {{{"LANG", "de_DE"}, {"LC_ALL", ""}}, SystemLanguage::German},
        {{{"LANG", "C"}}, SystemLanguage::English},
        {{{"LC_CTYPE", "ja_JP"}}, SystemLanguage::English},
    };
    for (const Case& c : cases) {
        // Inside namespace engine, plain testing means engine::testing, so gtest's own helper
        // below needs the leading colons.
        EXPECT_EQ(LanguageFromEnvironment(testing::FakeEnvironment(c.env)), c.language)
            << ::testing::PrintToString(c.env);
    }
}

TEST(SystemLanguageTest, NamesParseWithoutRegardToCase) {
    EXPECT_EQ(ParseSystemLanguage("ChineseTraditional"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(ParseSystemLanguage("russian"), SystemLanguage::Russian);
    // A name that does not parse gives no value at all, which keeps it apart from a parsed
    // Unknown.
    EXPECT_EQ(ParseSystemLanguage("Klingon"), std::nullopt);
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    // A number without a name of its own must still give a printable string, not a null pointer.
    EXPECT_STREQ(SystemLanguageName(static_cast<SystemLanguage>(99)), "Unknown");
}

}  // namespace
}  // namespace engine
