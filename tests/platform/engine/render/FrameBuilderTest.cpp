// The frame as the backends get it, built headless through the null backend: batching,
// culling, ordering, shadows per quality level, effects and the UI.
#include <gtest/gtest.h>

#include <memory>

#include <imgui.h>
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/NullBackend.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/DebugOverlay.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"

namespace engine {
namespace {

// Builds small scenes in a world of its own, ticks it, and checks what comes out: which objects
// land in which batch, in what order, and what the draw statistics say. The fixture fixes the
// screen size, installs the null backend and adds one camera. Tests then add objects through Place
// and AddSun, change settings and call Frame, which ticks once and hands back the latest frame.
// Scene changes show up in the frame of the next tick, so setup has to come before that call.
// Frame and statistics are read back through RenderSystem's static accessors.
class FrameBuilderTest : public ::testing::Test {
protected:
    FrameBuilderTest() : world_({.name = "frames", .persistentSettings = false}), scope_(world_) {
        // The expected pixel rectangles depend on this size: a viewport of half the screen, for
        // example, comes out as 320 x 240.
        Platform::Facts().screen.SetSize(640, 480);
        auto backend = std::make_unique<NullBackend>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // RenderSystem owns the backend from then on, so backend_ must not be used once a test has
        // replaced it.
        backend_ = backend.get();
        RenderSystem::SetBackend(std::move(backend));
        GameObject* cam = GameObject::Create("cam");
        // The camera looks along +Z, so an object on its axis at depth z is z + 10 away. Tests
        // that rely on distance or visibility count from here.
        cam->transform().SetPosition({0.f, 0.f, -10.f});
        camera_ = &cam->AddComponent<Camera>();
        camera_->clearFlags = CameraClearFlags::SolidColor;
    }

    GameObject* Place(PrimitiveType type, Vector3 position, std::shared_ptr<Material> material = nullptr) {
        GameObject* o = CreatePrimitive(type);
        o->transform().SetPosition(position);
        // A null material leaves the primitive with the one it was created with. To test a
        // renderer without any material, call SetSharedMaterial(nullptr) on it directly, as
        // MaterialsDecideTheBatches does.
        if (material) o->GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return o;
    }
    GameObject* AddSun() {
        GameObject* sun = GameObject::Create("sun");
        sun->transform().SetEulerAngles({50.f, 0.f, 0.f});
        sun->AddComponent<Light>();
        return sun;
    }
    // Every call advances the world by 0.02 s, so two calls give two different frames. The tests
    // finish with one frame's reference before they ask for the next.
    const RenderFrame& Frame() {
        world_.Tick(0.02f);
        return RenderSystem::LastFrame();
    }

    // The world is declared before the scope that refers to it: members are built in declaration
    // order and destroyed in reverse, so the scope never outlives its world.
    World world_;
    WorldScope scope_;
    NullBackend* backend_ = nullptr;
    Camera* camera_ = nullptr;
};

TEST_F(FrameBuilderTest, TwoThousandPrimitivesStayUnderAHundredDrawCalls) {
    AddSun();
    const PrimitiveType types[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder, PrimitiveType::Cone};
    const char* const materialNames[] = {"m0", "m1", "m2", "m3"};
    std::shared_ptr<Material> materials[4];
    for (int m = 0; m < 4; ++m)
        materials[m] = Materials::Create(materialNames[m], Color(0.2f * m, 0.5f, 0.5f));
    camera_->transform().SetPosition({0.f, 30.f, -60.f});
    camera_->transform().LookAt(Vector3{0.f, 0.f, 20.f});
    // The mesh changes with each i and the material with every fifth, so all 20 pairs occur, 100
    // times each. For i = 1234 the mesh is types[4], the material is 246 % 4 = 2, and the place is
    // x = 34 - 25 = 9, z = 24.
    for (int i = 0; i < 2000; ++i)
        Place(types[i % 5], {static_cast<float>(i % 50) - 25.f, 0.f, static_cast<float>(i / 50)},
              materials[(i / 5) % 4]);
    const RenderFrame& frame = Frame();
    ASSERT_EQ(frame.cameras.size(), 1u);
    const CameraPass& pass = frame.cameras[0];
    // One instanced batch per (material, mesh); the shadow pass groups by mesh only.
    EXPECT_EQ(pass.opaque.size(), 20u);
    EXPECT_TRUE(pass.shadow.enabled);
    EXPECT_EQ(pass.shadow.casters.size(), 5u);
    std::uint32_t instances = 0;
    for (const MeshBatch& b : pass.opaque)
        instances += b.instanceCount;
    // Batches alone could hide lost objects; the sum shows that the camera sees the whole grid and
    // nothing is culled.
    EXPECT_EQ(instances, 2000u);
    // 20 opaque batches plus 5 shadow caster batches. The looser limit below is the budget the
    // test is named after.
    EXPECT_EQ(RenderSystem::LastStats().drawCalls, 25);
    EXPECT_LT(RenderSystem::LastStats().drawCalls, 100);
    EXPECT_EQ(backend_->FramesDrawn(), 1);
}

TEST_F(FrameBuilderTest, CullsByFrustumLayerAndDestruction) {
    Place(PrimitiveType::Cube, {0.f, 0.f, 0.f});
    Place(PrimitiveType::Cube, {0.f, 0.f, -20.f});  // behind the camera
    Place(PrimitiveType::Cube, {200.f, 0.f, 0.f});  // far to the side
    GameObject* hidden = Place(PrimitiveType::Cube, {1.f, 0.f, 0.f});
    hidden->SetLayer(5);
    // Clears bit 5 and leaves the other layers visible, so the cube on layer 5 drops out although
    // it stands in view.
    camera_->cullingMask &= ~(1u << 5);
    GameObject* doomed = Place(PrimitiveType::Cube, {-1.f, 0.f, 0.f});
    GameObject* inactive = Place(PrimitiveType::Cube, {0.f, 1.f, 0.f});
    inactive->SetActive(false);
    Destroy(doomed);  // dead now, gone at the end of the frame: not drawn in this one
    const RenderFrame& frame = Frame();
    ASSERT_EQ(frame.cameras[0].opaque.size(), 1u);
    EXPECT_EQ(frame.cameras[0].opaque[0].instanceCount, 1u);
    // Counts just the two cubes outside the frustum. The ones dropped for their layer, for being
    // destroyed or for being inactive are not part of this number.
    EXPECT_EQ(RenderSystem::LastStats().culledRenderers, 2);
}

TEST_F(FrameBuilderTest, TransparentRenderersAreSortedBackToFront) {
    auto glass =
        Materials::Create("glass", {1.f, 1.f, 1.f, 0.5f}, MaterialShader::Lit, BlendMode::Transparent);
    auto other =
        Materials::Create("other", {1.f, 0.f, 0.f, 0.5f}, MaterialShader::Lit, BlendMode::Transparent);
    Place(PrimitiveType::Cube, {0.f, 0.f, 0.f}, glass);   // 10 m
    Place(PrimitiveType::Cube, {0.f, 0.f, 10.f}, glass);  // 20 m
    Place(PrimitiveType::Cube, {0.f, 0.f, 5.f}, other);   // 15 m, between them
    // Stands at the same depth as the middle transparent box but is opaque, so it must go to the
    // other list and not take part in the sorting.
    Place(PrimitiveType::Cube, {1.f, 0.f, 5.f}, Materials::Create("solid", Color::White()));
    const CameraPass& pass = Frame().cameras[0];
    ASSERT_EQ(pass.transparent.size(), 3u);  // the order splits the two glass boxes
    // Farthest first: glass at 20 m, other at 15 m, glass at 10 m. Merging the two glass boxes
    // would draw one of them on the wrong side of the box between.
    EXPECT_EQ(pass.transparent[0].material, glass);
    EXPECT_EQ(pass.transparent[1].material, other);
    EXPECT_EQ(pass.transparent[2].material, glass);
    EXPECT_EQ(pass.opaque.size(), 1u);
}

TEST_F(FrameBuilderTest, MaterialsDecideTheBatches) {
    auto shared = Materials::Create("shared", Color::White());
    GameObject* a = Place(PrimitiveType::Cube, {0.f, 0.f, 0.f}, shared);
    Place(PrimitiveType::Cube, {1.f, 0.f, 0.f}, shared);
    GameObject* none = Place(PrimitiveType::Cube, {-1.f, 0.f, 0.f});
    none->GetComponent<MeshRenderer>()->SetSharedMaterial(nullptr);
    // One batch for the two cubes with the shared material, one for the cube without a material.
    EXPECT_EQ(Frame().cameras[0].opaque.size(), 2u);
    // A renderer whose material is null is still drawn, with the Missing material in its place.
    bool missing = false;
    for (const MeshBatch& b : RenderSystem::LastFrame().cameras[0].opaque)
        missing |= b.material == Materials::Missing();
    EXPECT_TRUE(missing);
    // A renderer's own material instance leaves the shared batch.
    a->GetComponent<MeshRenderer>()->GetMaterial()->color = Color::Red();
    // Now the shared material, the first cube's own instance and Missing each have a batch.
    EXPECT_EQ(Frame().cameras[0].opaque.size(), 3u);
    // Mirrored objects wind the other way and are drawn apart, with outward normals.
    none->transform().SetLocalScale({-1.f, 1.f, 1.f});
    const CameraPass& pass = Frame().cameras[0];
    int mirrored = 0;
    // The flag is added up as 0 or 1, so this counts batches, not objects.
    for (const MeshBatch& b : pass.opaque)
        mirrored += b.mirrored;
    EXPECT_EQ(mirrored, 1);
}

TEST_F(FrameBuilderTest, QualityLevelTurnsShadowsAndScale) {
    AddSun();
    Place(PrimitiveType::Cube, {0.f, 0.f, 0.f});
    QualitySettings::SetQualityLevel(0);
    const RenderFrame& low = Frame();
    EXPECT_FALSE(low.cameras[0].shadow.enabled);
    EXPECT_FLOAT_EQ(low.quality.renderScale, 0.75f);
    QualitySettings::SetQualityLevel(QualitySettings::Count() - 1);
    const RenderFrame& high = Frame();
    EXPECT_TRUE(high.cameras[0].shadow.enabled);
    EXPECT_FLOAT_EQ(high.quality.renderScale, 1.f);
    // A light that casts none leaves them off at any level.
    Light::Sun()->shadows = LightShadows::None;
    EXPECT_FALSE(Frame().cameras[0].shadow.enabled);
    // Profiles can be replaced per level.
    RenderQuality::SetProfile(QualitySettings::GetQualityLevel(), {0.1f, true, 100000, 20.f});
    // Values out of range come back limited: a scale of 0.1 is raised to 0.25 and a shadow
    // resolution of 100000 is cut to 4096.
    const QualityProfile p = RenderQuality::Current();
    EXPECT_FLOAT_EQ(p.renderScale, 0.25f);
    EXPECT_EQ(p.shadowResolution, 4096);
}

TEST_F(FrameBuilderTest, CamerasInDepthOrderWithTheirViewports) {
    GameObject* o = GameObject::Create("overlay cam");
    Camera& second = o->AddComponent<Camera>();
    second.depth = 1.f;
    second.clearFlags = CameraClearFlags::Depth;
    second.SetViewportRect({0.5f, 0.5f, 0.5f, 0.5f});
    camera_->depth = -1.f;
    GameObject* off = GameObject::Create("zero cam");
    off->AddComponent<Camera>().SetViewportRect({0.f, 0.f, 0.f, 0.f});
    const RenderFrame& frame = Frame();
    ASSERT_EQ(frame.cameras.size(), 2u);  // the empty viewport is skipped
    EXPECT_EQ(frame.cameras[0].clearFlags, CameraClearFlags::SolidColor);
    // The viewport is given in fractions of the screen and arrives in pixels: 0.5 * 640 = 320 and
    // 0.5 * 480 = 240.
    EXPECT_EQ(frame.cameras[1].viewport, Rect(320.f, 240.f, 320.f, 240.f));
}

TEST_F(FrameBuilderTest, UiItemsShareBatchesUntilTheClipChanges) {
    GameObject* canvas = GameObject::Create("canvas");
    canvas->AddComponent<Canvas>();
    // With both anchors and the pivot at zero, the rectangle's position is a plain offset from the
    // parent's corner and its size is taken as it is, whatever the parent's size.
    const auto child = [&](const char* name, GameObject* parent, Rect rect) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetParent(&parent->transform(), false);
        RectTransform& r = RectTransform::Ensure(*o);
        r.SetAnchors({0.f, 0.f}, {0.f, 0.f});
        r.SetPivot({0.f, 0.f});
        r.SetAnchoredPosition(rect.position());
        r.SetSizeDelta(rect.size());
        return o;
    };
    child("bg", canvas, {10.f, 10.f, 200.f, 100.f})->AddComponent<Image>().color = Color::Blue();
    child("label", canvas, {10.f, 10.f, 200.f, 50.f})->AddComponent<Text>().SetText("Hi");
    GameObject* clipped = child("mask", canvas, {300.f, 10.f, 50.f, 50.f});
    clipped->AddComponent<Image>();
    clipped->AddComponent<Mask>();
    // Twice as large as its parent on each side, so it reaches beyond the mask. The clip expected
    // below is the mask's rectangle, not this one.
    child("inside", clipped, {0.f, 0.f, 100.f, 100.f})->AddComponent<Image>();
    const RenderFrame& frame = Frame();
    // Rectangle + text on the atlas: one batch; the masked images another.
    ASSERT_GE(frame.uiBatches.size(), 2u);
    EXPECT_FALSE(frame.uiBatches[0].clipped);
    // Six vertices for the background and six for each of the two letters, 18 at least.
    EXPECT_GE(frame.uiBatches[0].vertexCount, 6u + 2u * 6u);
    const UiBatch& last = frame.uiBatches.back();
    EXPECT_TRUE(last.clipped);
    EXPECT_EQ(last.clip, Rect(300.f, 10.f, 50.f, 50.f));
    // Vertices are screen pixels: the blue background's first corner.
    const UiVertexData& v = frame.uiVertices[frame.uiBatches[0].firstVertex];
    EXPECT_EQ(v.color, Color32(0, 0, 255, 255));
    EXPECT_GE(v.position.x, 10.f);
}

TEST_F(FrameBuilderTest, UiSpritesAndCyrillicText) {
    GameObject* canvas = GameObject::Create("canvas");
    canvas->AddComponent<Canvas>();
    GameObject* text = GameObject::Create("text");
    text->transform().SetParent(&canvas->transform(), false);
    RectTransform::Ensure(*text).SetSizeDelta({400.f, 60.f});
    text->AddComponent<Text>().SetText(
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");  // six Cyrillic letters
    GameObject* picture = GameObject::Create("picture");
    picture->transform().SetParent(&canvas->transform(), false);
    RectTransform::Ensure(*picture).SetSizeDelta({20.f, 20.f});
    // 1 x 2 pixels, top row first: red over blue.
    auto sprite = Sprite::FromPixels("two", 1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
    picture->AddComponent<Image>().sprite = sprite;
    const RenderFrame& frame = Frame();
    // The sprite has a texture of its own and cannot join the text's batch on the atlas.
    ASSERT_EQ(frame.uiBatches.size(), 2u);
    // Every letter has a glyph in the atlas: six quads.
    EXPECT_EQ(frame.uiBatches[0].vertexCount, 36u);
    EXPECT_EQ(frame.uiBatches[0].texture, RenderSystem::Builder().Atlas().Page(0));
    const auto& texture = frame.uiBatches[1].texture;
    ASSERT_EQ(texture->Height(), 2);
    // Texture rows count from the bottom while the pixels were given from the top, so the first
    // one given is found at y = 1.
    EXPECT_EQ(texture->GetPixel(0, 1), Color32(255, 0, 0, 255));  // the top row stays on top
    EXPECT_EQ(texture->GetPixel(0, 0), Color32(0, 0, 255, 255));
    // The atlas glyphs have coverage.
    const Bitmap& atlas = RenderSystem::Builder().Atlas().Page(0)->GetBitmap();
    int covered = 0;
    for (const Color32& c : atlas.Pixels())
        covered += c.a > 128;
    // More than 120 texels over half opaque, about 20 per letter. Blank glyph quads would pass the
    // vertex count above but not this.
    EXPECT_GT(covered, 6 * 20);
}

TEST_F(FrameBuilderTest, DebugOverlayOnlyInFramesItProduced) {
    DebugOverlay& overlay = DebugOverlay::Current();
    // Kept in a variable because the same delegate is needed again to unsubscribe it below.
    const auto gui = Delegate<>::Anonymous([] {
        ImGui::Begin("stats");
        ImGui::Text("frame");
        ImGui::End();
    });
    overlay.onGui += gui;
    Frame();  // a new window shows from its second frame
    const RenderFrame& frame = Frame();
    ASSERT_NE(frame.overlay, nullptr);
    ASSERT_NE(frame.overlayFont, nullptr);
    EXPECT_EQ(frame.overlayFont->Width(), overlay.AtlasWidth());
    EXPECT_GT(frame.overlayDrawCalls, 0);
    EXPECT_EQ(RenderSystem::LastStats().drawCalls, frame.DrawCallCount());
    // Without listeners the overlay produces no frame, and its last draw data is not reused.
    overlay.onGui -= gui;
    EXPECT_EQ(Frame().overlay, nullptr);
    overlay.onGui += gui;
    // The listener is back, so this time the switch alone must keep the overlay out of the frame.
    overlay.enabled = false;
    EXPECT_EQ(Frame().overlay, nullptr);
}

TEST_F(FrameBuilderTest, HeadlessWithoutBackendBuildsNothingAndScreenshotsFail) {
    // The fixture's backend is replaced here, so backend_ must not be touched in the rest of this
    // test.
    RenderSystem::SetBackend(nullptr);
    Place(PrimitiveType::Cube, {0.f, 0.f, 0.f});
    int errors = 0;
    const int token =
        CurrentLogSink()->Subscribe([&](const LogLine& l) { errors += l.level == LogLevel::Error; });
    // Starts empty, which tells a callback that never came from one that reported failure.
    std::optional<bool> result;
    RenderSystem::RequestScreenshot("/tmp/never.png", [&](bool ok) { result = ok; });
    world_.Tick(0.02f);
    // The handler refers to the local counter, so it is removed before the test ends.
    CurrentLogSink()->Unsubscribe(token);
    EXPECT_TRUE(RenderSystem::IsHeadless());
    EXPECT_EQ(RenderSystem::LastStats().frame, 0);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    // The refused screenshot is logged once, and the tick without a backend adds no error of its
    // own.
    EXPECT_EQ(errors, 1);
}

TEST_F(FrameBuilderTest, NullBackendHasNoPixels) {
    std::optional<bool> result;
    RenderSystem::RequestScreenshot("/tmp/never.png", [&](bool ok) { result = ok; });
    RenderSystem::RequestCapture();
    // One tick answers both requests: the screenshot callback comes with false, and the capture
    // stays empty.
    world_.Tick(0.02f);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_FALSE(RenderSystem::LastCapture().has_value());
}

}  // namespace
}  // namespace engine
