// The main menu scene as the client loads it: the preview shows the skin that will spawn, the
// chosen avatar comes back, and the panels open from their buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/FindObject.h"
#include "game/content/Content.h"
#include "game/match/GameManager.h"
#include "game/menus/IconController.h"
#include "game/menus/IconDataStore.h"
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
#include "platform/engine/ui/Sprite.h"

namespace {

class MenuSceneTest : public ::testing::Test {
protected:
    engine::World world{{.name = "menu-scene", .persistentSettings = false}};
    engine::WorldScope scope{world};

    void SetUp() override { game::RegisterContent(); }

    void LoadMenu() {
        engine::SceneManager::LoadScene("MainMenu");
        for (int i = 0; i < 3; ++i)
            world.Tick(0.02f);
    }
    static engine::GameObject* Named(const char* name) {
        return game::FindObject::Find(engine::GameObject::Find("MainMenuCanvas"), name);
    }
    static game::SkinChanger* Shop() {
        auto shops = engine::FindObjectsOfType<game::SkinChanger>();
        return shops.empty() ? nullptr : shops.front();
    }
    static void Click(const char* name) {
        engine::GameObject* o = Named(name);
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
    for (engine::Transform* part : parts)
        for (const auto& c : part->gameObject().Components())
            if (!dynamic_cast<engine::Transform*>(c.get()) && !dynamic_cast<engine::MeshRenderer*>(c.get()) &&
                !dynamic_cast<engine::MeshFilter*>(c.get()))
                others.push_back(part->gameObject().Name());
    EXPECT_TRUE(others.empty()) << others.front();
    EXPECT_EQ(shop->skinsSocket->ChildCount(), 1);
}

TEST_F(MenuSceneTest, ChosenAvatarIsShownAtTheNextVisit) {
    LoadMenu();
    Click("Icon 4");
    EXPECT_EQ(game::IconDataStore::GetChoosedIcon(), 3);
    const std::string chosen = Named("Icon 4")->GetComponent<engine::Image>()->sprite->Name();
    EXPECT_EQ(Named("Avatar")->GetComponent<engine::Image>()->sprite->Name(), chosen);
    LoadMenu();
    // The scene's own picture is the first icon's; the stored choice replaces it.
    ASSERT_NE(chosen, Named("Icon 1")->GetComponent<engine::Image>()->sprite->Name());
    EXPECT_EQ(Named("Avatar")->GetComponent<engine::Image>()->sprite->Name(), chosen);
}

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

}  // namespace
