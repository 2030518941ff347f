// Reading the store's pages: the application page's markers, the account pages' windows, the
// lookup answer, the checks on every value, the description cut and the tracked links.

#include <gtest/gtest.h>

#include <string>

#include "platform/store/StorePages.h"

namespace {

using store::ApplicationInfo;
using store::StorePlatform;

// An application page as the Android store serves it, made of the parts a test changes.
struct Page {
    // Build puts a =w48 image ahead of this one, so the parser has to pick the icon by its =w240
    // marker and not by position.
    std::string icon = "https://img.store.test/icon=w240-h480";
    std::string name = "Sky &amp; Sea&#39;s Racer";
    std::string account = "?id=7788&amp;x=1";
    std::string image = "https://img.store.test/shot1.png";
    std::string description = "Race across the sky.";
    std::string version = "12.4.1";
    std::string Build() const {
        return "<html><head><img src=\"https://img.store.test/small=w48\"><img src=\"" + icon +
               "\"></head><h1 itemprop=\"name\"><span>" + name + "</span></h1><a href=\"/store/apps/dev" + account +
               "\">dev</a><div data-screenshot-item-index=\"0\"><img srcset=\"" + image +
               " 2x\"></div><meta itemprop=\"description\" content=\"" + description +
               "\"><div>>Current Version<</div><span>" + version + "</span></html>";
    }
};

TEST(AndroidAppPage, AGoodPageGivesEveryField) {
    const store::AndroidPageResult result = store::ParseAndroidAppPage(Page().Build());
    ASSERT_TRUE(result.info);
    const ApplicationInfo& info = *result.info;
    EXPECT_EQ(info.iconURL(), "https://img.store.test/icon=w240-h480");
    // "&amp;" becomes "&", while "&#39;" vanishes without leaving an apostrophe, so "Sea&#39;s"
    // reads "Seas".
    EXPECT_EQ(info.name(), "Sky & Seas Racer") << "named entities decoded, numeric references dropped";
    // The page's link is "/store/apps/dev?id=7788&amp;x=1"; the id is that link without its
    // leading slash and with the entity decoded.
    EXPECT_EQ(info.accountId(), "store/apps/dev?id=7788&x=1");
    EXPECT_EQ(info.imageURL(), "https://img.store.test/shot1.png");
    EXPECT_EQ(info.description, "Race across the sky.");
    EXPECT_EQ(info.version, "12.4.1") << "the whole digit run before the first full stop";
    EXPECT_FALSE(result.dump);
}

TEST(AndroidAppPage, FixturePages) {
    struct Case {
        const char* name;
        std::string page;
        // In this table a dump is expected exactly where no record comes out. Only the icon
        // decides that: a page with a broken name or version still gives a record.
        bool record;
        bool dump;
        std::string version;
    };
    Page noIcon;
    noIcon.icon = "https://img.store.test/icon=w120";
    std::string cutVersion = Page().Build();
    // The name closes with the same tag, so the search runs from the end to hit the version's.
    // Everything behind it goes too.
    cutVersion.erase(cutVersion.rfind("</span>"));
    std::string cutIcon = "<p><img src=\"https://img.store.test/icon=w240";
    std::string cutName = Page().Build();
    // This also removes all that follows the name, the version included, which is why that case
    // expects an empty version.
    cutName.erase(cutName.find("</span></h1>"));
    // A long page: only the text from byte 350000 on is read, and byte 350000 falls inside a
    // three-byte character.
    std::string longPage = std::string(349999, 'a') + "\xE2\x82\xAC" + std::string(60000, 'b') + Page().Build();
    const Case cases[] = {
        {"good", Page().Build(), true, false, "12.4.1"},
        {"no =w240 icon", noIcon.Build(), false, true, ""},
        {"icon without its closing quote", cutIcon, false, true, ""},
        {"version without its end marker", cutVersion, true, false, ""},
        {"name without its end marker", cutName, true, false, ""},
        {"more than 400000 bytes, a character at the cut", longPage, true, false, "12.4.1"},
        {"empty", "", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const store::AndroidPageResult result = store::ParseAndroidAppPage(c.page);
        EXPECT_EQ(result.info.has_value(), c.record);
        EXPECT_EQ(result.dump, c.dump);
        if (result.info) {
            EXPECT_EQ(result.info->version, c.version);
        }
    }
    const store::AndroidPageResult cut = store::ParseAndroidAppPage(longPage);
    // The three-byte character fills bytes 349999 to 350001. Reading from 350000 would start on
    // its second byte, so both leftover bytes are skipped and the text begins with the first "b"
    // at 350002.
    EXPECT_EQ(cut.text.substr(0, 2), "bb") << "the rest of the cut character is left out";
}

TEST(AndroidAppPage, DescriptionsAreCutByCharacters) {
    struct Case {
        std::size_t length;
        std::size_t shown;
        bool dots;
    };
    // 100 characters is the longest text left whole. At 101 the text drops to 95 characters plus
    // three dots, 98 in all.
    for (const Case c : {Case{100, 100, false}, Case{101, 95, true}, Case{5, 5, false}}) {
        SCOPED_TRACE(c.length);
        std::string text;
        // Mixed widths tell characters from bytes: 100 letters take 150 bytes here, so a limit
        // counted in bytes would cut the first case.
        for (std::size_t i = 0; i < c.length; ++i) text += i % 2 ? "\xD0\xB6" : "x";  // one- and two-byte letters
        const std::string cut = store::CutDescription(text);
        std::size_t points = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx; counting all the others gives the
        // number of characters.
        for (const char ch : cut) points += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        EXPECT_EQ(points, c.shown + (c.dots ? 3 : 0));
        // The size test comes first because size() - 3 is unsigned and would wrap on a shorter
        // text.
        EXPECT_EQ(cut.size() >= 3 && cut.substr(cut.size() - 3) == "...", c.dots);
    }
}

TEST(AccountPage, TheFirstApplicationInsideTheWindow) {
    const std::string androidLink = "<a href=\"/store/apps/details?id=com.maker.second\">";
    // The id55 in the address is a decoy: the expected id is the number behind targetId, whose
    // quotes are written as entities.
    const std::string iosLink = "<a href=\"https://ios.store.test/us/app/racer/id55\">&quot;targetId&quot;:&quot;123456&quot;";
    struct Case {
        const char* name;
        StorePlatform platform;
        std::string page;
        std::optional<std::string> found;
    };
    // Spaces place each link at a chosen offset. The first two pages have the same length and the
    // same link, so only its position makes the second one fail. The "javascript:x" link is in
    // place and properly closed, so there it is the id itself that is refused.
    const Case cases[] = {
        {"android", StorePlatform::Android, std::string(190000, ' ') + androidLink + std::string(20000, ' '),
         "com.maker.second"},
        {"android link before the window", StorePlatform::Android,
         androidLink + std::string(190000, ' ') + std::string(20000, ' '), std::nullopt},
        {"android too short", StorePlatform::Android, androidLink, std::nullopt},
        {"android no closing quote", StorePlatform::Android,
         std::string(190000, ' ') + "<a href=\"/store/apps/details?id=com.maker" + std::string(20000, ' '),
         std::nullopt},
        {"android id that is no package name", StorePlatform::Android,
         std::string(190000, ' ') + "<a href=\"/store/apps/details?id=javascript:x\">" + std::string(20000, ' '),
         std::nullopt},
        {"ios", StorePlatform::IOS, std::string(15000, ' ') + iosLink + std::string(85000, ' '), "123456"},
        {"ios without end", StorePlatform::IOS,
         std::string(15000, ' ') + "/us/app/ &quot;targetId&quot;:&quot;123" + std::string(85000, ' '), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store::ParseAccountPage(c.platform, c.page), c.found);
    }
}

TEST(IosLookup, TheFirstResultWithNumbersAsText) {
    const auto info = store::ParseIosLookup(
        R"({"resultCount":1,"results":[{"trackId":123,"artistId":77,"bundleId":"com.maker.app","trackName":"App",
            "artworkUrl100":"https://i.test/a.png","ipadScreenshotUrls":["https://i.test/s.png"]}]})");
    ASSERT_TRUE(info);
    // trackId and artistId are JSON numbers in the answer but strings in the record.
    EXPECT_EQ(info->trackId, "123");
    EXPECT_EQ(info->artistId, "77");
    EXPECT_EQ(info->imageURL(), "https://i.test/s.png");
    // An empty result list and text that is not JSON both give an empty optional, not an
    // exception.
    EXPECT_FALSE(store::ParseIosLookup(R"({"results":[]})"));
    EXPECT_FALSE(store::ParseIosLookup("not json"));
}

TEST(StoreChecks, ValuesThatWouldChangeALinkAreDropped) {
    ApplicationInfo info;
    // Each value breaks one rule: an "&" would start another query parameter, a track id holds a
    // letter, an account id holds a space, an icon address is not https, and a screenshot is a
    // script address.
    info.bundleId = "com.maker.app&evil=1";
    info.trackId = "12a";
    info.artistId = "store/apps/dev?id=1 2";
    info.artworkUrl100 = "http://i.test/icon.png";
    info.ipadScreenshotUrls = {"javascript:alert(1)", "https://i.test/s.png"};
    // Sanitize edits info in place, so the checks below read the same object. Single fields are
    // emptied, while the screenshot list loses just its bad entry.
    EXPECT_FALSE(store::Sanitize(info, StorePlatform::Android));
    EXPECT_TRUE(info.bundleId.empty());
    EXPECT_TRUE(info.trackId.empty());
    EXPECT_TRUE(info.artistId.empty());
    EXPECT_TRUE(info.artworkUrl100.empty());
    EXPECT_EQ(info.ipadScreenshotUrls, std::vector<std::string>{"https://i.test/s.png"});

    for (const char* good : {"com.maker.app", "a.b_c.D9"}) EXPECT_TRUE(store::IsPackageName(good)) << good;
    // In order: empty, a single part, an empty part in the middle, a part starting with a digit, a
    // trailing dot, and a space.
    for (const char* bad : {"", "app", "com..app", "1com.app", "com.app.", "com.ap p"})
        EXPECT_FALSE(store::IsPackageName(bad)) << bad;
}

TEST(DestinationLink, AndroidAndIosWithAndWithoutABundleId) {
    store::StoreHosts hosts;
    hosts.android = "https://android.store.test";
    hosts.ios = "https://ios.store.test";
    hosts.deepLinkDomain = "links.store.test";
    ApplicationInfo target;
    target.bundleId = "com.maker.second";
    target.trackId = "123";
    // The referrer is one parameter whose value is itself a query string, so its "=" and "&" are
    // written %3D and %26. Unescaped, utm_medium and utm_campaign would become parameters of the
    // page address. The campaign is the fourth argument here and the fifth for iOS.
    EXPECT_EQ(store::DestinationLink(hosts, StorePlatform::Android, target, "com.maker.first", ""),
              "https://android.store.test/store/apps/details?id=com.maker.second&referrer=utm_source%3DKorviTargetAd"
              "%26utm_medium%3Dkorvi_lastpage%26utm_campaign%3Dcom.maker.first");
    // The track id serves three times: as the subdomain, inside the escaped page address in link,
    // and as isi. The bundle id goes into ibi.
    EXPECT_EQ(store::DestinationLink(hosts, StorePlatform::IOS, target, "", "987"),
              "https://123.links.store.test/?link=https%3A%2F%2Fios.store.test%2Fus%2Fapp%2Fid123"
              "&ibi=com.maker.second&isi=123&utm_source=KorviTargetAd&utm_medium=korvi_lastpage&utm_campaign=987&efr=1");
    ApplicationInfo noBundle = target;
    noBundle.bundleId.clear();
    // Without a bundle id iOS falls back to the plain page address, which needs just the track id
    // and carries no campaign.
    EXPECT_EQ(store::DestinationLink(hosts, StorePlatform::IOS, noBundle, "", "987"),
              "https://ios.store.test/us/app/id123");
    // The Android address is built on the bundle id, so without one the link is empty.
    EXPECT_EQ(store::DestinationLink(hosts, StorePlatform::Android, noBundle, "x", ""), "");
    ApplicationInfo noTrack = target;
    noTrack.trackId.clear();
    // A bundle id alone is not enough for iOS: with no track id the link is empty.
    EXPECT_EQ(store::DestinationLink(hosts, StorePlatform::IOS, noTrack, "", ""), "");
}

TEST(StoreAddresses, LanguagesAndRequestShapes) {
    EXPECT_EQ(store::GetLanguageISO2(engine::SystemLanguage::Swedish, StorePlatform::Android), "sv");
    // The iOS value becomes a path segment, as in /us/lookup below, and is a country code: "se"
    // for Sweden, where Android takes the language code "sv".
    EXPECT_EQ(store::GetLanguageISO2(engine::SystemLanguage::Swedish, StorePlatform::IOS), "se");
    EXPECT_EQ(store::GetLanguageISO2(engine::SystemLanguage::Hindi, StorePlatform::IOS), "us");
    store::StoreHosts hosts;
    hosts.android = "https://a.test";
    hosts.iosLookup = "https://l.test";
    hosts.ios = "https://i.test";
    EXPECT_EQ(store::GetAndroidAppInfoURL(hosts, "com.x.y", "de"), "https://a.test/store/apps/details?id=com.x.y&hl=de");
    EXPECT_EQ(store::GetiOSAppInfoURL(hosts, "com.x.y", "us"), "https://l.test/us/lookup?bundleId=com.x.y");
    EXPECT_EQ(store::GetiOSAppInfoURLByiTunesId(hosts, "55", "jp"), "https://l.test/jp/lookup?id=55");
    // The Android account id already holds a path and a query, in the form accountId() returns, so
    // the language is joined with "&" and not "?". The iOS id is a bare number put behind "id".
    EXPECT_EQ(store::GetAccountURL(hosts, StorePlatform::Android, "store/apps/dev?id=1"),
              "https://a.test/store/apps/dev?id=1&hl=en");
    EXPECT_EQ(store::GetAccountURL(hosts, StorePlatform::IOS, "77"), "https://i.test/us/developer/id77");
}

}  // namespace
