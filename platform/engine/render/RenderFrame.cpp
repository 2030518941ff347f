/*
 * Counts the draw calls a filled frame needs and empties the frame for the next filling.
 */
#include "platform/engine/render/RenderFrame.h"

namespace engine {

int RenderFrame::DrawCallCount() const {
    int calls = 0;
    for (const CameraPass& pass : cameras) {
        if (pass.clearFlags == CameraClearFlags::Skybox) ++calls;
        if (pass.shadow.enabled) calls += static_cast<int>(pass.shadow.casters.size());
        calls += static_cast<int>(pass.opaque.size() + pass.transparent.size() + pass.effects.size());
    }
    calls += static_cast<int>(uiBatches.size());
    calls += overlayDrawCalls;
    return calls;
}

// Width, height and quality keep their values. The vectors keep their capacity, so refilling the
// same frame rarely allocates.
void RenderFrame::Clear() {
    instances.clear();
    effectVertices.clear();
    cameras.clear();
    uiVertices.clear();
    uiBatches.clear();
    overlay = nullptr;
    overlayFont.reset();
    overlayDrawCalls = 0;
}

}  // namespace engine
