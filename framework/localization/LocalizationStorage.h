#pragma once
// LocalizationStorage: the sounds of the current language and the language-neutral ones, and the
// switch of language that loads them. LocalizationResources, the storage of this application,
// reads them from the resource folders "Sounds/MultiLanguage/<Language>/" and "Sounds/NonLanguage/".

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/Languages.h"
#include "framework/core/SafeEvent.h"

namespace engine {
class AudioClip;
}

namespace Korvi {

using ClipRef = std::shared_ptr<engine::AudioClip>;

class LocalizationStorage {
public:
    virtual ~LocalizationStorage() = default;

    virtual void InitLanguage() = 0;
    virtual void InitLanguage(Languages::Language required_lang) = 0;
    virtual Languages::Language GetLoadedLang() const { return loaded_lang; }
    virtual bool IsLanguageReady() const { return loaded_lang != Languages::Language::None; }
    virtual bool TryGetSoundLang(std::string_view name, ClipRef& clip) const;
    virtual bool TryGetSoundNonLang(std::string_view name, ClipRef& clip) const;

    // Lower-case clip name to clip.
    std::map<std::string, ClipRef> language_sounds;
    std::map<std::string, ClipRef> nonlanguage_sounds;
    Languages::Language loaded_lang = Languages::Language::None;

    // Raised when a language has become the current one (the current world's event).
    static SafeEvent<void(Languages::Language)>& OnLanguageLoaded();

    // Adds under the lower-case name; a duplicate is logged and the first stays.
    static void AddSound(const ClipRef& clip, std::map<std::string, ClipRef>& map);

protected:
    // The language is ready: starts its text table, stores the choice when `save`, raises
    // OnLanguageLoaded. Nothing for None.
    void SetReadyLanguage(Languages::Language lang, bool save);
};

class LocalizationResources final : public LocalizationStorage {
public:
    static constexpr std::string_view multilanguage_path = "Sounds/MultiLanguage/";
    static constexpr std::string_view nonlanguage_path = "Sounds/NonLanguage/";

    // Loads the language-neutral clips.
    LocalizationResources();

    void InitLanguage() override;
    void InitLanguage(Languages::Language required_lang) override;

    // Every clip of a resource folder (.wav, .ogg, .flac), by file name without extension.
    static std::vector<ClipRef> LoadFolder(std::string_view folder);
};

}  // namespace Korvi
