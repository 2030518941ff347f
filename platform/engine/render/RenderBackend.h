#pragma once
// The interface between the renderer and a graphics API. Two implementations: NullBackend
// (headless: draws nothing, makes no graphics calls, counts what would be drawn) and GlBackend
// (OpenGL 3.3 core, on the context the window made current).

#include <string_view>

#include "platform/engine/render/Bitmap.h"
#include "platform/engine/render/RenderFrame.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual std::string_view Name() const = 0;
    // True when nothing reaches a screen (no pixels to read back).
    virtual bool IsHeadless() const = 0;
    // Draws the frame into the back buffer; returns the draw calls issued.
    virtual int Draw(const RenderFrame& frame) = 0;
    // Reads back what the last Draw produced, full screen, before Present. False when there
    // are no pixels (headless).
    virtual bool ReadPixels(Bitmap& out) = 0;
    // Shows the drawn frame (buffer swap).
    virtual void Present() = 0;
};

}  // namespace engine
