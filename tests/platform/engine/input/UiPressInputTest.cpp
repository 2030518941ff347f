// The input side of presses the UI takes, with a hand-made test standing in for the UI: which
// sources a taken press silences, for how long, and which it leaves alone.

#include <vector>

#include "tests/platform/engine/input/InputTestSupport.h"

namespace engine::testing {
namespace {

// The UI covers the left half of the screen; every question is recorded.
class UiPressInputTest : public InputTest {
protected:
    UiPressInputTest() {
        Input::SetUiPressTest([this](Vector2 at) {
            asked.push_back(at);
            return at.x < 400.f;
        });
    }
    // This frame's touch of `finger`.
    static Touch Finger(int finger) {
        for (int i = 0; i < Input::TouchCount(); ++i)
            if (Input::GetTouch(i).fingerId == finger) return Input::GetTouch(i);
        ADD_FAILURE() << "no touch of finger " << finger;
        return Touch{};
    }
    std::vector<Vector2> asked;
};

TEST_F(UiPressInputTest, ATakenPressSilencesItsMouseButtonUntilAfterItsRelease) {
    InputFeed::SetMousePosition({100.f, 100.f});
    InputFeed::MouseButtonDown(0);
    InputFeed::AddMouseDelta({10.f, 0.f});
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kIdle);
    EXPECT_EQ(ReadKey(KeyCode::Mouse0), kPressed);  // the UI reads the raw button
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
    EXPECT_TRUE(Input::IsMouseButtonTakenByUi(0));

    // Keys and on-screen controls are other sources: the press does not hide them.
    InputFeed::KeyDown(KeyCode::Space);
    InputFeed::SetButtonDown("Sit");
    InputFeed::SetMousePosition({700.f, 100.f});  // moving off the UI changes nothing
    InputFeed::AddMouseDelta({10.f, 0.f});
    Frame();
    EXPECT_EQ(ReadButton("Jump"), kPressed);
    EXPECT_EQ(ReadButton("Sit"), kPressed);
    EXPECT_EQ(ReadButton("Fire"), kIdle);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);

    InputFeed::MouseButtonUp(0);
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kIdle);  // no release of a press it never saw
    EXPECT_TRUE(Input::IsMouseButtonTakenByUi(0));
    InputFeed::AddMouseDelta({10.f, 0.f});
    Frame();
    EXPECT_FALSE(Input::IsMouseButtonTakenByUi(0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.f);
    EXPECT_EQ(asked.size(), 1u);  // once, at the press

    // The next press is asked again: off the UI it is game input from its first frame.
    InputFeed::MouseButtonDown(0);
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kPressed);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].x, 700.f);
}

TEST_F(UiPressInputTest, ATouchIsMarkedFromItsBeganFrameToItsEnd) {
    InputFeed::SetTouch(4, {100.f, 100.f}, TouchPhase::Began);
    InputFeed::SetTouch(5, {700.f, 100.f}, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_TRUE(Finger(4).takenByUi);
    EXPECT_FALSE(Finger(5).takenByUi);
    InputFeed::SetTouch(4, {700.f, 100.f}, TouchPhase::Moved);
    InputFeed::SetTouch(5, {100.f, 100.f}, TouchPhase::Moved);
    Frame();
    EXPECT_TRUE(Finger(4).takenByUi);
    EXPECT_FALSE(Finger(5).takenByUi);
    InputFeed::SetTouch(4, {700.f, 100.f}, TouchPhase::Ended);
    Frame();
    EXPECT_TRUE(Finger(4).takenByUi);
    // The same finger down again off the UI is a new touch, asked anew.
    InputFeed::SetTouch(4, {700.f, 300.f}, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Finger(4).phase, TouchPhase::Began);
    EXPECT_FALSE(Finger(4).takenByUi);
    EXPECT_EQ(asked.size(), 3u);
}

}  // namespace
}  // namespace engine::testing
