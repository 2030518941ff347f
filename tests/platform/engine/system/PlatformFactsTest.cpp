/*
 * Checks the facts a world holds about its platform: application, folders, screen, quality and
 * clipboard. Static classes such as Application and Screen read the current world's facts, while
 * tests change them through Platform::Facts() and then read back the value, the raised events and
 * the error lines. Setters share a pattern: an unchanged value is silent, and a bad one is either
 * clamped or refused with an error line. The event type behind the change notices is also tested
 * by itself.
 */
#include "platform/engine/system/Platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/engine/system/SystemTestSupport.h"

namespace engine {
namespace {

using testing::WorldTest;

class PlatformFactsTest : public WorldTest {};

TEST_F(PlatformFactsTest, DefaultsDescribeThisDesktop) {
    EXPECT_EQ(Application::GetPlatform(), RuntimePlatform::Desktop);
    EXPECT_FALSE(Application::IsMobilePlatform());
    EXPECT_FALSE(Application::IsEditor());
    EXPECT_EQ(Application::ProductName(), "Sandbox Shooter");
    EXPECT_EQ(Application::Version(), "1.0.0");
    EXPECT_EQ(Application::Identifier(), "com.sandbox.shooter");
    EXPECT_TRUE(Application::IsFocused());
    EXPECT_FALSE(Application::IsPaused());
    EXPECT_EQ(Application::GetInternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);

    // Read without creating anything in the real home folder.
    const FolderFacts& folders = Platform::Facts().folders;
    for (const std::string& path : {folders.PersistentDataPathValue(), folders.TemporaryCachePathValue()}) {
        EXPECT_TRUE(path.starts_with("/")) << path;
        EXPECT_TRUE(path.ends_with("/sandbox-shooter")) << path;
    }
    EXPECT_NE(folders.PersistentDataPathValue(), folders.TemporaryCachePathValue());
    // The expected path is a macro fixed when the program is built.
    EXPECT_EQ(Application::StreamingAssetsPath(), SANDBOX_RESOURCES_DIR);

    EXPECT_GE(SystemInfo::ProcessorCount(), 1);
    EXPECT_GT(SystemInfo::SystemMemorySize(), 0);
    EXPECT_TRUE(SystemInfo::OperatingSystem().starts_with("Linux")) << SystemInfo::OperatingSystem();
    EXPECT_FALSE(SystemInfo::DeviceModel().empty());
    EXPECT_EQ(SystemInfo::GraphicsDeviceName(), "none");

    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 1280, 720}));
    EXPECT_EQ(Screen::GetSleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    // Level 2 is the index of "High", the last of the three names.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST(RuntimePlatformTest, MobileAndEditorHelpers) {
    struct Case {
        RuntimePlatform platform;
        bool mobile;
        bool editor;
    };
    for (const Case& c :
         {Case{RuntimePlatform::Desktop, false, false}, Case{RuntimePlatform::Editor, false, true},
          Case{RuntimePlatform::Android, true, false}, Case{RuntimePlatform::IPhone, true, false}}) {
        EXPECT_EQ(IsMobile(c.platform), c.mobile) << RuntimePlatformName(c.platform);
        EXPECT_EQ(IsEditor(c.platform), c.editor) << RuntimePlatformName(c.platform);
        // Name and parser must be inverses, so a platform added to one of them alone would fail
        // here once it has a row.
        EXPECT_EQ(ParseRuntimePlatform(RuntimePlatformName(c.platform)), c.platform);
    }
    EXPECT_EQ(ParseRuntimePlatform("android"), RuntimePlatform::Android);
    EXPECT_EQ(ParseRuntimePlatform("windows"), std::nullopt);
    // The parser takes the short form "none" as well as the enumerator's own name, but has no such
    // alias for "wifi".
    EXPECT_EQ(ParseNetworkReachability("none"), NetworkReachability::NotReachable);
    EXPECT_EQ(ParseNetworkReachability("ReachableViaCarrierDataNetwork"),
              NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(ParseNetworkReachability("wifi"), std::nullopt);
}

TEST(PlatformWorldsTest, EachWorldHasItsOwnFacts) {
    WorldLocalStorage a;
    WorldLocalStorage b;
    {
        // Calls inside this block act on the first world. Its facts live in the storage and not in
        // the scope, so they are still there when the storage is made current again further down.
        WorldLocalStorage::Scope scope(&a);
        PlatformFacts& facts = Platform::Facts();
        facts.platform = RuntimePlatform::Android;
        facts.application.productName = "Peer A";
        facts.language = SystemLanguage::Russian;
        facts.internetReachability = NetworkReachability::NotReachable;
        facts.screen.SetSize(1080, 2400);
        QualitySettings::SetQualityLevel(0);
        Clipboard::Set("copied in A");
    }
    {
        WorldLocalStorage::Scope scope(&b);
        // Everything changed in the first world must still have its default here; a value kept in
        // a plain static would leak through.
        EXPECT_FALSE(Application::IsMobilePlatform());
        EXPECT_EQ(Application::ProductName(), "Sandbox Shooter");
        EXPECT_EQ(Application::GetInternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
        EXPECT_EQ(Screen::Width(), 1280);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
        EXPECT_EQ(Clipboard::Get(), "");
    }
    WorldLocalStorage::Scope scope(&a);
    EXPECT_TRUE(Application::IsMobilePlatform());
    EXPECT_EQ(Application::ProductName(), "Peer A");
    EXPECT_EQ(Application::GetSystemLanguage(), SystemLanguage::Russian);
    EXPECT_EQ(Application::GetInternetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(Screen::Height(), 2400);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(Clipboard::Get(), "copied in A");

    // Puts the current world's facts back to their defaults, undoing "Peer A".
    Platform::ResetFacts();
    EXPECT_EQ(Application::ProductName(), "Sandbox Shooter");
}

class QualityTest : public WorldTest {
protected:
    QualityTest() {
        // Subscribes after the base class has been constructed, so the event belongs to this
        // test's world; each change is stored as a (level, expensive) pair.
        QualitySettings::OnLevelChanged().Subscribe(
            [this](int level, bool expensive) { changes_.emplace_back(level, expensive); });
    }
    std::vector<std::pair<int, bool>> changes_;
};

TEST_F(QualityTest, LevelIsClampedAndChangesAreAnnouncedOnce) {
    struct Step {
        int request;
        bool expensive;
        int level;
        bool announced;
    };
    // The steps build on each other, starting from level 2. Requests are clamped to 0..2 before
    // being compared with the current level: -5 becomes 0 while the level is already 0, so it is
    // silent, but -1 after level 2 also becomes 0 and is announced.
    const Step steps[] = {
        {0, true, 0, true},  {0, true, 0, false}, {-5, true, 0, false}, {1, false, 1, true},
        {99, true, 2, true}, {3, true, 2, false}, {-1, true, 0, true},
    };
    for (const Step& step : steps) {
        changes_.clear();
        QualitySettings::SetQualityLevel(step.request, step.expensive);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), step.level) << "request " << step.request;
        // The event carries the level after clamping, not the request: 99 is announced as 2.
        if (step.announced) {
            EXPECT_EQ(changes_, (std::vector<std::pair<int, bool>>{{step.level, step.expensive}}))
                << "request " << step.request;
        } else {
            EXPECT_TRUE(changes_.empty()) << "request " << step.request;
        }
    }
}

TEST_F(QualityTest, NewNamesClampTheLevelAndAnEmptyListIsRefused) {
    QualityFacts& quality = Platform::Facts().quality;
    ASSERT_EQ(quality.Level(), 2);

    // With two names the highest index is 1, so level 2 drops to 1, and that drop is announced
    // like any other change.
    EXPECT_TRUE(quality.SetNames({"Fast", "Pretty"}));
    EXPECT_EQ(QualitySettings::Count(), 2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(QualitySettings::LevelName(1), "Pretty");
    // An index past the end gives an empty name.
    EXPECT_EQ(QualitySettings::LevelName(2), "");
    EXPECT_EQ(changes_, (std::vector<std::pair<int, bool>>{{1, true}}));

    // A refused list leaves the two earlier names in place, so there is still a valid level.
    EXPECT_FALSE(quality.SetNames({}));
    EXPECT_EQ(QualitySettings::Count(), 2);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

class ScreenTest : public WorldTest {
protected:
    ScreenFacts& screen_ = Platform::Facts().screen;
};

TEST_F(ScreenTest, SizeChangesAreAnnouncedAndBadSizesRefused) {
    std::vector<std::pair<int, int>> sizes;
    Screen::OnSizeChanged().Subscribe([&](int w, int h) { sizes.emplace_back(w, h); });

    // Of these four calls only the first raises the event. The repeat changes nothing, and the
    // zero width and the negative height are each refused with one error line.
    screen_.SetSize(1920, 1080);
    screen_.SetSize(1920, 1080);
    screen_.SetSize(0, 1080);
    screen_.SetSize(800, -1);

    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{1920, 1080}}));
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(ErrorLines().size(), 2u);
}

TEST_F(ScreenTest, SafeAreaFollowsTheScreenUntilSetAndStaysInsideIt) {
    screen_.SetSize(1000, 500);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 1000, 500}));

    screen_.SetSafeArea({40, 0, 920, 480});
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{40, 0, 920, 480}));
    // The stored area spans x from 40 to 960 and is cut at the new width of 800, which leaves 760;
    // its height of 480 is cut to 400.
    screen_.SetSize(800, 400);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{40, 0, 760, 400}));

    screen_.SetSafeArea({0, 0, -1, 10});
    EXPECT_EQ(ErrorLines().size(), 1u);
    // Drops the explicit area, so the result is the full 800 by 400 screen again.
    screen_.ClearSafeArea();
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 800, 400}));
}

TEST_F(ScreenTest, SleepTimeoutAcceptsSecondsAndTheTwoSpecialValues) {
    struct Case {
        int value;
        bool accepted;
    };
    for (const Case& c : {Case{60, true}, Case{SleepTimeout::NeverSleep, true},
                          Case{SleepTimeout::SystemSetting, true}, Case{0, false}, Case{-3, false}}) {
        // Starts each case from a known value, so a refused request can be recognised by 30 still
        // being there. Lines are cleared after this call so that only the tested one is counted.
        Screen::SetSleepTimeout(30);
        ClearLines();
        EXPECT_EQ(Screen::SetSleepTimeout(c.value), c.accepted) << c.value;
        EXPECT_EQ(Screen::GetSleepTimeout(), c.accepted ? c.value : 30) << c.value;
        EXPECT_EQ(ErrorLines().size(), c.accepted ? 0u : 1u) << c.value;
    }
}

TEST_F(ScreenTest, DeviceTurnsOnlyWhereAutoRotationAllows) {
    // The orientation starts out fixed, so a report from the device is ignored.
    screen_.ReportDeviceOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::GetOrientation(), ScreenOrientation::LandscapeLeft) << "fixed orientation turned";
    EXPECT_FALSE(screen_.CanRotateBetweenPortraitAndLandscape());

    // Switching to auto rotation does not turn the screen by itself; it keeps the current
    // orientation until the device reports a new one.
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::GetOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(screen_.CanRotateBetweenPortraitAndLandscape());
    screen_.ReportDeviceOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::GetOrientation(), ScreenOrientation::Portrait);

    // With both portrait directions off, only the landscape ones remain: the report of
    // LandscapeRight is followed, and the PortraitUpsideDown report after it is ignored.
    screen_.autorotateToPortrait = false;
    screen_.autorotateToPortraitUpsideDown = false;
    EXPECT_FALSE(screen_.CanRotateBetweenPortraitAndLandscape());
    screen_.ReportDeviceOrientation(ScreenOrientation::LandscapeRight);
    screen_.ReportDeviceOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(Screen::GetOrientation(), ScreenOrientation::LandscapeRight);

    // A fixed orientation applies at once and ends auto rotation. The autorotate flags do not
    // limit it: portrait is still switched off there.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_FALSE(screen_.IsAutoRotation());
    EXPECT_EQ(Screen::GetOrientation(), ScreenOrientation::Portrait);
}

// Logs each write and answers reads with a constant, so a read that returned the last written text
// would show that the backend had been bypassed.
class RecordingClipboard final : public ClipboardBackend {
public:
    // The list is borrowed, not owned, so it must outlive every write made through this backend.
    explicit RecordingClipboard(std::vector<std::string>* writes) : writes_(writes) {}
    std::string GetText() override { return "from the desktop"; }
    void SetText(std::string_view text) override { writes_->emplace_back(text); }

private:
    std::vector<std::string>* writes_;
};

TEST_F(PlatformFactsTest, ClipboardUsesTheInstalledBackend) {
    Clipboard::Set("héllo\nworld");
    EXPECT_EQ(Clipboard::Get(), "héllo\nworld");

    std::vector<std::string> writes;
    // The facts take ownership of the backend, which replaces whatever handled the first round
    // trip.
    Platform::Facts().clipboard = std::make_unique<RecordingClipboard>(&writes);
    Clipboard::Set("x");
    EXPECT_EQ(writes, std::vector<std::string>{"x"});
    EXPECT_EQ(Clipboard::Get(), "from the desktop");

    // Having no backend is allowed: writes are dropped and reads give an empty string. It also
    // destroys the recorder before the list it points to goes out of scope.
    Platform::Facts().clipboard.reset();
    Clipboard::Set("dropped");
    EXPECT_EQ(Clipboard::Get(), "");
}

TEST_F(PlatformFactsTest, EventsMayChangeWhileRaisedAndSurviveAThrowingSubscriber) {
    Multicast<int> event;
    std::vector<std::string> calls;
    // Declared before the first subscription because that callback removes this token by
    // reference; it gets its real value only afterwards.
    Multicast<int>::Token second = 0;
    Multicast<int>::Token first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second);
        event.Subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    event.Subscribe([&](int) { throw std::runtime_error("boom"); });
    event.Subscribe([&](int v) { calls.push_back("last " + std::to_string(v)); });

    // The first callback removes the second before its turn and adds another, which has to wait
    // for the next raise. The exception is turned into an error line, and the walk goes on to
    // "last".
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "last 1"}));
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"platform event subscriber failed: boom"});

    // Removed so that the next raise does not add yet another subscriber. The one added during the
    // first raise now runs after "last", in order of subscription.
    event.Unsubscribe(first);
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"last 2", "added 2"}));
    // An empty callback is refused, and token 0 tells the caller so.
    EXPECT_EQ(event.Subscribe(nullptr), 0u);
}

}  // namespace
}  // namespace engine
