/*
 * Checks typed text, touches and the separation of input between worlds. The InputTest cases feed
 * raw events and step frames, since text and touch phases are settled once per frame and several
 * events in one gap are merged or queued. The InputWorlds cases do without the fixture, because
 * they switch between storages themselves or run with none current.
 */
#include "tests/platform/engine/input/InputTestSupport.h"

namespace engine::testing {
namespace {

TEST_F(InputTest, TypedTextIsValidUtf8ForOneFrame) {
    InputFeed::AddText("h\xC3\xA9");
    // Backspace and Return add \b and \n to the text in the order they were fed.
    InputFeed::KeyDown(KeyCode::Backspace);
    InputFeed::KeyDown(KeyCode::Backspace);  // key repeat: one more backspace
    // Bad bytes are dropped one sequence at a time and the valid characters between them stay: FF
    // goes, C3 goes but its follower 28 stays as "(", the cut-off E2 82 goes but the space stays,
    // then "!". The tab, 7F, the surrogate ED A0 80 and the overlong C0 AF are dropped too,
    // leaving "( !".
    InputFeed::AddText("\xFF\xC3\x28\xE2\x82\x20!\t\x7F\xED\xA0\x80\xC0\xAF");
    InputFeed::KeyDown(KeyCode::Return);
    Frame();
    EXPECT_EQ(Input::InputString(), "h\xC3\xA9\b\b( !\n");
    Frame();
    EXPECT_EQ(Input::InputString(), "");

    InputFeed::AddText(std::string(kMaxTextBytesPerFrame - 1, 'a'));
    // One byte is left and this character needs two; keeping half of it would break the UTF-8.
    InputFeed::AddText("\xC3\xA9");  // would not fit whole: dropped
    Frame();
    EXPECT_EQ(Input::InputString().size(), kMaxTextBytesPerFrame - 1);
}

TEST_F(InputTest, TouchPhasesOverFrames) {
    InputFeed::SetTouch(7, {10.f, 10.f}, TouchPhase::Began);
    InputFeed::SetTouch(7, {12.f, 10.f}, TouchPhase::Moved);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // A move before the first frame updates the position but must not hide the Began phase.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position.x, 12.f);

    InputFeed::SetTouch(7, {15.f, 11.f}, TouchPhase::Moved);
    InputFeed::SetTouch(7, {20.f, 14.f}, TouchPhase::Moved);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta spans the whole frame, 20 - 12 = 8, not just the last event's 5.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 8.f);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.y, 4.f);

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    InputFeed::SetTouch(7, {20.f, 14.f}, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);

    // With no touches, index 0 is out of range: the result has fingerId -1 and one error is
    // logged.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_EQ(errors.size(), 1u);
    InputFeed::SetTouch(3, {1.f, 1.f}, TouchPhase::Moved);  // no such finger down
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, QuickTapsAreSeenBeganThenEnded) {
    InputFeed::SetTouch(1, {5.f, 5.f}, TouchPhase::Began);
    InputFeed::SetTouch(1, {5.f, 5.f}, TouchPhase::Ended);
    // Finger 1 now has three phases waiting. They are shown as Began, Ended and Began over three
    // frames, while finger 2 carries on in the second slot.
    InputFeed::SetTouch(1, {50.f, 50.f}, TouchPhase::Began);  // the same finger again
    InputFeed::SetTouch(2, {9.f, 9.f}, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position.x, 50.f);

    // Reset shows each live touch as Canceled for one frame before removing it.
    Input::Reset();
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TouchesBeyondTheLimitAreIgnored) {
    for (int finger = 0; finger < static_cast<int>(kMaxTouches) + 2; ++finger) {
        InputFeed::SetTouch(finger, {1.f, 1.f}, TouchPhase::Began);
    }
    Frame();
    EXPECT_EQ(Input::TouchCount(), static_cast<int>(kMaxTouches));
}

TEST(InputWorlds, TwoStoragesShareNoInput) {
    WorldLocalStorage a;
    WorldLocalStorage b;
    {
        WorldLocalStorage::Scope scope(&a);
        InputFeed::KeyDown(KeyCode::W);
        InputFeed::SetButtonDown("Jump");
        Input::ClearMapping();
        Input::BeginFrame(0.1f);
        EXPECT_TRUE(Input::GetKey(KeyCode::W));
        EXPECT_TRUE(Input::GetButton("Jump"));
    }
    {
        WorldLocalStorage::Scope scope(&b);
        EXPECT_FALSE(Input::GetKey(KeyCode::W));
        Input::BeginFrame(0.1f);
        EXPECT_FALSE(Input::GetKey(KeyCode::W));
        EXPECT_FALSE(Input::GetButton("Jump"));
        // The on-screen press registered "Jump" in the first storage only; being named in the
        // default mapping does not make a button exist.
        EXPECT_FALSE(Input::ButtonExists("Jump"));
        EXPECT_FALSE(Input::Mapping().buttons.empty());
    }
    {
        WorldLocalStorage::Scope scope(&a);
        // Coming back needs no new BeginFrame: the frame state stayed with its storage.
        EXPECT_TRUE(Input::GetKey(KeyCode::W));
        EXPECT_TRUE(Input::Mapping().buttons.empty());
    }
}

// No storage is made current here, so reads must fall back to false, 0 and empty text.
TEST(InputWorlds, ReadsOutsideAWorldReportNothing) {
    EXPECT_FALSE(Input::GetButton("Fire"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::InputString(), "");
}

}  // namespace
}  // namespace engine::testing
