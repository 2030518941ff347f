#pragma once
// LastPageAd: the content of the ad SDK's house ad (the "last page") — another application of
// the same store account. It finds the account of the running application, takes the first
// application listed on the account's store page, reads that application's store data, builds a
// tracked store link and caches the result for two days ("LastPageAdTargetInfo.json" in the
// temporary cache). Until that works the default content stands. The ads manager calls Init
// after it created the mediation manager, when some ad type is enabled and ads are real.
//
// ApplicationInfoStore (namespace Korvi::AppStore) holds the running application's own store data:
// the cached "AppStoreInfo.json", else the resource "AndroidAppStoreInfo" / "iOSAppStoreInfo".
//
// Every value read from a page, an answer or a cached file passes the store checks (package
// names, store numbers, https image links) before it is used. Requests go through
// CloudServices::transport with the store's User-Agent; their answers are handled on the main
// thread. Per world.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/LastPageAdContent.h"
#include "platform/store/StorePages.h"

namespace Korvi {

namespace AppStore {

using store::ApplicationInfo;
using store::StorePlatform;

class ApplicationInfoStore {
public:
    static constexpr std::string_view fileName = "AppStoreInfo";
    static constexpr std::string_view updateTimeStampPref = "AppStoreInfoUpdateTime";

    // The running application's record: the one in memory, else the cached file, else the
    // platform's resource; none on platforms without a store.
    static std::optional<ApplicationInfo> GetCurrent();
    static std::optional<ApplicationInfo> GetCurrentFromResources(StorePlatform platform);
    static void SetCurrent(std::optional<ApplicationInfo> info);
    // Refreshes the running application's record at most every 2 days unless `force`.
    static void UpdateCurrent(std::function<void(std::optional<ApplicationInfo>)> result, bool force);
};

// One store request: the application page (Android) or the lookup (iOS), parsed into a record.
// `onLoaded` gets none after a request error or a page without a record; an empty answer is an
// error line and no call.
void LoadAppInfo(const std::string& url, StorePlatform platform, ApplicationInfo preset,
                 std::function<void(std::optional<ApplicationInfo>)> onLoaded);
// The first application on an account's page (its identifier or store number), or none.
void LoadMostImportantApp(StorePlatform platform, const std::string& accountId,
                          std::function<void(std::optional<std::string>)> result);

// The store hosts in use (project settings member "store_hosts", else the placeholders).
const store::StoreHosts& Hosts();
void SetHosts(store::StoreHosts hosts);
// Android unless the platform is iOS.
StorePlatform CurrentStorePlatform();

}  // namespace AppStore

namespace ADS {

class LastPageAd {
public:
    static constexpr std::string_view kTargetInfoFile = "LastPageAdTargetInfo.json";
    static constexpr std::string_view kUpdateTimePref = "LastPageAdTaregetUpdaeTime";
    static constexpr std::string_view kDumpFile = "LastPageAdContent.data";
    static constexpr std::size_t kDumpLimitBytes = 512 * 1024;
    static constexpr int kCacheDays = 2;

    static void Init();
    static adsdk::LastPageAdContent DefaultContent();
    // Gives the cached content to the SDK when it is valid; false otherwise.
    static bool TryCache();
    // Where the content goes (default: the ads manager's mediation manager).
    static void SetContentSink(std::function<void(const adsdk::LastPageAdContent&)> sink);
    // The content's links are acceptable (https image and icon, a destination link).
    static bool IsValid(const adsdk::LastPageAdContent& content);
};

}  // namespace ADS

}  // namespace Korvi
