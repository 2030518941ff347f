/*
 * Drives ScrollRect, Scrollbar and ScrollSnap with simulated mouse and wheel input and checks
 * where the content ends up. Each fixture builds one view with its content, and the tests read the
 * content's anchored position: it grows from 0 to 400 as the vertical list scrolls down, and falls
 * from 0 to -800 as the row of cards moves on. Inertia, spring-back and snapping continue after
 * the button is released, so those tests run further frames before checking the resting place.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/ScrollSnap.h"
#include "platform/engine/ui/Scrollbar.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::GameObject;
using engine::RectTransform;
using engine::ScrollRect;
using engine::Vector2;

namespace {

class ScrollRectTest : public uitest::UiTest {
protected:
    // A 200 x 200 vertical list at the screen's centre with 600 units of content.
    ScrollRectTest() {
        GameObject* canvas = MakeCanvas("canvas");
        engine::Image& view = MakeImage("view", canvas, {400, 300}, {200, 200});
        view.gameObject().AddComponent<engine::Mask>();
        scroll_ = &view.gameObject().AddComponent<ScrollRect>();
        // Anchored and pivoted at the top edge, so the anchored y is 0 with the top showing and
        // 600 - 200 = 400 at the bottom.
        content_ = &MakeRect("content", &view.gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 600}, {0.5f, 1});
        scroll_->content = engine::Ref<RectTransform>(content_);
        scroll_->horizontal = false;
        Events();
    }
    // Leaves the button down at the end point, so that the position can be checked mid-drag; the
    // caller has to release it. The last step has fraction 1 and lands exactly on the end point.
    void Drag(Vector2 from, Vector2 to, int steps) {
        Mouse(from, true);
        for (int i = 1; i <= steps; ++i)
            Mouse(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), true);
    }
    float Y() const { return content_->AnchoredPosition().y; }

    ScrollRect* scroll_ = nullptr;
    RectTransform* content_ = nullptr;
};

TEST_F(ScrollRectTest, DragMovesTheContentAndInertiaCarriesOn) {
    std::vector<Vector2> positions;
    scroll_->onValueChanged.Add([&](Vector2 n) { positions.push_back(n); });
    EXPECT_NEAR(scroll_->NormalizedPosition().y, 1.f, 1e-4f);  // the top is showing
    Drag({400, 300}, {400, 400}, 10);
    EXPECT_NEAR(Y(), 100.f, 1e-3f);
    // Normalized y counts down from the top: 1 - 100 / 400 = 0.75.
    EXPECT_NEAR(scroll_->NormalizedPosition().y, 0.75f, 1e-4f);
    Mouse({400, 400}, false);
    for (int i = 0; i < 300; ++i)
        Frame();
    const float rest = Y();
    // The content was at 100 on release and the list ends at 400. A rest between these bounds
    // shows that the speed died away by itself and was not stopped by the edge.
    EXPECT_GT(rest, 110.f);  // kept moving after the release
    EXPECT_LT(rest, 390.f);  // and slowed down before the end
    // Compared exactly, because a speed that only came close to zero would still move the content
    // in the next frame.
    EXPECT_EQ(scroll_->velocity.y, 0.f);
    Frame();
    EXPECT_EQ(Y(), rest);
    ASSERT_FALSE(positions.empty());
    // The last event has to carry the resting position, so that a listener is not left with an
    // outdated one.
    EXPECT_NEAR(positions.back().y, scroll_->NormalizedPosition().y, 1e-5f);
}

TEST_F(ScrollRectTest, PastTheEdgeElasticGivesWayAndSpringsBackClampedDoesNot) {
    // At the top already, pulling down by 80 drives y negative. Elastic movement follows by less
    // than the pointer's 80 units, Clamped not at all.
    Drag({400, 300}, {400, 220}, 4);  // 80 units past the top
    EXPECT_LT(Y(), -10.f);
    EXPECT_GT(Y(), -80.f);  // resists
    Mouse({400, 220}, false);
    // The spring needs frames to bring the content back; the tolerance of 0.5 allows for a
    // remainder that is still dying away.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_NEAR(Y(), 0.f, 0.5f);

    scroll_->movementType = ScrollRect::MovementType::Clamped;
    Drag({400, 300}, {400, 220}, 4);
    EXPECT_NEAR(Y(), 0.f, 1e-4f);
    Mouse({400, 220}, false);
}

TEST_F(ScrollRectTest, WheelAndNormalizedPosition) {
    scroll_->movementType = ScrollRect::MovementType::Clamped;
    // Puts the pointer over the view with no button held, as the wheel acts on what is under the
    // pointer.
    Mouse({400, 300}, false);
    scroll_->scrollSensitivity = 30.f;
    wheel_ = {0.f, -2.f};  // turned toward the user: further down the list
    Frame();
    EXPECT_NEAR(Y(), 60.f, 1e-3f);
    // These turns ask for another 20 x 60 = 1200 units, far more than the 340 that are left, so
    // the result shows the limit.
    for (int i = 0; i < 20; ++i) {
        wheel_ = {0.f, -2.f};
        Frame();
    }
    EXPECT_NEAR(Y(), 400.f, 1e-3f);  // stops at the bottom
    scroll_->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 200.f, 1e-3f);
}

TEST_F(ScrollRectTest, ScrollbarFollowsAndHidesWhenNotNeeded) {
    GameObject* canvas = GameObject::Find("canvas");
    engine::Image& track = MakeImage("bar", canvas, {510, 300}, {20, 200});
    auto& bar = track.gameObject().AddComponent<engine::Scrollbar>();
    bar.direction = engine::Scrollbar::Direction::BottomToTop;
    RectTransform& handle = MakeRect("handle", &track.gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    bar.handleRect = engine::Ref<RectTransform>(&handle);
    scroll_->verticalScrollbar = engine::Ref<engine::Scrollbar>(&bar);
    scroll_->verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::AutoHide;
    Frame();  // assigned after the scroll view was enabled: connected at its next update
    EXPECT_TRUE(track.gameObject().ActiveSelf());
    // The handle takes the visible share of the content, 200 of 600 units, and value 1 stands for
    // the top, as in NormalizedPosition().
    EXPECT_NEAR(bar.Size(), 200.f / 600.f, 1e-4f);
    EXPECT_NEAR(bar.Value(), 1.f, 1e-4f);
    EXPECT_NEAR(handle.WorldRect().y + handle.WorldRect().height, 400.f, 1e-3f);  // at the top of its track

    // Checked without a frame: the bar's change has to reach the content directly.
    bar.SetValue(0.f);  // dragging the bar scrolls the list to the bottom
    EXPECT_NEAR(Y(), 400.f, 1e-3f);

    // 150 units fit in the 200 unit view, so there is nothing left to scroll and the next update
    // hides the bar.
    content_->SetSizeDelta({0, 150});
    Frame();
    EXPECT_FALSE(track.gameObject().ActiveSelf());
}

class ScrollSnapTest : public uitest::UiTest {
protected:
    // A 200-wide window onto five 200-wide cards in a row.
    ScrollSnapTest() {
        GameObject* canvas = MakeCanvas("canvas");
        engine::Image& view = MakeImage("view", canvas, {400, 300}, {200, 100});
        scroll_ = &view.gameObject().AddComponent<ScrollRect>();
        scroll_->vertical = false;
        snap_ = &view.gameObject().AddComponent<engine::ScrollSnap>();
        // Anchored and pivoted at its left edge, so card i fills the window when X() is -200 x i.
        content_ =
            &MakeRect("content", &view.gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {1000, 100}, {0, 0.5f});
        scroll_->content = engine::Ref<RectTransform>(content_);
        for (int i = 0; i < 5; ++i) {
            MakeRect("card" + std::to_string(i), &content_->gameObject(), {0, 0}, {0, 0},
                     {200.f * static_cast<float>(i), 0}, {200, 100}, {0, 0});
        }
        // The name is recorded with the index, so an event that pairs an index with the wrong card
        // is noticed.
        snap_->onSelectionChanged.Add(
            [this](int i, GameObject* item) { selections_.emplace_back(i, item->Name()); });
        Events();
    }
    float X() const { return content_->AnchoredPosition().x; }

    ScrollRect* scroll_ = nullptr;
    engine::ScrollSnap* snap_ = nullptr;
    RectTransform* content_ = nullptr;
    std::vector<std::pair<int, std::string>> selections_;
};

TEST_F(ScrollSnapTest, ASlowDragSettlesOnTheNearestCard) {
    // The pointer travels 250 units to the left, which leaves the content at about -250, closer to
    // card 1 at -200 than to card 2 at -400.
    Mouse({450, 300}, true);
    for (int i = 1; i <= 25; ++i)
        Mouse({450.f - 10.f * static_cast<float>(i), 300}, true);
    // Without this pause the release would count as a flick and could carry on to the next card,
    // as in the test below.
    for (int i = 0; i < 15; ++i)
        Mouse({200, 300}, true);  // hold still: the speed dies down
    Mouse({200, 300}, false);
    EXPECT_TRUE(snap_->IsSnapping());
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_FALSE(snap_->IsSnapping());
    EXPECT_NEAR(X(), -200.f, 1e-3f);
    // Exactly one event: the drag and the snapping frames must not report the selection again.
    EXPECT_EQ(selections_, (std::vector<std::pair<int, std::string>>{{1, "card1"}}));
}

TEST_F(ScrollSnapTest, AFlickMovesOnAndScrollToIndexClamps) {
    // With false the jump is immediate, so the position is right without running a frame.
    snap_->ScrollToIndex(1, false);
    EXPECT_NEAR(X(), -200.f, 1e-3f);
    Mouse({400, 300}, true);
    Mouse({380, 300}, true);
    Mouse({360, 300}, true);
    // The content is at about -240, where the nearest card would still be card 1; the speed at
    // release is what selects card 2.
    Mouse({360, 300}, false);  // only 40 units, but fast
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(snap_->SelectedIndex(), 2);
    EXPECT_NEAR(X(), -400.f, 1e-3f);

    // An index past the end is limited to the last card, 4, at -4 x 200 = -800.
    snap_->ScrollToIndex(9, false);
    EXPECT_EQ(snap_->SelectedIndex(), 4);
    EXPECT_NEAR(X(), -800.f, 1e-3f);
    snap_->ScrollToIndex(4, true);  // already there: no event
    EXPECT_EQ(selections_,
              (std::vector<std::pair<int, std::string>>{{1, "card1"}, {2, "card2"}, {4, "card4"}}));
}

}  // namespace
