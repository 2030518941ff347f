#pragma once
// NullBackend: the headless renderer. No graphics API is touched; Draw returns the draw calls
// a real backend would issue for the frame, so batching is measurable without a display.

#include "platform/engine/render/RenderBackend.h"

namespace engine {

class NullBackend final : public RenderBackend {
public:
    std::string_view Name() const override { return "null"; }
    bool IsHeadless() const override { return true; }
    int Draw(const RenderFrame& frame) override {
        ++frames_;
        return frame.DrawCallCount();
    }
    bool ReadPixels(Bitmap& /*out*/) override { return false; }
    void Present() override {}

    int FramesDrawn() const { return frames_; }

private:
    int frames_ = 0;
};

}  // namespace engine
