// The window's event translation, headless: SDL events made by hand go through the pump into the
// world's input and platform events.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/window/EventPump.h"
#include "platform/engine/window/SdlKeyMap.h"

namespace engine {
namespace {

// The symbol is looked up first, and the scancode decides only when the symbol has no mapping. So
// SDLK_a on the physical Q key gives A, while 0x0444 on the physical 1 key falls back to Alpha1. A
// key that neither lookup knows gives None.
TEST(SdlKeyMapTest, SymbolsThenPhysicalPositions) {
    struct Case {
        SDL_Keycode symbol;
        SDL_Scancode scancode;
        KeyCode expected;
    };
    const Case cases[] = {
        {SDLK_w, SDL_SCANCODE_W, KeyCode::W},
        {SDLK_a, SDL_SCANCODE_Q, KeyCode::A},  // AZERTY: the printed symbol wins
        {SDLK_0, SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDLK_9, SDL_SCANCODE_9, KeyCode::Alpha9},
        {SDLK_F11, SDL_SCANCODE_F11, KeyCode::F11},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KeyCode::Space},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, KeyCode::Equals},
        {SDLK_PLUS, SDL_SCANCODE_EQUALS, KeyCode::Plus},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, KeyCode::Minus},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KeyCode::KeypadPlus},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, KeyCode::Keypad0},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, KeyCode::Keypad7},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDLK_UP, SDL_SCANCODE_UP, KeyCode::UpArrow},
        // A Cyrillic layout reports the letter's code point: WASD still work by position.
        {0x0446, SDL_SCANCODE_W, KeyCode::W},
        {0x0444, SDL_SCANCODE_A, KeyCode::A},
        {0x0444, SDL_SCANCODE_1, KeyCode::Alpha1},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KeyCode::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeFromSdl(c.symbol, c.scancode), c.expected) << "symbol " << c.symbol;
    // SDL numbers the buttons from 1 with middle before right, while the engine counts from 0 with
    // right before middle, so subtracting one is not enough. A button outside the known set gives
    // -1.
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_X2), 4);
    EXPECT_EQ(MouseButtonFromSdl(9), -1);
}

class EventPumpTest : public ::testing::Test {
protected:
    // The scope makes the static Input calls in the tests reach world_. It is declared after
    // world_, so it is built after the world and destroyed before it.
    EventPumpTest() : world_({.name = "events", .persistentSettings = false}), scope_(world_) {
        // A window of 400 x 300 points drawn at twice the density.
        metrics_ = {400, 300, 800, 600};
    }
    // Translation alone does not update what the tests read from Input. They call Tick after
    // sending, while the flags in requests_ are filled for the window's owner to act on.
    void Send(const SDL_Event& e) { pump_.Translate(e, metrics_, requests_); }
    // The event starts zeroed, so fields that a test does not set have a known value.
    static SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode scan, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scan;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    World world_;
    WorldScope scope_;
    EventPump pump_;
    WindowMetrics metrics_;
    PumpRequests requests_;
};

TEST_F(EventPumpTest, KeysReachTheInputAndF11AsksForFullscreen) {
    Send(Key(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W));
    Send(Key(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11));
    world_.Tick(0.02f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_GT(Input::GetAxisRaw("Vertical"), 0.f);
    EXPECT_TRUE(requests_.toggleFullscreen);
    // Cleared by hand so that the later check sees only what the next events ask for.
    requests_ = {};
    Send(Key(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11, true));  // held: no second toggle
    Send(Key(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W));
    world_.Tick(0.02f);
    EXPECT_FALSE(requests_.toggleFullscreen);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
}

// Positions and deltas are scaled by pixels per point, here 800 / 400 = 2, and y is turned round
// because SDL counts downwards from the top. The position read after the tick is that of the
// button press, the last event that carries one.
TEST_F(EventPumpTest, PointerIsInDrawablePixelsFromTheBottomLeft) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100;
    move.motion.y = 0;  // the top row
    move.motion.xrel = 5;
    move.motion.yrel = -3;  // moved up
    Send(move);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 150;
    Send(down);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    // A flipped wheel reports the opposite sign, so y = 1 must arrive as a scroll of -1.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Send(wheel);
    world_.Tick(0.02f);
    // x is 100 * 2 = 200. y is 150 * 2 = 300 from the top, counted back from the last row, 599,
    // which gives 299.
    EXPECT_EQ(Input::MousePosition(), Vector2(200.f, 599.f - 300.f));
    // The delta is scaled the same way and its y is negated: 5 * 2 = 10 and -(-3) * 2 = 6.
    EXPECT_EQ(Input::MouseDelta(), Vector2(10.f, 6.f));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0.f, -1.f));
    // The top row maps to 599, the height minus one, so a pointer inside the window stays on a
    // valid row.
    EXPECT_EQ(EventPump::PointerToPixels(0.f, 0.f, metrics_), Vector2(0.f, 599.f));
}

// Backspace comes as a key event, not as text, so the pump itself has to append '\b'. Here
// auto-repeat counts, unlike for F11: one press and one repeat give two '\b' after the typed
// letters, in the order sent.
TEST_F(EventPumpTest, TypedTextForInputFields) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xD0\xBF\xD1\x80\xD0\xB8");  // Cyrillic, UTF-8
    Send(text);
    Send(Key(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
    Send(Key(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true));
    world_.Tick(0.02f);
    EXPECT_EQ(Input::InputString(), "\xD0\xBF\xD1\x80\xD0\xB8\b\b");
}

TEST_F(EventPumpTest, FocusMinimiseAndQuitBecomePlatformEvents) {
    int focusChanges = 0, pauses = 0;
    world_.applicationFocus += Delegate<bool>::Anonymous([&](bool) { ++focusChanges; });
    world_.applicationPause += Delegate<bool>::Anonymous([&](bool) { ++pauses; });
    // D is pressed and never released by an event, so the later check proves that losing focus
    // clears held keys.
    Send(Key(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D));
    world_.Tick(0.02f);
    ASSERT_TRUE(Input::GetKey(KeyCode::D));

    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // reported twice: one pause
    world_.Tick(0.02f);
    EXPECT_FALSE(world_.Focused());
    EXPECT_TRUE(world_.Paused());
    // The key held when focus went is released.
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
    EXPECT_EQ(focusChanges, 1);
    EXPECT_EQ(pauses, 1);

    // Restoring undoes the pause and gaining focus undoes the focus loss. They are separate
    // states, so both events are needed to bring the world back.
    Send(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Send(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    world_.Tick(0.02f);
    EXPECT_TRUE(world_.Focused());
    EXPECT_FALSE(world_.Paused());
    EXPECT_TRUE(requests_.resized);

    // Quit goes two ways: a flag in the requests for whoever runs the pump, and the world's own
    // quit state, checked after a tick.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Send(quit);
    world_.Tick(0.02f);
    EXPECT_TRUE(requests_.quit);
    EXPECT_TRUE(world_.QuitRequested());
}

}  // namespace
}  // namespace engine
