/*
 * Keeps sound clips in two maps keyed by lower-case name and carries out the switch of language.
 * Language-neutral clips are read once, at construction; a language's own clips are read on each
 * switch to it. Both go through LoadFolder and AddSound, so the same file types and the same rule
 * for duplicates hold for them. A switch ends in SetReadyLanguage, which records the language,
 * starts its text table and tells the listeners.
 */
#include "framework/localization/LocalizationStorage.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "framework/core/KorviDebug.h"
#include "framework/localization/LanguageSelection.h"
#include "framework/localization/LocalizationManager.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// the bytes of non-ASCII names can be.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct StorageEvents {
    SafeEvent<void(Languages::Language)> languageLoaded;
};
engine::WorldLocal<StorageEvents> g_events;

}  // namespace

SafeEvent<void(Languages::Language)>& LocalizationStorage::OnLanguageLoaded() {
    return g_events->languageLoaded;
}

bool LocalizationStorage::TryGetSoundLang(std::string_view name, ClipRef& clip) const {
    auto it = language_sounds.find(Lower(name));
    if (it == language_sounds.end()) return false;
    // The caller's clip is written only on a hit; a miss leaves it as it was.
    clip = it->second;
    return true;
}

bool LocalizationStorage::TryGetSoundNonLang(std::string_view name, ClipRef& clip) const {
    auto it = nonlanguage_sounds.find(Lower(name));
    if (it == nonlanguage_sounds.end()) return false;
    clip = it->second;
    return true;
}

void LocalizationStorage::AddSound(const ClipRef& clip, std::map<std::string, ClipRef>& map) {
    if (!clip) return;
    // emplace never replaces an entry: with "Click" and then "click", both stored as "click", the
    // first clip stays.
    if (!map.emplace(Lower(clip->Name()), clip).second)
        KorviDebugExtensions::Exception(KorviDebug::Localization, "Can't add sound [" + clip->Name() + "]",
                                        std::invalid_argument("a clip of that name is added already"));
}

void LocalizationStorage::SetReadyLanguage(Languages::Language lang, bool save) {
    // Set before the event is raised, so a listener that asks for the loaded language gets the new
    // one.
    loaded_lang = lang;
    if (lang == Languages::Language::None) return;
    LocalizationManager::InitLanguageText(lang);
    if (save) Languages::SaveSetting(lang);
    OnLanguageLoaded().Invoke(lang);
}

LocalizationResources::LocalizationResources() {
    for (const ClipRef& clip : LoadFolder(nonlanguage_path))
        AddSound(clip, nonlanguage_sounds);
}

std::vector<ClipRef> LocalizationResources::LoadFolder(std::string_view folder) {
    std::vector<ClipRef> clips;
    if (!engine::Resources::IsSafePath(folder)) return clips;
    std::error_code ec;
    const std::filesystem::path dir = engine::Resources::Root() / std::filesystem::path(folder);
    if (!std::filesystem::is_directory(dir, ec)) return clips;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string ext = Lower(entry.path().extension().string());
        if (entry.is_regular_file(ec) && (ext == ".wav" || ext == ".ogg" || ext == ".flac"))
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting fixes which clip wins when two share a name, for
    // example click.ogg before click.wav.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // The folder must end in a slash, as the name is appended directly.
        const std::string path = std::string(folder) + file.filename().string();
        if (ClipRef clip = engine::AudioClip::Load(path)) clips.push_back(std::move(clip));
    }
    return clips;
}

void LocalizationResources::InitLanguage() {
    InitLanguage(Languages::DetectLanguage(true));
}

void LocalizationResources::InitLanguage(Languages::Language required_lang) {
    if (required_lang == loaded_lang) return;
    const std::string name = Languages::LanguageName(required_lang);
    if (Languages::IsAvailable(required_lang)) {
        // Without this the previous language's clips would stay, and AddSound would refuse new
        // ones of the same name.
        language_sounds.clear();
        std::vector<ClipRef> clips = LoadFolder(std::string(multilanguage_path) + name + "/");
        KorviDebugExtensions::Log(KorviDebug::Localization, "Initialization resources for " + name);
        for (const ClipRef& clip : clips)
            AddSound(clip, language_sounds);
        SetReadyLanguage(required_lang, true);
    } else {
        KorviDebugExtensions::Error(KorviDebug::Localization,
                                    "Language are not available for project " + name);
        // The language in use stays and is announced again, but the choice is not stored.
        SetReadyLanguage(loaded_lang, false);
    }
}

}  // namespace Korvi
