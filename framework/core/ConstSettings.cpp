/*
 * Builds store links, a numeric version and icon cache paths from the running application's
 * platform, identifier and version. The link prefixes and the optional store record sit in one
 * per-world state, which has to be filled before the iOS links can come out right.
 * GetApplicationMarketURL takes the longest path: it resolves the alias, GetMarketURL makes the
 * store page from it, and GetUTMLink adds the campaign tags. An alias that cannot be used gives
 * empty text or nullopt.
 */
#include "framework/core/ConstSettings.h"

#include <filesystem>
#include <system_error>

#include "framework/core/CatchedException.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

struct LinkState {
    StoreLinkSettings links;
    std::optional<AppStoreRecord> record;
};
engine::WorldLocal<LinkState> g_links;

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool IsFileNameChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// The alias is pasted in unchanged, so callers pass it already percent-encoded.
std::string IosAppPage(std::string_view alias) {
    return g_links->links.iosAppPagePrefix + std::string(alias);
}

}  // namespace

StoreLinkSettings& ConstSettings::StoreLinks() {
    return g_links->links;
}

void ConstSettings::SetCurrentAppRecord(std::optional<AppStoreRecord> record) {
    g_links->record = std::move(record);
}

const std::optional<AppStoreRecord>& ConstSettings::CurrentAppRecord() {
    return g_links->record;
}

std::string ConstSettings::EncodeComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, a byte above 127 would be negative and c >> 4 would index before
        // the start of kHex. A space (0x20) comes out as "%20".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::uint32_t ConstSettings::GetVersionNumber() {
    return GetVersionNumber(engine::Application::Version());
}

std::uint32_t ConstSettings::GetVersionNumber(std::string_view version_str) {
    std::uint64_t value = 0;
    bool digits = false;
    for (char ch : version_str) {
        // Other characters are skipped without separating anything, so "1.2.3" and "12.3" both
        // give 123.
        if (ch < '0' || ch > '9') continue;
        digits = true;
        value = value * 10 + static_cast<std::uint64_t>(ch - '0');
        // Testing after every digit keeps the 64-bit value from wrapping, however long the text
        // is. "4294967295" is still returned as a number, "4294967296" gives 1.
        if (value > 0xFFFFFFFFull) return 1;
    }
    return digits ? static_cast<std::uint32_t>(value) : 1;
}

std::string ConstSettings::GetApplicationAlias() {
    return GetApplicationAlias(engine::Application::GetPlatform());
}

std::string ConstSettings::GetApplicationAlias(engine::RuntimePlatform platform) {
    const std::string identifier = engine::Application::Identifier();
    if (platform != engine::RuntimePlatform::IPhone) return identifier;
    const std::optional<AppStoreRecord>& record = g_links->record;
    // The record may describe another application, so the bundle id must match before its track id
    // is used. Without a match the alias is empty, and GetMarketURL then answers with its error
    // line.
    if (record && record->bundleId == identifier && !record->trackId.empty()) return record->trackId;
    return {};
}

std::string ConstSettings::GetMarketURL(std::string_view app_alias) {
    if (app_alias.size() < 2) {
        engine::Log::Error("ConstSettings: GetMarketURL( app_alias ) is empty");
        return {};
    }
    switch (engine::Application::GetPlatform()) {
        case engine::RuntimePlatform::Desktop:
            return {};
        case engine::RuntimePlatform::IPhone:
            return IosAppPage(EncodeComponent(app_alias));
        default:
            return "market://details?id=" + EncodeComponent(app_alias);
    }
}

// Android: market link + "&referrer=" + the encoded referrer "utm_source=S&utm_medium=M&utm_campaign=C",
// whose values are encoded once inside it (so twice in the link).
// iOS: "https://<prefix><alias><domain>/?link=<encoded store page>&ibi=<bundle>&isi=<alias>
//       &utm_source=S&utm_medium=M&utm_campaign=C&efr=1".
std::string ConstSettings::GetUTMLink(std::string_view app_alias, std::string_view utm_source,
                                      std::string_view utm_medium, std::string_view utm_campaign,
                                      std::string_view bundleName) {
    const std::string market = GetMarketURL(app_alias);
    // Without a source the other tags are dropped as well, and the plain market link is returned.
    if (market.empty() || utm_source.empty()) return market;
    switch (engine::Application::GetPlatform()) {
        case engine::RuntimePlatform::Android: {
            // A tag value sits inside the referrer, which is itself a parameter value, so it needs
            // both passes: "a b" becomes "a%20b" and then "a%2520b". The separators belong to the
            // outer level only and are written already encoded once, "%3D" for "=" and "%26" for
            // "&".
            auto twice = [](std::string_view v) { return EncodeComponent(EncodeComponent(v)); };
            std::string link = market + "&referrer=utm_source%3D" + twice(utm_source);
            if (!utm_medium.empty()) link += "%26utm_medium%3D" + twice(utm_medium);
            if (!utm_campaign.empty()) link += "%26utm_campaign%3D" + twice(utm_campaign);
            return link;
        }
        case engine::RuntimePlatform::IPhone: {
            const StoreLinkSettings& links = g_links->links;
            // Encoded once here for the host, the page and isi. The finished page address is then
            // encoded again as a whole, because it is the value of the link parameter.
            const std::string alias = EncodeComponent(app_alias);
            std::string link = "https://" + links.deepLinkHostPrefix + alias + links.deepLinkHostDomain +
                               "/?link=" + EncodeComponent(IosAppPage(alias));
            if (!bundleName.empty()) link += "&ibi=" + EncodeComponent(bundleName) + "&isi=" + alias;
            link += "&utm_source=" + EncodeComponent(utm_source);
            if (!utm_medium.empty()) link += "&utm_medium=" + EncodeComponent(utm_medium);
            if (!utm_campaign.empty()) link += "&utm_campaign=" + EncodeComponent(utm_campaign);
            return link + "&efr=1";
        }
        default:
            return market;
    }
}

std::string ConstSettings::GetApplicationMarketURL() {
    const std::string alias = GetApplicationAlias();
    // The empty campaign is left out of the link, and an empty alias makes the whole result empty.
    return GetUTMLink(alias, "OpenSelf", "korvi_referral", "", alias);
}

std::optional<std::string> ConstSettings::GetStorageIconPath(std::string_view alias) {
    if (alias.empty()) return std::nullopt;
    std::string name;
    // Without a "/" find returns npos and substr takes the whole alias. "my app!/x" gives the name
    // "myapp".
    for (char ch : alias.substr(0, alias.find('/'))) {
        if (IsFileNameChar(static_cast<unsigned char>(ch))) name += ch;
    }
    // The name can be empty although the alias was not: "/icon" has nothing before the slash, and
    // "!!" loses every character.
    if (name.empty() || name == "." || name == "..") {
        engine::Log::Warning("ConstSettings: no icon file name can be made from the alias");
        return std::nullopt;
    }
    const std::filesystem::path folder =
        std::filesystem::path(engine::Application::PersistentDataPath()) / std::string(cacheIconsFolder);
    std::error_code ec;
    // This overload reports failure through ec, and a folder that already exists is no failure.
    // The is_directory test also catches a path where something other than a folder stands.
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        // The exception object is made only to get the usual log form; it is not thrown.
        CatchedException::Log("Create storage icon",
                              std::filesystem::filesystem_error("cannot create the icon folder", folder, ec));
        return std::nullopt;
    }
    return (folder / (name + ".png")).string();
}

}  // namespace Korvi
