// The game's settings: the match panel's switches against the audio groups, the banner while the
// panel shows, the graphics quality's stored level, the frame-time display, and the main menu's
// settings surviving a restart.

#include <algorithm>
#include <memory>
#include <string>

#include "framework/ads/AdsManager.h"
#include "framework/services/AnalyticsManager.h"
#include "game/ui/GameHooks.h"
#include "game/ui/GameSceneOffers.h"
#include "framework/audio/AudioControllerBase.h"
#include "framework/audio/Common.h"
#include "game/social/MuteManager.h"
#include "game/ui/FpsDisplay.h"
#include "game/ui/GameSettings.h"
#include "game/ui/GraphicSettings.h"
#include "game/ui/SceneMusic.h"
#include "game/ui/SettingsMenu.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "tests/framework/ads/AdsTestSupport.h"
#include "tests/framework/core/FrameworkTestSupport.h"
#include "tests/support/GameScenePlaceholders.h"

namespace {

using Korvi::AdsManager;
using Korvi::StreamGroup;
using Korvi::Audio::AudioControllerBase;
using Korvi::Audio::Common;

// Tests the settings from the switch or setter down to what it changes: group volumes, the mute
// flag, the ad banner, the quality level, the display text and the stored keys. Most fixtures
// start in a placeholder scene and build the component under test by hand, with its fields wired
// before the first tick. Volumes, the quality level and the store are reached through static
// calls, so a test sets its starting values before it creates the component that reads them. The
// restart test instead runs two worlds in turn over one data folder.
class SettingsWorld : public fwtest::WorldFixture {
protected:
    SettingsWorld() {
        game::support::RegisterGameScenePlaceholders();
        engine::SceneManager::LoadScene("Desert");
        // Carries the load out here, so a test body already starts inside the scene.
        engine::SceneManager::RunPendingLoads();
    }
};

// The match panel with its four switches, all off, as the scene builds it.
struct Panel {
    engine::GameObject* root = nullptr;
    game::GameSettings* settings = nullptr;
    engine::Toggle* chat = nullptr;
    engine::Toggle* voice = nullptr;
    engine::Toggle* music = nullptr;
    engine::Toggle* sound = nullptr;

    // The root stays inactive until the four switches are wired and is activated last, so the
    // panel first becomes active with its pointers set. Only the voice switch can be asked to
    // start on.
    static Panel Build(bool voiceOn = false) {
        Panel p;
        p.root = engine::GameObject::Create("GameSettings");
        p.root->SetActive(false);
        auto toggle = [&](const char* name, bool on) {
            auto& t = engine::GameObject::Create(name)->AddComponent<engine::Toggle>();
            // Sets the state without raising the change event, so building a panel does not count
            // as a player's click.
            t.SetIsOnWithoutNotify(on);
            return &t;
        };
        p.chat = toggle("Chat", false);
        p.voice = toggle("Voice", voiceOn);
        p.music = toggle("Music", false);
        p.sound = toggle("Sound", false);
        p.settings = &p.root->AddComponent<game::GameSettings>();
        p.settings->_chatToggle = p.chat;
        p.settings->_voiceChatToggle = p.voice;
        p.settings->_musicToggle = p.music;
        p.settings->_soundToggle = p.sound;
        p.root->SetActive(true);
        return p;
    }
};

class GameSettingsTest : public SettingsWorld {};

TEST_F(GameSettingsTest, MusicAndSoundSwitchesSilenceTheirGroupsAndRestoreWhatWasThere) {
    // These volumes must be set before the panel starts: it captures them then and gives them back
    // when a switch goes off again.
    AudioControllerBase::SetMusicVolume(0.6f, true);
    AudioControllerBase::SetSoundsVolume(0.7f, true);
    Panel panel = Panel::Build();
    Tick();
    struct Case {
        bool musicOff, soundOff;
        float music, fx;
    };
    // The rows run in order on one panel, so each also tests the change from the row before. From
    // the second to the third, music returns from 0 to 0.6 while effects drop from 0.7 to 0.
    const Case cases[] = {{false, false, 0.6f, 0.7f},
                          {true, false, 0.f, 0.7f},
                          {false, true, 0.6f, 0.f},
                          {true, true, 0.f, 0.f},
                          {false, false, 0.6f, 0.7f}};
    for (const Case& c : cases) {
        panel.music->SetIsOn(c.musicOff);
        panel.sound->SetIsOn(c.soundOff);
        EXPECT_FLOAT_EQ(Common::GetGroupVolume(StreamGroup::MUSIC), c.music) << c.musicOff << c.soundOff;
        EXPECT_FLOAT_EQ(Common::GetGroupVolume(StreamGroup::FX), c.fx) << c.musicOff << c.soundOff;
        // Voice has no column of its own because the sound switch governs it together with the
        // effects: 0.7 when off, 0 when on.
        EXPECT_FLOAT_EQ(Common::GetGroupVolume(StreamGroup::VOICE), c.fx) << c.musicOff << c.soundOff;
    }
    // Nothing of it is remembered past the scene.
    panel.music->SetIsOn(true);
    panel.sound->SetIsOn(true);
    // The scene is left with both switches on, so the groups stand at 0 and the old volumes have
    // to be brought back by the change of scene.
    engine::SceneManager::LoadScene("Land");
    Tick();
    Tick();
    EXPECT_FLOAT_EQ(Common::GetGroupVolume(StreamGroup::MUSIC), 0.6f);
    EXPECT_FLOAT_EQ(Common::GetGroupVolume(StreamGroup::FX), 0.7f);
    auto& store = engine::Settings::Store();
    // The store must hold the player's volumes and not the silence of the match, or the next run
    // would begin muted.
    EXPECT_FLOAT_EQ(store.GetFloat("korvigroupvolumeMUSIC"), 0.6f);
    EXPECT_FLOAT_EQ(store.GetFloat("korvigroupvolumeFX"), 0.7f);
}

TEST_F(GameSettingsTest, TheVoiceSwitchAppliesAsItStandsAndMissingManagersAreSkipped) {
    // No HUD and no mute list in this scene: the start goes through without them.
    Panel bare = Panel::Build(true);
    Tick();
    // Shows that the start ran through to the capture of the volumes although there was nothing to
    // apply the chat and voice switches to.
    EXPECT_EQ(bare.settings->CapturedVolumes().size(), 3u);

    auto& mute = engine::GameObject::Create("MuteManager")->AddComponent<game::MuteManager>();
    Panel on = Panel::Build(true);
    Tick();
    // Nobody has touched the switch yet, so this checks the state the panel applies at its start.
    // The change event is tested by the two lines that follow.
    EXPECT_TRUE(mute._isNotAllMute);
    on.voice->SetIsOn(false);
    EXPECT_FALSE(mute._isNotAllMute);
}

class MatchBannerTest : public adstest::AdsFixture {};

TEST_F(MatchBannerTest, TheBannerHidesWhileThePanelShows) {
    Korvi::ADS::Core::BaseBannerLifecycle::Create<Korvi::ADS::SmallBannerLifecycle>();
    Enter("Desert");
    Create();
    AdsManager::ShowSmallBanner();
    Tick();
    // Without a banner on screen first, the check that the panel hides it would pass for no
    // reason, so the test stops here.
    ASSERT_TRUE(BannerOn());
    Panel panel = Panel::Build();
    Tick();
    EXPECT_FALSE(BannerOn());
    // Deactivating the root is enough to bring the banner back; the panel is not destroyed.
    panel.root->SetActive(false);
    Tick();
    EXPECT_TRUE(BannerOn());
}

class GraphicSettingsTest : public SettingsWorld {
protected:
    // Makes a new chooser on each call and wires its label before the tick in which it starts.
    // Earlier choosers are left in place, so a test can compare the first opening with the second.
    game::GraphicSettings& Open() {
        auto& g = engine::GameObject::Create("Graphics")->AddComponent<game::GraphicSettings>();
        g._label = &engine::GameObject::Create("Label")->AddComponent<engine::Text>();
        Tick();
        return g;
    }
};

TEST_F(GraphicSettingsTest, TheChosenLevelIsStoredAndTheNextOpeningShowsIt) {
    // Level 2 is chosen below, so the levels 0 to 2 have to exist.
    ASSERT_GE(engine::QualitySettings::Count(), 3);
    engine::QualitySettings::SetQualityLevel(0);
    game::GraphicSettings& first = Open();
    EXPECT_EQ(first.Level(), 0);  // nothing stored: the engine's level
    first.SetQuality(2);
    // The default of -1 tells a missing key from a stored level.
    EXPECT_EQ(engine::Settings::Store().GetInt(game::GraphicSettings::GRAPHIC_NAME_KEY, -1), 2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    engine::QualitySettings::SetQualityLevel(0);  // as a fresh start of the engine would be
    game::GraphicSettings& second = Open();
    EXPECT_EQ(second.Level(), 2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);  // applied, not only shown
    EXPECT_EQ(second._label->GetText(), engine::QualitySettings::LevelName(2));
    // The log tells the steps apart: the first opening started at 0, SetQuality chose 2, and the
    // second opening started at 2. A count of one each means that applying a level at the start is
    // not logged as a choice.
    EXPECT_EQ(log.Count("0 START"), 1);
    EXPECT_EQ(log.Count("2 INDEX"), 1);
    EXPECT_EQ(log.Count("2 START"), 1);
}

TEST_F(GraphicSettingsTest, AStoredLevelOutOfRangeIsClamped) {
    const int last = engine::QualitySettings::Count() - 1;
    // With three levels, a stored 99 becomes 2 and a stored -4 becomes 0. Both the static
    // StartLevel and a newly opened chooser must agree on that, and the engine must get the
    // clamped level.
    for (const auto& [stored, expected] : {std::pair{99, last}, std::pair{-4, 0}}) {
        engine::Settings::Store().SetInt(game::GraphicSettings::GRAPHIC_NAME_KEY, stored);
        EXPECT_EQ(game::GraphicSettings::StartLevel(), expected);
        EXPECT_EQ(Open().Level(), expected);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), expected);
    }
    // The last round left the start level at 0, so Next gives 1, the first Previous gives 0, and
    // the second has to stay at 0 instead of going below the range.
    game::GraphicSettings& chooser = Open();
    chooser.Next();
    EXPECT_EQ(chooser.Level(), 1);
    chooser.Previous();
    chooser.Previous();
    EXPECT_EQ(chooser.Level(), 0);
}

class FpsDisplayTest : public SettingsWorld {};

TEST_F(FpsDisplayTest, ASteadyFrameOfTwentyMillisecondsShowsFiftyFramesASecond) {
    // The shown flag is static, so it is set for the class and not for one display.
    game::FpsDisplay::SetShown(true);
    auto& display = engine::GameObject::Create("Fps")->AddComponent<game::FpsDisplay>();
    auto& text = engine::GameObject::Create("FpsText")->AddComponent<engine::Text>();
    display.text = &text;
    // Six seconds of equal frames. Each 0.02 s is 20 ms, and 1 / 0.02 gives the 50 in the text.
    for (int i = 0; i < 300; ++i)
        display.Step(0.02f);
    EXPECT_EQ(text.GetText(), "20.0 ms (50 fps)");
    EXPECT_TRUE(text.gameObject().ActiveSelf());
    // Changing the flag does not touch the text object here; the next Step reads the flag and
    // switches the object off.
    game::FpsDisplay::SetShown(false);
    display.Step(0.02f);
    EXPECT_FALSE(text.gameObject().ActiveSelf());
}

TEST_F(FpsDisplayTest, AFirstFrameOfNoDurationShowsNoInfiniteRate) {
    EXPECT_EQ(game::FpsDisplay::Format(0.f), "0.0 ms (0 fps)");
    // 1 / 0.0165 is about 60.6, which is rounded to 61. A duration of zero is reported as a rate
    // of 0, since dividing by it would give infinity.
    EXPECT_EQ(game::FpsDisplay::Format(0.0165f), "16.5 ms (61 fps)");
    game::FpsDisplay::SetShown(true);
    auto& display = engine::GameObject::Create("Fps")->AddComponent<game::FpsDisplay>();
    auto& text = engine::GameObject::Create("FpsText")->AddComponent<engine::Text>();
    display.text = &text;
    // With no interval to wait for, the single step of zero length already writes the text.
    display.interval = 0.f;
    display.Step(0.f);
    EXPECT_EQ(text.GetText(), "0.0 ms (0 fps)");
}

TEST(SceneMusicTest, MenusShareATrackAndEveryMapHasItsOwn) {
    // The menu and the lobby name the same track, so going from one to the other asks for no new
    // music. A map's track is its scene name behind a prefix, such as Music_Dust.
    EXPECT_EQ(game::SceneMusic::TrackFor("MainMenu"), "MenuMusic");
    EXPECT_EQ(game::SceneMusic::TrackFor("ChoosedMap"), "MenuMusic");
    for (const char* map : {"Desert", "Squid_Game", "Land", "Dust", "Mansion"})
        EXPECT_EQ(game::SceneMusic::TrackFor(map), std::string("Music_") + map);
    EXPECT_EQ(game::SceneMusic::TrackFor("RateMeScene"), "");
}

// The main menu's settings in one run, read back in the next one from the same data folder.
TEST(SettingsRestartTest, VolumesAndChoicesSurviveARestart) {
    // Declared first so that it is destroyed last: the folder has to outlive both worlds.
    fwtest::TempDir dir;
    const engine::WorldConfig options{.name = "first",
                                      .persistentDataPath = dir.Data(),
                                      .resourcesPath = dir.Resources(),
                                      .persistentSettings = true};
    {
        // The inner block is the first run. At its end the scope and then the world are destroyed,
        // so the second world can get the values only from the folder.
        engine::World world(options);
        engine::WorldScope scope(world);
        game::SettingsMenu::SetMasterVolume(0.35f);
        game::SettingsMenu::SetMusicVolume(0.2f);
        game::SettingsMenu::SetEffectsVolume(0.65f);
        game::SettingsMenu::SetSensitivity(7.5f);
        game::SettingsMenu::SetFrameTimeShown(true);
        world.Tick(0.02f);  // the store is flushed at the next frame
    }
    engine::World world(options);
    engine::WorldScope scope(world);
    EXPECT_FLOAT_EQ(game::SettingsMenu::MasterVolume(), 0.35f);
    // Reading the stored number back is not enough; the new world's listener must be using it as
    // well.
    EXPECT_FLOAT_EQ(engine::AudioSystem::Current().ListenerVolume(), 0.35f);
    EXPECT_FLOAT_EQ(game::SettingsMenu::MusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(game::SettingsMenu::EffectsVolume(), 0.65f);
    // The effects setting covers the voice group too, so 0.65 is expected in both.
    EXPECT_FLOAT_EQ(Common::GetGroupVolume(StreamGroup::VOICE), 0.65f);
    EXPECT_FLOAT_EQ(game::SettingsMenu::Sensitivity(), 7.5f);
    EXPECT_TRUE(game::SettingsMenu::FrameTimeShown());
}

}  // namespace

namespace {

class SceneButtonTest : public SettingsWorld {};

TEST_F(SceneButtonTest, ASceneButtonThatResetsTheGameModeDoesSoBeforeSwitching) {
    Korvi::AnalyticsManager::SetGameMode(3);
    auto& button = engine::GameObject::Create("Back")->AddComponent<game::GoToSceneButton>();
    button.Click();
    // The flag is still off, so the click leaves the mode at 3. With it on, the mode is 0 as soon
    // as Click returns, with no tick in between, so the reset happens inside the click itself.
    EXPECT_EQ(Korvi::AnalyticsManager::game_mode(), 3);
    button.resetGameMode = true;
    button.Click();
    EXPECT_EQ(Korvi::AnalyticsManager::game_mode(), 0);
}

}  // namespace
