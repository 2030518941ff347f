#pragma once
// PathInfo: where a piece of content lives, as a storage root (prefix) and the file or folder part
// after the language (postfix). The prefix is a storage root ("https://host/folder/"), empty (a
// path of this application's own), or the word "main", which stands for the project settings'
// global_bundle_storage_path. Used for the language text tables and downloadable content.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/Languages.h"
#include "platform/engine/system/PlatformTypes.h"

namespace Korvi {

class PathInfo {
public:
    static constexpr std::string_view kPlatformFolderSuffix = "Bundles";
    static constexpr std::string_view kOsxFolder = "StandaloneOSX";
    static constexpr std::string_view kWindowsFolder = "StandaloneWindows";
    static constexpr std::string_view kAndroidFolder = "Android";
    static constexpr std::string_view kIosFolder = "iOS";
    static constexpr std::string_view kSeparator = "/";
    static constexpr std::string_view kMain = "main";
    static constexpr std::uint32_t kWithoutVersionFolder = 4294967295u;

    std::string prefix;
    std::string postfix;

    PathInfo() = default;
    PathInfo(std::string prefix_, std::string postfix_)
        : prefix(std::move(prefix_)), postfix(std::move(postfix_)) {}
    // A unique path (empty prefix), or one under the main storage when not unique.
    static PathInfo FromPostfix(std::string postfix, bool unique = true);

    bool IsUnique() const { return prefix != kMain; }
    void SetUnique(bool unique) { prefix = unique ? std::string() : std::string(kMain); }

    // nullopt when allow_local_lang and `lang` is stored locally; otherwise the main storage path
    // for "main", else the prefix.
    std::optional<std::string> GetRoot(Languages::Language lang = Languages::Language::None,
                                       bool allow_local_lang = true) const;
    bool IsHttps(Languages::Language lang = Languages::Language::None, bool allow_local_lang = true) const;
    bool IsLocal(Languages::Language lang = Languages::Language::None, bool allow_local_lang = true) const;

    // The base (main storage for "main", nullopt for an empty prefix, else the prefix); only its
    // last folder when force_local, or when allow_local_lang and `lang` is stored locally.
    std::optional<std::string> GetRootForResource(Languages::Language lang, bool allow_local_lang = true,
                                                  bool force_local = false) const;
    // GetRootForResource + the language's lower-case name (unless None) + postfix: the resource
    // path that localization loads a text table from.
    std::string PathResource(Languages::Language lang, bool allow_local_lang = true,
                             bool force_local = false) const;

    // The packaged data folder as local root, the running platform's folder name and the
    // settings' version folder.
    std::string Path(Languages::Language lang = Languages::Language::None) const;
    std::string Path(Languages::Language lang, std::string_view platform, std::string_view version,
                     bool allow_editor_redirect = true) const;
    // With a root: root + platform + "/" + (version + "/") + language + postfix; without one:
    // (local_root + "/") + (platform + "/") + language + postfix. Empty parts add no separator.
    // The editor redirect has no effect: this application never runs inside an authoring editor.
    std::string Path(Languages::Language lang, std::string_view local_root, std::string_view platform,
                     std::string_view version, bool allow_editor_redirect,
                     bool allow_local_lang = true) const;

    // Root + postfix, or the postfix alone.
    std::string ToString() const;

    // "<platform folder>Bundles", e.g. "AndroidBundles".
    static std::string GetPlatformFolderName();
    static std::string GetPlatformFolderName(engine::RuntimePlatform platform);

    // Asks the content cache (when one is installed) to drop every cached version of the file
    // named by the last path segment of `bundle`, except `version`.
    static void ClearOtherCachedVersions(std::string_view bundle, std::uint32_t version);
    using ContentCacheHandler = std::function<void(const std::string& fileName, std::uint32_t keepVersion)>;
    // Installed by the content-pack layer for the current world; empty to remove.
    static void SetContentCacheHandler(ContentCacheHandler handler);

    friend bool operator==(const PathInfo& a, const PathInfo& b) {
        return a.prefix == b.prefix && a.postfix == b.postfix;
    }
};

}  // namespace Korvi

template <>
struct std::hash<Korvi::PathInfo> {
    std::size_t operator()(const Korvi::PathInfo& p) const noexcept {
        const std::size_t a = std::hash<std::string>{}(p.prefix);
        const std::size_t b = std::hash<std::string>{}(p.postfix);
        return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
};
