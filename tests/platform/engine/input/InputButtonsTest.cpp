/*
 * Feeds raw input through InputFeed, advances with Frame, and checks what Input then reports. Fed
 * events wait until the next Frame, and the answers hold still until the one after, so a test
 * feeds first, steps, then reads. A button name gathers several sources, such as mapped keys,
 * mouse buttons and on-screen holds, and its pressed and released edges come from their combined
 * state. The later tests change that setup while something is held: forcing a release,
 * unregistering a button, swapping the mapping and resetting.
 */
#include <functional>

#include "tests/platform/engine/input/InputTestSupport.h"

namespace engine::testing {
namespace {

// One way of pressing a button name, and the name it is read under.
struct ButtonSource {
    // Goes into SCOPED_TRACE, so a failure inside a loop over the sources says which one it came
    // from.
    const char* label;
    const char* button;
    // Both actions only feed an event; the button's state changes when the test next calls Frame.
    std::function<void()> press;
    std::function<void()> release;
};

// The sources use different button names, so what one round of a loop leaves behind cannot affect
// the next.
std::vector<ButtonSource> Sources() {
    return {
        {"mouse", "Fire", [] { InputFeed::MouseButtonDown(0); }, [] { InputFeed::MouseButtonUp(0); }},
        {"key", "Jump", [] { InputFeed::KeyDown(KeyCode::Space); }, [] { InputFeed::KeyUp(KeyCode::Space); }},
        {"alternate key", "Plus", [] { InputFeed::KeyDown(KeyCode::KeypadPlus); },
         [] { InputFeed::KeyUp(KeyCode::KeypadPlus); }},
        {"on-screen", "Sit", [] { InputFeed::SetButtonDown("Sit"); }, [] { InputFeed::SetButtonUp("Sit"); }},
        {"virtual button object", "Reload", [] { Input::Button("Reload").Pressed(); },
         [] { Input::Button("Reload").Released(); }},
    };
}

TEST_F(InputTest, ReadsDoNotChangeWithinAFrame) {
    Frame();
    InputFeed::KeyDown(KeyCode::W);
    InputFeed::SetButtonDown("Fire");
    InputFeed::AddMouseDelta({10.f, 0.f});
    // Reading repeatedly shows that a read neither pulls in waiting events nor, in the second
    // loop, uses up the pressed edge.
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(ReadKey(KeyCode::W), kIdle);
        EXPECT_EQ(ReadButton("Fire"), kIdle);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.f);
        EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
    }
    Frame();
    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(ReadKey(KeyCode::W), kPressed);
        EXPECT_EQ(ReadButton("Fire"), kPressed);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.f);
        // The mouse delta of 10 reads as 1 on the axis, a factor of 0.1.
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.f);
    }
}

TEST_F(InputTest, EverySourceReadsPressedHeldReleased) {
    for (const ButtonSource& s : Sources()) {
        SCOPED_TRACE(s.label);
        // The state moves one step per frame: pressed for one frame, held for as long as it stays
        // down, released for one frame, then idle.
        s.press();
        Frame();
        EXPECT_EQ(ReadButton(s.button), kPressed);
        Frame();
        EXPECT_EQ(ReadButton(s.button), kHeld);
        s.press();  // a repeat while held is not a new press
        Frame();
        EXPECT_EQ(ReadButton(s.button), kHeld);
        s.release();
        Frame();
        EXPECT_EQ(ReadButton(s.button), kReleased);
        Frame();
        EXPECT_EQ(ReadButton(s.button), kIdle);
    }
}

TEST_F(InputTest, TapBetweenTwoFramesIsNotLost) {
    for (const ButtonSource& s : Sources()) {
        SCOPED_TRACE(s.label);
        // Both events arrive before a frame has run. They are played out one per frame, so the
        // press shows in the first and the release in the second; applying them together would
        // leave the button up and lose the tap.
        s.press();
        s.release();
        Frame();
        EXPECT_EQ(ReadButton(s.button), kPressed);
        Frame();
        EXPECT_EQ(ReadButton(s.button), kReleased);
        Frame();
        EXPECT_EQ(ReadButton(s.button), kIdle);

        // Released and pressed again between frames while held: both edges are seen.
        s.press();
        Frame();
        // The release and the new press are queued in order, so the held button reads released
        // first and pressed one frame later.
        s.release();
        s.press();
        Frame();
        EXPECT_EQ(ReadButton(s.button), kReleased);
        Frame();
        EXPECT_EQ(ReadButton(s.button), kPressed);
        s.release();
        Frame();
    }
}

TEST_F(InputTest, KeyTapIsSeenByKeyReadsToo) {
    InputFeed::KeyDown(KeyCode::Space);
    InputFeed::KeyUp(KeyCode::Space);
    Frame();
    EXPECT_EQ(ReadKey(KeyCode::Space), kPressed);
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_TRUE(Input::AnyKeyDown());
    Frame();
    EXPECT_EQ(ReadKey(KeyCode::Space), kReleased);
    // On the release frame the key still reports its released edge, but AnyKey and AnyKeyDown
    // follow keys that are down, so both are already false.
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_FALSE(Input::AnyKeyDown());
}

TEST_F(InputTest, MouseButtonsAreKeys) {
    // One mouse event must be visible in three ways: as a mouse button, as the key code Mouse1,
    // and as the button name mapped to that key.
    InputFeed::MouseButtonDown(1);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
    EXPECT_TRUE(Input::GetButton("Aim"));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Indices outside 0 to kMouseButtonCount - 1 read as not pressed. The single error expected at
    // the end covers these reads and the feed together.
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_FALSE(Input::GetMouseButton(kMouseButtonCount));
    InputFeed::MouseButtonDown(kMouseButtonCount);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(InputTest, ManyTapsBetweenFramesKeepTheFinalState) {
    // Twenty taps are 40 transitions and the last press makes 41. The backlog is limited, so some
    // taps may be dropped, but the final state, down, must survive.
    for (int i = 0; i < 20; ++i) {
        InputFeed::KeyDown(KeyCode::R);
        InputFeed::KeyUp(KeyCode::R);
    }
    InputFeed::KeyDown(KeyCode::R);
    int frames = 0;
    // Steps until the key is down with no edge in that frame, which means the backlog has played
    // out. The limit of 50 ends the loop even if the key never settles.
    for (; frames < 50; ++frames) {
        Frame();
        if (Input::GetKey(KeyCode::R) && !Input::GetKeyDown(KeyCode::R) && !Input::GetKeyUp(KeyCode::R))
            break;
    }
    // The delay before input is up to date again is bounded by the queue size, not by how many
    // taps were fed.
    EXPECT_LE(frames, static_cast<int>(kMaxPendingTransitions) + 1);
    Frame();
    EXPECT_EQ(ReadKey(KeyCode::R), kHeld);
}

TEST_F(InputTest, ButtonIsHeldWhileAnySourceHoldsIt) {
    // The button is down while at least one source holds it. Edges are taken from that combined
    // state, so a second source joining gives no new press, and the release comes only when the
    // last one lets go.
    InputFeed::SetButtonDown("Fire");
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kPressed);

    InputFeed::MouseButtonDown(0);  // second source: no second press
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kHeld);

    InputFeed::SetButtonUp("Fire");  // the mouse still holds it
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kHeld);

    InputFeed::MouseButtonUp(0);
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kReleased);
}

TEST_F(InputTest, ForceReleaseLetsGoOfTheOnScreenHoldOnly) {
    InputFeed::SetButtonDown("Fire");
    Frame();
    // Drops the on-screen hold without a matching SetButtonUp. The release then shows on the next
    // frame like an ordinary one.
    Input::ForceRelease("Fire");
    EXPECT_EQ(ReadButton("Fire"), kPressed);  // this frame keeps its answers
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kReleased);

    // A press not yet seen is forgotten: the control was hidden before the frame saw it.
    InputFeed::SetButtonDown("Fire");
    Input::ForceRelease("Fire");
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kIdle);

    // The mouse keeps holding what it holds.
    InputFeed::MouseButtonDown(0);
    InputFeed::SetButtonDown("Fire");
    Frame();
    Input::ForceRelease("Fire");
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kHeld);

    // An unknown name is ignored and, as the next check shows, is not registered as a side effect.
    Input::ForceRelease("NoSuchButton");
    EXPECT_FALSE(Input::ButtonExists("NoSuchButton"));
}

TEST_F(InputTest, UnregisteredButtonReleasesAndComesBackAsTheSameObject) {
    VirtualButton& jump = Input::Button("Jump");
    EXPECT_TRUE(Input::ButtonExists("Jump"));
    jump.Pressed();
    Frame();
    EXPECT_EQ(ReadButton("Jump"), kPressed);

    // Unregistering while the button is held also ends the hold, so readers still get a released
    // edge instead of a button stuck down.
    Input::Unregister("Jump");
    EXPECT_FALSE(Input::ButtonExists("Jump"));
    Frame();
    EXPECT_EQ(ReadButton("Jump"), kReleased);

    // A press on an unregistered button is reported as an error and has no effect: the button
    // reads idle after the next frame.
    jump.Pressed();
    EXPECT_EQ(errors.size(), 1u);
    jump.Released();  // letting go after unregistering is no fault
    EXPECT_EQ(errors.size(), 1u);
    Frame();
    EXPECT_EQ(ReadButton("Jump"), kIdle);

    // Asking for the name again registers the same object, so a reference kept from before, like
    // jump here, works again without being fetched anew.
    EXPECT_EQ(&Input::Button("Jump"), &jump);
    EXPECT_TRUE(jump.Registered());
    jump.Pressed();
    Frame();
    EXPECT_EQ(ReadButton("Jump"), kPressed);
}

TEST_F(InputTest, UnknownNamesReadNothing) {
    Frame();
    EXPECT_EQ(ReadButton("NoSuchButton"), kIdle);
    EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0.f);
    // None and Count go through the same read as real keys and must come back idle.
    EXPECT_EQ(ReadKey(KeyCode::None), kIdle);
    EXPECT_EQ(ReadKey(KeyCode::Count), kIdle);
}

TEST_F(InputTest, DesktopMappingNamesTheGameButtons) {
    struct Case {
        const char* button;
        KeyCode key;
    };
    // Plus and Minus appear once per key, which shows that each of their keys works the button on
    // its own.
    const Case cases[] = {
        {"Fire", KeyCode::Mouse0},  {"Aim", KeyCode::Mouse1},        {"Jump", KeyCode::Space},
        {"Sit", KeyCode::C},        {"Run", KeyCode::LeftShift},     {"Reload", KeyCode::R},
        {"NextWeapon", KeyCode::Q}, {"Remove", KeyCode::E},          {"Score", KeyCode::Tab},
        {"Pause", KeyCode::Escape}, {"Rotate", KeyCode::F},          {"Freeze", KeyCode::G},
        {"Plus", KeyCode::Plus},    {"Plus", KeyCode::Equals},       {"Plus", KeyCode::KeypadPlus},
        {"Minus", KeyCode::Minus},  {"Minus", KeyCode::KeypadMinus}, {"Music", KeyCode::M},
        {"Interact", KeyCode::X},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        InputFeed::KeyDown(c.key);
        Frame();
        EXPECT_TRUE(Input::GetButtonDown(c.button));
        // Letting go before the next round matters: with Plus still held by one key, the next key
        // for it would give no new press and GetButtonDown would be false.
        InputFeed::KeyUp(c.key);
        Frame();
        EXPECT_TRUE(Input::GetButtonUp(c.button));
    }
}

TEST_F(InputTest, ReplacedMappingTakesEffectNextFrame) {
    InputFeed::MouseButtonDown(0);
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kPressed);

    InputMapping custom;
    custom.buttons = {{"Fire", {KeyCode::K}}};
    // Takes effect at the next Frame, which keeps the current frame's answers consistent. The
    // mouse button is still physically down, but with the new mapping nothing holds Fire, so it
    // reads released.
    Input::SetMapping(custom);
    EXPECT_EQ(ReadButton("Fire"), kPressed);
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kReleased);  // the mouse no longer names "Fire"

    InputFeed::KeyDown(KeyCode::K);
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kPressed);

    // A phone build: no keys at all, on-screen controls still work.
    Input::ClearMapping();
    Frame();
    EXPECT_EQ(ReadButton("Fire"), kReleased);
    InputFeed::KeyDown(KeyCode::D);
    InputFeed::SetButtonDown("Jump");
    Frame();
    // Without a mapping D no longer drives the axis, yet reading the key itself still works. The
    // on-screen Jump needs no key entry at all.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
}

TEST_F(InputTest, ResetReleasesEverythingOnce) {
    InputFeed::KeyDown(KeyCode::D);
    InputFeed::MouseButtonDown(0);
    InputFeed::SetButtonDown("Jump");
    InputFeed::SetAxis("Vertical", 0.8f);
    // Two frames of 0.1 s get past the pressed edge and let the smoothed axis build up.
    Frame(0.1f);
    Frame(0.1f);
    // Without a value above 0 here, the zero expected after the reset would prove nothing.
    ASSERT_GT(Input::GetAxis("Horizontal"), 0.f);

    InputFeed::KeyDown(KeyCode::Q);  // fed before the reset: dropped
    InputFeed::AddMouseDelta({5.f, 5.f});
    InputFeed::AddText("lost");
    // Splits the input in two: what was held is released on the next frame, what was waiting is
    // thrown away, and what is fed afterwards counts as usual.
    Input::Reset();
    EXPECT_TRUE(Input::GetButton("Fire"));  // this frame keeps its answers
    InputFeed::KeyDown(KeyCode::E);         // fed after the reset: kept
    Frame(0.1f);

    EXPECT_EQ(ReadKey(KeyCode::D), kReleased);
    EXPECT_EQ(ReadButton("Fire"), kReleased);
    EXPECT_EQ(ReadButton("Jump"), kReleased);
    EXPECT_EQ(ReadKey(KeyCode::Q), kIdle);
    EXPECT_EQ(ReadKey(KeyCode::E), kPressed);
    // The axes drop straight to 0 instead of gliding back, and that includes the value set
    // directly through SetAxis.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
    EXPECT_EQ(Input::InputString(), "");

    // Smoothing starts again from 0.
    InputFeed::KeyDown(KeyCode::D);
    Frame(0.1f);
    // One 0.1 s frame raises the axis by 0.3, so exactly 0.3 means it started from 0; a value left
    // from before the reset would give more.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.3f);
}

}  // namespace
}  // namespace engine::testing
