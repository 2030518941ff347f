#pragma once
// Keyboard keys and mouse buttons, as the window code reports them. Layout-independent names:
// the window code maps the physical key to the symbol printed on it (Plus and Equals are the
// two symbols of one key on many layouts and may both be reported).

#include <cstdint>

namespace engine {

enum class KeyCode : std::uint16_t {
    None = 0,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, CapsLock,
    Plus, Minus, Equals, Comma, Period, Slash, Backslash, Semicolon, Quote, BackQuote,
    LeftBracket, RightBracket,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod, KeypadEnter,
    // Mouse buttons: 0 left (primary), 1 right, 2 middle, 3-6 extra buttons.
    Mouse0, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
    // clang-format on
    Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);
inline constexpr int kMouseButtonCount = 7;

// The key code of mouse button `button` (0-6); KeyCode::None outside that range.
constexpr KeyCode MouseButtonKey(int button) {
    return button >= 0 && button < kMouseButtonCount
               ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
               : KeyCode::None;
}

// True for codes the input system tracks (None and out-of-range values are not keys).
constexpr bool IsValidKey(KeyCode key) {
    return static_cast<int>(key) > 0 && static_cast<int>(key) < kKeyCodeCount;
}

}  // namespace engine
