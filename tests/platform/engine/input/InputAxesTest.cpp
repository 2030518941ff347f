/*
 * Checks how keys, mouse motion and on-screen controls turn into axis values. Tests feed raw input
 * through InputFeed, run a frame and then read Input, because axis values are settled once per
 * frame and hold until the next. Keyboard axes have a raw value that jumps and a smoothed one that
 * moves toward it at the binding's rates. An on-screen axis replaces the keyboard while it is not
 * zero. Values that are not finite are refused with a logged error.
 */
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <vector>

#include "tests/platform/engine/input/InputTestSupport.h"

namespace engine::testing {
namespace {

// One frame of a smoothing case: which keys are held during it, its delta, and the expected
// smoothed and raw "Horizontal" values.
struct Step {
    std::vector<KeyCode> held;
    float dt;
    float value;
    float raw;
};

// Sensitivity is the rate per second toward a held key, and gravity the rate back to 0. Snap
// decides whether a reversal starts again from 0.
struct SmoothingCase {
    const char* label;
    bool snap;
    float sensitivity;
    float gravity;
    std::vector<Step> steps;
};

TEST_F(InputTest, KeyboardAxisSmoothing) {
    using K = KeyCode;
    // The change per frame is rate times delta: 3 * 0.1 = 0.3 when rising, 2 * 0.25 = 0.5 when
    // falling. On reversal from 1, snap drops to 0 and then moves to -0.3, while without snap the
    // value only slides to 0.7. Opposite keys make the raw value 0, so the smoothed one falls at
    // the gravity rate, from 0.6 to 0.3.
    const SmoothingCase cases[] = {
        {"rises at the sensitivity, stops at 1",
         true,
         3.f,
         3.f,
         {{{K::D}, 0.1f, 0.3f, 1.f},
          {{K::D}, 0.1f, 0.6f, 1.f},
          {{K::D}, 0.2f, 1.f, 1.f},
          {{K::D}, 0.5f, 1.f, 1.f}}},
        {"falls at the gravity, stops at 0",
         true,
         3.f,
         2.f,
         {{{K::A}, 1.f, -1.f, -1.f}, {{}, 0.25f, -0.5f, 0.f}, {{}, 0.25f, 0.f, 0.f}, {{}, 0.25f, 0.f, 0.f}}},
        {"snaps to 0 on reversal", true, 3.f, 3.f, {{{K::D}, 1.f, 1.f, 1.f}, {{K::A}, 0.1f, -0.3f, -1.f}}},
        {"slides through 0 without snap",
         false,
         3.f,
         3.f,
         {{{K::D}, 1.f, 1.f, 1.f}, {{K::LeftArrow}, 0.1f, 0.7f, -1.f}}},
        {"a zero delta changes nothing",
         true,
         3.f,
         3.f,
         {{{K::D}, 0.f, 0.f, 1.f}, {{K::D}, 0.1f, 0.3f, 1.f}}},
        {"no rate means no smoothing", true, 0.f, 0.f, {{{K::D}, 0.01f, 1.f, 1.f}, {{}, 0.01f, 0.f, 0.f}}},
        {"opposite keys cancel",
         true,
         3.f,
         3.f,
         {{{K::D}, 0.2f, 0.6f, 1.f},
          {{K::D, K::A}, 0.1f, 0.3f, 0.f},
          {{K::RightArrow, K::A}, 0.1f, 0.f, 0.f}}},
    };
    for (const SmoothingCase& c : cases) {
        SCOPED_TRACE(c.label);
        WorldLocalStorage world;  // a fresh input state per case
        WorldLocalStorage::Scope inWorld(&world);
        InputMapping m = InputMapping::Desktop();
        // Only the horizontal bindings take the case's rates, and the rest of the desktop mapping
        // stays as it is.
        for (AxisBinding& b : m.axes) {
            if (b.axis != "Horizontal") continue;
            b.snap = c.snap;
            b.sensitivity = c.sensitivity;
            b.gravity = c.gravity;
        }
        Input::SetMapping(m);
        // Keys held in the previous step. Comparing it with the new step gives the releases and
        // presses to feed.
        std::vector<KeyCode> down;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            // Only changes are fed: a release and a press of one key would read as two frames.
            auto in = [](const std::vector<KeyCode>& list, KeyCode k) {
                return std::find(list.begin(), list.end(), k) != list.end();
            };
            for (KeyCode k : down) {
                if (!in(s.held, k)) InputFeed::KeyUp(k);
            }
            for (KeyCode k : s.held) {
                if (!in(down, k)) InputFeed::KeyDown(k);
            }
            down = s.held;
            Frame(s.dt);
            // The smoothed value adds up float steps and needs a tolerance. The raw one is exactly
            // -1, 0 or 1.
            EXPECT_NEAR(Input::GetAxis("Horizontal"), s.value, 1e-5f);
            EXPECT_EQ(Input::GetAxisRaw("Horizontal"), s.raw);
        }
    }
}

TEST_F(InputTest, DesktopKeysDriveBothAxes) {
    struct Case {
        std::initializer_list<KeyCode> keys;
        float horizontal;
        float vertical;
    };
    const Case cases[] = {
        {{KeyCode::W}, 0.f, 1.f},
        {{KeyCode::DownArrow}, 0.f, -1.f},
        {{KeyCode::A, KeyCode::UpArrow}, -1.f, 1.f},
        {{KeyCode::RightArrow, KeyCode::S}, 1.f, -1.f},
        {{KeyCode::W, KeyCode::DownArrow}, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys)
            InputFeed::KeyDown(k);
        Frame();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
        // The keys are released and a frame is run, so the next case starts with nothing held.
        for (KeyCode k : c.keys)
            InputFeed::KeyUp(k);
        Frame();
    }
}

TEST_F(InputTest, OnScreenAxisWinsWhileNonZero) {
    InputFeed::KeyDown(KeyCode::D);
    // One second is long enough for the smoothed value to reach 1.
    Frame(1.f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);

    InputFeed::SetAxis("Horizontal", -0.4f);
    EXPECT_TRUE(Input::AxisExists("Horizontal"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);  // from the next frame on
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.4f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f);  // holds until changed

    // D has been held all along, so the keyboard value shows again as soon as the on-screen axis
    // is zero.
    InputFeed::SetAxisZero("Horizontal");
    Frame(0.1f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);

    // A look pad writes pixels times its sensitivity: not clamped.
    VirtualAxis& look = Input::Axis("Mouse Y");
    look.Update(12.5f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 12.5f);
    EXPECT_EQ(look.GetValue(), 12.5f);

    // Refused with an error, and the axis keeps its earlier 12.5.
    look.Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(errors.size(), 1u);
    Input::UnregisterAxis("Mouse Y");
    // The registration is gone at once, but the value read below lasts until the next frame.
    EXPECT_FALSE(Input::AxisExists("Mouse Y"));
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 12.5f);  // this frame keeps its answers
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.f);
    // Asking for the name again gives the same object, so a reference taken before the axis was
    // unregistered still matches.
    EXPECT_EQ(&Input::Axis("Mouse Y"), &look);
}

TEST_F(InputTest, MouseMotionAccumulatesAndResetsEachFrame) {
    InputFeed::AddMouseDelta({3.f, -1.f});
    InputFeed::AddMouseDelta({7.f, -4.f});
    InputFeed::AddScroll({0.f, 1.f});
    InputFeed::AddScroll({0.f, 2.f});
    InputFeed::SetMousePosition({100.f, 40.f});
    Frame();
    // Deltas within one frame add up: 3 + 7 = 10 and -1 - 4 = -5.
    EXPECT_EQ(Input::MouseDelta().x, 10.f);
    EXPECT_EQ(Input::MouseDelta().y, -5.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.f);  // 10 px * 0.1
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -0.5f);
    EXPECT_EQ(Input::MouseScrollDelta().y, 3.f);
    EXPECT_EQ(Input::MousePosition().x, 100.f);

    // With no new input in this frame, motion and scroll fall back to 0.
    Frame();
    EXPECT_EQ(Input::MouseDelta().x, 0.f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
    EXPECT_EQ(Input::MouseScrollDelta().y, 0.f);
    EXPECT_EQ(Input::MousePosition().y, 40.f);  // the position stays

    Input::SetMouseSensitivity(0.5f);
    InputFeed::AddMouseDelta({4.f, 2.f});
    // The infinite sample is dropped whole and logged. The finite one before it still counts,
    // giving 4 * 0.5 = 2 and 2 * 0.5 = 1.
    InputFeed::AddMouseDelta({std::numeric_limits<float>::infinity(), 0.f});
    EXPECT_EQ(errors.size(), 1u);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.f);
}

TEST_F(InputTest, NonFiniteBindingsAreDropped) {
    InputMapping m = InputMapping::Desktop();
    m.axes[0].sensitivity = std::numeric_limits<float>::quiet_NaN();
    Input::SetMapping(m);
    EXPECT_EQ(errors.size(), 1u);
    // Only the bad binding is left out. The others are still installed.
    EXPECT_EQ(Input::Mapping().axes.size(), m.axes.size() - 1);
}

}  // namespace
}  // namespace engine::testing
