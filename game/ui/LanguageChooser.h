#pragma once
// LanguageChooser: the language row of a settings panel. Its arrows step through the languages the
// project offers; the label shows the current one in its own words ("English", "Русский"). The
// choice is stored ("CurrentLanguage") and comes back at the next start; every localized label
// follows the switch.

#include <string>

#include "framework/core/Languages.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/ui/Text.h"

namespace game {

class LanguageChooser final : public engine::Component {
public:
    engine::Ref<engine::Text> _label;

    // Bound to the arrows.
    void Next();
    void Previous();

    // A language's name in that language.
    static std::string NativeName(Korvi::Languages::Language lang);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(Korvi::Languages::Language lang);
    bool listening_ = false;
};

}  // namespace game
