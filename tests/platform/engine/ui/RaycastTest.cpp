#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RaycastFilter.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::RaycastResult;
using engine::UiSystem;
using engine::Vector2;

using engine::GameObject;
using engine::RectTransform;

namespace {

// Accepts hits only on the right half of the screen.
class RightHalfOnly : public engine::RaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 p) const override { return p.x >= 400.f; }
};

class RaycastTest : public uitest::UiTest {
protected:
    std::string TopAt(Vector2 p) {
        RaycastResult hit;
        if (!UiSystem::Current().Raycast(p, hit)) return "-";
        return hit.gameObject->Name();
    }
};

TEST_F(RaycastTest, TopmostTargetByCanvasOrderHierarchyAndSwitches) {
    // Canvas "low" (order 0): a full-screen background, a panel, and a button on the panel.
    GameObject* low = MakeCanvas("low", 0);
    MakeImage("background", low, {400, 300}, {800, 600});
    engine::Image& panel = MakeImage("panel", low, {200, 300}, {200, 200});
    MakeImage("button", &panel.gameObject(), {100, 100}, {50, 50});  // centred on the panel
    // Canvas "high" (order 5), created first would not matter: a popup in the middle.
    GameObject* high = MakeCanvas("high", 5);
    MakeImage("popup", high, {400, 300}, {100, 100});
    // A see-through overlay (not a raycast target) and a group that lets hits through.
    MakeImage("overlay", high, {400, 300}, {800, 600}).raycastTarget = false;
    engine::Image& ghost = MakeImage("ghost", high, {700, 100}, {100, 100});
    auto& group = ghost.gameObject().AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    // A masked list: the mask shows 100 x 100, its item sticks out to the right.
    engine::Image& viewport = MakeImage("viewport", low, {600, 500}, {100, 100});
    viewport.gameObject().AddComponent<engine::Mask>();
    MakeImage("item", &viewport.gameObject(), {100, 50}, {200, 40});
    // Only its right half takes hits.
    MakeImage("half", low, {400, 100}, {100, 40}).gameObject().AddComponent<RightHalfOnly>();

    struct Case {
        Vector2 point;
        const char* expected;
    };
    const Case cases[] = {
        {{400, 300}, "popup"},   // the higher canvas wins
        {{200, 300}, "button"},  // later in the hierarchy is on top
        {{120, 300}, "panel"},      {{20, 20}, "background"},
        {{700, 100}, "background"},                     // through the group that does not block
        {{560, 500}, "item"},                           // inside the mask
        {{680, 500}, "background"},                     // the item's part outside the mask
        {{380, 100}, "background"},                     // refused by the filter
        {{420, 100}, "half"},       {{900, 300}, "-"},  // off the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopAt(c.point), c.expected) << c.point.x << "," << c.point.y;

    std::vector<RaycastResult> all;
    UiSystem::Current().RaycastAll({200, 300}, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject->Name(), "button");
    EXPECT_EQ(all[1].gameObject->Name(), "panel");
    EXPECT_EQ(all[2].gameObject->Name(), "background");

    // Reordering the canvases, switching things off.
    high->GetComponent<engine::Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(TopAt({400, 300}), "background");
    GameObject::Find("button")->SetActive(false);
    EXPECT_EQ(TopAt({200, 300}), "panel");
    panel.SetEnabled(false);
    EXPECT_EQ(TopAt({200, 300}), "background");
    group.blocksRaycasts = true;
    EXPECT_EQ(TopAt({700, 100}), "background");  // the low canvas is on top now
    low->SetActive(false);
    EXPECT_EQ(TopAt({700, 100}), "ghost");
    EXPECT_EQ(TopAt({20, 20}), "-");
}

TEST_F(RaycastTest, RotatedAndScaledTargetsUseTheirTrueShape) {
    GameObject* canvas = MakeCanvas("canvas");
    engine::Image& diamond = MakeImage("diamond", canvas, {400, 300}, {100, 100});
    diamond.transform().SetLocalEulerAngles({0.f, 0.f, 45.f});
    EXPECT_EQ(TopAt({400, 300 + 69}), "diamond");  // a corner now points up (70.7 px)
    EXPECT_EQ(TopAt({445, 345}), "-");             // where the unrotated corner was
    diamond.transform().SetLocalScale({0.f, 1.f, 1.f});
    EXPECT_EQ(TopAt({400, 300}), "-");  // a flattened target cannot be hit
}

// Many small targets (hit tests look only at those near the point): a 40 x 30 board of 20 px
// tiles, each at its own place, edges included, and a tile moved after a pass is found where it is
// now, not where it was.
TEST_F(RaycastTest, ManyTargetsEachFoundAtItsEdgesAndAfterMoving) {
    GameObject* canvas = MakeCanvas("canvas");
    constexpr int kCols = 40, kRows = 30;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x)
            MakeImage("t" + std::to_string(x) + "_" + std::to_string(y), canvas,
                      {20.f * static_cast<float>(x) + 10.f, 20.f * static_cast<float>(y) + 10.f}, {18, 18});
    for (int y = 0; y < kRows; y += 7) {
        for (int x = 0; x < kCols; x += 3) {
            const std::string name = "t" + std::to_string(x) + "_" + std::to_string(y);
            const float left = 20.f * static_cast<float>(x) + 1.f;
            const float bottom = 20.f * static_cast<float>(y) + 1.f;
            EXPECT_EQ(TopAt({left + 9.f, bottom + 9.f}), name);
            EXPECT_EQ(TopAt({left, bottom}), name);              // both corners belong to it
            EXPECT_EQ(TopAt({left + 18.f, bottom + 18.f}), name);
            EXPECT_EQ(TopAt({left - 0.5f, bottom + 9.f}), "-");  // in the gap
        }
    }
    RectTransform& moved = *GameObject::Find("t5_5")->GetComponent<RectTransform>();
    moved.SetAnchoredPosition({790.f, 590.f});  // over t39_29, later in the hierarchy: under it
    EXPECT_EQ(TopAt({110.f, 110.f}), "-");
    EXPECT_EQ(TopAt({790.f, 590.f}), "t39_29");
    moved.SetAnchoredPosition({10.f, 10.f});  // over t0_0, later in the hierarchy: on top
    EXPECT_EQ(TopAt({10.f, 10.f}), "t5_5");
}

}  // namespace
