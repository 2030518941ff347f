/*
 * Compares RectTransform geometry and CanvasScaler factors with hand-worked numbers. The rectangle
 * tests build a canvas and its children through the shared fixture, change anchors, offsets,
 * pivot, scale or rotation, and compare WorldRect() in screen pixels, with y growing upward from
 * the bottom-left corner. Several of them read the result both before and after Frame(), because a
 * change has to show at once and the layout pass must then leave it as it is. The scale factor
 * table at the end needs neither canvas nor frame, since the screen size and dpi are passed in as
 * arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/anim/Tweens.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::Rect;
using engine::Vector2;

using engine::GameObject;
using engine::RectTransform;

namespace {

class RectTransformTest : public uitest::UiTest {};

// The row's name goes into each message because a failure is reported at a line in this helper,
// which would not tell which table row was being checked.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  // screen pixels on an 800 x 600 canvas
    };
    // The anchors span a part of the canvas, size is added to that span, and the pivot point is
    // placed at position. For "stretched with margins" the span is 800 x 600, so the size is 780 x
    // 560 and, centred, starts at (10, 20). For "top-right corner" the pivot lands at (790, 590)
    // and the box extends left and down from there, to (690, 540). For "anchored box" the span
    // runs from 200 to 600 and from 150 to 450, and the position shifts it by 5 each way.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {690, 540, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 780, 560}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {0, 540, 800, 60}},
        {"anchored box", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {5, 5}, {0, 0}, {205, 155, 400, 300}},
        {"pivot moves the box", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 50}, {300, 300, 100, 50}},
    };
    GameObject* canvas = MakeCanvas("canvas");
    for (const Case& c : cases) {
        RectTransform& r = MakeRect(c.name, canvas, c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
        // Read before this row's Frame(), so the rectangle has to come from the current fields and
        // not from the last layout pass.
        ExpectRect(r.WorldRect(), c.expected, c.name);
        Frame();  // the layout pass agrees, and writes the pivot into the Transform
        ExpectRect(r.WorldRect(), c.expected, c.name);
        const engine::Vector3 pivotOnScreen = r.transform().Position();
        // The Transform sits at the pivot, not at the box's corner: for "top-right corner" that is
        // 690 + 1 x 100 = 790.
        EXPECT_NEAR(pivotOnScreen.x, c.expected.x + c.pivot.x * c.expected.width, 1e-3f) << c.name;
        EXPECT_NEAR(pivotOnScreen.y, c.expected.y + c.pivot.y * c.expected.height, 1e-3f) << c.name;
    }
}

TEST_F(RectTransformTest, OffsetsMoveOneEdgeAndKeepTheOther) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
        Rect expected;
    };
    // The anchor layouts a sliding panel uses for its corners (width 200, height 100).
    const Case cases[] = {
        {"top-left", {0, 1}, {0, 1}, {0, -100}, {200, 0}, {0, 500, 200, 100}},
        {"top-right", {1, 1}, {1, 1}, {-200, -100}, {0, 0}, {600, 500, 200, 100}},
        {"top-centre", {0.5f, 1}, {0.5f, 1}, {-100, -100}, {100, 0}, {300, 500, 200, 100}},
        {"stretched inset", {0, 0}, {1, 1}, {10, 10}, {-10, -10}, {10, 10, 780, 580}},
    };
    GameObject* canvas = MakeCanvas("canvas");
    for (const Case& c : cases) {
        // The starting position, size and off-centre pivot match no expected value, so a row
        // passes only if the two setters replace position and size and allow for the pivot.
        RectTransform& r = MakeRect(c.name, canvas, c.anchorMin, c.anchorMax, {33, 44}, {1, 1}, {0.3f, 0.7f});
        // Each setter moves its own edge to anchor plus offset and leaves the opposite edge alone,
        // so the size changes with it. For "top-right" the anchor is (800, 600): the lower corner
        // goes to (600, 500) and the upper one to (800, 600), which gives 200 x 100.
        r.SetOffsetMin(c.offsetMin);
        r.SetOffsetMax(c.offsetMax);
        ExpectRect(r.WorldRect(), c.expected, c.name);
        EXPECT_NEAR(r.OffsetMin().x, c.offsetMin.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.OffsetMax().y, c.offsetMax.y, 1e-3f) << c.name;
    }
}

TEST_F(RectTransformTest, ScaleFactorRotationAndNesting) {
    GameObject* canvas = MakeCanvas("canvas");
    auto& scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler.scaleFactor = 2.f;
    RectTransform& box = MakeRect("box", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    // The 100 x 50 units cover 200 x 100 pixels, still centred on (400, 300).
    ExpectRect(box.WorldRect(), {300, 250, 200, 100}, "scaled by 2");

    RectTransform& child = MakeRect("child", &box.gameObject(), {1, 1}, {1, 1}, {0, 0}, {10, 10}, {1, 1});
    // The canvas scale reaches nested rectangles too: 10 units become 20 pixels, hung by the pivot
    // (1, 1) from the box's top-right corner at (500, 350).
    ExpectRect(child.WorldRect(), {480, 330, 20, 20}, "child in the top-right corner");

    // The turn is about the centred pivot, so (400, 300) stays put while the x range becomes 350
    // to 450 and the y range 200 to 400.
    box.transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
    Frame();
    const Rect turned = box.WorldRect();
    ExpectRect(turned, {350, 200, 100, 200}, "a quarter turn swaps width and height");
    Vector2 local;
    // This point is inside only after the turn, as the unturned box reached up to y = 350. The
    // point (480, 300) below is the reverse: inside before, outside now.
    ASSERT_TRUE(box.ScreenPointToLocal({400.f, 380.f}, local));
    EXPECT_TRUE(box.ContainsScreenPoint({400.f, 380.f}));
    EXPECT_FALSE(box.ContainsScreenPoint({480.f, 300.f}));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheRectangle) {
    GameObject* canvas = MakeCanvas("canvas");
    RectTransform& panel = MakeRect("panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The layout pass writes the pivot into the Transform, so it has to run before LocalPosition()
    // can serve as the base for a move.
    Frame();
    engine::Vector3 p = panel.transform().LocalPosition();
    panel.transform().SetLocalPosition({p.x + 25.f, p.y - 5.f, p.z});
    // Read without a frame in between: a write to the Transform has to show in the anchored
    // position straight away, and the next layout pass must not undo it.
    EXPECT_NEAR(panel.AnchoredPosition().x, 25.f, 1e-4f);
    EXPECT_NEAR(panel.AnchoredPosition().y, -5.f, 1e-4f);
    Frame();
    ExpectRect(panel.WorldRect(), {375, 245, 100, 100}, "after the move");

    // A position shake moves the panel and leaves it where it was.
    engine::Tweens::ShakePosition(panel.transform(), 0.3f, 4.f);
    // Latched over the frames because the shake ends where it began, so the final position alone
    // could not tell a shake from no movement.
    bool moved = false;
    // The loop has to outlast the 0.3 second shake, or the checks after it would read a displaced
    // panel.
    for (int i = 0; i < 15; ++i) {
        Frame();
        moved = moved || std::fabs(panel.AnchoredPosition().x - 25.f) > 0.1f;
    }
    EXPECT_TRUE(moved);
    EXPECT_NEAR(panel.AnchoredPosition().x, 25.f, 1e-3f);
    EXPECT_NEAR(panel.AnchoredPosition().y, -5.f, 1e-3f);
}

TEST_F(RectTransformTest, PivotCanMoveWithoutMovingTheRectangle) {
    GameObject* canvas = MakeCanvas("canvas");
    RectTransform& r = MakeRect("r", canvas, {0, 0}, {0, 0}, {10, 10}, {100, 40}, {0, 0});
    // With x scaled by 2 the box covers 10 to 210, so centring the pivot shifts the pivot point by
    // 100 pixels, not 50. A setter that ignored the scale would fail here.
    r.transform().SetLocalScale({2.f, 1.f, 1.f});
    const Rect before = r.WorldRect();
    r.SetPivotKeepingPlace({0.5f, 0.5f});
    ExpectRect(r.WorldRect(), before, "pivot centred");
    // The pivot point stays at x = 110 and becomes the right edge, so the left edge goes from 10
    // to 110 - 200 = -90.
    r.SetPivot({1.f, 1.f});  // the plain setter moves it
    EXPECT_NE(r.WorldRect().x, before.x);
}

TEST(CanvasScaler, ScaleFactorTable) {
    using Mode = engine::CanvasScaler::ScaleMode;
    using Match = engine::CanvasScaler::ScreenMatchMode;
    struct Case {
        const char* name;
        Mode mode;
        Match match;
        float matchValue;
        Vector2 reference;
        Vector2 screen;
        float dpi;
        float expected;
    };
    // Matching blends the width and height ratios. Half way between 1600 / 400 = 4 and 100 / 400 =
    // 0.25 gives 1, the geometric mean, where a plain average would give 2.125. Expand takes the
    // smaller of the two ratios and Shrink the larger. The physical row gives 192 / 96 = 2, and a
    // zero reference falls back to 1 instead of dividing by zero.
    const Case cases[] = {
        {"constant",
         Mode::ConstantPixelSize,
         Match::MatchWidthOrHeight,
         0.f,
         {800, 600},
         {1600, 600},
         96,
         1.f},
        {"match width",
         Mode::ScaleWithScreenSize,
         Match::MatchWidthOrHeight,
         0.f,
         {400, 300},
         {800, 900},
         96,
         2.f},
        {"match height",
         Mode::ScaleWithScreenSize,
         Match::MatchWidthOrHeight,
         1.f,
         {400, 300},
         {800, 900},
         96,
         3.f},
        {"half way is geometric",
         Mode::ScaleWithScreenSize,
         Match::MatchWidthOrHeight,
         0.5f,
         {400, 400},
         {1600, 100},
         96,
         1.f},
        {"expand", Mode::ScaleWithScreenSize, Match::Expand, 0.f, {700, 700}, {1400, 700}, 96, 1.f},
        {"shrink", Mode::ScaleWithScreenSize, Match::Shrink, 0.f, {700, 700}, {1400, 700}, 96, 2.f},
        {"physical", Mode::ConstantPhysicalSize, Match::Expand, 0.f, {800, 600}, {800, 600}, 192, 2.f},
        {"zero reference", Mode::ScaleWithScreenSize, Match::Expand, 0.f, {0, 0}, {800, 600}, 96, 1.f},
    };
    for (const Case& c : cases) {
        engine::CanvasScaler s;
        s.uiScaleMode = c.mode;
        s.screenMatchMode = c.match;
        s.matchWidthOrHeight = c.matchValue;
        s.referenceResolution = c.reference;
        EXPECT_NEAR(s.ComputeScaleFactor(c.screen, c.dpi), c.expected, 1e-4f) << c.name;
    }
}

}  // namespace
