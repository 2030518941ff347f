// The main menu scene as the client loads it: the preview shows the skin that will spawn, the
// chosen avatar comes back, and the panels open from their buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/common/FindObject.h"
#include "game/common/Nickname.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/menus/IconController.h"
#include "game/menus/IconDataStore.h"
#include "framework/ui/WarningPanel.h"
#include "game/menus/LobbyMessages.h"
#include "game/menus/MainMenuUIController.h"
#include "game/menus/SkinChanger.h"
#include "game/ui/DefaultMovePanel.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"

namespace {

// Loads the real main menu scene and works it as a player would, pressing controls found by name
// and typing into the nickname field. Results are read back from the settings store and from the
// components that show them. Content is registered before each test, since the scene and the
// character templates are looked up by name. Loading the menu a second time in the same world
// stands for a later visit: the objects are new, while the stored settings carry over.
class MenuSceneTest : public ::testing::Test {
protected:
    engine::World world{{.name = "menu-scene", .persistentSettings = false}};
    engine::WorldScope scope{world};

    void SetUp() override { game::RegisterContent(); }

    // The three short frames after the request let the scene come up and its start work finish
    // before a test looks anything up.
    void LoadMenu() {
        engine::SceneManager::LoadScene("MainMenu");
        for (int i = 0; i < 3; ++i)
            world.Tick(0.02f);
    }
    // Searches below the menu's canvas and also finds objects that are switched off, such as
    // FadeScreen before Play is pressed. The result can be null.
    static engine::GameObject* Named(const char* name) {
        return game::FindObject::Find(engine::GameObject::Find("MainMenuCanvas"), name);
    }
    // Gives null when the scene has no chooser, so the caller asserts before using it.
    static game::SkinChanger* Shop() {
        auto shops = engine::FindObjectsOfType<game::SkinChanger>();
        return shops.empty() ? nullptr : shops.front();
    }
    static engine::InputField* Nickname() {
        engine::GameObject* o = Named("NicknameField");
        return o ? o->GetComponent<engine::InputField>() : nullptr;
    }
    static void Click(const char* name) {
        engine::GameObject* o = Named(name);
        // A failed ASSERT leaves just this helper, not the test that called it; the test is marked
        // failed and carries on with its next line.
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<engine::Button>()->Press();
    }
};

TEST_F(MenuSceneTest, IsTheSceneAtBuildIndexOne) {
    EXPECT_EQ(engine::SceneManager::BuildIndexOf("MainMenu"), 1);
}

TEST_F(MenuSceneTest, PreviewIsTheStoredSkinAndTheStoredSkinSpawns) {
    LoadMenu();
    game::SkinChanger* shop = Shop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->skins.size(), game::CharacterSkins().size());
    // Nothing was stored: the skin shown is saved, and it names a character template.
    const std::string stored = engine::Settings::Store().GetString("Skin");
    EXPECT_EQ(stored, game::CharacterSkins().front());
    EXPECT_TRUE(game::GameManager::IsCharacterTemplate(stored));

    Click("Next");
    // Read with no tick after the click, so the step itself must have saved the new skin.
    const std::string next = engine::Settings::Store().GetString("Skin");
    EXPECT_EQ(next, game::CharacterSkins()[1]);
    world.Tick(0.02f);
    // The preview is looks only: meshes, no body, no controller, no network identity.
    engine::GameObject* preview = shop->skinGM.Get();
    ASSERT_NE(preview, nullptr);
    std::vector<engine::MeshRenderer*> meshes;
    preview->GetComponentsInChildren(meshes, true);
    EXPECT_GE(meshes.size(), 5u);
    std::vector<engine::Transform*> parts;
    preview->GetComponentsInChildren(parts, true);
    std::vector<std::string> others;
    // Works by exclusion: a part with any component besides these three kinds is reported by name,
    // so a kind added to the templates later is caught without being listed here.
    for (engine::Transform* part : parts)
        for (const auto& c : part->gameObject().Components())
            if (!dynamic_cast<engine::Transform*>(c.get()) && !dynamic_cast<engine::MeshRenderer*>(c.get()) &&
                !dynamic_cast<engine::MeshFilter*>(c.get()))
                others.push_back(part->gameObject().Name());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(others.empty()) << others.front();
    // The step from the first skin to the second must replace the preview, not add one beside it.
    EXPECT_EQ(shop->skinsSocket->ChildCount(), 1);
}

TEST_F(MenuSceneTest, ChosenAvatarIsShownAtTheNextVisit) {
    LoadMenu();
    Click("Icon 4");
    // Object names count from 1 and stored indices from 0, so "Icon 4" stores 3.
    EXPECT_EQ(game::IconDataStore::GetChoosedIcon(), 3);
    // Copied out as a string because the menu is loaded again below and the name must outlive the
    // objects it was read from.
    const std::string chosen = Named("Icon 4")->GetComponent<engine::Image>()->sprite->Name();
    EXPECT_EQ(Named("Avatar")->GetComponent<engine::Image>()->sprite->Name(), chosen);
    LoadMenu();
    // The scene's own picture is the first icon's; the stored choice replaces it.
    ASSERT_NE(chosen, Named("Icon 1")->GetComponent<engine::Image>()->sprite->Name());
    EXPECT_EQ(Named("Avatar")->GetComponent<engine::Image>()->sprite->Name(), chosen);
}

// The dimming and the panel's IsShown flag are checked with no tick after each click, so both must
// change within the press and not at the end of the panel's movement.
TEST_F(MenuSceneTest, PlayOpensTheMultiplayerPanelOverTheDimming) {
    LoadMenu();
    engine::GameObject* fade = Named("FadeScreen");
    auto* panel = Named("MultiplayerPanel")->GetComponent<game::DefaultMovePanel>();
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->ActiveSelf());
    EXPECT_FALSE(panel->IsShown);
    Click("PlayButton");
    EXPECT_TRUE(fade->ActiveSelf());
    EXPECT_TRUE(panel->IsShown);
    Click("BackButton");
    EXPECT_FALSE(fade->ActiveSelf());
    EXPECT_FALSE(panel->IsShown);
}

// The nickname field as a player edits it: a click selects the name shown, what is typed replaces
// it, and the field ends showing exactly what is stored, whether the edit ends by return, a click
// elsewhere, or the menu being left.
TEST_F(MenuSceneTest, NicknameFieldEdits) {
    enum class End { Return, FocusLost, LeaveScene };
    struct Case {
        const char* typed;
        End end;
        const char* stored;  // the field shows it too
    };
    // The order matters, because the store is not cleared between rows: "1234" is refused and
    // "Fay" is expected only since the row before stored it. Markup is dropped when the edit ends,
    // so "<b>Eve</b>" is stored as "Eve".
    const Case cases[] = {
        {"Bob", End::Return, "Bob"},
        {"Cid", End::FocusLost, "Cid"},
        {"Dan", End::LeaveScene, "Dan"},
        {"<b>Eve</b>", End::Return, "Eve"},
        {"<i>Fay</i>", End::LeaveScene, "Fay"},
        {"1234", End::Return, "Fay"},  // refused: the previous name comes back
    };
    for (const Case& c : cases) {
        // Each round starts from a fresh menu, which also brings the test back after a round that
        // left for another scene.
        LoadMenu();
        engine::InputField* field = Nickname();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->characterLimit, static_cast<int>(game::kMaxNicknameLength));
        EXPECT_EQ(field->GetText(), game::LocalNickname());
        field->ActivateInputField();
        EXPECT_TRUE(field->IsAllSelected());
        field->ProcessTyped(c.typed);
        // While the edit is open the field holds the text as typed, tags included; cleaning and
        // refusing wait for its end.
        EXPECT_EQ(field->GetText(), c.typed);  // replaced, not appended
        switch (c.end) {
            case End::Return:
                field->ProcessTyped("\n");
                break;
            case End::FocusLost:
                field->DeactivateInputField();
                break;
            case End::LeaveScene:
                // No call ends the edit here: leaving the scene has to store the name by itself.
                // The two ticks give the old scene time to be taken down.
                engine::SceneManager::LoadScene("ChoosedMap");
                world.Tick(0.02f);
                world.Tick(0.02f);
                break;
        }
        EXPECT_EQ(engine::Settings::Store().GetString(game::kNicknameSetting), c.stored) << c.typed;
        // After leaving, the field belonged to the old scene, so its pointer is not used again and
        // the store alone is checked.
        if (c.end != End::LeaveScene) {
            EXPECT_EQ(field->GetText(), c.stored) << c.typed;
        }
    }
}

TEST_F(MenuSceneTest, LongestNicknameOfWideLettersFitsOneLine) {
    LoadMenu();
    engine::InputField* field = Nickname();
    ASSERT_NE(field, nullptr);
    // The last letter takes two bytes in UTF-8. The loop below appends whole letters, so that name
    // has the same number of letters as the others but twice the bytes.
    for (const char* letter : {"W", "M", "@", "\xD0\xA8" /* Cyrillic Sha */}) {
        std::string name;
        for (std::size_t i = 0; i < game::kMaxNicknameLength; ++i)
            name += letter;
        field->SetTextWithoutNotify(name);
        world.Tick(0.02f);
        engine::Text* text = field->textComponent.Get();
        const engine::TextLayoutResult& layout = text->CurrentLayout();
        EXPECT_EQ(layout.lineCount, 1) << letter;
        EXPECT_FALSE(layout.truncated) << letter;
        // The line count alone would not show text running past its box, so the natural width of
        // the text is also held against the width of its rectangle.
        EXPECT_LE(text->PreferredWidth(), text->GetComponent<engine::RectTransform>()->GetRect().width)
            << letter;
        // Kept clear of the field's edges.
        EXPECT_GE(text->GetComponent<engine::RectTransform>()->OffsetMin().x, 8.f);
    }
}

TEST_F(MenuSceneTest, SettingsNoticeIsShownOncePerStart) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "menu-scene-notice";
    // Clears what an interrupted earlier run may have left, so the file opened below is the
    // damaged one written here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the settings are opened.
    std::ofstream(dir / "settings.db") << "not a database at all, just damaged bytes";
    engine::Settings::Open(dir / "settings.db");
    const auto notice = engine::Settings::OpenNotice();
    // Stops the test here when there is no notice, since its text is read below.
    ASSERT_TRUE(notice.has_value());

    LoadMenu();
    EXPECT_EQ(game::LobbyMessages::Shown(), notice->text);
    ASSERT_NE(game::LobbyMessages::Panel(), nullptr);
    EXPECT_TRUE(game::LobbyMessages::Panel()->gameObject().ActiveInHierarchy());
    game::LobbyMessages::Panel()->accept_button.Get()->Press();
    // Accepting clears the message, and an empty string is how Shown reports that none is up.
    EXPECT_EQ(game::LobbyMessages::Shown(), "");
    LoadMenu();  // back from the lobby: said already
    EXPECT_EQ(game::LobbyMessages::Shown(), "");
    std::filesystem::remove_all(dir);
}

TEST_F(MenuSceneTest, AvatarChooserHidesThePlayPanelBehindIt) {
    LoadMenu();
    Click("Avatar");
    // Forty frames of 0.02 s give the popup 0.8 s to reach its final place before the rectangles
    // are measured.
    for (int i = 0; i < 40; ++i)
        world.Tick(0.02f);
    const engine::Rect popup = Named("IconPanel")->GetComponent<engine::RectTransform>()->WorldRect();
    const engine::Rect play = Named("PlayPanel")->GetComponent<engine::RectTransform>()->WorldRect();
    // All four edges are compared in world space, as the two panels may sit under different
    // parents. The half unit absorbs rounding in the layout.
    EXPECT_LE(popup.xMin(), play.xMin() + 0.5f);
    EXPECT_GE(popup.xMax(), play.xMax() - 0.5f);
    EXPECT_LE(popup.yMin(), play.yMin() + 0.5f);
    EXPECT_GE(popup.yMax(), play.yMax() - 0.5f);
    // Covering the panel is not enough: with an alpha below 1 the play panel would still shine
    // through.
    EXPECT_EQ(Named("IconPanel")->GetComponent<engine::Image>()->color.a, 1.f);
}

}  // namespace
