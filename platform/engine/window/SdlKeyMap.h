#pragma once
// The keyboard and mouse mapping from SDL to the engine's key codes. Keys are mapped by the
// symbol printed on them (the layout's keycode); letters and digits of layouts whose symbols
// have no engine key (Cyrillic, Greek...) fall back to the physical key position, so that WASD
// and the digit row work on every layout.

#include <SDL.h>

#include "platform/engine/input/KeyCode.h"

namespace engine {

// KeyCode::None for keys the engine does not track.
KeyCode KeyCodeFromSdl(SDL_Keycode symbol, SDL_Scancode scancode);
// The engine's mouse button number (0 left, 1 right, 2 middle, 3 and 4 the side buttons) of an
// SDL button, or -1.
int MouseButtonFromSdl(int sdlButton);

}  // namespace engine
