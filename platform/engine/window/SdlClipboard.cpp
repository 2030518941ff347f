/*
 * Copies SDL's text into a string before freeing SDL's buffer, and passes a terminated copy when
 * setting, since a string_view need not end in a null.
 */
#include "platform/engine/window/SdlClipboard.h"

#include <SDL.h>

#include "platform/engine/system/Log.h"

namespace engine {

std::string SdlClipboard::GetText() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlClipboard::SetText(std::string_view text) {
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0)
        Log::Warning(std::string("clipboard: ") + SDL_GetError());
}

}  // namespace engine
