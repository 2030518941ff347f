#pragma once
// The graphics quality chooser and its persistent choice ("GRAPHIC_NAME_KEY", the level's index).
// One chooser, one key: the main menu's settings and the match's settings both use this
// component. At start the stored level (clamped to the levels the engine has) or, with nothing
// stored, the engine's current level is applied and shown.

#include <string>

#include "framework/core/Languages.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class GraphicSettings final : public engine::Component {
public:
    static constexpr const char* GRAPHIC_NAME_KEY = "GRAPHIC_NAME_KEY";

    // Shows the chosen level's name (may be null).
    engine::Ref<engine::Text> _label;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Applies level `index` (clamped to the levels there are), shows it and stores it.
    void SetQuality(int index);
    // The chooser's arrows: the previous and next level, stopping at the ends.
    void Previous();
    void Next();
    int Level() const { return level_; }

    // The level a start applies: the stored one clamped to the levels there are, else the
    // engine's current one.
    static int StartLevel();
    // Applies the start level to the engine (the client calls it once at launch).
    static void ApplyStored();

private:
    void Show();
    // The level's name again in the language just loaded.
    void OnTextsChanged(Korvi::Languages::Language);
    int level_ = 0;
};

}  // namespace game
