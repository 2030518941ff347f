/*
 * Holds the localization state of the current world: a storage object that knows the chosen
 * language and the sounds, and the text table now in use. The two change at different moments,
 * because a table is loaded asynchronously after the language has been chosen. InitLanguageText
 * starts a load and OnTableResult decides whether its result is installed, dropped as outdated or
 * replaced by the main language's table. Initialize has to supply a storage before languages can
 * be switched or sounds added, while strings need only a table.
 */
#include "framework/localization/LocalizationManager.h"

#include <utility>

#include "framework/core/AwakeStatic.h"
#include "framework/core/KorviDebug.h"
#include "framework/core/KorviSettings.h"
#include "framework/localization/LanguageSelection.h"
#include "framework/localization/LoadableLangText.h"
#include "framework/scenes/SceneServices.h"
#include "framework/ui/UiLanguage.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {

using Languages::Language;

// Shared ending of the errors logged when a string or sound is requested before its table or
// storage exists.
constexpr std::string_view kEarly =
    "early. Resources are still being analyzed. Everything should be ready during the transition from the "
    "initialization scene.";

// The old table stays in place while the next one loads, so strings keep coming in the previous
// language until the new table is installed.
struct ManagerState {
    std::unique_ptr<LocalizationStorage> storage;
    std::shared_ptr<LocalizationText> table;
    SafeEvent<void(Language)> textLoaded;
    // The table being loaded for each language (one at a time per language).
    std::shared_ptr<LoadableLangText> loading;
    // The language whose own table failed and for which the main language's table stands in.
    Language fallbackFor = Language::None;
};
engine::WorldLocal<ManagerState> g_state;

// The language whose table should be shown now.
Language Wanted() {
    // Without a storage this is None, unlike GetLanguage, which would detect a language. A table
    // for a real language is then treated as outdated. The storage must also have set loaded_lang
    // by the time the result arrives.
    const ManagerState& s = *g_state;
    return s.storage ? s.storage->loaded_lang : Language::None;
}

// Say French is wanted and English is the main language. If French fails, fallbackFor becomes
// French and English is requested; when that arrives it counts as current because it stands in for
// French. If English fails too, the load ends with a warning and the previous table, if there is
// one, stays.
void OnTableResult(std::shared_ptr<LocalizationText> result, bool ok, Language lang) {
    ManagerState& s = *g_state;
    const Language wanted = Wanted();
    const Language main = Languages::GetMainLanguage();
    // A table that arrives after the language changed again is dropped: installing it would show
    // the old language under the new one's name.
    const bool current =
        lang == wanted || (lang == main && s.fallbackFor == wanted && wanted != Language::None);
    if (ok && result) {
        if (!current) {
            KorviDebugExtensions::Log(KorviDebug::Localization,
                                      "Text table for " + Languages::LanguageName(lang) +
                                          " arrived after a switch to " + Languages::LanguageName(wanted) +
                                          "; not used");
            return;
        }
        result->loaded_lang = lang;
        s.table = std::move(result);
        // Raised after the table is in place, so handlers that call GetString already get the new
        // texts.
        s.textLoaded.Invoke(lang);
        return;
    }
    if (current && lang != main && s.fallbackFor != lang) {
        // Must be set before the call: InitLanguageText clears the mark when it does not match the
        // wanted language, and the main language's table would then be dropped on arrival. The
        // warning below is still logged for the language that failed.
        s.fallbackFor = lang;
        LocalizationManager::InitLanguageText(main);
    }
    KorviDebugExtensions::Warning(KorviDebug::Localization,
                                  "Text file for " + Languages::LanguageName(lang) + " not found !");
}

// Registers Init as a startup step at static initialization; StartupOrder gives its place among
// the others.
AwakeStaticHook g_initLocalization(StartupOrder::InitLocalization, "InitLocalization.Init",
                                   [] { InitLocalization::Init(); });

}  // namespace

void InitLocalization::Init() {
    AwakeStatic::Done("InitLocalization");
    // With asset bundle storage enabled nothing is installed here, neither handlers nor lookup nor
    // storage, so Initialize has to be called from elsewhere.
    if (KorviSettings::settings().asset_bundle_storage_enabled) return;
    SceneManagement::SceneServices::Handlers handlers;
    handlers.currentLanguage = [] { return LocalizationManager::GetLanguage(); };
    SceneManagement::SceneServices::Install(std::move(handlers));
    // The framework's dialogues (the quit question, the warning panel's buttons) read their texts
    // through this lookup.
    UiLanguage::SetLookup([](std::string_view key) -> std::optional<std::string> {
        // The local shared_ptr keeps the table alive while its string is copied. A missing table
        // or key gives nullopt, so the dialogue can tell it from an empty text.
        std::shared_ptr<const LocalizationText> table = LocalizationManager::localization_text();
        const std::string* text = table ? table->Find(key) : nullptr;
        return text ? std::optional<std::string>(*text) : std::nullopt;
    });
    // Comes last, so the handlers and the lookup are in place while the storage chooses its
    // language. None leaves that choice to the storage.
    LocalizationManager::Initialize(std::make_unique<LocalizationResources>(), Language::None);
}

void LocalizationManager::Initialize(std::unique_ptr<LocalizationStorage> storage_handler, Language target) {
    ManagerState& s = *g_state;
    // The storage is installed before InitLanguage runs, so calls back into the manager already
    // reach it. Passing null removes the storage and leaves the text table as it is.
    s.storage = std::move(storage_handler);
    if (!s.storage) return;
    if (target == Language::None)
        s.storage->InitLanguage();
    else
        s.storage->InitLanguage(target);
}

void LocalizationManager::SetLanguage(Language lang) {
    // Without a storage the request is lost: it is neither logged nor remembered for a later
    // Initialize.
    if (LocalizationStorage* st = storage()) st->InitLanguage(lang);
}

Language LocalizationManager::GetLanguage() {
    if (LocalizationStorage* st = storage()) return st->GetLoadedLang();
    // Detection runs afresh on each such call, and with false it may return a language that is not
    // offered.
    return Languages::DetectLanguage(false);
}

std::string LocalizationManager::GetString(std::string_view key) {
    return GetString(key, LocalizationText::empty);
}

std::string LocalizationManager::GetString(std::string_view key, std::string_view defValue) {
    const ManagerState& s = *g_state;
    if (!s.table) {
        // Format none means the project has no text tables, so the default is the normal answer
        // and no error is logged.
        if (KorviSettings::settings().locale_text_format != TextFormat::none)
            KorviDebugExtensions::Error(
                KorviDebug::Localization,
                "You try to get the string [" + std::string(key) + "] " + std::string(kEarly));
        return std::string(defValue);
    }
    return s.table->Get(key, defValue);
}

void LocalizationManager::AddSound(const ClipRef& clip, bool multilanguage) {
    // Tested before the storage because the message for a missing storage reads the clip's name.
    if (!clip) {
        KorviDebugExtensions::Error(KorviDebug::Localization, "You try to add the NULL AudioClip");
        return;
    }
    LocalizationStorage* st = storage();
    if (!st) {
        KorviDebugExtensions::Error(KorviDebug::Localization, "You try to add the AudioClip [" +
                                                                  clip->Name() + "] " + std::string(kEarly));
        return;
    }
    LocalizationStorage::AddSound(clip, multilanguage ? st->language_sounds : st->nonlanguage_sounds);
}

ClipRef LocalizationManager::GetSound(std::string_view name) {
    LocalizationStorage* st = storage();
    if (!st) {
        KorviDebugExtensions::Error(
            KorviDebug::Localization,
            "You try to get the AudioClip [" + std::string(name) + "] " + std::string(kEarly));
        return nullptr;
    }
    ClipRef clip;
    // The language's own clip wins over a shared clip of the same name.
    if (st->TryGetSoundLang(name, clip)) return clip;
    if (st->TryGetSoundNonLang(name, clip)) return clip;
    // A miss is logged only when nonlanguage_sounds has entries; otherwise null is returned
    // silently, even if language_sounds holds clips.
    if (st->nonlanguage_sounds.empty()) return nullptr;
    KorviDebugExtensions::Error(KorviDebug::Localization, "Sound [" + std::string(name) + "] not found!");
    return nullptr;
}

Language LocalizationManager::loaded_text_lang() {
    const ManagerState& s = *g_state;
    return s.table ? s.table->loaded_lang : Language::None;
}

// A caller that keeps the pointer keeps that table, even after a language switch has installed
// another.
std::shared_ptr<const LocalizationText> LocalizationManager::localization_text() {
    return g_state->table;
}

// The pointer is not owning and becomes invalid once Initialize replaces the storage.
LocalizationStorage* LocalizationManager::storage() {
    return g_state->storage.get();
}

std::string LocalizationManager::FileExtension(TextFormat format) {
    switch (format) {
        case TextFormat::JsonSingleRoot:
        case TextFormat::JsonSeveralRoot:
            return ".json";
        case TextFormat::XmlSingleRoot:
        case TextFormat::XmlSeveralRoot:
            return ".xml";
        default:
            return "";
    }
}

std::string LocalizationManager::TextIdentifier(Language lang) {
    return KorviSettings::settings().localized_text_path.PathResource(lang);
}

void LocalizationManager::InitLanguageText(Language lang) {
    ManagerState& s = *g_state;
    const TextFormat format = KorviSettings::settings().locale_text_format;
    if (format == TextFormat::none) return;
    // A load for another language may still be running here. After switching from English to
    // French and back, the English table is still installed, and the French result is dropped by
    // OnTableResult.
    if (s.table && s.table->loaded_lang == lang) return;
    // Only a running load blocks a new one; a finished load, even a failed one, can be tried
    // again.
    if (s.loading && !s.loading->isDone() && s.loading->targetLang == lang) return;
    // The mark survives only when the main language is loaded in place of the wanted one. Any
    // direct request for another language clears it, so that language gets a new chance to fall
    // back.
    if (lang != Languages::GetMainLanguage() || s.fallbackFor != Wanted()) s.fallbackFor = Language::None;
    auto loadable = std::make_shared<LoadableLangText>(TextIdentifier(lang), format, lang, &OnTableResult);
    // The previous load is not cancelled; its result still arrives and is judged against the
    // language wanted by then.
    s.loading = loadable;
    loadable->LoadOnZeroScene();
}

SafeEvent<void(Language)>& LocalizationManager::OnLanguageLoaded() {
    // This event belongs to LocalizationStorage, so it can be subscribed to before Initialize.
    return LocalizationStorage::OnLanguageLoaded();
}

SafeEvent<void(Language)>& LocalizationManager::OnTextLoaded() {
    return g_state->textLoaded;
}

void LocalizationManager::InstallTable(std::shared_ptr<LocalizationText> table, Language lang) {
    // Installs a ready table without comparing its language to the wanted one. The caller's object
    // is shared, not copied, and its loaded_lang is overwritten.
    if (!table) return;
    table->loaded_lang = lang;
    g_state->table = std::move(table);
    g_state->textLoaded.Invoke(lang);
}

void LocalizationManager::ResetForTests() {
    g_state.Reset();
}

}  // namespace Korvi
