/*
 * Checks how project settings are read from a JSON resource, and how paths, version numbers and
 * store links are derived from them and from the platform facts. A missing resource yields
 * defaults, a valid one replaces them, and a damaged one is refused as a whole. Loading also sets
 * the gate for the static start-up hooks. The later tests build PathInfo values and links
 * directly, changing the simulated platform or settings first where the result depends on them.
 */
#include "framework/core/KorviSettings.h"

#include "framework/core/AwakeStatic.h"
#include "framework/core/ConstSettings.h"
#include "framework/core/PathInfo.h"
#include "platform/engine/system/Platform.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::AudioGroupSettings;
using Korvi::ConstSettings;
using Korvi::KorviSettings;
using Korvi::KorviSettingsData;
using Korvi::PathInfo;
using Korvi::Languages::Language;

namespace {

class KorviSettingsTest : public fwtest::WorldFixture {};

TEST_F(KorviSettingsTest, MissingResourceGivesTheDefaultsSilently) {
    // The first access loads the settings. The returned reference is to the shared data, not to a
    // copy made for the test.
    const KorviSettingsData& s = KorviSettings::settings();
    EXPECT_EQ(s.first_scene_name, "MainMenu");
    EXPECT_FLOAT_EQ(s.transition_duration, 0.5f);
    EXPECT_EQ(s.transition_method, Korvi::TransitionMethod::Tween);
    EXPECT_EQ(s.available_languages, (std::vector<Language>{Language::English, Language::Russian}));
    ASSERT_EQ(s.audio_groups.size(), 3u);
    EXPECT_EQ(s.audio_groups[2], (AudioGroupSettings{true, true, 0.3f}));
    EXPECT_EQ(s.localized_text_path, PathInfo("LanguageText/Text", ""));
    EXPECT_EQ(s.resized_capture_hotkey, engine::KeyCode::F12);
    EXPECT_TRUE(s.static_awake_initialization);
    // A missing resource is a normal case and leaves no line in the log, unlike a damaged one.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(KorviSettingsTest, StoredValuesAreTakenWholeAndSetTheGate) {
    // Mixes the accepted spellings: enum values come as a number or as a name, and language names
    // in either case. The "$type" entry is accepted without a warning.
    WriteResource("ProjectSettings.json", R"({
        "$type": "Korvi.Linker.ProjectSettingsContainer",
        "first_scene_name": "Lobby", "transition_duration": 0.25, "transition_method": 2,
        "available_languages": ["german", "English"], "locale_text_format": "XmlSingleRoot",
        "localized_text_path": {"prefix": "main", "postfix": ".xml"},
        "audio_groups": [{"isMusicLike": true, "volume_multiplier": 0.5}],
        "custom_global_assets_version": 7, "static_awake_initialization": false})");
    const KorviSettingsData& s = KorviSettings::settings();
    EXPECT_EQ(s.first_scene_name, "Lobby");
    EXPECT_FLOAT_EQ(s.transition_duration, 0.25f);
    EXPECT_EQ(s.transition_method, Korvi::TransitionMethod::None);
    EXPECT_EQ(s.available_languages, (std::vector<Language>{Language::German, Language::English}));
    EXPECT_EQ(s.locale_text_format, Korvi::TextFormat::XmlSingleRoot);
    EXPECT_EQ(s.localized_text_path, PathInfo("main", ".xml"));
    // A stored list replaces the default one instead of being merged into it: one group remains
    // where the defaults have three.
    EXPECT_EQ(s.audio_groups, (std::vector<AudioGroupSettings>{{true, false, 0.5f}}));
    EXPECT_EQ(s.global_assets_version(), 7u);
    EXPECT_EQ(s.global_assets_version_folder(), "7");
    // The gate follows the loaded value, so reading the settings is enough to close it for the
    // hooks that run later.
    EXPECT_FALSE(Korvi::AwakeStatic::enabled());
    EXPECT_TRUE(log.lines.empty());
}

// A file that cannot be read as settings is refused whole: one error line, the defaults, the gate
// left open.
TEST_F(KorviSettingsTest, UnreadableFileGivesOneErrorAndTheDefaults) {
    // The entries with valid values beside the bad one show that nothing is applied in part: the
    // scene would become "Lobby" or the gate would close. The number 257 checks the range before
    // narrowing, since cut to eight bits it would turn into 1.
    const char* kBad[] = {
        R"({"first_scene_name": "Lobby", "static_awake_initialization": false)",  // cut short
        R"([1, 2])",
        R"({"first_scene_name": "Lobby", "static_awake_initialization": "no"})",
        R"({"static_awake_initialization": false, "transition_method": "Fade"})",
        R"({"static_awake_initialization": false, "available_languages": ["English", "Klingon"]})",
        R"({"static_awake_initialization": false, "audio_groups": [{"volume_multiplier": "loud"}]})",
        R"({"static_awake_initialization": false, "custom_global_assets_version": -1})",
        R"({"static_awake_initialization": false, "transition_duration": -2})",
        R"({"static_awake_initialization": false, "locale_text_format": 257})",
    };
    for (const char* text : kBad) {
        SCOPED_TRACE(text);
        WriteResource("ProjectSettings.json", text);
        log.Clear();
        // Reads the file just written, so each round is judged on its own text and not on data
        // loaded in the round before.
        KorviSettings::Init();
        const KorviSettingsData& s = KorviSettings::settings();
        EXPECT_EQ(s.first_scene_name, "MainMenu");
        EXPECT_TRUE(s.static_awake_initialization);
        EXPECT_TRUE(Korvi::AwakeStatic::enabled());
        // Exactly one error is allowed per file, and it has to name the resource so that the
        // reader knows what to correct.
        EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1);
        EXPECT_EQ(log.Count("ProjectSettings.json"), 1);
    }
}

TEST_F(KorviSettingsTest, VersionNumbers) {
    struct Case {
        const char* text;
        std::uint32_t number;
    };
    // The digits are joined and other characters skipped: "7.9.9" gives 799 and "2.10b" gives 210.
    // Text without digits gives 1, and so does a number beyond 32 bits, while 4294967295, the
    // largest that fits, is kept. Different versions can share a number, for example "2.10" and
    // "21.0".
    const Case cases[] = {{"7.9.9", 799},     {"", 1},     {"2.10b", 210},
                          {"12345678901", 1}, {"beta", 1}, {"4294967295", 4294967295u}};
    for (const Case& c : cases)
        EXPECT_EQ(ConstSettings::GetVersionNumber(c.text), c.number) << c.text;
}

TEST_F(KorviSettingsTest, AssetsVersionFollowsTheCustomValue) {
    KorviSettingsData s;
    // Without a custom value the version is 1 and the folder name is empty, so paths get no
    // version part.
    EXPECT_EQ(s.global_assets_version(), 1u);
    EXPECT_EQ(s.global_assets_version_folder(), "");
    engine::Platform::Facts().application.version = "3.1.4";
    // Zero means "take the application's version", so "3.1.4" becomes 314. A positive value, such
    // as the 7 in the test of stored values, is used as it is.
    s.custom_global_assets_version = 0;
    EXPECT_EQ(s.global_assets_version(), 314u);
    EXPECT_EQ(s.global_assets_version_folder(), "314");
}

TEST_F(KorviSettingsTest, AudioGroupDefaultNames) {
    EXPECT_EQ(AudioGroupSettings::DefaultName(0), "FX");
    EXPECT_EQ(AudioGroupSettings::DefaultName(2), "MUSIC");
    // An index without a name of its own falls back to "Id" and the number, so the result is not
    // empty.
    EXPECT_EQ(AudioGroupSettings::DefaultName(5), "Id 5");
}

// ----- PathInfo -----

TEST_F(KorviSettingsTest, LocallyStoredLanguagesTakeOnlyTheLastFolder) {
    WriteResource(
        "ProjectSettings.json",
        R"({"localized_local_storage": ["Russian"], "global_bundle_storage_path": "remote/root/data/"})");
    const PathInfo path("main", "/text");
    // Russian is listed as stored locally, so just the last folder of "remote/root/data/" remains.
    // English isn't listed and keeps the full path.
    EXPECT_EQ(path.GetRootForResource(Language::Russian), "data/");
    EXPECT_EQ(path.GetRootForResource(Language::English), "remote/root/data/");
    // With both flags set, English gets the short local root too, although it isn't in the list.
    EXPECT_EQ(path.GetRootForResource(Language::English, true, true), "data/");
    // Root, language folder in lower case and postfix are joined as they are; the slash before
    // "text" comes from the postfix.
    EXPECT_EQ(path.PathResource(Language::Russian), "data/russian/text");
    // No value is different from an empty root: a locally stored language has no root outside the
    // resources.
    EXPECT_FALSE(path.GetRoot(Language::Russian).has_value());
    EXPECT_TRUE(path.IsLocal(Language::Russian));
}

TEST_F(KorviSettingsTest, EmptyPrefixHasNoRootForResources) {
    WriteResource("ProjectSettings.json", R"({"localized_local_storage": ["Russian"]})");
    const PathInfo path("", "Tables/t");
    // Without a prefix there is no root, whether the language is stored locally or the flags ask
    // for it.
    EXPECT_FALSE(path.GetRootForResource(Language::Russian).has_value());
    EXPECT_FALSE(path.GetRootForResource(Language::English, true, true).has_value());
    // No separator is added between language and postfix, so a postfix without a leading slash
    // runs straight into the name. Language None contributes nothing.
    EXPECT_EQ(path.PathResource(Language::Russian), "russianTables/t");
    EXPECT_EQ(path.PathResource(Language::None), "Tables/t");
}

TEST_F(KorviSettingsTest, DefaultTextTablePath) {
    // The default prefix has no trailing slash and the postfix is empty, so the language becomes
    // the end of the file name and not a folder.
    EXPECT_EQ(KorviSettings::settings().localized_text_path.PathResource(Language::English),
              "LanguageText/Textenglish");
}

TEST_F(KorviSettingsTest, PathJoinsRootPlatformVersionAndLanguage) {
    const PathInfo remote("https://cdn.example/packs/", "/texts.json");
    EXPECT_TRUE(remote.IsHttps());
    // A path with a remote prefix uses it as its root and ignores the local root passed in.
    // Platform, version and language follow as folders, then the postfix.
    EXPECT_EQ(remote.Path(Language::French, "local", "AndroidBundles", "12", true),
              "https://cdn.example/packs/AndroidBundles/12/french/texts.json");
    // The double slash is expected: one ends the platform folder and the other starts the postfix.
    // Version and language are left out together with their slashes.
    EXPECT_EQ(remote.Path(Language::None, "local", "AndroidBundles", "", true),
              "https://cdn.example/packs/AndroidBundles//texts.json");
    EXPECT_EQ(remote.ToString(), "https://cdn.example/packs//texts.json");

    const PathInfo own("", "icons/a.png");
    // Without a prefix the local root is used and a slash is put after it. The version "3" doesn't
    // appear in the result.
    EXPECT_EQ(own.Path(Language::None, "/data", "iOSBundles", "3", true), "/data/iOSBundles/icons/a.png");
    EXPECT_EQ(own.Path(Language::None, "", "", "", true), "icons/a.png");
    EXPECT_EQ(own.ToString(), "icons/a.png");
}

TEST_F(KorviSettingsTest, PathEqualityAndHash) {
    const PathInfo a("main", "x");
    // The result equals a path with the prefix "main", so this way of creating one supplies that
    // prefix itself.
    PathInfo b = PathInfo::FromPostfix("x", false);
    EXPECT_EQ(a, b);
    // Equal paths must have equal hashes, otherwise lookups in unordered containers would miss
    // them.
    EXPECT_EQ(std::hash<PathInfo>{}(a), std::hash<PathInfo>{}(b));
    EXPECT_FALSE(b.IsUnique());
    b.SetUnique(true);
    EXPECT_TRUE(b.IsUnique());
    // The unique flag takes part in equality, so two paths with the same text can still differ.
    EXPECT_FALSE(a == b);
}

TEST_F(KorviSettingsTest, PlatformFolderNames) {
    EXPECT_EQ(PathInfo::GetPlatformFolderName(engine::RuntimePlatform::Android), "AndroidBundles");
    EXPECT_EQ(PathInfo::GetPlatformFolderName(engine::RuntimePlatform::IPhone), "iOSBundles");
    EXPECT_EQ(PathInfo::GetPlatformFolderName(engine::RuntimePlatform::Desktop), "DesktopBundles");
}

TEST_F(KorviSettingsTest, ContentCacheGetsTheFileName) {
    std::string name;
    std::uint32_t kept = 0;
    // The handler writes to locals by reference, and the values are checked right after the call,
    // so it has to run before ClearOtherCachedVersions returns.
    PathInfo::SetContentCacheHandler([&](const std::string& n, std::uint32_t v) {
        name = n;
        kept = v;
    });
    PathInfo::ClearOtherCachedVersions("https://cdn.example/packs/levels", 9);
    // Just the part after the last slash is passed on, together with the version that is to be
    // kept.
    EXPECT_EQ(name, "levels");
    EXPECT_EQ(kept, 9u);
}

// ----- store links -----

TEST_F(KorviSettingsTest, ApplicationMarketUrlOnAndroid) {
    engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
    engine::Platform::Facts().application.identifier = "a.b.c";
    // The referrer is a single parameter with its own list inside, so "=" and "&" in that list are
    // written as %3D and %26.
    EXPECT_EQ(ConstSettings::GetApplicationMarketURL(),
              "market://details?id=a.b.c&referrer=utm_source%3DOpenSelf%26utm_medium%3Dkorvi_referral");
}

TEST_F(KorviSettingsTest, CampaignValuesCannotChangeTheLink) {
    // On Android a value is encoded twice, once for the inner list and once for the link. An "&"
    // becomes %26 and then %2526, and a space becomes %20 and then %2520. The empty campaign is
    // left out.
    engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
    // "&" and "=" in a value would otherwise add parameters to the referrer.
    EXPECT_EQ(
        ConstSettings::GetUTMLink("a.b.c", "x&utm_medium=evil", "m m", "", "a.b.c"),
        "market://details?id=a.b.c&referrer=utm_source%3Dx%2526utm_medium%253Devil%26utm_medium%3Dm%2520m");

    engine::Platform::Facts().platform = engine::RuntimePlatform::IPhone;
    ConstSettings::StoreLinks().iosAppPagePrefix = "https://store.example/app/id";
    // Here the values are direct parameters of the link, so one encoding is enough and "&" becomes
    // %26. The store page is the prefix followed by the alias, encoded as a whole because it is a
    // parameter too. The empty medium is left out.
    EXPECT_EQ(ConstSettings::GetUTMLink("123", "src", "", "camp&x", "com.app"),
              "https://korvi123.links.example/?link=https%3A%2F%2Fstore.example%2Fapp%2Fid123"
              "&ibi=com.app&isi=123&utm_source=src&utm_campaign=camp%26x&efr=1");
}

TEST_F(KorviSettingsTest, MarketUrlRefusals) {
    engine::Platform::Facts().platform = engine::RuntimePlatform::Android;
    // A one-letter alias is refused like a missing one: the result is empty and one line is
    // logged.
    EXPECT_EQ(ConstSettings::GetMarketURL("a"), "");
    EXPECT_EQ(log.Count("ConstSettings: GetMarketURL( app_alias ) is empty"), 1);
    // Without a source the whole referrer is dropped, even though medium and campaign are given.
    EXPECT_EQ(ConstSettings::GetUTMLink("a.b", "", "m", "c", "a.b"), "market://details?id=a.b");
    engine::Platform::Facts().platform = engine::RuntimePlatform::Desktop;
    // The desktop has no store page, so even a valid alias gives an empty result.
    EXPECT_EQ(ConstSettings::GetMarketURL("a.b.c"), "");
}

TEST_F(KorviSettingsTest, IosAliasNeedsAMatchingStoreRecord) {
    engine::Platform::Facts().application.identifier = "com.app";
    EXPECT_EQ(ConstSettings::GetApplicationAlias(engine::RuntimePlatform::IPhone), "");
    ConstSettings::SetCurrentAppRecord(Korvi::AppStoreRecord{"com.other", "55"});
    // A record for another application is ignored, so its store number can't end up in this
    // application's links. On Android the identifier itself is the alias and no record is needed.
    EXPECT_EQ(ConstSettings::GetApplicationAlias(engine::RuntimePlatform::IPhone), "");
    ConstSettings::SetCurrentAppRecord(Korvi::AppStoreRecord{"com.app", "55"});
    EXPECT_EQ(ConstSettings::GetApplicationAlias(engine::RuntimePlatform::IPhone), "55");
    EXPECT_EQ(ConstSettings::GetApplicationAlias(engine::RuntimePlatform::Android), "com.app");
}

TEST_F(KorviSettingsTest, IconCacheNamesStayInsideTheFolder) {
    const std::filesystem::path folder = Dir().Data() / "KorviPromo";
    struct Case {
        const char* alias;
        const char* file;  // null: refused
    };
    // The alias is cut at the first slash, then characters such as spaces, "$", ":", "%" and
    // backslashes are dropped. What remains is refused if it is empty, "." or "..":
    // "../../etc/passwd" is cut to ".." and "/abs" to nothing. Percent sequences aren't decoded,
    // so "%2e%2e" becomes the plain name "2e2e".
    const Case cases[] = {
        {"com.game.one/extra", "com.game.one.png"},
        {"a b$c:d", "abcd.png"},
        {"../../etc/passwd", nullptr},
        {"..", nullptr},
        {".", nullptr},
        {"/abs", nullptr},
        {"", nullptr},
        {"..\\..\\x", "....x.png"},
        {"%2e%2e", "2e2e.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        const std::optional<std::string> path = ConstSettings::GetStorageIconPath(c.alias);
        if (!c.file) {
            EXPECT_FALSE(path.has_value());
            continue;
        }
        ASSERT_TRUE(path.has_value());
        // Comparing the parent folder proves that the name added no further path component.
        EXPECT_EQ(std::filesystem::path(*path).parent_path(), folder);
        EXPECT_EQ(std::filesystem::path(*path).filename(), c.file);
    }
    // Nothing in the test creates the folder, so asking for a path must have done it.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
