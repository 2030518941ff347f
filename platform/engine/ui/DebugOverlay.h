#pragma once
// The immediate-mode debug overlay (Dear ImGui), wired to the world's input and time. Each frame
// at FrameStage::Render (order -90, after the canvases' preparation) it feeds the display size,
// the unscaled delta, the mouse, keys and typed text, runs onGui between NewFrame and Render, and
// keeps the resulting draw data for a renderer. It runs without any backend: the font atlas is
// built in memory, so frames are produced headless too.
//
// Frames are produced only while `enabled` and something listens to onGui. Dear ImGui keeps its
// current context in one process-wide pointer; overlays of different worlds take turns through a
// lock, so worlds on different threads never share it at the same time.

#include <memory>

#include "platform/engine/core/Delegate.h"

struct ImDrawData;
struct ImGuiContext;

namespace engine {

class Font;
class World;

class DebugOverlay {
public:
    static constexpr int kRenderOrder = -90;
    static constexpr float kFontPixels = 16.f;

    DebugOverlay();
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // The current world's overlay (created on first use; aborts outside a world).
    static DebugOverlay& Current();
    static DebugOverlay* Find();

    // Called inside each overlay frame: draw with ImGui:: calls (the overlay's context is current).
    Event<> onGui;
    bool enabled = true;

    // Produces one frame now with `deltaSeconds` of unscaled time (the render stage calls it).
    // Returns the draw data, valid until the next frame; null when a callback threw (logged).
    ImDrawData* RunFrame(float deltaSeconds);
    // The last frame's draw data (null before the first frame).
    ImDrawData* DrawData() const { return drawData_; }
    int FramesProduced() const { return frames_; }

    // The font atlas as RGBA pixels, for a renderer to upload once.
    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    const unsigned char* AtlasPixels() const { return atlasPixels_; }

    // What the overlay wanted in its last frame (a game may then ignore the pointer or keys).
    bool WantCaptureMouse() const { return wantMouse_; }
    bool WantCaptureKeyboard() const { return wantKeyboard_; }

    ImGuiContext* Context() const { return context_; }

private:
    void FeedInput(float deltaSeconds);

    ImGuiContext* context_ = nullptr;
    std::shared_ptr<const Font> font_;  // kept alive: the atlas reads its bytes
    ImDrawData* drawData_ = nullptr;
    int frames_ = 0;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    unsigned char* atlasPixels_ = nullptr;
    bool wantMouse_ = false;
    bool wantKeyboard_ = false;
    World* world_ = nullptr;
    int hookId_ = 0;
};

}  // namespace engine
