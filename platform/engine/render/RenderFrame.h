#pragma once
// One frame as the backends draw it, built without any graphics API by FrameBuilder: the camera
// passes with their instanced mesh batches, shadow casters and effect geometry, then the UI
// batches and the debug overlay. Every batch is exactly one draw call, so the null backend
// counts the same draw calls the OpenGL backend issues.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/RenderQuality.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/Texture2D.h"

struct ImDrawData;

namespace engine {

// Per-instance data of an instanced draw: the object-to-world matrix and the matrix that turns
// object normals into world normals (inverse transpose, columns padded to four floats).
struct InstanceData {
    float model[16];
    float normal[12];
};

// One instanced draw call: `instanceCount` copies of a mesh with one material.
struct MeshBatch {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;  // never null (Materials::Missing stands in)
    bool receiveShadows = true;
    bool mirrored = false;            // negative scale: the front faces wind the other way
    std::uint32_t firstInstance = 0;  // in RenderFrame::instances
    std::uint32_t instanceCount = 0;
};

// Camera-facing geometry built on the CPU each frame (particles, lines, trails, billboards).
struct EffectVertex {
    Vector3 position;  // world space
    Vector2 uv;
    Color32 color;
};

struct EffectBatch {
    std::shared_ptr<Texture2D> texture;  // never null
    BlendMode blend = BlendMode::Transparent;
    std::uint32_t firstVertex = 0;  // in RenderFrame::effectVertices; triangle list
    std::uint32_t vertexCount = 0;
};

struct ShadowPass {
    bool enabled = false;
    Matrix4x4 viewProjection;  // world to the light's clip space
    int resolution = 1024;
    float strength = 1.f;
    bool soft = true;
    // Metres the receiving point moves along its normal before the lookup (against acne).
    float normalOffset = 0.05f;
    // Material is unused in this pass; batches group by mesh only.
    std::vector<MeshBatch> casters;
};

struct CameraPass {
    Rect viewport{};  // screen pixels
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color clearColor;
    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    Vector3 position;

    bool hasLight = false;
    Vector3 lightDirection{0.f, -1.f, 0.f};
    Color lightColor = Color::Black();  // colour x intensity
    Color ambient;
    FogSettings fog;
    SkySettings sky;
    ShadowPass shadow;

    std::vector<MeshBatch> opaque;       // sorted by material, then mesh
    std::vector<MeshBatch> transparent;  // back to front
    std::vector<EffectBatch> effects;    // after the transparent meshes
};

// UI geometry in screen pixels (origin bottom-left).
struct UiVertexData {
    Vector2 position;
    Vector2 uv;
    Color32 color;
};

struct UiBatch {
    std::shared_ptr<Texture2D> texture;  // never null
    bool clipped = false;
    Rect clip{};                    // screen pixels, when clipped
    std::uint32_t firstVertex = 0;  // in RenderFrame::uiVertices; triangle list
    std::uint32_t vertexCount = 0;
};

struct RenderStats {
    int frame = 0;
    int drawCalls = 0;
    int cameras = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int shadowCasters = 0;
    std::int64_t triangles = 0;
    int particles = 0;
    int uiBatches = 0;
    int uiVertices = 0;
};

struct RenderFrame {
    int width = 0;  // screen pixels
    int height = 0;
    QualityProfile quality;

    std::vector<InstanceData> instances;
    std::vector<EffectVertex> effectVertices;
    std::vector<CameraPass> cameras;

    std::vector<UiVertexData> uiVertices;
    std::vector<UiBatch> uiBatches;
    // The debug overlay's draw data of this frame (Dear ImGui), or null; its font atlas is the
    // texture of every command.
    const ImDrawData* overlay = nullptr;
    std::shared_ptr<Texture2D> overlayFont;
    int overlayDrawCalls = 0;

    // Draw calls needed: per camera the sky, shadow casters, mesh and effect batches; then the
    // UI batches and the overlay's commands.
    int DrawCallCount() const;
    void Clear();
};

}  // namespace engine
