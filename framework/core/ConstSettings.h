#pragma once
// ConstSettings: the framework's constants and the pure functions that build store links, version
// numbers and the promotion icon cache path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/system/PlatformTypes.h"

namespace Korvi {

// Addresses of outside services used to build store links. The defaults are placeholders on
// reserved domains; the application configures the real ones at start.
struct StoreLinkSettings {
    // The iOS store's app page is this + the numeric track id.
    std::string iosAppPagePrefix = "https://apps.example.com/app/id";
    // The maker's deep-link host for an application: "https://" + hostPrefix + alias + hostDomain.
    std::string deepLinkHostPrefix = "korvi";
    std::string deepLinkHostDomain = ".links.example";
};

// The current application's record in the iOS store (filled by the cross-promotion page).
struct AppStoreRecord {
    std::string bundleId;
    std::string trackId;
};

class ConstSettings {
public:
    static constexpr std::string_view version = "7.9.9";
    static constexpr std::string_view cacheIconsFolder = "KorviPromo";

    // The current world's link settings (mutable: configure at start).
    static StoreLinkSettings& StoreLinks();
    static void SetCurrentAppRecord(std::optional<AppStoreRecord> record);
    static const std::optional<AppStoreRecord>& CurrentAppRecord();

    // Of the application's version.
    static std::uint32_t GetVersionNumber();
    // All decimal digits concatenated ("1.2.3" -> 123); 1 for an empty text, a text without digits
    // or a number above 32 bits.
    static std::uint32_t GetVersionNumber(std::string_view version_str);

    // The package name everywhere but iOS; on iOS the store's numeric track id when the current
    // application record matches this application, otherwise empty.
    static std::string GetApplicationAlias();
    static std::string GetApplicationAlias(engine::RuntimePlatform platform);

    // The store page of an application: empty (with an error line) for an alias shorter than 2
    // characters; empty on the desktop player; the iOS store page on iOS; otherwise the Android
    // store's details link "market://details?id=<alias>".
    static std::string GetMarketURL(std::string_view app_alias);
    // The market link with campaign tags (see the .cpp for the exact forms). Tag values are
    // percent-encoded; empty medium and campaign are left out.
    static std::string GetUTMLink(std::string_view app_alias, std::string_view utm_source,
                                  std::string_view utm_medium, std::string_view utm_campaign,
                                  std::string_view bundleName);
    // The link the update and review prompts open.
    static std::string GetApplicationMarketURL();

    // <persistent data>/KorviPromo/<name>.png, where the name is the part of `alias` before its
    // first "/" with every character outside [A-Za-z0-9._-] dropped. nullopt for an empty alias, a
    // name that is empty, "." or "..", or when the folder cannot be created (logged).
    static std::optional<std::string> GetStorageIconPath(std::string_view alias);

    // RFC 3986 percent-encoding of every byte outside the unreserved set [A-Za-z0-9-._~].
    static std::string EncodeComponent(std::string_view text);
};

}  // namespace Korvi
