#pragma once
// FrameBuilder: gathers the current world's cameras, renderers, light, effects and canvases into
// a RenderFrame, with no graphics API involved. Per camera: layer and frustum culling, opaque
// renderers grouped into one instanced batch per (material, mesh), transparent ones sorted back
// to front, the shadow casters of the light's view grouped by mesh, and the effect geometry
// (particles, lines, trails, billboards) facing the camera.

#include <memory>
#include <vector>

#include "platform/engine/render/GlyphAtlas.h"
#include "platform/engine/render/RenderFrame.h"
#include "platform/engine/render/UiBatcher.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;

class FrameBuilder {
public:
    FrameBuilder();
    FrameBuilder(const FrameBuilder&) = delete;
    FrameBuilder& operator=(const FrameBuilder&) = delete;

    // Fills `frame` for a screen of width x height pixels, and `stats` with what it holds
    // (draw calls as DrawCallCount counts them).
    void Build(RenderFrame& frame, RenderStats& stats, int width, int height);

    GlyphAtlas& Atlas() { return atlas_; }
    UiBatcher& Ui() { return ui_; }
    // The soft round dot particles use without a texture of their own.
    const std::shared_ptr<Texture2D>& ParticleTexture() const { return particleTexture_; }

private:
    struct Record {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        Matrix4x4 model;
        InstanceData instance;
        Bounds bounds;
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
        bool mirrored = false;
        bool transparent = false;
    };
    struct EffectChunk {
        std::shared_ptr<Texture2D> texture;
        BlendMode blend;
        float distance;
        std::vector<EffectVertex> vertices;
    };

    void GatherRenderers(RenderStats& stats);
    void BuildCamera(const Camera& camera, RenderFrame& frame, RenderStats& stats);
    void BuildShadows(const Camera& camera, const Light& sun, CameraPass& pass, RenderFrame& frame,
                      RenderStats& stats);
    void BuildEffects(const Camera& camera, CameraPass& pass, RenderFrame& frame, RenderStats& stats);
    void AddOverlay(RenderFrame& frame);
    void EmitBatches(std::vector<const Record*>& items, bool byMaterial, std::vector<MeshBatch>& out,
                     RenderFrame& frame);

    GlyphAtlas atlas_;
    UiBatcher ui_;
    std::shared_ptr<Texture2D> particleTexture_;
    std::vector<Record> records_;
    std::vector<const Record*> scratch_;
    std::vector<EffectChunk> chunks_;
    int overlayFrames_ = 0;
    const unsigned char* overlayPixels_ = nullptr;
    std::shared_ptr<Texture2D> overlayFont_;
};

}  // namespace engine
