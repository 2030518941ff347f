/*
 * Loads one text table in a coroutine and hands it to the callback given at construction. An
 * identifier that is not a valid URL is read from the resources at once; a URL is looked up in the
 * disk cache first and then downloaded, polling once per frame. Every path that runs to its end
 * calls Report once, with either a parsed table or null. A downloaded body is written to the cache
 * only after it has parsed and been reported.
 */
#include "framework/localization/LoadableLangText.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "framework/core/KorviDebug.h"
#include "framework/core/KorviSettings.h"
#include "framework/core/NextFrameCall.h"
#include "framework/localization/LocalizationManager.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/io/http/HttpClient.h"
#include "platform/engine/system/Platform.h"

namespace Korvi {

namespace {

std::uint64_t Fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    // Reading the bytes as unsigned keeps values above 127 from being sign-extended into the upper
    // bits of h. The result names a file on disk, so it has to be the same in every run; changing
    // the computation would orphan the files already cached.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The ranges are spelled out so that the answer does not depend on the locale. No path separator
// passes, which keeps a sanitized name a single path component.
bool KeepInName(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Other characters are dropped, not replaced: "menu (1)" becomes "menu1".
std::string Sanitize(std::string_view s) {
    std::string out;
    for (char c : s)
        if (KeepInName(c)) out += c;
    return out;
}

// Gives nullopt for a file that cannot be opened but an empty string for an empty one. TryCache
// logs only the first case and discards the file in both.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
}

}  // namespace

LoadableLangText::LoadableLangText(std::string identifier, TextFormat format_,
                                   Languages::Language targetLang_, LoadResult onDone_)
    : LoadableObject(std::move(identifier)),
      format(format_),
      targetLang(targetLang_),
      onDone(std::move(onDone_)) {
    if (format == TextFormat::none || format == TextFormat::Obsolete) {
        KorviDebugExtensions::Error(KorviDebug::Localization,
                                    "LoadableLangText are not supported text format " + EnumName(format));
        // Construction still succeeds; Load sees the flag and reports failure, so the owner hears
        // of it through the same callback as for other failures.
        supported_ = false;
    }
}

float LoadableLangText::progress() const {
    if (isDone_) return 1.f;
    // A request exists only during a download, so loads from resources or the cache stay at 0
    // until isDone_ is set.
    return request_ ? request_->Progress() : 0.f;
}

std::shared_ptr<engine::IEnumerator> LoadableLangText::GetInstruction() {
    // The object must already be owned by a shared_ptr, or shared_from_this fails. Load is static
    // and takes that pointer by value, so the coroutine itself keeps the object alive between
    // frames.
    auto self = std::static_pointer_cast<LoadableLangText>(shared_from_this());
    return std::make_shared<engine::Routine>(Load(std::move(self)));
}

std::string LoadableLangText::CacheName(const std::string& identifier, Languages::Language lang) {
    std::string_view address = identifier;
    // The query and fragment do not take part in the name, so addresses that differ only there
    // share a cache file.
    address = address.substr(0, address.find_first_of("?#"));
    const std::size_t slash = address.find_last_of('/');
    std::string name = Sanitize(slash == std::string_view::npos ? address : address.substr(slash + 1));
    const std::string key = Languages::LanguageKeyLower(lang);
    std::string lowered = name;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // With a key of "fr", "texts/fr/menu" gives "menu-fr" and "texts/fr/" gives just "fr". The
    // search ignores case and accepts the key anywhere in the name.
    if (lang != Languages::Language::None && lowered.find(key) == std::string::npos)
        name += (name.empty() ? "" : "-") + key;
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) {
        // A non-empty language key has already made the name usable, so this serves mainly
        // Language::None. The buffer holds 16 hex digits and the terminator.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(identifier)));
        name = hex;
    }
    return name;
}

std::string LoadableLangText::CachePath(const std::string& identifier, Languages::Language lang) {
    // cacheFolder brings its own slashes, and the version follows the name directly: "menu-fr" at
    // version 1.2 ends in "menu-fr1.2.t".
    return engine::Application::TemporaryCachePath() + std::string(cacheFolder) +
           CacheName(identifier, lang) + Sanitize(engine::Application::Version()) + ".t";
}

void LoadableLangText::Report(bool ok) {
    // Clears whatever a failed parse may have left, so the callback gets no table together with ok
    // = false.
    if (!ok) result = nullptr;
    if (onDone) {
        try {
            onDone(result, ok, targetLang);
        } catch (const std::exception& e) {
            KorviDebugExtensions::Exception(KorviDebug::Localization, "LoadableLangText", e);
        }
    }
}

bool LoadableLangText::TryCache(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    std::optional<std::string> content = ReadFile(path);
    if (!content)
        KorviDebugExtensions::Error(KorviDebug::Localization, "LoadableLangText: Read cache error: " + path);
    if (content && !content->empty() &&
        LocalizationText::TryParse(*content, format, result, Languages::LanguageName(targetLang)))
        return true;
    // Reached when the file is unreadable, empty or does not parse. If it cannot be deleted
    // either, the load still goes on to the download.
    std::filesystem::remove(path, ec);
    if (ec)
        KorviDebugExtensions::Error(KorviDebug::Localization,
                                    "LoadableLangText: Delete cache error: " + ec.message());
    return false;
}

engine::Routine LoadableLangText::Load(std::shared_ptr<LoadableLangText> self) {
    const std::string lang_key = Languages::LanguageName(self->targetLang);
    if (!self->supported_) {
        self->Report(false);
        co_return;
    }
    if (!self->IsValidURL()) {
        std::optional<std::string> text = engine::Resources::LoadText(self->identifier_);
        if (!text)
            KorviDebugExtensions::Error(
                KorviDebug::Localization,
                "LoadableLangText: could not read resources " + self->identifier_ + "\n");
        std::string error;
        const bool ok =
            text && LocalizationText::TryParse(*text, self->format, self->result, lang_key, error);
        if (text && !ok)
            KorviDebugExtensions::Error(KorviDebug::Localization, "LoadableLangText: " + self->identifier_ +
                                                                      " is no text table: " + error);
        self->Report(ok);
        co_return;
    }

    std::string cachePath = CachePath(self->identifier_, self->targetLang);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(cachePath).parent_path(), ec);
    // Without a folder the cache is skipped for both reading and writing, by way of the empty
    // path, but the download still takes place.
    if (ec) {
        KorviDebugExtensions::Error(KorviDebug::Localization, "LoadableLangText " + ec.message());
        cachePath.clear();
    }
    if (!cachePath.empty() && self->TryCache(cachePath)) {
        self->Report(true);
        co_return;
    }

    engine::HttpLimits limits;
    const int timeout = KorviSettings::settings().asset_bundle_request_timeout;
    // A timeout of 0 or less in the settings becomes 30 seconds; 45 stays 45.
    limits.timeoutSeconds = static_cast<float>(timeout > 0 ? timeout : 30);
    self->request_ = engine::HttpClient::Get(
        self->identifier_ + LocalizationManager::FileExtension(self->format), {}, limits);
    while (!self->request_->IsDone()) {
        // A negative length is shown as 0.
        self->content_length = std::max<std::int64_t>(0, self->request_->ContentLength());
        co_yield engine::Wait::NextFrame();
    }
    const engine::HttpResponse response = self->request_->Response();
    self->request_.reset();
    bool ok = false;
    // A successful response with an empty body counts as a failed download and takes the warning
    // branch; a body that does not parse is logged as an error.
    if (response.Succeeded() && !response.body.empty()) {
        std::string error;
        ok = LocalizationText::TryParse(response.body, self->format, self->result, lang_key, error);
        if (!ok)
            KorviDebugExtensions::Error(KorviDebug::Localization,
                                        "LoadableLangText: " + engine::HttpUrlForLog(self->identifier_) +
                                            " is no text table: " + error);
    } else {
        KorviDebugExtensions::Warning(KorviDebug::Localization,
                                      "LoadableLangText: download of " +
                                          engine::HttpUrlForLog(self->identifier_) +
                                          " failed: " + engine::HttpErrorName(response.error) + " " +
                                          std::to_string(response.status) + " " + response.message);
    }
    self->Report(ok);
    if (ok && !cachePath.empty()) {
        // The write waits for the next frame, when this coroutine's locals may be gone, so the
        // path and body are captured by value. A failed write is only logged, because the table
        // has already been delivered.
        NextFrameCall::Add([cachePath, body = response.body] {
            std::ofstream out(cachePath, std::ios::binary | std::ios::trunc);
            out.write(body.data(), static_cast<std::streamsize>(body.size()));
            if (!out)
                KorviDebugExtensions::Error(KorviDebug::Localization,
                                            "LoadableLangText: Write cache error: " + cachePath);
        });
    }
}

}  // namespace Korvi
