// The main menu as the client loads it: its music, the settings panel's rows and what they change,
// and the click of a button.

#include <gtest/gtest.h>

#include "framework/audio/AudioControllerBase.h"
#include "framework/audio/Common.h"
#include "game/common/FindObject.h"
#include "game/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Toggle.h"

namespace {

using Korvi::Audio::AudioControllerBase;

// Loads the main menu scene into a world of its own for each test and works it through the scene's
// own widgets. SetUp registers the content before the scene is loaded, then runs five frames so
// the tests meet a menu that has started. They find objects by name below the menu canvas, change
// them, and read the outcome from the audio controller and the settings store.
class MenuSoundTest : public ::testing::Test {
protected:
    engine::World world{{.name = "menu-sound", .persistentSettings = false}};
    // Declared after the world on purpose: members are destroyed in reverse order, so the scope
    // ends before the world it refers to.
    engine::WorldScope scope{world};

    void SetUp() override {
        game::RegisterContent();
        engine::SceneManager::LoadScene("MainMenu");
        for (int i = 0; i < 5; ++i)
            world.Tick(0.02f);
    }
    static engine::GameObject* Named(const char* name) {
        return game::FindObject::Find(engine::GameObject::Find("MainMenuCanvas"), name);
    }
};

TEST_F(MenuSoundTest, TheMenuThemePlaysAndGoesOnIntoTheLobby) {
    ASSERT_TRUE(AudioControllerBase::IsSoundPlaying("MenuMusic"));
    // The handle is taken before the scene changes, so the last check asks about this very
    // playback. Finding the track by name again would also accept a restarted one.
    Korvi::Audio::PlayingSound theme =
        AudioControllerBase::GetGroup(Korvi::Audio::MUSIC)->GetPlaying("MenuMusic");
    engine::SceneManager::LoadScene("ChoosedMap");
    for (int i = 0; i < 5; ++i)
        world.Tick(0.02f);
    EXPECT_TRUE(theme.IsPlaying()) << "the same track goes on, not restarted";
}

TEST_F(MenuSoundTest, TheSettingsRowsStoreWhatTheyChange) {
    engine::GameObject* content = Named("Content");
    ASSERT_NE(content, nullptr);
    const char* rows[] = {"MasterVolume",    "MusicVolume", "EffectsVolume", "Graphics",
                          "LookSensitivity", "FrameTime",   "Language"};
    // Rows are compared by child index, so their order counts too; a new row has to change both
    // the array and the 7.
    ASSERT_EQ(content->transform().ChildCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(content->transform().GetChild(i)->gameObject().Name(), rows[i]);
    // The search starts at the row because each volume row has a child called "Slider".
    auto slider = [&](const char* row) {
        return game::FindObject::Find(Named(row), "Slider")->GetComponent<engine::Slider>();
    };
    slider("MasterVolume")->SetValue(0.4f);
    slider("MusicVolume")->SetValue(0.3f);
    slider("EffectsVolume")->SetValue(0.6f);
    auto& store = engine::Settings::Store();
    EXPECT_FLOAT_EQ(store.GetFloat("KorviMainVolume"), 0.4f);
    EXPECT_FLOAT_EQ(store.GetFloat("korvigroupvolumeMUSIC"), 0.3f);
    EXPECT_FLOAT_EQ(store.GetFloat("korvigroupvolumeFX"), 0.6f);
    // The stored master volume must also have reached the running audio.
    EXPECT_FLOAT_EQ(AudioControllerBase::GetVolume(), 0.4f);
    game::FindObject::Find(Named("FrameTime"), "Switch")->GetComponent<engine::Toggle>()->SetIsOn(true);
    EXPECT_EQ(store.GetInt("SHOW_FRAME_TIME"), 1);
}

TEST_F(MenuSoundTest, AButtonClicksInTheEffectsGroup) {
    engine::GameObject* settings = Named("SettingsButton");
    ASSERT_NE(settings, nullptr);
    settings->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(AudioControllerBase::GetGroup(Korvi::Audio::FX)->IsSoundPlaying("Button - Click", false));
}

}  // namespace
