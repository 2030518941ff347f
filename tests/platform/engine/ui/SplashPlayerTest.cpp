/*
 * Plays splash screens in a simulated world, stepping frames by hand and watching when the player
 * appears, what it covers and when it goes. Most tests start the built-in logo animation, then
 * look at the current player, its canvas and raycasts at chosen points. A derived fixture writes
 * picture files into a temporary resource folder to cover image sequences and paths that cannot be
 * played. Time moves only through the frame calls, and cases that loop end one splash before
 * starting the next.
 */
#include "platform/engine/ui/SplashPlayer.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/render/Bitmap.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/Log.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using engine::SplashPlayer;
using engine::SplashRequest;
namespace splash = engine::splash;

// The default time step for counting frames, sixty to the second.
constexpr float kFrame = 1.f / 60.f;

// Sets only the path, so the other request fields keep their defaults until a test changes them.
SplashRequest Logo() {
    return {.path = std::string(splash::kLogoAnimation)};
}

class SplashPlayerTest : public uitest::UiTest {
protected:
    // Frames until the splash is gone; fails after `maxFrames`.
    int FramesUntilGone(float dt = kFrame, int maxFrames = 1000) {
        // The check comes before the frame, so the result is the number of frames actually run,
        // and 0 when no splash is playing.
        for (int i = 0; i < maxFrames; ++i) {
            if (!SplashPlayer::Current()) return i;
            Frame(dt);
        }
        // ADD_FAILURE marks the test as failed without leaving it, so a value must still be
        // returned to the caller.
        ADD_FAILURE() << "the splash still plays after " << maxFrames << " frames";
        return maxFrames;
    }
    // The canvas is a component of the player's own object. The result is null when nothing plays,
    // so the comparisons against it also need a playing splash.
    static engine::Canvas* SplashCanvas() {
        SplashPlayer* player = SplashPlayer::Current();
        return player ? player->GetComponent<engine::Canvas>() : nullptr;
    }
};

TEST_F(SplashPlayerTest, AHeadlessWorldCannotShowItAWindowedOneCan) {
    EXPECT_FALSE(SplashPlayer::CanShow());
    // Whether a splash can be shown follows the graphics device name: a real name allows it and
    // "none" does not. The facts are changed in place, and the last change leaves them headless
    // again.
    engine::Platform::Facts().system.graphicsDeviceName = "llvmpipe";
    EXPECT_TRUE(SplashPlayer::CanShow());
    engine::Platform::Facts().system.graphicsDeviceName = "none";
    EXPECT_FALSE(SplashPlayer::CanShow());
}

TEST_F(SplashPlayerTest, PlaysTheLogoForItsDurationThenRemovesItself) {
    SplashPlayer* player = SplashPlayer::Play(Logo());
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->IsImageSequence());
    EXPECT_FLOAT_EQ(player->Duration(), splash::kLogoSeconds);
    ASSERT_NE(GameObject::Find(SplashPlayer::kObjectName), nullptr);

    const int frames = FramesUntilGone();
    // The cast drops the fraction, and summing many float steps can move the end by a frame, hence
    // the tolerance of 2.
    const int expected = static_cast<int>(splash::kLogoSeconds / kFrame);
    EXPECT_NEAR(frames, expected, 2);
    Frame();  // the end of the last frame destroyed it
    EXPECT_EQ(GameObject::Find(SplashPlayer::kObjectName), nullptr);
    EXPECT_TRUE(engine::UiSystem::Current().RootCanvases().empty());
}

// One slow frame must not use up the animation: the 2 second step is cut to the maximum step, so
// the player is still there with exactly that much time elapsed.
TEST_F(SplashPlayerTest, ALongFrameDoesNotJumpOverTheAnimation) {
    SplashPlayer* player = SplashPlayer::Play(Logo());
    ASSERT_NE(player, nullptr);
    Frame(2.f);  // a loading frame underneath
    ASSERT_EQ(SplashPlayer::Current(), player);
    EXPECT_FLOAT_EQ(player->Elapsed(), splash::kMaxStepSeconds);
}

TEST_F(SplashPlayerTest, AnyKeyClickOrTouchEndsItAtOnce) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to a plain function pointer, which lets each row carry
        // its own input action.
        void (*press)();
    };
    const Case cases[] = {
        {"key", [] { engine::InputFeed::KeyDown(engine::KeyCode::Space); }},
        {"right click", [] { engine::InputFeed::MouseButtonDown(1); }},
        {"touch",
         [] {
             engine::InputFeed::SetTouch(3, {400.f, 300.f}, engine::TouchPhase::Began);
         }},
    };
    for (const Case& c : cases) {
        ASSERT_NE(SplashPlayer::Play(Logo()), nullptr) << c.name;
        // Two ordinary frames show that the splash keeps playing without input, so its end below
        // can be put down to the press.
        Frame();
        Frame();
        ASSERT_NE(SplashPlayer::Current(), nullptr) << c.name;
        c.press();
        Frame();
        // One frame after the press, both the current player and its scene object have to be gone.
        EXPECT_EQ(SplashPlayer::Current(), nullptr) << c.name;
        EXPECT_EQ(GameObject::Find(SplashPlayer::kObjectName), nullptr) << c.name << ": still drawn";
        // Clears the held key, button or touch so that it cannot carry over and end the next
        // case's splash.
        engine::Input::Reset();
        Frame();
    }
}

TEST_F(SplashPlayerTest, IsOnTopOfEveryCanvasAndTakesThePressThatEndsIt) {
    // Collects the events that reach the button, so the test can tell what the splash let through.
    uitest::Trace trace;
    GameObject* below = MakeCanvas("Menu", 32766);
    MakeImage("PlayButton", below, {400.f, 300.f}, {200.f, 80.f})
        .gameObject()
        .AddComponent<uitest::EventRecorder>(&trace);
    Events();
    ASSERT_NE(SplashPlayer::Play(Logo()), nullptr);
    // A canvas enabled later at the ad overlay's order stays below too.
    MakeCanvas("AdOverlay", 32767);
    Frame();

    // The list runs from bottom to top, so its last entry is the canvas drawn over the others.
    const std::vector<engine::Canvas*> roots = engine::UiSystem::Current().RootCanvases();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.back(), SplashCanvas());
    engine::RaycastResult top;
    ASSERT_TRUE(engine::UiSystem::Current().Raycast({400.f, 300.f}, top));
    EXPECT_EQ(top.canvas.Get(), SplashCanvas());

    Mouse({400.f, 300.f}, true);
    // The press alone ends the splash. The release then arrives with the button uncovered, the
    // moment at which a click could wrongly reach it.
    EXPECT_EQ(SplashPlayer::Current(), nullptr);
    Mouse({400.f, 300.f}, false);
    // Hovering it afterwards is fine; the press and its release were the splash's.
    for (const std::string& event : trace)
        EXPECT_TRUE(event == "PlayButton.Enter" || event == "PlayButton.Exit") << "the button got " << event;
}

TEST_F(SplashPlayerTest, SurvivesTheSceneSwitchesItPlaysOver) {
    // Each scene builds a canvas of its own, so the splash also has to stay above canvases that
    // arrive while it plays.
    for (const char* scene : {"InitScene", "MainMenu"})
        ASSERT_GE(engine::SceneManager::RegisterScene(scene, [this] { MakeCanvas("SceneCanvas"); }), 0);
    SplashPlayer* player = SplashPlayer::Play(Logo());
    ASSERT_NE(player, nullptr);
    engine::SceneManager::LoadScene("InitScene");
    // LoadScene only queues the switch; this carries it out before the next frame.
    engine::SceneManager::RunPendingLoads();
    Frame();
    engine::SceneManager::LoadSceneAsync("MainMenu");
    // The asynchronous load may need several frames. The limit of 10 stops the loop if it never
    // finishes, and the assertion after it reports that.
    for (int i = 0; i < 10 && engine::SceneManager::GetActiveScene().Name() != "MainMenu"; ++i)
        Frame();
    ASSERT_EQ(engine::SceneManager::GetActiveScene().Name(), "MainMenu");
    EXPECT_EQ(SplashPlayer::Current(), player);
    EXPECT_EQ(engine::UiSystem::Current().RootCanvases().back(), SplashCanvas());
}

TEST_F(SplashPlayerTest, ThePictureCoversTheScreenWhenFillingAndFitsInsideOtherwise) {
    struct Case {
        int width, height;
        bool fill;
    };
    // Landscape, portrait and very wide screens, so that the axis that limits the picture changes
    // between cases.
    const Case cases[] = {{800, 600, true},  {800, 600, false},  {600, 900, true},
                          {600, 900, false}, {1920, 1080, true}, {2400, 1080, false}};
    for (const Case& c : cases) {
        const std::string name =
            std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fill ? " fill" : " fit");
        engine::Platform::Facts().screen.SetSize(c.width, c.height);
        SplashRequest request = Logo();
        request.fillKeepingAspect = c.fill;
        SplashPlayer* player = SplashPlayer::Play(request);
        ASSERT_NE(player, nullptr) << name;
        Frame();
        const engine::Rect stage = RectTransform::Ensure(*player->Stage()).WorldRect();
        const float w = static_cast<float>(c.width);
        const float h = static_cast<float>(c.height);
        // Half a pixel for rounding. Filling requires the stage to contain the screen, fitting
        // requires it to lie inside.
        constexpr float kSlack = 0.5f;
        if (c.fill) {
            // Covers, one axis exactly, the other cropped.
            EXPECT_LE(stage.x, kSlack) << name;
            EXPECT_LE(stage.y, kSlack) << name;
            EXPECT_GE(stage.x + stage.width, w - kSlack) << name;
            EXPECT_GE(stage.y + stage.height, h - kSlack) << name;
        } else {
            EXPECT_GE(stage.x, -kSlack) << name;
            EXPECT_GE(stage.y, -kSlack) << name;
            EXPECT_LE(stage.x + stage.width, w + kSlack) << name;
            EXPECT_LE(stage.y + stage.height, h + kSlack) << name;
        }
        // In both modes one side must match the screen. Without this a stage that is far too
        // large, or far too small, would pass the checks above.
        EXPECT_TRUE(std::abs(stage.width - w) < 1.f || std::abs(stage.height - h) < 1.f) << name;
        EXPECT_NEAR(stage.width / stage.height, splash::kStageWidth / splash::kStageHeight, 0.01f) << name;
        // Ends this splash and runs a frame, so the next screen size starts with no player left.
        player->Skip();
        Frame();
    }
}

TEST_F(SplashPlayerTest, TheBackgroundIsTheRequestedColourOverTheWholeScreen) {
    SplashRequest request = Logo();
    request.background = engine::Color(0.2f, 0.4f, 0.6f, 1.f);
    ASSERT_NE(SplashPlayer::Play(request), nullptr);
    Frame();
    engine::RaycastResult top;
    // Opposite corners, one pixel inside the 800 x 600 screen, where the background must be the
    // topmost target.
    for (Vector2 corner : {Vector2{1.f, 1.f}, Vector2{799.f, 599.f}}) {
        ASSERT_TRUE(engine::UiSystem::Current().Raycast(corner, top));
        EXPECT_EQ(top.gameObject->Name(), "Background");
        EXPECT_EQ(top.graphic->color, request.background);
    }
}

TEST_F(SplashPlayerTest, ControlsShowOnlyWhenNotHidden) {
    for (bool hidden : {true, false}) {
        SplashRequest request = Logo();
        request.controlsHidden = hidden;
        SplashPlayer* player = SplashPlayer::Play(request);
        ASSERT_NE(player, nullptr);
        Frame();
        // One comparison covers both directions: the object must be missing when hidden and
        // present when not.
        EXPECT_EQ(GameObject::Find("SkipHint") == nullptr, hidden);
        EXPECT_EQ(GameObject::Find("Progress") == nullptr, hidden);
        player->Skip();
        Frame();
    }
}

// Adds a private resource folder to the splash fixture, so that sequences can be written as real
// files.
class SplashSequenceTest : public SplashPlayerTest {
protected:
    SplashSequenceTest() {
        // The process id keeps test processes running at the same time apart. Clearing the folder
        // first removes anything left by an earlier run that had the same id.
        root_ = std::filesystem::temp_directory_path() / ("splash-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Intro");
        engine::Resources::SetRoot(root_);
    }
    ~SplashSequenceTest() override { std::filesystem::remove_all(root_); }

    // A frame of `width` x `height` pixels named `name` in the Intro folder.
    void WriteFrame(const std::string& name, int width, int height) {
        // A fatal assertion in a helper returns from the helper only, so the calling test goes on
        // after a failed write.
        ASSERT_TRUE(
            engine::Bitmap(width, height, engine::Color32(200, 0, 0, 255)).WritePng(root_ / "Intro" / name));
    }

    std::filesystem::path root_;
};

TEST_F(SplashSequenceTest, PlaysTheFramesOfAFolderInNameOrder) {
    WriteFrame("frame_002.png", 160, 90);
    WriteFrame("frame_000.png", 160, 90);
    WriteFrame("frame_001.png", 160, 90);
    // A file that is not a picture must not count as a frame: the duration below is that of three.
    std::ofstream(root_ / "Intro" / "notes.txt") << "not a frame";
    SplashPlayer* player = SplashPlayer::Play({.path = "Intro"});
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsImageSequence());
    EXPECT_FLOAT_EQ(player->Duration(), 3.f / splash::kSequenceFramesPerSecond);
    EXPECT_EQ(player->FrameShown(), 0);

    Frame();
    // 160 x 90 frames cover the 800 x 600 screen: scaled by its height, cropped at the sides.
    EXPECT_FLOAT_EQ(player->CurrentStageScale(), 600.f / 90.f);

    const float frameSeconds = 1.f / splash::kSequenceFramesPerSecond;
    std::vector<int> shown;
    // Each step is three quarters of a picture's time, so the index can rise by at most one per
    // step and no picture is jumped over. The loop condition also keeps the player from being used
    // after it has ended.
    for (int i = 0; i < 10 && SplashPlayer::Current(); ++i) {
        shown.push_back(player->FrameShown());
        Frame(frameSeconds * 0.75f);
    }
    EXPECT_EQ(SplashPlayer::Current(), nullptr);
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 2);
    // Repeated indices are expected, as a picture can be sampled twice; only a step backwards
    // fails.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

TEST_F(SplashSequenceTest, APathThatNamesNothingPlayableShowsNothing) {
    std::filesystem::create_directories(root_ / "Empty");
    std::ofstream(root_ / "intro.mp4") << "not a movie this player decodes";
    std::filesystem::create_directories(root_ / "Broken");
    std::ofstream(root_ / "Broken" / "000.png") << "not a picture";
    std::vector<std::string> warnings;
    engine::LogSink& sink = *engine::CurrentLogSink();
    // The callback holds a reference to the local list, so it has to be unsubscribed before the
    // test returns.
    const int token = sink.Subscribe([&](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
    });
    for (const char* path : {"Empty", "intro.mp4", "Broken", "Missing", "../Intro", ""}) {
        // Emptied for each path, so that every refusal has to log a warning of its own.
        warnings.clear();
        EXPECT_EQ(SplashPlayer::Play({.path = path}), nullptr) << path;
        EXPECT_FALSE(warnings.empty()) << path;
    }
    sink.Unsubscribe(token);
    Frame();
    EXPECT_EQ(GameObject::Find(SplashPlayer::kObjectName), nullptr);
}

}  // namespace
