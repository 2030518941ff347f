#pragma once
// Reading the application store's public data: an application's web page on the Android store
// (found by text markers), an account's page on either store (its first listed application) and
// the iOS store's lookup answer (JSON). Also the addresses of those pages and the checks every
// value passes before the program uses it as a link or an identifier.
//
// Everything here is a pure function of its input; fetching belongs to the caller.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/system/SystemLanguage.h"

namespace store {

enum class StorePlatform { Android, IOS };

// Store data of one application. The field names are its JSON keys (as in the iOS lookup).
struct ApplicationInfo {
    std::string artworkUrl100;                    // icon
    std::vector<std::string> ipadScreenshotUrls;  // the first one is the image
    std::string trackName;
    std::string description;
    std::string trackId;   // the iOS store's number
    std::string artistId;  // the account
    std::string version;
    std::string bundleId;  // the application identifier
    bool updateDisabled = false;

    const std::string& iconURL() const { return artworkUrl100; }
    std::string imageURL() const { return ipadScreenshotUrls.empty() ? std::string() : ipadScreenshotUrls.front(); }
    void SetImageURL(std::string url) { ipadScreenshotUrls = {std::move(url)}; }
    const std::string& name() const { return trackName; }
    const std::string& accountId() const { return artistId; }

    std::string ToJson() const;
    // None when `text` is not a JSON object. Missing or mistyped members stay empty; numbers are
    // taken as their decimal text (the lookup gives trackId and artistId as numbers).
    static std::optional<ApplicationInfo> FromJson(std::string_view text);
    friend bool operator==(const ApplicationInfo&, const ApplicationInfo&) = default;
};

// Where the stores live: set from the project's settings (a test points them at a local
// server). The defaults are placeholders that reach nothing.
struct StoreHosts {
    std::string android = "https://android.store.invalid";
    std::string ios = "https://ios.store.invalid";
    std::string iosLookup = "https://lookup.store.invalid";
    // The host of the deep-link service is <trackId> + "." + this.
    std::string deepLinkDomain = "links.store.invalid";
};

inline constexpr std::string_view kUserAgent =
    "Mozilla/5.0 (Windows; U; WindowsNT 5.1; en-US; rv1.8.1.6) Gecko/20070725 Firefox/2.0.0.6";
inline constexpr std::string_view kAndroidAccountIdPrefix = "store/apps/dev";

// Pages longer than this are read from kLongPageStart on.
inline constexpr std::size_t kLongPageBytes = 400000;
inline constexpr std::size_t kLongPageStart = 350000;
inline constexpr std::size_t kDescriptionLimit = 100;  // code points kept whole
inline constexpr std::size_t kDescriptionCut = 95;     // code points kept before "..."

std::string GetLanguageISO2(engine::SystemLanguage language, StorePlatform platform);

std::string GetAndroidAppInfoURL(const StoreHosts& hosts, std::string_view appId, std::string_view language);
std::string GetiOSAppInfoURL(const StoreHosts& hosts, std::string_view bundleId, std::string_view language);
std::string GetiOSAppInfoURLByiTunesId(const StoreHosts& hosts, std::string_view trackId, std::string_view language);
// Android: hosts.android + "/" + accountId + "&hl=en" (the account id carries its own query).
// iOS: hosts.ios + "/us/developer/id" + accountId.
std::string GetAccountURL(const StoreHosts& hosts, StorePlatform platform, std::string_view accountId);

// ----- checks

// Dotted Java-style package name: at least two parts, each a letter followed by letters, digits
// or '_'; at most 255 characters.
bool IsPackageName(std::string_view text);
// One or more ASCII digits, at most 20.
bool IsDigits(std::string_view text);
// An absolute https link that may be opened (printable ASCII, a host).
bool IsHttpsUrl(std::string_view text);
// An Android account id: "store/apps/dev" followed by a path and query of URL-safe characters.
bool IsAndroidAccountId(std::string_view text);
// Clears every field of `info` that fails its check (bundleId, trackId, artistId, the image and
// icon links); returns whether all passed.
bool Sanitize(ApplicationInfo& info, StorePlatform platform);

// ----- text

// `bytes` as UTF-8, with every malformed or cut sequence replaced by U+FFFD.
std::string DecodeUtf8Lenient(std::string_view bytes);
// The description as shown: whole up to kDescriptionLimit code points, otherwise the first
// kDescriptionCut code points followed by "...".
std::string CutDescription(std::string_view utf8);
// Removes numeric character references ("&#" ... ";") and decodes &amp; &lt; &gt; &quot; &apos;
// and &#39;'s named forms.
std::string DecodeEntities(std::string_view text);
// Every byte outside the unreserved set as %XX.
std::string PercentEncode(std::string_view text);

// ----- pages

struct AndroidPageResult {
    std::optional<ApplicationInfo> info;
    // The page held no icon of the wanted size: it should be kept for a look (the text searched).
    bool dump = false;
    std::string text;
};
AndroidPageResult ParseAndroidAppPage(std::string_view bytes);
// The first application identifier (Android) or store number (iOS) on an account page.
std::optional<std::string> ParseAccountPage(StorePlatform platform, std::string_view bytes);
// The first record of a lookup answer; none for an empty "results" or no JSON object.
std::optional<ApplicationInfo> ParseIosLookup(std::string_view text);

// ----- the tracked link to a target application

// Android: the target's store page with the referrer for `currentAppId`. iOS: the target's store
// page, or with a bundle id the deep link that carries it (percent-encoded). Empty when the
// target lacks its bundle id (Android) or store number (iOS).
std::string DestinationLink(const StoreHosts& hosts, StorePlatform platform, const ApplicationInfo& target,
                            std::string_view currentAppId, std::string_view currentTrackId);

}  // namespace store
