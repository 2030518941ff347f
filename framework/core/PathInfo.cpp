/*
 * Builds the address of a piece of content from its storage root, a platform folder, a version
 * folder, the language name and the postfix. GetRoot makes the main decision: a locally stored
 * language yields no root, the word "main" yields the settings' storage path, and other prefixes
 * are used as they are. The https and local tests and the longest Path overload rest on that
 * answer, and the shorter overloads only fill in its arguments. Resource paths follow their own
 * rule in GetRootForResource, which can shorten the base to its last folder.
 */
#include "framework/core/PathInfo.h"

#include <algorithm>

#include "framework/core/KorviSettings.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

struct ContentCache {
    PathInfo::ContentCacheHandler handler;
};
engine::WorldLocal<ContentCache> g_contentCache;

bool IsStoredLocally(Languages::Language lang) {
    const auto& local = KorviSettings::settings().localized_local_storage;
    return std::find(local.begin(), local.end(), lang) != local.end();
}

std::string LanguagePart(Languages::Language lang) {
    return lang == Languages::Language::None ? std::string() : Languages::LanguageKeyLower(lang);
}

// The text after the second-to-last "/" (with the final "/"); the whole text with fewer than two.
std::string LastFolder(const std::string& base) {
    const std::size_t last = base.rfind('/');
    if (last == std::string::npos || last == 0) return base;
    const std::size_t secondLast = base.rfind('/', last - 1);
    if (secondLast == std::string::npos) return base;
    return base.substr(secondLast + 1);
}

bool StartsWithHttps(const std::optional<std::string>& root) {
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. A missing root counts as not https, which makes IsLocal true for it.
    return root && root->rfind("https://", 0) == 0;
}

}  // namespace

PathInfo PathInfo::FromPostfix(std::string postfix, bool unique) {
    return PathInfo(unique ? std::string() : std::string(kMain), std::move(postfix));
}

// The local language check comes first, so it wins even over an https prefix. An empty prefix
// comes back as an empty string, not as nullopt, and callers have to treat both as having no root.
std::optional<std::string> PathInfo::GetRoot(Languages::Language lang, bool allow_local_lang) const {
    if (allow_local_lang && IsStoredLocally(lang)) return std::nullopt;
    if (prefix == kMain) return KorviSettings::settings().global_bundle_storage_path;
    return prefix;
}

bool PathInfo::IsHttps(Languages::Language lang, bool allow_local_lang) const {
    return StartsWithHttps(GetRoot(lang, allow_local_lang));
}

bool PathInfo::IsLocal(Languages::Language lang, bool allow_local_lang) const {
    return !StartsWithHttps(GetRoot(lang, allow_local_lang));
}

std::optional<std::string> PathInfo::GetRootForResource(Languages::Language lang, bool allow_local_lang,
                                                        bool force_local) const {
    std::optional<std::string> base;
    if (prefix == kMain)
        base = KorviSettings::settings().global_bundle_storage_path;
    else if (!prefix.empty())
        base = prefix;
    // Without a base there is no folder to take the last part of.
    if (!base) return std::nullopt;
    // Shortening happens after "main" has been resolved, so the last folder is taken from the
    // settings' path and not from the word itself.
    if (force_local || (allow_local_lang && IsStoredLocally(lang))) return LastFolder(*base);
    return base;
}

std::string PathInfo::PathResource(Languages::Language lang, bool allow_local_lang, bool force_local) const {
    return GetRootForResource(lang, allow_local_lang, force_local).value_or(std::string()) +
           LanguagePart(lang) + postfix;
}

std::string PathInfo::Path(Languages::Language lang) const {
    // The platform name is a temporary string passed as a view. It lives until the full call ends,
    // and the result owns its text, so no view outlives its source.
    return Path(lang, engine::Application::StreamingAssetsPath(), GetPlatformFolderName(),
                KorviSettings::settings().global_assets_version_folder(), true, true);
}

std::string PathInfo::Path(Languages::Language lang, std::string_view platform, std::string_view version,
                           bool allow_editor_redirect) const {
    return Path(lang, engine::Application::StreamingAssetsPath(), platform, version, allow_editor_redirect,
                true);
}

std::string PathInfo::Path(Languages::Language lang, std::string_view local_root, std::string_view platform,
                           std::string_view version, bool /*allow_editor_redirect*/,
                           bool allow_local_lang) const {
    std::string path;
    const std::optional<std::string> root = GetRoot(lang, allow_local_lang);
    if (root && !root->empty()) {
        path = *root;
        if (!platform.empty()) path.append(platform).append(kSeparator);
        if (!version.empty()) path.append(version).append(kSeparator);
    } else {
        if (!local_root.empty()) path.append(local_root).append(kSeparator);
        if (!platform.empty()) path.append(platform).append(kSeparator);
    }
    return path + LanguagePart(lang) + postfix;
}

std::string PathInfo::ToString() const {
    return Path(Languages::Language::None, "", "", "", false, true);
}

std::string PathInfo::GetPlatformFolderName() {
    return GetPlatformFolderName(engine::Application::GetPlatform());
}

std::string PathInfo::GetPlatformFolderName(engine::RuntimePlatform platform) {
    std::string folder;
    switch (platform) {
        case engine::RuntimePlatform::Android:
            folder = kAndroidFolder;
            break;
        case engine::RuntimePlatform::IPhone:
            folder = kIosFolder;
            break;
        default:
            folder = engine::RuntimePlatformName(platform);
            break;
    }
    return folder + std::string(kPlatformFolderSuffix);
}

void PathInfo::ClearOtherCachedVersions(std::string_view bundle, std::uint32_t version) {
    const ContentCacheHandler& handler = g_contentCache->handler;
    if (!handler) return;
    const std::size_t slash = bundle.rfind('/');
    // "packs/voice" is passed on as "voice"; a name without a slash goes through whole.
    handler(std::string(slash == std::string_view::npos ? bundle : bundle.substr(slash + 1)), version);
}

void PathInfo::SetContentCacheHandler(ContentCacheHandler handler) {
    g_contentCache->handler = std::move(handler);
}

}  // namespace Korvi
