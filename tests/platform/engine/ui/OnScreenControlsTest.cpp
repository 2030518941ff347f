/*
 * Checks that on-screen controls drive the same Input axes and buttons the game reads. Mouse acts
 * on a control, and a Frame() has to follow before Input shows the result. The joystick and the
 * button keep their value while held, whereas the touch pad reports movement for one frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/input/Input.h"
#include "platform/engine/ui/OnScreenControls.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::Input;
using engine::Vector2;

namespace {

class OnScreenControlsTest : public uitest::UiTest {
protected:
    OnScreenControlsTest() {
        canvas_ = MakeCanvas("hud");
        Events();
    }
    GameObject* canvas_;
};

TEST_F(OnScreenControlsTest, JoystickAxesWithDeadZoneAndRange) {
    engine::Image& pad = MakeImage("JoyStick", canvas_, {200, 200}, {200, 200});
    auto& stick = pad.gameObject().AddComponent<engine::OnScreenJoystick>();
    RectTransform& knob = MakeRect("knob", &pad.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    stick.handle = engine::Ref<RectTransform>(&knob);
    stick.movementRange = 50.f;
    stick.deadZone = 0.1f;
    struct Case {
        Vector2 pointer;
        float x, y;
    };
    // Offsets are divided by the range of 50, then rescaled so that the dead zone's edge gives 0
    // and the full range gives 1. A 4 px offset is 0.08, below 0.1, and counts as 0; 25 px is 0.5
    // and gives (0.5 - 0.1) / 0.9. The offset (50, 50) is 70.7 long and is cut to 50.
    const Case cases[] = {
        {{200, 200}, 0.f, 0.f},           {{204, 200}, 0.f, 0.f},  // inside the dead zone
        {{225, 200}, 0.4f / 0.9f, 0.f},                            // half the range
        {{200, 150}, 0.f, -1.f},                                   // the full range down
        {{300, 200}, 1.f, 0.f},                                    // beyond the range: clamped
        {{250, 250}, 0.70711f, 0.70711f},                          // diagonal, clamped to the circle
    };
    Mouse({200, 200}, true);
    for (const Case& c : cases) {
        Mouse(c.pointer, true);
        Frame();  // the input system reads the new values at the next frame
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.x, 1e-4f) << c.pointer.x << "," << c.pointer.y;
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.y, 1e-4f) << c.pointer.x << "," << c.pointer.y;
    }
    // The last case leaves the knob on the circle: 50 * 0.70711 along each axis.
    EXPECT_NEAR(knob.AnchoredPosition().x, 35.355f, 1e-2f);
    Mouse({250, 250}, false);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(knob.AnchoredPosition(), Vector2(0.f, 0.f));
}

TEST_F(OnScreenControlsTest, ButtonIsHeldWhilePressedAndReleasedWhenHidden) {
    engine::Image& image = MakeImage("Jump", canvas_, {700, 100}, {80, 80});
    image.gameObject().AddComponent<engine::OnScreenButton>().buttonName = "Jump";
    Mouse({700, 100}, true);
    Frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    Frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    Mouse({700, 100}, false);
    Frame();
    EXPECT_FALSE(Input::GetButton("Jump"));

    Mouse({700, 100}, true);
    // No release is sent to the mouse here, so hiding the button must itself let go of "Jump".
    image.gameObject().SetActive(false);  // a vehicle hides the button while it is held
    Frame();
    Frame();
    EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(OnScreenControlsTest, TouchPadTurnsDragIntoAxes) {
    engine::Image& image = MakeImage("look", canvas_, {600, 400}, {300, 300});
    auto& pad = image.gameObject().AddComponent<engine::OnScreenTouchPad>();
    pad.sensitivity = 0.1f;
    Mouse({600, 400}, true);
    Mouse({610, 396}, true);
    Frame();
    // The move of (10, -4) times the sensitivity 0.1 gives 1 and -0.4.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 1.f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -0.4f, 1e-5f);
    Frame();  // no movement this frame
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
    // A still pointer gives a zero axis but goes on touching the pad until it is released.
    EXPECT_TRUE(pad.IsTouched());
    Mouse({610, 396}, false);
    EXPECT_FALSE(pad.IsTouched());
}

}  // namespace
