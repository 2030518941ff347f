#pragma once
// Cursor: what the game wants of the mouse pointer, per world. The window applies it on every
// event pump: Locked hides the pointer and reports relative motion only (mouse look while
// playing), Confined keeps it inside the window. Headless it is only remembered.

#include <cstdint>

namespace engine {

enum class CursorLockMode : std::uint8_t { None, Locked, Confined };

class Cursor {
public:
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
    static bool Visible();
    static void SetVisible(bool visible);
};

}  // namespace engine
