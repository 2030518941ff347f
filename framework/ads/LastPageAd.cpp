/*
 * Fetches store records of applications and turns one of them into house ad content for the ads
 * SDK. Init hands over default content and then starts two requests in a row: LoadMostImportantApp
 * yields an identifier to OnTargetId, which calls LoadAppInfo, whose record OnTargetInfo converts,
 * gives to the SDK and writes to disk. A step of that chain that fails goes through Fail, which
 * tries the cached content again. Both requests run through Get, which posts the handling of the
 * answer instead of running it inside the transport's callback. The running application's record,
 * the hosts and the waiting update callbacks share one per-world State.
 */
#include "framework/ads/LastPageAd.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "framework/ads/AdsManager.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/Utils.h"
#include "framework/services/CloudServices.h"
#include "platform/ads/MediationManager.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace AppStore {

namespace {

// The record in memory is set by SetCurrent and by a finished update, not by GetCurrent, so a
// record found in the file or the resource is read again at the next call.
struct State {
    std::optional<ApplicationInfo> current;
    // Empty until the first call of Hosts or SetHosts. If SetHosts comes first, the project
    // settings are not read for hosts.
    std::optional<store::StoreHosts> hosts;
    // Callbacks of the running update of the current record; empty when none runs.
    std::vector<std::function<void(std::optional<ApplicationInfo>)>> updating;
    // Kept apart from the list above, because an update started without a callback leaves that
    // list empty while it runs.
    bool updateRunning = false;
};

engine::WorldLocal<State> g_state;

std::filesystem::path CacheFile(std::string_view name) {
    return std::filesystem::path(engine::Application::TemporaryCachePath()) / std::string(name);
}

// None means that the file could not be opened. An empty file gives an empty string, so callers
// can tell the two apart.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file whole (a temporary file renamed over it).
void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        // The inner scope closes the stream, and so writes out its buffer, before the rename below
        // moves the file into place.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + temp.string());
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, path);
}

// A record that fails the checks is reported but still handed on, so callers must test the fields
// they need, as OnTargetInfo does with the identifiers. None passes through unchanged.
std::optional<ApplicationInfo> Checked(std::optional<ApplicationInfo> info, StorePlatform platform) {
    if (info && !store::Sanitize(*info, platform))
        engine::Log::Warning("AppStore info: values that fail the store checks were dropped");
    return info;
}

void Get(const std::string& url, std::function<void(const cloud::HttpResponse&)> done) {
    cloud::HttpRequest request;
    request.url = url;
    request.headers = {{"User-Agent", std::string(store::kUserAgent)}};
    // Taken here, while still on the calling thread, because the transport's callback may run
    // elsewhere and only uses the copy it captured.
    const NextFrameCall::Poster poster = NextFrameCall::GetPoster();
    Services::CloudServices::transport()->Send(std::move(request), [poster, done](cloud::HttpResponse response) {
        // The response moves into a shared object so that copying the posted closure copies a
        // pointer and not the whole page.
        auto shared = std::make_shared<cloud::HttpResponse>(std::move(response));
        poster.Add([done, shared] { done(*shared); });
    });
}

// Keeps the start of a page for diagnosis. A failure to write it is only logged, so that it cannot
// stop the handling of the page itself.
void DumpPage(std::string_view text) {
    try {
        // The limit is 512 * 1024 = 524288 bytes; substr returns a shorter page whole.
        WriteFile(CacheFile(ADS::LastPageAd::kDumpFile), text.substr(0, ADS::LastPageAd::kDumpLimitBytes));
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Parse wrong Applciation page: not kept: ") + e.what());
    }
}

}  // namespace

// Built once per world and then kept. Each setting is judged alone: a missing, non-string or
// refused value leaves the default of that field and does not affect the others.
const store::StoreHosts& Hosts() {
    State& state = g_state.Get();
    if (!state.hosts) {
        store::StoreHosts hosts;
        if (const auto json = engine::Resources::LoadJson("ProjectSettings"); json && json->is_object()) {
            const auto it = json->find("store_hosts");
            if (it != json->end() && it->is_object()) {
                auto take = [&](const char* key, std::string& field, bool isUrl) {
                    const auto v = it->find(key);
                    if (v == it->end() || !v->is_string()) return;
                    const std::string text = v->get<std::string>();
                    // The deep link domain is no URL, so it is tested as the tail of a package
                    // name: "foo.bar" is checked as "a.foo.bar" and stored without the prefix.
                    if (isUrl ? store::IsHttpsUrl(text) : store::IsPackageName("a." + text)) field = text;
                };
                take("android", hosts.android, true);
                take("ios", hosts.ios, true);
                take("lookup", hosts.iosLookup, true);
                take("deep_link_domain", hosts.deepLinkDomain, false);
            }
        }
        state.hosts = std::move(hosts);
    }
    return *state.hosts;
}

void SetHosts(store::StoreHosts hosts) {
    g_state->hosts = std::move(hosts);
}

StorePlatform CurrentStorePlatform() {
    return engine::Application::GetPlatform() == engine::RuntimePlatform::IPhone ? StorePlatform::IOS
                                                                                  : StorePlatform::Android;
}

// A missing or empty resource is a quiet none. Text that is not a JSON object is thrown to the
// catch below, so that it is reported like a read error.
std::optional<ApplicationInfo> ApplicationInfoStore::GetCurrentFromResources(StorePlatform platform) {
    const char* resource = platform == StorePlatform::IOS ? "iOSAppStoreInfo" : "AndroidAppStoreInfo";
    try {
        const std::optional<std::string> text = engine::Resources::LoadText(resource);
        if (!text || text->empty()) return std::nullopt;
        std::optional<ApplicationInfo> info = ApplicationInfo::FromJson(*text);
        if (!info) throw std::runtime_error(std::string(resource) + " is not a JSON object");
        return Checked(std::move(info), platform);
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::ADS, "Read AppStore Info from Resources", e);
        return std::nullopt;
    }
}

// Tries memory, then the cached file, then the resource. A broken cached file is reported and the
// search goes on, while a readable one ends it even if the checks complain.
std::optional<ApplicationInfo> ApplicationInfoStore::GetCurrent() {
    State& state = g_state.Get();
    if (state.current) return state.current;
    const StorePlatform platform = CurrentStorePlatform();
    try {
        if (const auto text = ReadFile(CacheFile(std::string(fileName) + ".json"))) {
            std::optional<ApplicationInfo> info = ApplicationInfo::FromJson(*text);
            if (!info) throw std::runtime_error("AppStoreInfo.json is not a JSON object");
            return Checked(std::move(info), platform);
        }
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::ADS, "Read AppStore Info from Cache", e);
    }
    // This limit covers only the resource: a record in memory or in the cached file has already
    // been returned on any platform.
    const engine::RuntimePlatform running = engine::Application::GetPlatform();
    if (running != engine::RuntimePlatform::Android && running != engine::RuntimePlatform::IPhone &&
        !engine::Application::IsEditor())
        return std::nullopt;
    return GetCurrentFromResources(platform);
}

// None clears the record in memory, so the next GetCurrent goes back to the file or the resource.
// Nothing is written to disk here.
void ApplicationInfoStore::SetCurrent(std::optional<ApplicationInfo> info) {
    g_state->current = std::move(info);
}

// The callback may run before this returns, when no update is due, or later, when the request
// ends. In the first case it gets GetCurrent's record; in the second it gets the answer of the
// request, which is none after a failure even if an older record exists.
void ApplicationInfoStore::UpdateCurrent(std::function<void(std::optional<ApplicationInfo>)> result, bool force) {
    State& state = g_state.Get();
    // While an update runs the time check is skipped, so that a late caller joins it and gets the
    // fresh answer.
    if (!force && !state.updateRunning && !Utils::HasTimePassed(updateTimeStampPref, 2)) {
        if (result) result(GetCurrent());
        return;
    }
    if (result) state.updating.push_back(std::move(result));
    // One request serves all callers that arrive while it runs; a second one, even with force,
    // only adds its callback to the list.
    if (state.updateRunning) return;
    state.updateRunning = true;
    const StorePlatform platform = CurrentStorePlatform();
    ApplicationInfo preset;
    preset.bundleId = engine::Application::Identifier();
    const std::string url = platform == StorePlatform::Android
                                ? store::GetAndroidAppInfoURL(Hosts(), preset.bundleId, "en")
                                : store::GetiOSAppInfoURL(Hosts(), preset.bundleId, "us");
    LoadAppInfo(url, platform, preset, [](std::optional<ApplicationInfo> info) {
        State& s = g_state.Get();
        // A failed request leaves the record in memory, the cached file and the time stamp as they
        // were.
        if (info) {
            s.current = info;
            // In the editor the record stays in memory only, without a time stamp or a file.
            if (!engine::Application::IsEditor()) {
                try {
                    Utils::SetCurrentTimeToPref(updateTimeStampPref);
                    WriteFile(CacheFile(std::string(fileName) + ".json"), info->ToJson());
                } catch (const std::exception& e) {
                    KorviDebugExtensions::Exception(KorviDebug::ADS, "Save Curren Application info to cache", e);
                }
            }
        }
        s.updateRunning = false;
        // The flag is cleared and the list is moved out before the callbacks run, so a callback
        // can call UpdateCurrent again: it then starts a new update and adds to the state's list,
        // not to the one being walked.
        auto callbacks = std::move(s.updating);
        s.updating.clear();
        for (auto& callback : callbacks) callback(info);
    });
}

// The preset carries what the caller already knows and the answer may lack. Each way out of the
// handler calls onLoaded once, which UpdateCurrent relies on to clear its running flag.
void LoadAppInfo(const std::string& url, StorePlatform platform, ApplicationInfo preset,
                 std::function<void(std::optional<ApplicationInfo>)> onLoaded) {
    Get(url, [platform, preset = std::move(preset), onLoaded](const cloud::HttpResponse& response) {
        if (!response.Ok()) {
            engine::Log::Warning("Load Application Page error:" +
                                 (response.error.empty() ? "status " + std::to_string(response.status) : response.error));
            if (onLoaded) onLoaded(std::nullopt);
            return;
        }
        if (response.body.empty()) {
            engine::Log::Error("Application info loaded empty data");
            // The caller still learns the answer, so that later callers are not parked for ever.
            if (onLoaded) onLoaded(std::nullopt);
            return;
        }
        std::optional<ApplicationInfo> info;
        if (platform == StorePlatform::Android) {
            store::AndroidPageResult page = store::ParseAndroidAppPage(response.body);
            if (page.dump) {
                engine::Log::Warning("Parse wrong Applciation page");
                DumpPage(page.text);
            }
            info = std::move(page.info);
            // On Android the identifier asked for replaces whatever the page gave. On iOS the
            // answer's own number stays, and the preset fills it only when it is empty.
            if (info) info->bundleId = preset.bundleId;
        } else {
            info = store::ParseIosLookup(response.body);
            if (!info) engine::Log::Error("AppiOSLookup is empty");
            else if (info->trackId.empty()) info->trackId = preset.trackId;
        }
        if (onLoaded) onLoaded(Checked(std::move(info), platform));
    });
}

void LoadMostImportantApp(StorePlatform platform, const std::string& accountId,
                          std::function<void(std::optional<std::string>)> result) {
    Get(store::GetAccountURL(Hosts(), platform, accountId), [platform, result](const cloud::HttpResponse& response) {
        if (!response.Ok()) {
            engine::Log::Warning("Load Account page error:" +
                                 (response.error.empty() ? "status " + std::to_string(response.status) : response.error));
            if (result) result(std::nullopt);
            return;
        }
        if (result) result(store::ParseAccountPage(platform, response.body));
    });
}

}  // namespace AppStore

namespace ADS {

namespace {

using AppStore::ApplicationInfo;
using AppStore::StorePlatform;

struct SinkState {
    std::function<void(const adsdk::LastPageAdContent&)> sink;
};

engine::WorldLocal<SinkState> g_sink;

// A sink set by SetContentSink takes the content instead of the ads manager. With neither of them
// the content is dropped.
void Give(const adsdk::LastPageAdContent& content) {
    if (const auto& sink = g_sink->sink) {
        sink(content);
        return;
    }
    if (const auto manager = AdsManager::current()) manager->SetLastPageAdContent(content);
}

std::filesystem::path TargetFile() {
    return std::filesystem::path(engine::Application::TemporaryCachePath()) / std::string(LastPageAd::kTargetInfoFile);
}

void Warn(std::string_view text) {
    KorviDebugExtensions::Warning(KorviDebug::ADS, text);
}

// TryCache does not look at the age of the file, so after a failure even content older than
// kCacheDays replaces the defaults that Init gave.
void Fail(std::string_view text) {
    Warn(text);
    LastPageAd::TryCache();
}

void OnTargetInfo(std::optional<ApplicationInfo> target) {
    const StorePlatform platform = AppStore::CurrentStorePlatform();
    if (!target) return Fail("Last Page Ad init failed: Target Application Info not loaded");
    // Optional here: without a record the link is built with an empty store number for the running
    // application.
    const std::optional<ApplicationInfo> current = AppStore::ApplicationInfoStore::GetCurrent();
    // The link needs the identifier of its own platform, so only that one is required.
    if (platform == StorePlatform::Android && target->bundleId.empty())
        return Fail("Last Page Ad init failed: Target Application bundle ID is empty");
    if (platform == StorePlatform::IOS && target->trackId.empty())
        return Fail("Last Page Ad init failed: Target Application iTunes ID is empty");
    adsdk::LastPageAdContent content;
    content.headline = target->trackName;
    content.adText = store::CutDescription(target->description);
    content.destinationURL = store::DestinationLink(AppStore::Hosts(), platform, *target, engine::Application::Identifier(),
                                                    current ? current->trackId : std::string());
    content.imageURL = target->imageURL();
    content.iconURL = target->iconURL();
    try {
        Utils::SetCurrentTimeToPref(LastPageAd::kUpdateTimePref);
        // Handed over before the file is written, so a failed write costs the cache but not the
        // content shown now.
        Give(content);
        const nlohmann::json json{{"headline", content.headline},         {"adText", content.adText},
                                  {"destinationURL", content.destinationURL}, {"imageURL", content.imageURL},
                                  {"iconURL", content.iconURL}};
        // Store text may hold invalid UTF-8, on which dump throws by default; the replace handler
        // substitutes those bytes so that the content can still be saved.
        AppStore::WriteFile(TargetFile(), json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::ADS, "Save Last Page Ad Content to cache", e);
    }
}

// Second step of the chain. The identifier is a package name on Android and a store number on iOS,
// so it goes into a different preset field and a different URL.
void OnTargetId(std::optional<std::string> id) {
    if (!id || id->empty()) return Fail("Last Page Ad init failed: Target Application ID not found");
    const StorePlatform platform = AppStore::CurrentStorePlatform();
    const std::string language = store::GetLanguageISO2(engine::Application::GetSystemLanguage(), platform);
    ApplicationInfo preset;
    std::string url;
    if (platform == StorePlatform::Android) {
        preset.bundleId = *id;
        url = store::GetAndroidAppInfoURL(AppStore::Hosts(), *id, language);
    } else {
        preset.trackId = *id;
        url = store::GetiOSAppInfoURLByiTunesId(AppStore::Hosts(), *id, language);
    }
    AppStore::LoadAppInfo(url, platform, std::move(preset), &OnTargetInfo);
}

}  // namespace


adsdk::LastPageAdContent LastPageAd::DefaultContent() {
    const store::StoreHosts& hosts = AppStore::Hosts();
    adsdk::LastPageAdContent content;
    content.headline = "Lumo Kids Games";
    content.adText = "Educational and entertaining games for Kids";
    if (AppStore::CurrentStorePlatform() == StorePlatform::IOS) {
        content.destinationURL = hosts.ios + "/us/developer/id0";
        content.imageURL = hosts.ios + "/images/maker-banner.png";
        content.iconURL = hosts.ios + "/images/maker-icon.png";
    } else {
        content.destinationURL = hosts.android + "/store/apps/dev?id=0";
        content.imageURL = hosts.android + "/images/maker-banner.png";
        content.iconURL = hosts.android + "/images/maker-icon.png";
    }
    return content;
}

// The destination is required, while an empty image or icon is accepted; a link that is present
// must be https.
bool LastPageAd::IsValid(const adsdk::LastPageAdContent& content) {
    const bool destination = store::IsHttpsUrl(content.destinationURL);
    const bool image = content.imageURL.empty() || store::IsHttpsUrl(content.imageURL);
    const bool icon = content.iconURL.empty() || store::IsHttpsUrl(content.iconURL);
    return destination && image && icon;
}

// An empty function restores the way through the ads manager.
void LastPageAd::SetContentSink(std::function<void(const adsdk::LastPageAdContent&)> sink) {
    g_sink->sink = std::move(sink);
}

bool LastPageAd::TryCache() {
    try {
        const std::optional<std::string> text = AppStore::ReadFile(TargetFile());
        if (!text) return false;
        // Text that does not parse, a value that is no object and a member of the wrong type all
        // throw, and end in the catch below as an unusable cache.
        const nlohmann::json json = nlohmann::json::parse(*text);
        adsdk::LastPageAdContent content;
        content.headline = json.value("headline", "");
        content.adText = json.value("adText", "");
        content.destinationURL = json.value("destinationURL", "");
        content.imageURL = json.value("imageURL", "");
        content.iconURL = json.value("iconURL", "");
        // An empty destination counts as nothing cached and ends quietly, unlike a bad link, which
        // is reported.
        if (content.destinationURL.empty()) return false;
        if (!IsValid(content)) throw std::runtime_error("the cached links fail the store checks");
        Give(content);
        KorviDebugExtensions::Log(KorviDebug::ADS, "Last Page Ad init from cache");
        return true;
    } catch (const std::exception& e) {
        KorviDebugExtensions::Exception(KorviDebug::ADS, "Read Last Page Ad Content from Cache", e);
        return false;
    }
}

// With kCacheDays at 2, content saved yesterday is reused without a request; content saved three
// days ago is reused at once only when the device is offline.
void LastPageAd::Init() {
    const bool recent = !Utils::HasTimePassed(kUpdateTimePref, kCacheDays);
    const bool offline =
        engine::Application::GetInternetReachability() == engine::NetworkReachability::NotReachable;
    if ((recent || offline) && TryCache()) return;
    // The requests answer later or not at all, so the SDK gets usable content first and
    // OnTargetInfo replaces it on success.
    Give(DefaultContent());
    const std::optional<ApplicationInfo> current = AppStore::ApplicationInfoStore::GetCurrent();
    if (!current) return Warn("Last Page Ad init failed: AppStore info of current Application not found");
    if (current->artistId.empty()) return Warn("Last Page Ad init failed: Acount ID for current Application not found");
    AppStore::LoadMostImportantApp(AppStore::CurrentStorePlatform(), current->artistId, &OnTargetId);
}

}  // namespace ADS

}  // namespace Korvi
