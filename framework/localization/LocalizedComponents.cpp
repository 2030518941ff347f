/*
 * Ties interface objects to the current language: labels that fetch their text by key, toggles
 * that choose a language, and a button that shows the language's icon and name. A toggle switched
 * on passes its language to Languages::SetLanguage; toggles, buttons and labels then follow
 * OnLanguageLoaded, and labels also follow OnTextLoaded, since a table may arrive later. Each
 * component's listening flag pairs adding its handlers with removing them. The button's icon map
 * holds positions in its sprite array, so it has to be parsed again when that array changes.
 */
#include "framework/localization/LocalizedComponents.h"

#include "framework/core/EnumInfo.h"
#include "framework/core/KorviDebug.h"
#include "framework/localization/LanguageSelection.h"
#include "framework/localization/LocalizationManager.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace Korvi::Localization {

using Languages::Language;

// ----- LanguageTextKey

LanguageTextKey& LanguageTextKey::Attach(engine::Text& text, std::string key) {
    LanguageTextKey* existing = text.gameObject().GetComponent<LanguageTextKey>();
    // One label gets one component: attaching again only changes the key, so two components never
    // compete for the same text.
    LanguageTextKey& component = existing ? *existing : text.gameObject().AddComponent<LanguageTextKey>();
    component.SetKey(std::move(key));
    return component;
}

void LanguageTextKey::SetKey(std::string key) {
    text_key = std::move(key);
    // Forgets the earlier write, so text put on the label by other code no longer holds Refresh
    // back for the new key.
    wrote_ = false;
    // An inactive component picks the key up in OnEnable.
    if (IsActiveAndEnabled()) Refresh(Language::None);
}

void LanguageTextKey::OnEnable() {
    // Events are not received while disabled, so the text is brought up to date here first.
    Refresh(Language::None);
    if (!listening_) {
        LocalizationManager::OnLanguageLoaded().Add(
            engine::Delegate<Language>::Bind<&LanguageTextKey::Refresh>(this));
        LocalizationManager::OnTextLoaded().Add(
            engine::Delegate<Language>::Bind<&LanguageTextKey::Refresh>(this));
        listening_ = true;
    }
}

void LanguageTextKey::OnDisable() {
    if (!listening_) return;
    // The delegate is built again from the same method and object, which is how the entry added in
    // OnEnable is identified.
    LocalizationManager::OnLanguageLoaded().Remove(
        engine::Delegate<Language>::Bind<&LanguageTextKey::Refresh>(this));
    LocalizationManager::OnTextLoaded().Remove(
        engine::Delegate<Language>::Bind<&LanguageTextKey::Refresh>(this));
    listening_ = false;
}

// The language passed in is ignored, as the text comes from the installed table; direct calls can
// therefore pass None.
void LanguageTextKey::Refresh(Language) {
    engine::Text* label = gameObject().GetComponent<engine::Text>();
    if (!label) return;
    // Has to come before the first write, while the label still shows its own text; that text then
    // serves as the default for a missing key.
    if (defaultValue.empty()) defaultValue = label->GetText();
    if (text_key.empty()) return;
    // Leaves text set by other code alone. If this component wrote "Play" and the label now reads
    // "Play (2)", it is not overwritten; a label showing the last written or the default text is.
    if (wrote_ && label->GetText() != lastSet_ && label->GetText() != defaultValue) return;
    // Labels are built before the first table arrives (the zero scene): they keep their text, and
    // the table's arrival refreshes them.
    if (!LocalizationManager::localization_text()) return;
    lastSet_ = LocalizationManager::GetString(text_key, defaultValue);
    label->SetText(lastSet_);
    wrote_ = true;
}

// ----- LangToggle

void LangToggle::Start() {
    if (!Languages::IsAvailable(lang)) {
        // A hidden toggle never subscribes, so its listening flag stays false and OnDestroy has
        // nothing to remove.
        gameObject().SetActive(false);
        return;
    }
    engine::Toggle* toggle = gameObject().GetComponent<engine::Toggle>();
    if (!toggle) return;
    // Shows the current language without raising the change event, which would ask for a language
    // switch.
    if (Languages::GetLanguage() == lang) toggle->SetIsOnWithoutNotify(true);
    toggle->onValueChanged.Add(engine::Delegate<bool>::Bind<&LangToggle::OnValueChanged>(this));
    LocalizationManager::OnLanguageLoaded().Add(engine::Delegate<Language>::Bind<&LangToggle::Sync>(this));
    listening_ = true;
}

void LangToggle::OnDestroy() {
    if (listening_)
        LocalizationManager::OnLanguageLoaded().Remove(
            engine::Delegate<Language>::Bind<&LangToggle::Sync>(this));
}

void LangToggle::OnValueChanged(bool on) {
    // A toggle going off chooses nothing; only the one going on names the new language.
    if (on) Languages::SetLanguage(lang);
}

void LangToggle::Sync(Language current) {
    // A switch made elsewhere (another chooser, a stored choice) shows on this toggle too.
    if (engine::Toggle* toggle = gameObject().GetComponent<engine::Toggle>())
        if (current == lang && !toggle->IsOn()) toggle->SetIsOnWithoutNotify(true);
}

// ----- LangButton

void LangButton::Awake() {
    // With no more than one language there is nothing to choose, so the settings parent is hidden.
    if (Languages::available_languages().size() <= 1)
        if (engine::GameObject* parent = parentSettings.Get()) parent->SetActive(false);
    // An image assigned beforehand is kept; otherwise the one on this object is used.
    if (!img) img = gameObject().GetComponent<engine::Image>();
    ParseIcons();
}

void LangButton::ParseIcons() {
    lang_icons.clear();
    for (std::size_t i = 0; i < lang_array.size(); ++i) {
        const auto& sprite = lang_array[i];
        // Empty slots are skipped but still count: with sprites in slots 0 and 2, the map holds 0
        // and 2. If two sprites name the same language, the later one wins.
        if (!sprite) continue;
        std::optional<Language> lang = ParseEnum<Language>(sprite->Name());
        if (lang && *lang != Language::None)
            lang_icons[*lang] = static_cast<int>(i);
        else
            KorviDebugExtensions::Error(KorviDebug::Localization,
                                        "Icon Key should be language name, but is: " + sprite->Name());
    }
}

void LangButton::OnEnable() {
    // Catches up with a switch made while the button was disabled.
    SetSprite(Languages::GetLanguage());
    if (!listening_) {
        LocalizationManager::OnLanguageLoaded().Add(
            engine::Delegate<Language>::Bind<&LangButton::SetSprite>(this));
        listening_ = true;
    }
}

void LangButton::OnDisable() {
    if (!listening_) return;
    LocalizationManager::OnLanguageLoaded().Remove(
        engine::Delegate<Language>::Bind<&LangButton::SetSprite>(this));
    listening_ = false;
}

std::shared_ptr<const engine::Sprite> LangButton::GetLangSprite(Language lang) const {
    auto it = lang_icons.find(lang);
    // The index was taken when the icons were parsed, so it is checked against the array as it is
    // now.
    if (it == lang_icons.end() || it->second < 0 ||
        static_cast<std::size_t>(it->second) >= lang_array.size()) {
        KorviDebugExtensions::Log(KorviDebug::Localization,
                                  "Language icon not found for name: " + Languages::LanguageName(lang));
        return nullptr;
    }
    return lang_array[static_cast<std::size_t>(it->second)];
}

void LangButton::SetSprite(Language lang) {
    // With no icons at all the lookup, and with it its log line, is skipped. A missing icon leaves
    // the previous image in place, while the label below still changes.
    if (auto sprite = lang_icons.empty() ? nullptr : GetLangSprite(lang))
        if (engine::Image* image = img.Get()) image->sprite = sprite;
    if (engine::Text* label = language_text.Get()) label->SetText(GetLangText(lang));
}

std::string LangButton::GetLangText(Language lang) {
    return Languages::GetLangText(lang);
}

void LangButton::SpawnToggles() {
    engine::GameObject* parent = toggles_parrent.Get();
    if (!parent || toggle_template.empty()) return;
    if (lang_icons.empty()) ParseIcons();
    // The children are collected before any is destroyed, so the index loop does not depend on
    // what destroying does to the child list.
    std::vector<engine::GameObject*> old;
    for (int i = 0; i < parent->transform().ChildCount(); ++i)
        old.push_back(&parent->transform().GetChild(i)->gameObject());
    for (engine::GameObject* child : old)
        engine::Destroy(child);
    std::vector<std::pair<int, Language>> ordered;
    for (const auto& [lang, index] : lang_icons)
        ordered.emplace_back(index, lang);
    // Pairs compare by index first, so the toggles appear in the order of the sprite array rather
    // than that of the map.
    std::sort(ordered.begin(), ordered.end());
    engine::ToggleGroup* group = parent->GetComponent<engine::ToggleGroup>();
    for (const auto& [index, lang] : ordered) {
        engine::GameObject* copy =
            engine::Templates::Instantiate(toggle_template, &parent->transform(), false);
        if (!copy) continue;
        copy->SetName(Languages::LanguageName(lang));
        copy->transform().SetLocalScale({1.f, 1.f, 1.f});
        engine::Toggle* toggle = copy->GetComponent<engine::Toggle>();
        if (!toggle) continue;
        // The target graphic may be of another kind than an image, in which case the icon is left
        // out and the toggle still works.
        if (auto* image = dynamic_cast<engine::Image*>(toggle->targetGraphic.Get()))
            image->sprite = lang_array[static_cast<std::size_t>(index)];
        // Start, OnValueChanged and Sync of the toggle all go by this field, so each copy needs
        // its own language.
        if (auto* langToggle = copy->GetComponent<LangToggle>()) langToggle->lang = lang;
        if (group) toggle->SetGroup(group);
    }
}

// ----- LanguageAudio

std::shared_ptr<engine::AudioClip> LanguageAudio::GetSoundByName(std::string_view name, bool) {
    return LocalizationManager::GetSound(name);
}

}  // namespace Korvi::Localization
