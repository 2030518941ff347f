#pragma once
// LoadableLangText: loads one language's text table, from the application's resources or from an
// https folder with a cache in the temporary-cache folder:
//   <cache>/CachedText/<name><version>.t
// where <name> is the address's file name kept to [A-Za-z0-9._-] with the language added when the
// file name does not carry it (a per-language folder would otherwise share one cache file), or a
// hash of the whole address when nothing usable is left. A cached table that no longer parses is
// deleted and downloaded again; a new application version never reads an old version's cache.
// Downloads time out after the project's request timeout and count as failures.

#include <functional>
#include <memory>
#include <string>

#include "framework/core/KorviSettingsData.h"
#include "framework/core/Languages.h"
#include "framework/localization/LocalizationText.h"
#include "framework/scenes/LoadableObject.h"
#include "platform/engine/io/http/HttpOperation.h"

namespace Korvi {

class LoadableLangText final : public SceneManagement::LoadableObject {
public:
    static constexpr std::string_view cacheFolder = "/CachedText/";
    using LoadResult = std::function<void(std::shared_ptr<LocalizationText> result, bool successfully,
                                          Languages::Language lang)>;

    LoadableLangText(std::string identifier, TextFormat format, Languages::Language targetLang,
                     LoadResult onDone);

    float progress() const override;
    std::shared_ptr<engine::IEnumerator> GetInstruction() override;

    // The cache file of an address for a language (the full path).
    static std::string CachePath(const std::string& identifier, Languages::Language lang);
    // The file-name part used in CachePath (without version and ".t").
    static std::string CacheName(const std::string& identifier, Languages::Language lang);

    TextFormat format;
    Languages::Language targetLang;
    LoadResult onDone;
    std::shared_ptr<LocalizationText> result;

private:
    static engine::Routine Load(std::shared_ptr<LoadableLangText> self);
    void Report(bool ok);
    bool TryCache(const std::string& path);

    bool supported_ = true;
    engine::HttpHandle request_;
};

}  // namespace Korvi
