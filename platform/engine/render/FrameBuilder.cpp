/*
 * Flattens the registered scene objects into a RenderFrame: shared arrays of instances and
 * vertices, plus batches that name ranges in them. Build reads the mesh renderers once into
 * records_, then each camera culls, sorts and batches those records, adds a shadow pass if the sun
 * casts one, and turns particles, lines, trails and billboards into camera-facing triangles. UI
 * canvases and the debug overlay follow once per frame. The cameras keep pointers into records_,
 * so it must not change between GatherRenderers and the last BuildCamera. atlas_ serves both the
 * UI and the effects and has to begin its frame before either uses it.
 */
#include "platform/engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <imgui.h>
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Vector4.h"
#include "platform/engine/render/BillboardRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/RenderRegistry.h"
#include "platform/engine/render/TrailRenderer.h"

#include "platform/engine/ui/DebugOverlay.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/TextLayout.h"

namespace engine {
namespace {

// Shadow maps reach this far behind the visible slice, so that tall casters outside the view
// still throw their shadows into it (metres).
constexpr float kShadowBackoff = 60.f;
// Labels are rasterised at this pixel height and scaled to their size in metres.
constexpr float kLabelPixels = 32.f;

// The six planes of a view-projection matrix's clip volume, pointing inwards.
struct Frustum {
    Vector4 planes[6];

    // Clip space keeps a point when -w <= x, y, z <= w. Each inequality is a sum or difference of
    // matrix rows: x >= -w becomes (r3 + r0) . p >= 0, which is planes[0].
    explicit Frustum(const Matrix4x4& vp) {
        const Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            const float r =
                Mathf::Abs(p.x) * b.extents.x + Mathf::Abs(p.y) * b.extents.y + Mathf::Abs(p.z) * b.extents.z;
            // d measures the centre against the plane and r is the box's reach along the plane's
            // normal. The planes are not normalised, but d and r scale alike, so the sign holds. A
            // box outside near a corner of the volume can still pass; one that touches the volume
            // is not rejected.
            if (d + r < 0.f) return false;
        }
        return true;
    }
};

// Gives the axis-aligned box around the transformed box. Absolute matrix entries add up the
// largest reach per axis: extents (2, 1, 1) turned 90 degrees about Z become (1, 2, 1). At other
// angles the result is larger than the mesh, which suits culling.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = Mathf::Abs(m(row, 0)) * local.extents.x + Mathf::Abs(m(row, 1)) * local.extents.y +
                 Mathf::Abs(m(row, 2)) * local.extents.z;
    return {c, e};
}

// Model matrix and the inverse transpose of its 3x3 part (the cofactors, with the sign of the
// determinant so that mirrored objects keep outward normals).
void FillInstance(const Matrix4x4& model, InstanceData& out, bool& mirrored) {
    std::copy(model.m, model.m + 16, out.model);
    // The matrix is stored by columns, so a, b and c are the images of the object's x, y and z
    // axes.
    const Vector3 a{model.m[0], model.m[1], model.m[2]};
    const Vector3 b{model.m[4], model.m[5], model.m[6]};
    const Vector3 c{model.m[8], model.m[9], model.m[10]};
    // Cross products of the columns give the inverse transpose times the determinant, without a
    // division, so a flattened object still gets finite values. Scale (2, 1, 1) gives a diagonal
    // of (1, 2, 2), the same directions as (0.5, 1, 1). The length is not 1 in general.
    const Vector3 n0 = Vector3::Cross(b, c), n1 = Vector3::Cross(c, a), n2 = Vector3::Cross(a, b);
    const float det = Vector3::Dot(a, n0);
    mirrored = det < 0.f;
    const float s = mirrored ? -1.f : 1.f;
    const Vector3 cols[3] = {n0 * s, n1 * s, n2 * s};
    for (int i = 0; i < 3; ++i) {
        out.normal[i * 4 + 0] = cols[i].x;
        out.normal[i * 4 + 1] = cols[i].y;
        out.normal[i * 4 + 2] = cols[i].z;
        out.normal[i * 4 + 3] = 0.f;
    }
}

// A round white dot whose alpha falls off towards the edge, used by particle systems that have no
// texture of their own.
std::shared_ptr<Texture2D> MakeParticleTexture() {
    constexpr int kSize = 64;
    Bitmap bitmap(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The 0.5 samples pixel centres, which makes the dot symmetric: x = 0 gives -0.984 and
            // x = 63 gives 0.984.
            const float dx = (x + 0.5f) / kSize * 2.f - 1.f, dy = (y + 0.5f) / kSize * 2.f - 1.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Squaring softens the falloff: halfway out, r = 0.5 gives 0.25 * 255, rounded to 64.
            // The corners have r above 1 and clamp to 0.
            const float a = Mathf::Clamp01(1.f - r);
            bitmap.Set(x, y, Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(a * a * 255.f))));
        }
    }
    auto texture = std::make_shared<Texture2D>(std::move(bitmap), "Default-Particle");
    texture->wrap = TextureWrap::Clamp;
    return texture;
}

// Writes a rectangle as two triangles, bl-tl-tr and bl-tr-br, six vertices with no index list. uv0
// belongs to the bottom-left corner and uv1 to the top-right; passing the same point twice gives a
// plain colour.
void PushQuad(std::vector<EffectVertex>& out, Vector3 bl, Vector3 tl, Vector3 tr, Vector3 br, Vector2 uv0,
              Vector2 uv1, Color32 color) {
    out.insert(out.end(), {{bl, {uv0.x, uv0.y}, color},
                           {tl, {uv0.x, uv1.y}, color},
                           {tr, {uv1.x, uv1.y}, color},
                           {bl, {uv0.x, uv0.y}, color},
                           {tr, {uv1.x, uv1.y}, color},
                           {br, {uv1.x, uv0.y}, color}});
}

// A flat strip through the points that turns to face the eye. Widths and colours per point;
// without a texture every vertex samples `white`.
void Ribbon(const std::vector<Vector3>& points, const std::vector<float>& widths,
            const std::vector<Color>& colors, const Vector3& eye, bool textured, Vector2 white,
            std::vector<EffectVertex>& out) {
    const std::size_t n = points.size();
    // A single point has no direction, and n - 1 below would be a zero divisor.
    if (n < 2) return;
    std::vector<Vector3> left(n), right(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Inner points take their direction from both neighbours, so adjoining segments share an
        // edge and leave no gap. The end points use their one neighbour.
        const Vector3 prev = points[i == 0 ? 0 : i - 1];
        const Vector3 next = points[i + 1 < n ? i + 1 : n - 1];
        Vector3 tangent = (next - prev).Normalized();
        Vector3 side = Vector3::Cross(tangent, eye - points[i]).Normalized();
        // The cross product vanishes when the strip runs straight at the eye; any perpendicular
        // keeps its width from collapsing to zero.
        if (side == Vector3::Zero()) side = Vector3::AnyPerpendicular(tangent);
        left[i] = points[i] - side * (widths[i] * 0.5f);
        right[i] = points[i] + side * (widths[i] * 0.5f);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // u advances evenly per point, not per metre, so unevenly spaced points stretch the
        // texture.
        const float u0 = static_cast<float>(i) / static_cast<float>(n - 1);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        const auto uv = [&](float u, float v) { return textured ? Vector2{u, v} : white; };
        const Color32 c0 = colors[i].ToColor32(), c1 = colors[i + 1].ToColor32();
        out.insert(out.end(), {{left[i], uv(u0, 0.f), c0},
                               {right[i], uv(u0, 1.f), c0},
                               {right[i + 1], uv(u1, 1.f), c1},
                               {left[i], uv(u0, 0.f), c0},
                               {right[i + 1], uv(u1, 1.f), c1},
                               {left[i + 1], uv(u1, 0.f), c1}});
    }
}

}  // namespace

// The particle texture is made once here and shared, which also lets systems that use it fall into
// the same batch.
FrameBuilder::FrameBuilder() : ui_(atlas_), particleTexture_(MakeParticleTexture()) {}

// Refills frame and stats from scratch. The order matters: records before cameras, and totals
// last, because they are read from the finished lists.
void FrameBuilder::Build(RenderFrame& frame, RenderStats& stats, int width, int height) {
    frame.Clear();
    // The frame number is the one statistic that survives the reset; it goes up by one per Build.
    const int frameNumber = stats.frame;
    stats = RenderStats{};
    stats.frame = frameNumber + 1;
    frame.width = width;
    frame.height = height;
    frame.quality = RenderQuality::Current();
    atlas_.BeginFrame();
    ui_.Prune();

    GatherRenderers(stats);
    for (Camera* camera : Camera::AllCameras())
        BuildCamera(*camera, frame, stats);
    ui_.AddCanvases(frame);
    AddOverlay(frame);

    stats.cameras = static_cast<int>(frame.cameras.size());
    stats.uiBatches = static_cast<int>(frame.uiBatches.size());
    stats.uiVertices = static_cast<int>(frame.uiVertices.size());
    stats.drawCalls = frame.DrawCallCount();
}

// Attaches the debug overlay's draw data at most once per frame it produces, by remembering the
// last FramesProduced value in overlayFrames_.
void FrameBuilder::AddOverlay(RenderFrame& frame) {
    DebugOverlay* overlay = DebugOverlay::Find();
    // Only a frame the overlay produced during this one: its last draw data may be stale.
    if (!overlay || !overlay->enabled || overlay->FramesProduced() == overlayFrames_) return;
    // Recorded before the checks below, so an overlay frame without draw data or atlas also counts
    // as seen.
    overlayFrames_ = overlay->FramesProduced();
    const ImDrawData* data = overlay->DrawData();
    if (!data || !overlay->AtlasPixels()) return;
    // The font texture is rebuilt only when the pixel pointer changes. Passing false to FromRgba
    // keeps the atlas rows in their given order, so the overlay's texture coordinates still fit.
    if (overlayPixels_ != overlay->AtlasPixels() || !overlayFont_) {
        overlayPixels_ = overlay->AtlasPixels();
        overlayFont_ = std::make_shared<Texture2D>(
            Bitmap::FromRgba(overlay->AtlasWidth(), overlay->AtlasHeight(), overlay->AtlasPixels(), false),
            "DebugOverlayFont");
        overlayFont_->wrap = TextureWrap::Clamp;
    }
    // This stores a pointer, not a copy, so the draw data has to stay intact until the frame has
    // been drawn.
    frame.overlay = data;
    frame.overlayFont = overlayFont_;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (!cmd.UserCallback && cmd.ElemCount > 0) ++frame.overlayDrawCalls;
}

// Takes one snapshot per drawable renderer, so transforms, normals and world bounds are worked out
// once however many cameras there are. With no registry, records_ is left empty and the cameras
// still draw their background.
void FrameBuilder::GatherRenderers(RenderStats& /*stats*/) {
    records_.clear();
    RenderRegistry* registry = RenderRegistry::Find();
    if (!registry) return;
    registry->renderers.ForEach([&](MeshRenderer& renderer) {
        const MeshFilter* filter = renderer.Filter();
        if (!filter || !filter->GetMesh() || !filter->GetMesh()->IsDrawable()) return;
        Record r;
        r.mesh = filter->GetMesh();
        r.material = renderer.SharedMaterial();
        // The fallback material keeps r.material non-null, which the blend mode tests below depend
        // on.
        if (!r.material) r.material = Materials::Missing();
        r.model = renderer.transform().LocalToWorldMatrix();
        FillInstance(r.model, r.instance, r.mirrored);
        r.bounds = TransformBounds(r.mesh->GetBounds(), r.model);
        r.layer = renderer.gameObject().Layer();
        // Blended materials do not cast, whatever the renderer's own setting says.
        r.castShadows =
            renderer.shadowCasting == ShadowCasting::On && r.material->blendMode == BlendMode::Opaque;
        r.receiveShadows = renderer.receiveShadows;
        r.transparent = r.material->blendMode != BlendMode::Opaque;
        records_.push_back(std::move(r));
    });
}

// Turns an ordered list into instanced draws. It merges neighbours only, so the caller's sort
// decides how few batches result: meshes A A B A give three, with first instance and count (0, 2),
// (2, 1), (3, 1) on an empty frame. byMaterial false ignores material and receiveShadows, as the
// shadow pass does; such a batch carries those of its first record.
void FrameBuilder::EmitBatches(std::vector<const Record*>& items, bool byMaterial,
                               std::vector<MeshBatch>& out, RenderFrame& frame) {
    for (const Record* r : items) {
        bool extend = false;
        if (!out.empty()) {
            const MeshBatch& last = out.back();
            extend =
                last.mesh == r->mesh && last.mirrored == r->mirrored &&
                (!byMaterial || (last.material == r->material && last.receiveShadows == r->receiveShadows));
        }
        if (!extend) {
            MeshBatch b;
            b.mesh = r->mesh;
            b.material = r->material;
            b.receiveShadows = r->receiveShadows;
            b.mirrored = r->mirrored;
            // A batch covers one unbroken run of frame.instances. Each list must therefore be
            // filled in a single call, with no other instances appended while its last batch can
            // still grow.
            b.firstInstance = static_cast<std::uint32_t>(frame.instances.size());
            out.push_back(std::move(b));
        }
        frame.instances.push_back(r->instance);
        ++out.back().instanceCount;
    }
}

// Builds one camera's pass and appends it at the end. Passes land in frame.cameras in the order of
// the calls, which is the drawing order by depth.
void FrameBuilder::BuildCamera(const Camera& camera, RenderFrame& frame, RenderStats& stats) {
    const Rect viewport = camera.PixelRect();
    // A viewport under one pixel yields no pass, so such a camera is also missing from
    // stats.cameras.
    if (viewport.width < 1.f || viewport.height < 1.f) return;
    CameraPass pass;
    pass.viewport = viewport;
    pass.clearFlags = camera.clearFlags;
    pass.clearColor = camera.backgroundColor;
    pass.view = camera.WorldToCameraMatrix();
    pass.projection = camera.ProjectionMatrix();
    pass.viewProjection = pass.projection * pass.view;
    pass.position = camera.transform().Position();

    const RenderSettings& settings = RenderSettings::Current();
    pass.ambient = settings.ambientLight;
    pass.fog = settings.fog;
    pass.sky = settings.sky;
    Light* sun = Light::Sun();
    if (sun && sun->intensity > 0.f) {
        pass.hasLight = true;
        pass.lightDirection = sun->Direction();
        pass.lightColor = sun->color * sun->intensity;
        // Intensity is meant for the colour alone, so alpha is set back to 1 after the
        // multiplication.
        pass.lightColor.a = 1.f;
    }

    const Frustum frustum(pass.viewProjection);
    std::vector<const Record*> opaque, transparent;
    for (const Record& r : records_) {
        if (!camera.DrawsLayer(r.layer)) continue;
        if (!frustum.Intersects(r.bounds)) {
            // The counters add up over cameras: an object seen by two counts twice. Objects on a
            // layer this camera does not draw enter neither count.
            ++stats.culledRenderers;
            continue;
        }
        ++stats.visibleRenderers;
        (r.transparent ? transparent : opaque).push_back(&r);
    }
    // Fewer state changes: material first, then mesh.
    std::sort(opaque.begin(), opaque.end(), [](const Record* a, const Record* b) {
        // The key holds the same four fields that EmitBatches compares, so equal records end up
        // side by side. Ordering by pointer has no meaning beyond that grouping.
        return std::make_tuple(a->material.get(), a->mesh.get(), a->receiveShadows, a->mirrored) <
               std::make_tuple(b->material.get(), b->mesh.get(), b->receiveShadows, b->mirrored);
    });
    const Vector3 eye = pass.position;
    std::stable_sort(transparent.begin(), transparent.end(), [&eye](const Record* a, const Record* b) {
        // Farthest first, so nearer surfaces blend over those behind them. Squared distances sort
        // the same as true ones and save the root; equal ones keep their order in records_.
        return (a->bounds.center - eye).SqrMagnitude() > (b->bounds.center - eye).SqrMagnitude();
    });
    EmitBatches(opaque, true, pass.opaque, frame);
    // Depth order comes before batching here: two objects with the same mesh and material share a
    // batch only if nothing sorts between them.
    EmitBatches(transparent, true, pass.transparent, frame);

    if (pass.hasLight && frame.quality.shadows && sun->shadows != LightShadows::None)
        BuildShadows(camera, *sun, pass, frame, stats);
    BuildEffects(camera, pass, frame, stats);

    // Only mesh instances are counted; BuildShadows has already added those of its casters, and
    // effects and UI stay out of the figure.
    for (const auto* list : {&pass.opaque, &pass.transparent})
        for (const MeshBatch& b : *list)
            stats.triangles += static_cast<std::int64_t>(b.instanceCount) * b.mesh->TriangleCount();
    frame.cameras.push_back(std::move(pass));
}

// Fits an orthographic light view around the part of the camera's view that receives shadows, then
// batches the casters inside it. Leaving early keeps pass.shadow as it was, without setting
// enabled.
void FrameBuilder::BuildShadows(const Camera& camera, const Light& sun, CameraPass& pass, RenderFrame& frame,
                                RenderStats& stats) {
    const QualityProfile& q = frame.quality;
    const float nearZ = camera.NearClipPlane();
    // With a far plane of 1000 and a shadowDistance of 50, the slice ends at 50. A shorter slice
    // spreads the same resolution over less ground.
    const float farZ = Mathf::Min(camera.FarClipPlane(), q.shadowDistance);
    if (farZ <= nearZ) return;
    // A sphere around the shadowed slice of the view: its size does not change as the camera
    // turns, which keeps the shadow edges from swimming.
    Vector3 corners[8];
    int k = 0;
    // The four viewport corners at both depths are the eight corners of the slice, in orthographic
    // views as well.
    for (float z : {nearZ, farZ})
        for (float y : {0.f, 1.f})
            for (float x : {0.f, 1.f})
                corners[k++] = camera.ViewportToWorldPoint({x, y, z});
    Vector3 centre = Vector3::Zero();
    for (const Vector3& c : corners)
        centre += c;
    centre = centre / 8.f;
    float radius = 0.f;
    for (const Vector3& c : corners)
        radius = Mathf::Max(radius, Vector3::Distance(c, centre));
    // Rounding up to whole metres hides tiny float differences between frames, which would
    // otherwise change the texel size and undo the snapping below.
    radius = std::ceil(radius);

    const Vector3 dir = sun.Direction();
    // A light pointing nearly straight up or down is almost parallel to Up, which leaves the
    // rotation ill-defined, so Forward takes over as the reference.
    const Vector3 up = Mathf::Abs(dir.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    const Quaternion rotation = Quaternion::LookRotation(dir, up);
    // Move the centre in whole texels of the light's view so that static shadows stay put.
    const float texel = 2.f * radius / static_cast<float>(q.shadowResolution);
    Vector3 local = Quaternion::Inverse(rotation) * centre;
    // With radius 40 and resolution 2048 a texel is 80 / 2048 = 0.0390625 m, so local.x = 10.05
    // becomes 257 texels, or 10.0390625. Depth is left alone, as it does not move the texel grid.
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = rotation * local;

    // The eye sits kShadowBackoff before the near side of the sphere. With radius 40 it is 100 m
    // from the centre and the far plane is at 140, so the sphere fills depths 60 to 140 and the
    // first 60 m take in tall casters.
    const Vector3 eye = centre - dir * (radius + kShadowBackoff);
    const Matrix4x4 view = Matrix4x4::Rotate(Quaternion::Inverse(rotation)) * Matrix4x4::Translate(-eye);
    const Matrix4x4 projection =
        Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.1f, 2.f * radius + kShadowBackoff);
    pass.shadow.enabled = true;
    pass.shadow.viewProjection = projection * view;
    pass.shadow.resolution = q.shadowResolution;
    pass.shadow.strength = Mathf::Clamp01(sun.shadowStrength);
    pass.shadow.soft = sun.shadows == LightShadows::Soft;
    // Tied to the texel size, the offset grows with the area that one shadow sample covers.
    pass.shadow.normalOffset = texel * 1.5f;

    // Casters are tested against the light's volume and not the camera's, because an object out of
    // view can still shadow something in view.
    const Frustum lightFrustum(pass.shadow.viewProjection);
    std::vector<const Record*> casters;
    for (const Record& r : records_)
        if (r.castShadows && lightFrustum.Intersects(r.bounds)) casters.push_back(&r);
    // Material is left out of the key to match byMaterial false, so objects that differ only in
    // material are drawn together.
    std::sort(casters.begin(), casters.end(), [](const Record* a, const Record* b) {
        return std::make_tuple(a->mesh.get(), a->mirrored) < std::make_tuple(b->mesh.get(), b->mirrored);
    });
    EmitBatches(casters, false, pass.shadow.casters, frame);
    stats.shadowCasters += static_cast<int>(casters.size());
    for (const MeshBatch& b : pass.shadow.casters)
        stats.triangles += static_cast<std::int64_t>(b.instanceCount) * b.mesh->TriangleCount();
}

// Collects every effect as a chunk of triangles with one distance, sorts the chunks, then joins
// neighbours into batches. Corners are built from the camera's right and up axes, so the vertices
// suit this camera only and are made anew for each.
void FrameBuilder::BuildEffects(const Camera& camera, CameraPass& pass, RenderFrame& frame,
                                RenderStats& stats) {
    RenderRegistry* registry = RenderRegistry::Find();
    if (!registry) return;
    chunks_.clear();
    const Quaternion camRotation = camera.transform().Rotation();
    const Vector3 right = camRotation * Vector3::Right();
    const Vector3 up = camRotation * Vector3::Up();
    const Vector3 eye = pass.position;
    // Untextured shapes use page 0 of the atlas with this one point as their texture coordinate,
    // so plain colours and glyphs on that page can share a batch.
    const Vector2 white = atlas_.WhiteUv();
    const auto newChunk = [&](std::shared_ptr<Texture2D> texture, BlendMode blend,
                              const Vector3& where) -> EffectChunk& {
        // The returned reference points into chunks_ and dies when the next chunk is added, so
        // each caller fills its chunk before asking for another.
        chunks_.push_back({std::move(texture), blend, Vector3::Distance(where, eye), {}});
        return chunks_.back();
    };

    registry->particles.ForEach([&](ParticleSystem& ps) {
        if (ps.ParticleCount() == 0 || !camera.DrawsLayer(ps.gameObject().Layer())) return;
        const Transform& t = ps.transform();
        // The whole system sorts by its object's position; within it, particles keep their stored
        // order.
        EffectChunk& chunk = newChunk(ps.texture ? ps.texture : particleTexture_, ps.blendMode, t.Position());
        chunk.vertices.reserve(ps.Particles().size() * 6);
        for (const Particle& p : ps.Particles()) {
            const Vector3 c = ps.simulateInWorldSpace ? p.position : t.TransformPoint(p.position);
            const float h = ps.SizeOf(p) * 0.5f;
            const Vector3 r = right * h, u = up * h;
            PushQuad(chunk.vertices, c - r - u, c - r + u, c + r + u, c + r - u, {0.f, 0.f}, {1.f, 1.f},
                     ps.ColorOf(p).ToColor32());
        }
        stats.particles += ps.ParticleCount();
    });

    registry->lines.ForEach([&](LineRenderer& line) {
        if (line.PositionCount() < 2 || !camera.DrawsLayer(line.gameObject().Layer())) return;
        std::vector<Vector3> points = line.WorldPositions();
        // Repeating the first point closes the ring. Three points become four, with t = 0, 1/3,
        // 2/3 and 1, so width and colour reach their end values back at the start.
        if (line.loop) points.push_back(points.front());
        std::vector<float> widths(points.size());
        std::vector<Color> colors(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(points.size() - 1);
            widths[i] = Mathf::Lerp(line.startWidth, line.endWidth, t);
            colors[i] = Color::Lerp(line.startColor, line.endColor, t);
        }
        EffectChunk& chunk =
            newChunk(line.texture ? line.texture : atlas_.Page(0), line.blendMode, points.front());
        Ribbon(points, widths, colors, eye, static_cast<bool>(line.texture), white, chunk.vertices);
    });

    registry->trails.ForEach([&](TrailRenderer& trail) {
        if (trail.Points().empty() || !camera.DrawsLayer(trail.gameObject().Layer())) return;
        // Head (the object now) first, then the recorded points from newest to oldest.
        std::vector<Vector3> points{trail.transform().Position()};
        // Points closer than 1e-5 m to the last kept one are dropped, since they add no length and
        // would leave Ribbon without a direction. A trail that has not moved away from its object
        // is left with one point and is skipped below.
        for (auto it = trail.Points().rbegin(); it != trail.Points().rend(); ++it)
            if ((it->position - points.back()).SqrMagnitude() > 1e-10f) points.push_back(it->position);
        if (points.size() < 2) return;
        std::vector<float> widths(points.size());
        std::vector<Color> colors(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(points.size() - 1);
            widths[i] = Mathf::Lerp(trail.startWidth, trail.endWidth, t);
            colors[i] = Color::Lerp(trail.startColor, trail.endColor, t);
        }
        EffectChunk& chunk =
            newChunk(trail.texture ? trail.texture : atlas_.Page(0), trail.blendMode, points.front());
        Ribbon(points, widths, colors, eye, static_cast<bool>(trail.texture), white, chunk.vertices);
    });

    registry->billboards.ForEach([&](BillboardRenderer& b) {
        if (!camera.DrawsLayer(b.gameObject().Layer())) return;
        const Vector3 anchor = b.Anchor();
        // Apparent size shrinks with distance, so growing in proportion cancels it: at 20 m the
        // scale is 2, at 10 m it is 1.
        const float scale = b.constantScreenSize ? Vector3::Distance(anchor, eye) / 10.f : 1.f;
        const Vector3 r = right * (b.size.x * 0.5f * scale), u = up * (b.size.y * 0.5f * scale);
        // Background and bar share one distance; the stable sort later keeps them in the order
        // added here, with the background behind.
        if (b.backgroundColor.a > 0.f) {
            EffectChunk& chunk = newChunk(atlas_.Page(0), BlendMode::Transparent, anchor);
            PushQuad(chunk.vertices, anchor - r - u, anchor - r + u, anchor + r + u, anchor + r - u, white,
                     white, b.backgroundColor.ToColor32());
        }
        const float fill = Mathf::Clamp01(b.fillAmount);
        if (fill > 0.f && b.color.a > 0.f) {
            const bool textured = static_cast<bool>(b.texture);
            EffectChunk& chunk =
                newChunk(textured ? b.texture : atlas_.Page(0), BlendMode::Transparent, anchor);
            // r is half the width, so the bar runs from -r to -r + 2 * fill * r. A fill of 0.25
            // ends at -0.5 r, a quarter of the width. The texture is cut at u = fill, not
            // squeezed.
            const Vector3 x1 = anchor - r + r * (2.f * fill);
            PushQuad(chunk.vertices, anchor - r - u, anchor - r + u, x1 + u, x1 - u,
                     textured ? Vector2{0.f, 0.f} : white, textured ? Vector2{fill, 1.f} : white,
                     b.color.ToColor32());
        }
        if (!b.text.empty() && b.textColor.a > 0.f) {
            TextSettings settings;
            settings.fontSize = static_cast<int>(kLabelPixels);
            settings.alignment = TextAnchor::MiddleCenter;
            settings.richText = false;
            settings.horizontalOverflow = HorizontalWrapMode::Overflow;
            settings.verticalOverflow = VerticalWrapMode::Overflow;
            // The box is much wider than a label needs. Its centre is subtracted from each glyph
            // position below, which puts the centred text on the anchor.
            const Vector2 box{4096.f, kLabelPixels * 2.f};
            const TextLayoutResult laid = TextLayout::Layout(b.text, settings, box);
            // With textHeight 0.25 and scale 1 this is 0.25 / 32 = 0.0078125 metres per pixel.
            const float metresPerPixel = b.textHeight * scale / kLabelPixels;
            const Color32 color = b.textColor.ToColor32();
            for (const LaidGlyph& g : laid.glyphs) {
                if (g.font < 0 || g.font >= static_cast<int>(laid.fonts.size())) continue;
                const AtlasGlyph* glyph =
                    atlas_.Find(laid.fonts[static_cast<std::size_t>(g.font)], g.glyph, g.size, false);
                // Glyphs the atlas cannot supply and those with nothing to draw add no triangles;
                // the others keep their laid-out positions.
                if (!glyph || glyph->empty) continue;
                const Vector2 pen = g.position - box * 0.5f;
                const auto at = [&](float dx, float dy) {
                    return anchor + right * ((pen.x + dx) * metresPerPixel) +
                           up * ((pen.y + dy) * metresPerPixel);
                };
                // Each glyph gets its own chunk because glyphs may lie on different atlas pages.
                // Neighbours on the same page are joined again by the batching below.
                EffectChunk& chunk = newChunk(atlas_.Page(glyph->page), BlendMode::Transparent, anchor);
                // Text sits just in front of its bar.
                chunk.distance -= 0.001f;
                PushQuad(chunk.vertices, at(glyph->offsetMin.x, glyph->offsetMin.y),
                         at(glyph->offsetMin.x, glyph->offsetMax.y),
                         at(glyph->offsetMax.x, glyph->offsetMax.y),
                         at(glyph->offsetMax.x, glyph->offsetMin.y), glyph->uvMin, glyph->uvMax, color);
            }
        }
    });

    // Blended chunks back to front, then the additive ones (their order does not matter).
    std::stable_sort(chunks_.begin(), chunks_.end(), [](const EffectChunk& a, const EffectChunk& b) {
        const bool aAdd = a.blend == BlendMode::Additive, bAdd = b.blend == BlendMode::Additive;
        if (aAdd != bAdd) return !aAdd;
        // Additive chunks are grouped by texture instead of distance, which puts those with the
        // same texture next to each other for merging.
        if (aAdd) return a.texture.get() < b.texture.get();
        return a.distance > b.distance;
    });
    for (EffectChunk& chunk : chunks_) {
        if (chunk.vertices.empty()) continue;
        // Only the last batch may grow, which preserves the sorted order. Two neighbouring chunks
        // of 6 and 12 vertices with the same texture and blend become one batch of 18.
        if (pass.effects.empty() || pass.effects.back().texture != chunk.texture ||
            pass.effects.back().blend != chunk.blend) {
            EffectBatch batch;
            batch.texture = chunk.texture;
            batch.blend = chunk.blend;
            // effectVertices is shared by the cameras of the frame, so a batch starts at the
            // current end of the array and not at 0.
            batch.firstVertex = static_cast<std::uint32_t>(frame.effectVertices.size());
            pass.effects.push_back(std::move(batch));
        }
        frame.effectVertices.insert(frame.effectVertices.end(), chunk.vertices.begin(), chunk.vertices.end());
        pass.effects.back().vertexCount += static_cast<std::uint32_t>(chunk.vertices.size());
    }
}

}  // namespace engine
