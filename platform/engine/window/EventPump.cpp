/*
 * Sorts SDL events three ways: input goes to InputFeed, application events are posted to the
 * current world, and what the window itself must do is flagged in the requests. Pointer positions
 * are scaled from window to drawable size and flipped so that y grows upwards. The only state kept
 * between events is whether the window is minimised, which lets pause and resume be posted once
 * per change.
 */
#include "platform/engine/window/EventPump.h"

#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/window/SdlKeyMap.h"

namespace engine {
namespace {

// Pixels per window point, for example 2880 over 1440 gives 2. A window without size gives 1
// instead of dividing by zero.
float Ratio(int pixels, int points) {
    return points > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.f;
}

}  // namespace

Vector2 EventPump::PointerToPixels(float x, float y, const WindowMetrics& m) {
    const float sx = Ratio(m.drawableWidth, m.windowWidth);
    const float sy = Ratio(m.drawableHeight, m.windowHeight);
    // With a drawable 1600 pixels tall over a window of 800 points, y 0 becomes 1599 and y 799
    // becomes 1599 - 1598 = 1.
    return {x * sx, static_cast<float>(m.drawableHeight - 1) - y * sy};
}

void EventPump::Translate(const SDL_Event& e, const WindowMetrics& m, PumpRequests& requests) {
    World* world = World::Current();
    if (!world) return;
    switch (e.type) {
        case SDL_QUIT:
            // Flags are set here but never cleared, so one request object can gather the events of
            // a whole pump.
            requests.quit = true;
            world->PostApplicationQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    world->PostApplicationFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys released while another window has focus never reach us.
                    Input::Reset();
                    // Posted after the reset, when no key or button counts as held any more.
                    world->PostApplicationFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // A second minimise event in a row posts no second pause.
                    if (!minimised_) world->PostApplicationPause(true);
                    minimised_ = true;
                    break;
                // Any of these three can end the minimised state. The flag keeps them from posting
                // a resume that no pause came before, as when the window is first shown.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimised_) world->PostApplicationPause(false);
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    requests.resized = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            const KeyCode key = KeyCodeFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
            // Key repeats are ignored here, or holding F11 would keep asking for a switch. The key
            // still reaches the input feed below.
            if (key == KeyCode::F11 && !e.key.repeat) requests.toggleFullscreen = true;
            // Repeats go through: the feed turns them into extra backspaces and returns.
            if (key != KeyCode::None) InputFeed::KeyDown(key);
            break;
        }
        case SDL_KEYUP: {
            const KeyCode key = KeyCodeFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
            if (key != KeyCode::None) InputFeed::KeyUp(key);
            break;
        }
        case SDL_TEXTINPUT:
            InputFeed::AddText(e.text.text);
            break;
        case SDL_MOUSEMOTION: {
            // The position is absolute, while the delta below is only scaled and its y negated: at
            // a ratio of 2, a move of (10, 5) becomes (20, -10).
            InputFeed::SetMousePosition(
                PointerToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), m));
            // SDL's y grows downwards; the engine's upwards.
            InputFeed::AddMouseDelta(
                {static_cast<float>(e.motion.xrel) * Ratio(m.drawableWidth, m.windowWidth),
                 -static_cast<float>(e.motion.yrel) * Ratio(m.drawableHeight, m.windowHeight)});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // reported as a touch already
            const int button = MouseButtonFromSdl(e.button.button);
            // Buttons the engine has no number for are dropped before they can move the pointer.
            if (button < 0) break;
            // The position is set before the button, so the click lands where it happened even if
            // no motion event came first.
            InputFeed::SetMousePosition(
                PointerToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), m));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                InputFeed::MouseButtonDown(button);
            else
                InputFeed::MouseButtonUp(button);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // With flipped scrolling SDL reports both axes with the opposite sign; this turns them
            // back.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            InputFeed::AddScroll(
                {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 over the window, origin top-left.
            const Vector2 p{e.tfinger.x * static_cast<float>(m.drawableWidth),
                            (1.f - e.tfinger.y) * static_cast<float>(m.drawableHeight)};
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            // SDL's finger ids are 64 bits wide. Keeping the low 31 bits makes them fit an int
            // without going negative.
            InputFeed::SetTouch(static_cast<int>(e.tfinger.fingerId & 0x7FFFFFFF), p, phase);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
