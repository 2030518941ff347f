/*
 * Checks how cameras, panels and aligned objects are fitted to the screen, from the plain
 * arithmetic to the frame on which a change takes effect. Calculations are called directly as
 * static functions with hand-made input, while components are attached to objects and driven with
 * Tick. Screen data comes in by two routes: the platform's screen facts, and a screen source given
 * to SafeAreaContainer. That source is a lambda that reads a local variable by reference, so
 * assigning to the local changes what the next refresh sees.
 */
#include <optional>

#include "framework/core/NextFrameCall.h"
#include "framework/ui/Alignment.h"
#include "framework/ui/OrientationMonitor.h"
#include "framework/ui/SlidingPanel.h"
#include "framework/ui/SmartAspectRatio.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/framework/core/FrameworkTestSupport.h"

namespace {

using Korvi::SafeAreaContainer;
using Korvi::SmartAspectRatio;

class LayoutTest : public fwtest::WorldFixture {};

// The aspect table against screens: which entry applies and what the camera's size becomes
// (size 5, camera aspect = the screen's). Below 4:3 no entry matches and the camera stays.
TEST_F(LayoutTest, AspectTable) {
    struct Case {
        int width, height;
        std::optional<float> entryRatio;  // x / y of the chosen entry
        float type;
        bool changes;
    };
    const Case cases[] = {
        {2400, 1080, 13.f / 6.f, 1.f, true},     // 2.22: the first entry, half-way
        {1920, 1080, std::nullopt, 0.f, false},  // the default aspect: nothing
        {2160, 1080, 18.f / 9.f, 1.f, true},     // 2.00
        {1920, 1200, 16.f / 10.f, 2.f, true},    // 1.60: keeps the default width
        {1680, 1050, 16.f / 10.f, 2.f, true},   {2048, 1536, 4.f / 3.f, 1.f, true},  // 1.33
        {1200, 1000, std::nullopt, 0.f, false},  // 1.20: narrower than every entry
        {1000, 1000, std::nullopt, 0.f, false},
    };
    SmartAspectRatio ratio;
    for (const Case& c : cases) {
        const float a = static_cast<float>(c.width) / static_cast<float>(c.height);
        const auto entry = SmartAspectRatio::FindEntry(ratio.aspects, a);
        // Passes the camera's aspect separately from the pixel size; here both describe the same
        // screen.
        const auto size = ratio.NewSize(c.width, c.height, true, 5.f, a);
        EXPECT_EQ(size.has_value(), c.changes) << c.width << "x" << c.height;
        // Cases without a ratio check just that the size is left alone. They do not say whether an
        // entry was found, since a match may also lead to no change.
        if (c.entryRatio) {
            ASSERT_TRUE(entry) << c.width << "x" << c.height;
            EXPECT_FLOAT_EQ(static_cast<float>(entry->x) / entry->y, *c.entryRatio)
                << c.width << "x" << c.height;
            EXPECT_EQ(entry->type, c.type);
            // Stops the test here, as reading an empty optional on the next line would be
            // undefined.
            ASSERT_TRUE(size);
            // The expected value comes from the same formula, so this proves that the right entry
            // and type are used. The formula itself is pinned below: for type 2 at 1.6 the size is
            // 5 x (16/9) / 1.6, about 5.56.
            EXPECT_FLOAT_EQ(*size, SmartAspectRatio::SizeForAspect(5.f, a, c.type, 16.f / 9.f));
        }
    }
    // Type 2 keeps the default aspect's width in view: size x aspect stays 5 x 16/9.
    EXPECT_FLOAT_EQ(SmartAspectRatio::SizeForAspect(5.f, 1.6f, 2.f, 16.f / 9.f) * 1.6f, 5.f * 16.f / 9.f);
    // Type 0 returns the size unchanged whatever the aspect: 5 stays 5 even at 2.0.
    EXPECT_FLOAT_EQ(SmartAspectRatio::SizeForAspect(5.f, 2.f, 0.f, 16.f / 9.f), 5.f);
    EXPECT_FALSE(SmartAspectRatio::FindEntry(ratio.aspects, 1.2f).has_value());
}

TEST_F(LayoutTest, AspectComponentChangesTheCameraOnceAndLeaves) {
    // Set before the component is added, because it reads the screen as it is added: the size is
    // checked before the first tick.
    engine::Platform::Facts().screen.SetSize(2400, 1080);
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    auto& camera = object->AddComponent<engine::Camera>();
    camera.SetOrthographic(true);
    object->AddComponent<SmartAspectRatio>();
    EXPECT_LT(camera.OrthographicSize(), 5.f);
    Tick();
    EXPECT_EQ(object->GetComponent<SmartAspectRatio>(), nullptr) << "removes itself after its one look";

    engine::Platform::Facts().screen.SetSize(1200, 1000);
    engine::GameObject* narrow = engine::GameObject::Create("Narrow Camera");
    auto& narrowCamera = narrow->AddComponent<engine::Camera>();
    narrow->AddComponent<SmartAspectRatio>();
    EXPECT_FLOAT_EQ(narrowCamera.OrthographicSize(), 5.f) << "no entry below 4:3: the camera stays";
}

// Safe-area fit: anchors from the safe area; IgnoreX / IgnoreY take the whole width / height; a
// screen size not known yet (0) waits for the next frame instead of dividing by it.
TEST_F(LayoutTest, SafeAreaRefresh) {
    engine::RectTransform& rect = engine::RectTransform::Ensure(*engine::GameObject::Create("Safe"));
    // The safe area is x, y, width, height in pixels. The minimum anchor is 100 / 2000 and 50 /
    // 1000, both 0.05; the maximum is (100 + 1800) / 2000 and (50 + 900) / 1000, both 0.95.
    SafeAreaContainer::ScreenReading screen{2000.f, 1000.f, {100.f, 50.f, 1800.f, 900.f}};
    SafeAreaContainer::SetScreenSource([&screen] { return screen; });

    SafeAreaContainer::Refresh(rect);
    EXPECT_EQ(rect.AnchorMin(), (engine::Vector2{0.05f, 0.05f}));
    EXPECT_EQ(rect.AnchorMax(), (engine::Vector2{0.95f, 0.95f}));
    SafeAreaContainer::Refresh(rect, true, false);
    EXPECT_EQ(rect.AnchorMin(), (engine::Vector2{0.f, 0.05f}));
    EXPECT_EQ(rect.AnchorMax(), (engine::Vector2{1.f, 0.95f}));
    // Both axes are worked out afresh: x returns to 0.05..0.95 although the call before had
    // stretched it to 0..1.
    SafeAreaContainer::Refresh(rect, false, true);
    EXPECT_EQ(rect.AnchorMin(), (engine::Vector2{0.05f, 0.f}));
    EXPECT_EQ(rect.AnchorMax(), (engine::Vector2{0.95f, 1.f}));

    // Anchors that none of the readings so far would give, so an unwanted write would show.
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    screen = {0.f, 0.f, {}};
    SafeAreaContainer::Refresh(rect);
    EXPECT_EQ(rect.AnchorMin(), (engine::Vector2{0.5f, 0.5f})) << "unchanged while the size is unknown";
    // The waiting call runs, finds the size still 0 and has to queue itself once more; otherwise
    // the later tick would have nothing left to run.
    Tick();
    EXPECT_EQ(rect.AnchorMin(), (engine::Vector2{0.5f, 0.5f})) << "retried, still unknown";
    // Half the width is usable: 500 / 1000 = 0.5 across and 500 / 500 = 1 upwards.
    screen = {1000.f, 500.f, {0.f, 0.f, 500.f, 500.f}};
    Tick();
    EXPECT_EQ(rect.AnchorMax(), (engine::Vector2{0.5f, 1.f})) << "fitted once the size is known";
}

TEST_F(LayoutTest, SafeAreaContainerFollowsChanges) {
    SafeAreaContainer::ScreenReading screen{1000.f, 500.f, {0.f, 0.f, 1000.f, 500.f}};
    SafeAreaContainer::SetScreenSource([&screen] { return screen; });
    auto& rect = engine::RectTransform::Ensure(*engine::GameObject::Create("Hud"));
    rect.gameObject().AddComponent<SafeAreaContainer>();
    // Fitted as soon as the component is added, before a tick.
    EXPECT_EQ(rect.AnchorMax(), (engine::Vector2{1.f, 1.f}));
    // Nobody calls Refresh here; the component has to notice the new reading on its next frame.
    // The anchors become 100 / 1000 = 0.1 and 900 / 1000 = 0.9.
    screen.safeArea = {100.f, 0.f, 800.f, 500.f};
    Tick();
    EXPECT_EQ(rect.AnchorMin(), (engine::Vector2{0.1f, 0.f}));
    EXPECT_EQ(rect.AnchorMax(), (engine::Vector2{0.9f, 1.f}));
}

TEST_F(LayoutTest, AlignmentPlacesAgainstTheView) {
    Korvi::CameraView camera;
    camera.position = {10.f, 20.f, -10.f};
    camera.orthographicSize = 5.f;
    // Half the height is 5 and half the width 5 x 2 = 10, measured from the centre (10, 20).
    camera.aspect = 2.f;  // view x 0..20, y 15..25
    using H = Korvi::Alignment::HorizontalAlign;
    using V = Korvi::Alignment::VerticalAlign;
    const engine::Vector3 start{1.f, 2.f, 3.f};
    // At an edge the offsets are world units: left 0 + 1 = 1 and top 25 - 1 = 24. The z of the
    // start position is kept.
    EXPECT_EQ(Korvi::Alignment::CalculatePosition(camera, H::left, V::top, start, 1.f, -1.f),
              (engine::Vector3{1.f, 24.f, 3.f}));
    EXPECT_EQ(Korvi::Alignment::CalculatePosition(camera, H::right, V::bottom, start, -1.f, 1.f),
              (engine::Vector3{19.f, 16.f, 3.f}));
    // Relative offsets are fractions of the half extents: 10 + 0.5 x 10 = 15 and 20 - 0.5 x 5 =
    // 17.5.
    EXPECT_EQ(
        Korvi::Alignment::CalculatePosition(camera, H::centerRelative, V::centerRelative, start, 0.5f, -0.5f),
        (engine::Vector3{15.f, 17.5f, 3.f}));
    // With none the axis keeps its start value and the offset 9 is ignored.
    EXPECT_EQ(Korvi::Alignment::CalculatePosition(camera, H::none, V::center, start, 9.f, 0.f),
              (engine::Vector3{1.f, 20.f, 3.f}));
    // The inverse of the relative case: (15 - 10) / 10 = 0.5 and (17.5 - 20) / 5 = -0.5.
    const engine::Vector3 offset = Korvi::Alignment::CalculateOffsetForPosition(camera, {15.f, 17.5f, 0.f});
    EXPECT_FLOAT_EQ(offset.x, 0.5f);
    EXPECT_FLOAT_EQ(offset.y, -0.5f);
    // An empty view has half extents of 0, and the offset must come out as 0 instead of a division
    // by zero.
    camera.orthographicSize = 0.f;
    EXPECT_EQ(Korvi::Alignment::CalculateOffsetForPosition(camera, {15.f, 17.5f, 0.f}).x, 0.f);
}

TEST_F(LayoutTest, OrientationSubscriptionOnALockedDeviceIsIgnored) {
    engine::ScreenFacts& screen = engine::Platform::Facts().screen;
    screen.SetOrientation(engine::ScreenOrientation::LandscapeLeft);  // fixed: no auto-rotation
    int fired = 0;
    EXPECT_FALSE(Korvi::OrientationMonitor::SubscribeOnOrientationChanged([&fired] { ++fired; }));
    // The refused callback was not kept, so even a real change of orientation does not reach it.
    screen.SetOrientation(engine::ScreenOrientation::Portrait);
    Tick();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Korvi::OrientationMonitor::SubscriberCount(), 0);

    // Gives auto-rotation a landscape start, so that the portrait report below is a change.
    screen.SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    screen.SetOrientation(engine::ScreenOrientation::AutoRotation);
    ASSERT_TRUE(Korvi::OrientationMonitor::SubscribeOnOrientationChanged([&fired] { ++fired; }));
    screen.ReportDeviceOrientation(engine::ScreenOrientation::Portrait);
    Tick();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(Korvi::OrientationMonitor::IsLandscape());
}

// The list scrolls to the current language; a list without one (index -1) shows its start instead
// of a position outside 0..1.
TEST_F(LayoutTest, SlidingPanelScrollPosition) {
    using Korvi::Localization::SlidingPanel;
    // The position is index / (count - 1), so 2 / 4 = 0.5; the true flag turns it round, 1 - 1 / 4
    // = 0.75. A single item would divide by zero and gets the start instead.
    EXPECT_FLOAT_EQ(SlidingPanel::ScrollPositionFor(2, 5, false), 0.5f);
    EXPECT_FLOAT_EQ(SlidingPanel::ScrollPositionFor(1, 5, true), 0.75f);
    EXPECT_FLOAT_EQ(SlidingPanel::ScrollPositionFor(0, 1, true), 1.f);
    EXPECT_FLOAT_EQ(SlidingPanel::ScrollPositionFor(-1, 5, false), 0.f);
    EXPECT_FLOAT_EQ(SlidingPanel::ScrollPositionFor(-1, 5, true), 1.f);
}

TEST_F(LayoutTest, SlidingPanelSlidesBetweenItsPlaces) {
    using Korvi::Localization::SlidingPanel;
    auto& rect = engine::RectTransform::Ensure(*engine::GameObject::Create("Languages"));
    rect.SetSizeDelta({300.f, 400.f});
    auto& panel = rect.gameObject().AddComponent<SlidingPanel>();
    // The hidden place is the panel's size times this direction: 300 x -1 = -300 across and 400 x
    // 0 = 0 upwards. It is set before the first tick, which puts the panel there.
    panel.slide_direction = {-1.f, 0.f};
    Tick();
    // A missing ScrollRect costs a warning but does not stop the panel from sliding.
    EXPECT_EQ(log.Count("SlidingPanel have no ScrollRect in childrens", engine::LogLevel::Warning), 1);
    EXPECT_EQ(rect.AnchoredPosition(), (engine::Vector2{-300.f, 0.f})) << "hidden by default";
    panel.ShowMenu();
    EXPECT_TRUE(panel.isMoving);
    // isMoving is set by ShowMenu itself and cleared when the slide ends, which 0.7 s is enough
    // for.
    Tick(0.1f, 7);
    EXPECT_TRUE(panel.sliderShown);
    EXPECT_FALSE(panel.isMoving);
    EXPECT_EQ(rect.AnchoredPosition(), (engine::Vector2{0.f, 0.f}));
}

}  // namespace
