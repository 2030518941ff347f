/*
 * Keeps one graphics level in step between the settings store, the engine and the label.
 * StartLevel picks the level, Start and SetQuality hand it to the engine, and Show then names it
 * from level_, so level_ has to be set before Show runs. While enabled, the chooser also redraws
 * its label whenever the visible texts change.
 */
#include "game/ui/GraphicSettings.h"

#include <algorithm>

#include "game/common/VisibleText.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Text.h"

namespace game {

namespace {

// With 3 levels, 7 becomes 2 and -1 becomes 0. With no levels the answer is 0, because std::clamp
// needs an upper bound that is not below the lower one.
int Clamp(int index) {
    const int count = engine::QualitySettings::Count();
    return count > 0 ? std::clamp(index, 0, count - 1) : 0;
}

}  // namespace

int GraphicSettings::StartLevel() {
    const engine::KeyValueStore& store = engine::Settings::Store();
    // A stored level from a build with more levels (or a damaged value) is clamped, never passed on.
    if (store.HasKey(GRAPHIC_NAME_KEY)) return Clamp(store.GetInt(GRAPHIC_NAME_KEY));
    return Clamp(engine::QualitySettings::GetQualityLevel());
}

void GraphicSettings::ApplyStored() {
    const int level = StartLevel();
    if (engine::QualitySettings::GetQualityLevel() != level) engine::QualitySettings::SetQualityLevel(level);
}

void GraphicSettings::Start() {
    level_ = StartLevel();
    engine::Log::Info(std::to_string(level_) + " START");
    // Applied explicitly: the engine may have started on another level than the one stored.
    engine::QualitySettings::SetQualityLevel(level_);
    Show();
}

void GraphicSettings::OnEnable() {
    // Reads the engine rather than level_, so a level set elsewhere while this chooser was
    // disabled is picked up.
    level_ = Clamp(engine::QualitySettings::GetQualityLevel());
    Show();
    OnVisibleTextsChanged().Add(
        engine::Delegate<Korvi::Languages::Language>::Bind<&GraphicSettings::OnTextsChanged>(this));
}

void GraphicSettings::OnDisable() {
    OnVisibleTextsChanged().Remove(
        engine::Delegate<Korvi::Languages::Language>::Bind<&GraphicSettings::OnTextsChanged>(this));
}

void GraphicSettings::OnTextsChanged(Korvi::Languages::Language) {
    Show();
}

void GraphicSettings::SetQuality(int index) {
    index = Clamp(index);
    engine::Log::Info(std::to_string(index) + " INDEX");
    engine::QualitySettings::SetQualityLevel(index);
    engine::Settings::Store().SetInt(GRAPHIC_NAME_KEY, index);
    level_ = index;
    Show();
}

void GraphicSettings::Previous() {
    if (level_ > 0) SetQuality(level_ - 1);
}

void GraphicSettings::Next() {
    // With 3 levels, level 2 stays put because 2 + 1 is not below 3.
    if (level_ + 1 < engine::QualitySettings::Count()) SetQuality(level_ + 1);
}

void GraphicSettings::Show() {
    if (engine::Text* label = _label.Get()) label->SetText(Tr(engine::QualitySettings::LevelName(level_)));
}

}  // namespace game
