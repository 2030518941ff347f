#pragma once
// Components that put localization on screen (namespace Korvi::Localization):
//   LanguageTextKey  beside a Text: shows the text of `text_key` (the designed text while the key
//                    is missing or no table is loaded), again at every language switch and every
//                    arrival of a text table, unless code has written into the label since;
//   LangToggle       beside a Toggle: switches to `lang` when turned on; hidden when not offered;
//   LangButton       beside an Image: the current language's flag and label, and the language
//                    toggles of a settings panel (SpawnToggles);
//   LanguageAudio    sounds by name for audio code.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Languages.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"

namespace Korvi::Localization {

class LanguageTextKey final : public engine::Component {
public:
    std::string text_key;
    // Shown while the key is missing; taken from the label at the first refresh when empty.
    std::string defaultValue;

    // Adds one to the text's object and refreshes it at once.
    static LanguageTextKey& Attach(engine::Text& text, std::string key);

    void OnEnable() override;
    void OnDisable() override;
    // The argument is not used.
    void Refresh(Languages::Language any_lang);
    // Changes the key and refreshes.
    void SetKey(std::string key);

private:
    bool listening_ = false;
    // What the last refresh wrote; a label showing something else (and not its designed text) has
    // been written by code, and refreshes leave it alone.
    bool wrote_ = false;
    std::string lastSet_;
};

class LangToggle final : public engine::Component {
public:
    Languages::Language lang = Languages::Language::None;

    void Start() override;
    void OnDestroy() override;

private:
    void OnValueChanged(bool on);
    void Sync(Languages::Language current);
    bool listening_ = false;
};

class LangButton final : public engine::Component {
public:
    std::vector<std::shared_ptr<const engine::Sprite>> lang_array;
    std::map<Languages::Language, int> lang_icons;
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Text> language_text;
    engine::Ref<engine::GameObject> parentSettings;
    engine::Ref<engine::GameObject> toggles_parrent;
    // Template path of one language toggle.
    std::string toggle_template;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetSprite(Languages::Language lang);
    std::shared_ptr<const engine::Sprite> GetLangSprite(Languages::Language lang) const;
    static std::string GetLangText(Languages::Language lang);
    engine::Image* GetButtonImage() const { return img.Get(); }
    void ParseIcons();
    void SpawnToggles();

private:
    bool listening_ = false;
};

class LanguageAudio {
public:
    // `multilanguage` is not used: the language set is looked at first, then the neutral one.
    static std::shared_ptr<engine::AudioClip> GetSoundByName(std::string_view name, bool multilanguage);
};

}  // namespace Korvi::Localization
