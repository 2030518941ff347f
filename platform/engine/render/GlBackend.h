#pragma once
// GlBackend: draws frames with OpenGL 3.3 core on the context that is current when it is made
// (the window makes one). Meshes and textures are uploaded on first use and again when their
// version changes; the GPU copies of meshes and textures that are gone are released each frame.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/render/RenderBackend.h"

namespace engine {

class GlBackend final : public RenderBackend {
public:
    // Needs a current OpenGL 3.3 (or later) core context. `present` shows the back buffer (the
    // window's buffer swap). `contextAlive`, when given, reports whether that context still
    // exists: once it is gone, destruction makes no GL calls. Null with an error line when the
    // context is too old or a shader does not compile.
    static std::unique_ptr<GlBackend> Create(std::function<void()> present,
                                             std::function<bool()> contextAlive = {});
    ~GlBackend() override;

    std::string_view Name() const override { return "opengl"; }
    bool IsHeadless() const override { return false; }
    int Draw(const RenderFrame& frame) override;
    bool ReadPixels(Bitmap& out) override;
    void Present() override;

    // "vendor renderer (version)" of the context.
    const std::string& DeviceName() const;

private:
    struct Impl;
    explicit GlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
