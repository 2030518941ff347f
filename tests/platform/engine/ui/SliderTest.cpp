/*
 * Checks how Slider turns pointer positions and direct settings into a value, and how that value
 * drives the fill. The fixture lays out a track with a fill and records each change event in
 * order, so the tests can check how often a change was reported as well as what it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/ui/Slider.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Slider;

namespace {

class SliderTest : public uitest::UiTest {
protected:
    SliderTest() {
        GameObject* canvas = MakeCanvas("canvas");
        // A 400 px track from x = 200 to 600 at y = 300, with a fill and a handle area.
        engine::Image& track = MakeImage("slider", canvas, {400, 300}, {400, 40});
        slider_ = &track.gameObject().AddComponent<Slider>();
        RectTransform& fillArea = MakeRect("fill area", &track.gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // With a zero size the fill's width comes from its anchors alone, and the slider sets it
        // by moving the right anchor.
        fill_ = &MakeRect("fill", &fillArea.gameObject(), {0, 0}, {0, 1}, {0, 0}, {0, 0});
        // Leaves pointer hits to the track behind the fill.
        fill_->gameObject().AddComponent<engine::Image>().raycastTarget = false;
        slider_->fillRect = engine::Ref<RectTransform>(fill_);
        slider_->onValueChanged.Add([this](float v) { values_.push_back(v); });
        Events();
    }
    Slider* slider_ = nullptr;
    RectTransform* fill_ = nullptr;
    std::vector<float> values_;
};

TEST_F(SliderTest, PressAndDragFollowThePointer) {
    slider_->SetMaxValue(10.f);
    // (300 - 200) / 400 = 0.25 of the range 0 to 10, hence 2.5.
    Mouse({300, 300}, true);  // a quarter of the way
    EXPECT_NEAR(slider_->Value(), 2.5f, 1e-4f);
    Mouse({500, 305}, true);  // dragged to three quarters
    Mouse({900, 305}, true);  // past the end: clamped
    Mouse({900, 305}, false);
    // One event each for the press and the two moves; the release changes nothing and adds none.
    ASSERT_EQ(values_.size(), 3u);
    EXPECT_NEAR(values_[1], 7.5f, 1e-4f);
    EXPECT_EQ(values_[2], 10.f);
    Frame();
    EXPECT_NEAR(fill_->WorldRect().width, 400.f, 1e-3f);
}

TEST_F(SliderTest, RangeAndRoundingTable) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float expected;
        float normalized;
    };
    // With whole numbers 2.4 becomes 2, which normalizes to 2 / 6. Setting 9 is limited to the
    // maximum of 5. An empty range from 2 to 2 gives the normalized value 0 instead of dividing by
    // zero.
    const Case cases[] = {
        {0.f, 1.f, false, 0.25f, 0.25f, 0.25f}, {0.f, 6.f, true, 2.4f, 2.f, 2.f / 6.f},
        {0.f, 6.f, true, 2.6f, 3.f, 0.5f},      {-5.f, 5.f, false, 9.f, 5.f, 1.f},
        {2.f, 2.f, false, 7.f, 2.f, 0.f},
    };
    for (const Case& c : cases) {
        // The rows share one slider, so the range is set up first and the value last; otherwise it
        // would be limited by the range of the row before.
        slider_->SetWholeNumbers(c.whole);
        slider_->SetMinValue(c.min);
        slider_->SetMaxValue(c.max);
        slider_->SetValue(c.set);
        EXPECT_EQ(slider_->Value(), c.expected) << c.set << " in " << c.min << ".." << c.max;
        EXPECT_NEAR(slider_->NormalizedValue(), c.normalized, 1e-5f);
        EXPECT_NEAR(fill_->AnchorMax().x, c.normalized, 1e-5f);
    }
    // Drops the events of the table, so that what is left can come only from the two calls below.
    values_.clear();
    slider_->SetValue(slider_->Value());
    slider_->SetValueWithoutNotify(0.f);
    EXPECT_TRUE(values_.empty());
}

}  // namespace
