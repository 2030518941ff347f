/*
 * Builds small canvases with the shared UI fixture, attaches layout groups to plain rectangles,
 * runs a frame and compares the children's world rectangles with positions worked out by hand.
 * Sizes are requested through layout elements or text, and the results can be read only after a
 * frame has run. The horizontal tests cover expansion, alignment, shrinking and children left out
 * of the layout. The vertical ones add a size fitter, so that the column's own height follows its
 * content.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::HorizontalLayoutGroup;
using engine::LayoutElement;
using engine::Rect;
using engine::TextAnchor;
using engine::VerticalLayoutGroup;

using engine::GameObject;
using engine::RectTransform;

namespace {

class LayoutGroupTest : public uitest::UiTest {
protected:
    // A 300 x 100 row at the bottom-left of the screen with padding 10 and spacing 5, and three
    // children asking for widths 50, 60, 70 and height 30.
    HorizontalLayoutGroup& Row() {
        GameObject* canvas = MakeCanvas("canvas");
        RectTransform& row = MakeRect("row", canvas, {0, 0}, {0, 0}, {0, 0}, {300, 100}, {0, 0});
        auto& group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
        group.padding = engine::RectOffset::All(10.f);
        group.spacing = 5.f;
        const char* const names[] = {"c0", "c1", "c2"};
        const float widths[] = {50.f, 60.f, 70.f};
        for (int i = 0; i < 3; ++i) {
            // The children start at 1 x 1 with centred anchors, so a rectangle that matches the
            // expected table must have been placed by the group. The 1 is also the height that
            // remains when the group does not control heights.
            RectTransform& c =
                MakeRect(names[i], &row.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
            auto& e = c.gameObject().AddComponent<LayoutElement>();
            e.preferredWidth = widths[i];
            e.preferredHeight = 30.f;
            // Pointers are appended, not replaced, so a test that builds more than one row has to
            // clear the list first.
            children_.push_back(&c);
        }
        return group;
    }
    // Non-owning, in row order. The rectangles belong to the canvas hierarchy, so the pointers are
    // stale once that canvas is destroyed.
    std::vector<RectTransform*> children_;
};

TEST_F(LayoutGroupTest, HorizontalRowTable) {
    struct Case {
        const char* name;
        bool forceExpandWidth;
        bool forceExpandHeight;
        bool controlHeight;
        TextAnchor alignment;
        std::vector<Rect> expected;  // screen rectangles of the three children
    };
    // Padding leaves an inner box of 280 x 80. The preferred widths and two gaps take 50 + 60 + 70
    // + 10 = 190, leaving 90 free. Upper left starts at x 10 with y = 100 - 10 - 30 = 60; centred
    // starts at 10 + 90 / 2 = 55 with y = 10 + (80 - 30) / 2 = 35. Expanding gives each child 90 /
    // 3 = 30 more width, and lower right starts at 10 + 90 = 100.
    const Case cases[] = {
        {"preferred sizes, upper left",
         false,
         false,
         true,
         TextAnchor::UpperLeft,
         {{10, 60, 50, 30}, {65, 60, 60, 30}, {130, 60, 70, 30}}},
        {"centred in the free space",
         false,
         false,
         true,
         TextAnchor::MiddleCenter,
         {{55, 35, 50, 30}, {110, 35, 60, 30}, {175, 35, 70, 30}}},
        {"free width shared, full height",
         true,
         true,
         true,
         TextAnchor::UpperLeft,
         {{10, 10, 80, 80}, {95, 10, 90, 80}, {190, 10, 100, 80}}},
        {"heights left alone",
         false,
         false,
         false,
         TextAnchor::LowerRight,
         {{100, 10, 50, 1}, {155, 10, 60, 1}, {220, 10, 70, 1}}},
    };
    for (const Case& c : cases) {
        // Drops the previous case's pointers, which would otherwise stay at indices 0 to 2 and be
        // read instead of the new children.
        children_.clear();
        HorizontalLayoutGroup& group = Row();
        group.childForceExpandWidth = c.forceExpandWidth;
        group.childForceExpandHeight = c.forceExpandHeight;
        group.childControlHeight = c.controlHeight;
        group.childAlignment = c.alignment;
        Frame();
        for (std::size_t i = 0; i < 3; ++i) {
            const Rect r = children_[i]->WorldRect();
            EXPECT_NEAR(r.x, c.expected[i].x, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(r.y, c.expected[i].y, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(r.width, c.expected[i].width, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(r.height, c.expected[i].height, 1e-3f) << c.name << " child " << i;
        }
        // The old row goes, and a frame runs, before the next case builds another canvas with the
        // same name.
        engine::Destroy(GameObject::Find("canvas"));
        Frame();
    }
}

TEST_F(LayoutGroupTest, ShrinksTowardMinimumsAndSkipsWhatIsNotLaidOut) {
    HorizontalLayoutGroup& group = Row();
    group.childForceExpandWidth = false;
    for (RectTransform* c : children_)
        c->gameObject().GetComponent<LayoutElement>()->minWidth = 20.f;
    // An ignored child takes neither width nor a gap, which is why the room below is 100 - 20
    // padding - 5 for a single gap = 75.
    children_[1]->gameObject().GetComponent<LayoutElement>()->ignoreLayout = true;
    // An odd size that the group would not produce, so that leaving the child alone can be told
    // from laying it out.
    children_[1]->SetSizeDelta({7, 7});
    group.rectTransform().SetSizeDelta({100, 100});  // room 75 for preferred 120, minimum 40
    Frame();
    // (75 - 40) / (120 - 40) of the way from minimum to preferred: 20 + 30 * 0.4375, 20 + 50 * 0.4375.
    EXPECT_NEAR(children_[0]->WorldRect().width, 33.125f, 1e-3f);
    EXPECT_NEAR(children_[2]->WorldRect().width, 41.875f, 1e-3f);
    // The third child follows the first directly: left padding, the first child's shrunken width
    // and one gap, with nothing for the ignored child between them.
    EXPECT_NEAR(children_[2]->WorldRect().x, 10.f + 33.125f + 5.f, 1e-3f);
    EXPECT_NEAR(children_[1]->WorldRect().width, 7.f, 1e-3f);  // ignored: untouched

    children_[0]->gameObject().SetActive(false);
    Frame();
    EXPECT_NEAR(children_[2]->WorldRect().x, 10.f, 1e-3f);  // inactive children take no room
}

TEST_F(LayoutGroupTest, VerticalColumnWithSizeFitter) {
    GameObject* canvas = MakeCanvas("canvas");
    RectTransform& column = MakeRect("column", canvas, {0, 1}, {0, 1}, {0, 0}, {200, 10}, {0, 1});
    auto& group = column.gameObject().AddComponent<VerticalLayoutGroup>();
    // The expectations below show how these are used: 5 at the left and right (200 - 10 = 190
    // wide), 10 at the top and bottom.
    group.padding = {5.f, 5.f, 10.f, 10.f};
    group.spacing = 5.f;
    group.childForceExpandHeight = false;
    auto& fitter = column.gameObject().AddComponent<engine::ContentSizeFitter>();
    // The fitter replaces the column's initial height of 10 with the group's preferred height, 120
    // here.
    fitter.verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (float h : {20.f, 30.f, 40.f}) {
        RectTransform& r = MakeRect("row", &column.gameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
        // Only a height is requested; the width checked at the end comes from the group.
        r.gameObject().AddComponent<LayoutElement>().preferredHeight = h;
        rows.push_back(&r);
    }
    Frame();
    const Rect box = column.WorldRect();
    EXPECT_NEAR(box.height, 10 + 20 + 5 + 30 + 5 + 40 + 10, 1e-3f);
    EXPECT_NEAR(box.y + box.height, 600.f, 1e-3f);  // grows downwards from its top-left pivot
    EXPECT_NEAR(rows[0]->WorldRect().y + rows[0]->WorldRect().height, 590.f, 1e-3f);
    // The column's bottom edge is at 600 - 120 = 480, and the last row sits 10 of padding above
    // it, at 490.
    EXPECT_NEAR(rows[2]->WorldRect().y, 600.f - 120.f + 10.f, 1e-3f);
    EXPECT_NEAR(rows[1]->WorldRect().width, 190.f, 1e-3f);  // full width inside the padding
}

// A text's preferred height depends on the width it is given, so the new width has to reach the
// label before the column's height is computed. Each measurement is taken after its own frame for
// that reason.
TEST_F(LayoutGroupTest, WrappedTextGrowsTheColumnWhenNarrower) {
    GameObject* canvas = MakeCanvas("canvas");
    RectTransform& column = MakeRect("column", canvas, {0, 1}, {0, 1}, {0, 0}, {400, 10}, {0, 1});
    column.gameObject().AddComponent<VerticalLayoutGroup>().childForceExpandHeight = false;
    column.gameObject().AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& label = MakeRect("label", &column.gameObject(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto& text = label.gameObject().AddComponent<engine::Text>();
    text.SetText("the quick brown fox jumps over the lazy dog");
    text.fontSize = 20;
    Frame();
    const float wide = column.WorldRect().height;
    // Only the width of 120 matters here; the fitter computes the height again in the next frame.
    column.SetSizeDelta({120, 10});
    Frame();
    const float narrow = column.WorldRect().height;
    EXPECT_GT(wide, 15.f);
    // The sentence has to wrap onto several more lines at 120 than at 400, so more than double is
    // a bound that does not depend on exact font metrics.
    EXPECT_GT(narrow, wide * 2.f);
    EXPECT_EQ(text.CurrentLayout().truncated, false);
}

}  // namespace
