// Switching the language changes the texts on screen: every designed label of the main menu and
// the lobby shows the Russian table's text, and switching back restores English. The choice is
// stored for the next start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/localization/LanguageSelection.h"
#include "framework/localization/LocalizationManager.h"
#include "game/common/FindObject.h"
#include "game/common/VisibleText.h"
#include "game/content/Content.h"
#include "game/ui/LanguageChooser.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace {

using Korvi::Languages::Language;

// Plays language changes against real scenes in a windowless world and reads the result back from
// the Text components. The fixture makes its world current, registers the content and loads the
// English table, so the tests share one starting language. They then switch through SetLanguage,
// the chooser's methods or a press of the menu's button, and run a few frames before reading
// labels. English strings double as the keys from which the expected Russian texts are looked up.
class LanguageSwitchTest : public ::testing::Test {
protected:
    engine::World world{{.name = "switch", .persistentSettings = false}};
    // Declared after the world, so it is built after it and destroyed before it. Texts() depends
    // on the scope, as it asks for World::Current().
    engine::WorldScope scope{world};

    void SetUp() override {
        game::RegisterContent();
        Korvi::LocalizationManager::Initialize(std::make_unique<Korvi::LocalizationResources>(),
                                               Language::English);
        Run(3);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            world.Tick(0.02f);
    }
    // Inactive objects are included; the label test sorts them out itself. The pointers are not
    // owned and must not be kept across a LoadScene.
    static std::vector<engine::Text*> Texts() {
        std::vector<engine::Text*> out;
        engine::World::Current()->ForEachObject([&](engine::GameObject& o) {
            if (auto* t = o.GetComponent<engine::Text>()) out.push_back(t);
        });
        return out;
    }
};

TEST_F(LanguageSwitchTest, EveryDesignedLabelFollowsTheLanguage) {
    for (const char* scene : {"MainMenu", "ChoosedMap"}) {
        SCOPED_TRACE(scene);
        engine::SceneManager::LoadScene(scene);
        Run(3);
        Korvi::Languages::SetLanguage(Language::English);
        Run(3);
        // The English string is copied beside the pointer because the label itself is overwritten
        // by the switch, and the copy serves as lookup key and as the value to restore.
        std::vector<std::pair<engine::Text*, std::string>> english;
        // Labels on screen; hidden ones take the language when they are shown (checked below).
        std::vector<engine::Text*> hidden;
        for (engine::Text* t : Texts()) {
            // Texts without a table entry have no expected translation, so they are left out.
            if (!game::HasTr(t->GetText())) continue;
            if (t->gameObject().ActiveInHierarchy())
                english.emplace_back(t, t->GetText());
            else
                hidden.push_back(t);
        }
        // Without a minimum, a scene that produced no labels would pass the loops below unchecked.
        ASSERT_GT(english.size(), 5u);

        Korvi::Languages::SetLanguage(Language::Russian);
        Run(3);
        // Tr below answers from the loaded table. If English were still loaded, both sides could
        // match without any switch having happened.
        ASSERT_EQ(Korvi::LocalizationManager::loaded_text_lang(), Language::Russian);
        for (const auto& [text, en] : english)
            EXPECT_EQ(text->GetText(), game::Tr(en)) << "\"" << en << "\" on " << text->gameObject().Name();
        // A hidden label shows the current language as soon as its panel opens.
        for (engine::Text* text : hidden) {
            // Read before the panel opens, since opening may replace the text and the key would be
            // lost.
            const std::string en = text->GetText();
            std::vector<engine::GameObject*> opened;
            // ActiveSelf picks just the objects that are switched off themselves, so exactly these
            // can be switched off again afterwards.
            for (engine::Transform* t = &text->transform(); t; t = t->Parent())
                if (!t->gameObject().ActiveSelf()) opened.push_back(&t->gameObject());
            // Opens from the outermost object inwards. With an inactive root and an inactive
            // label, the list is label, root, and the label is activated last, under a parent that
            // is already active. No frame runs before the check, so activation alone must update
            // the text.
            for (auto it = opened.rbegin(); it != opened.rend(); ++it)
                (*it)->SetActive(true);
            EXPECT_EQ(text->GetText(), game::Tr(en)) << "\"" << en << "\" on " << text->gameObject().Name();
            for (engine::GameObject* o : opened)
                o->SetActive(false);
        }

        Korvi::Languages::SetLanguage(Language::English);
        Run(3);
        for (const auto& [text, en] : english)
            EXPECT_EQ(text->GetText(), en);
    }
}

TEST_F(LanguageSwitchTest, ChooserStepsThroughTheLanguagesAndTheChoiceIsStored) {
    engine::GameObject* o = engine::GameObject::Create("Chooser");
    auto& label = o->AddComponent<engine::Text>();
    auto& chooser = o->AddComponent<game::LanguageChooser>();
    chooser._label = &label;
    // Called by hand once _label is set. The next check runs without a frame in between, so the
    // name must be on the label by then.
    chooser.OnEnable();
    EXPECT_EQ(label.GetText(), "English");
    chooser.Next();
    Run(3);
    EXPECT_EQ(label.GetText(), "Русский");
    // The choice is saved as the enumerator's number, so giving a Language another value would
    // change what stored choices mean.
    EXPECT_EQ(engine::Settings::Store().GetInt("CurrentLanguage"), static_cast<int>(Language::Russian));
    EXPECT_EQ(Korvi::Languages::DetectLanguage(true), Language::Russian) << "the next start";
    chooser.Previous();
    Run(3);
    EXPECT_EQ(label.GetText(), "English");
}

}  // namespace

namespace {

TEST_F(LanguageSwitchTest, SettingsPanelsLanguageRowSwitchesTheMenu) {
    engine::SceneManager::LoadScene("MainMenu");
    Run(3);
    // The row is looked up under the canvas without opening the settings panel first.
    engine::GameObject* next =
        game::FindObject::Find(engine::GameObject::Find("MainMenuCanvas"), "NextLanguage");
    ASSERT_NE(next, nullptr) << "no language row in the settings panel";
    next->GetComponent<engine::Button>()->Press();
    Run(3);
    EXPECT_EQ(Korvi::Languages::GetLanguage(), Language::Russian);
    engine::GameObject* current =
        game::FindObject::Find(engine::GameObject::Find("MainMenuCanvas"), "CurrentLanguage");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetComponent<engine::Text>()->GetText(), "Русский");
    // One exact match among all Text components is enough, whether or not its panel is open.
    bool titleInRussian = false;
    for (engine::Text* t : Texts())
        titleInRussian |= t->GetText() == "НАСТРОЙКИ";
    EXPECT_TRUE(titleInRussian);
}

}  // namespace
