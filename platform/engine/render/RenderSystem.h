#pragma once
// RenderSystem: the current world's renderer. Without a backend (headless servers and most
// tests) nothing is built or drawn. With one, it hooks the frame's Render stage: after the UI has
// built its draw lists it builds a RenderFrame, has the backend draw it, writes the requested
// screenshots and captures, and presents.
//
// Main thread only; every call acts on the world current on this thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/engine/render/Bitmap.h"
#include "platform/engine/render/FrameBuilder.h"
#include "platform/engine/render/RenderBackend.h"
#include "platform/engine/render/RenderFrame.h"

namespace engine {

class RenderSystem {
public:
    // Stage-hook order: after the UI's draw lists (UiSystem::kRenderOrder = -100).
    static constexpr int kRenderOrder = 0;

    // Installs the backend (the world takes it) and hooks the Render stage; null removes the
    // backend and the hook. Replacing a backend drops the old one at once.
    static void SetBackend(std::unique_ptr<RenderBackend> backend);
    // Null when headless without a backend.
    static RenderBackend* Backend();
    // No backend, or one without a screen.
    static bool IsHeadless();

    // What the last drawn frame held (zero before the first).
    static const RenderStats& LastStats();
    // The last frame built (for tools and tests; empty before the first).
    static const RenderFrame& LastFrame();

    // Writes the next drawn frame to a PNG file; `done` (optional) learns whether it worked.
    // Without a backend the request fails at once (error line, done(false)); a backend without
    // pixels fails it at the next frame.
    static void RequestScreenshot(std::filesystem::path path, std::function<void(bool)> done = {});
    // Keeps the next drawn frame's pixels for LastCapture (tests).
    static void RequestCapture();
    // The pixels of the last capture, if one was taken.
    static const std::optional<Bitmap>& LastCapture();

    // Builds and draws one frame now (the stage hook calls this; tools may call it directly).
    static void RenderNow();

    // The builder of the current world (its glyph atlas, particle texture).
    static FrameBuilder& Builder();
};

}  // namespace engine
