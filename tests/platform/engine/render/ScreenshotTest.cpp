// The OpenGL renderer on a real (or virtual) display: the sample scene is drawn, read back and
// checked against the CPU statement of the shading. Skips itself when no window can be opened;
// CTest also runs it under xvfb-run when that exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include <SDL.h>
#include <imgui.h>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/SampleScene.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/DebugOverlay.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/window/Window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {
namespace {

// Channels may differ from the CPU statement by rounding and interpolation.
constexpr int kTolerance = 4;

::testing::AssertionResult Near(Color32 actual, Color expected, int tolerance = kTolerance) {
    const Color32 e = expected.ToColor32();
    const auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(actual.r, e.r) || off(actual.g, e.g) || off(actual.b, e.b))
        return ::testing::AssertionFailure()
               << "pixel (" << +actual.r << ", " << +actual.g << ", " << +actual.b << ") expected (" << +e.r
               << ", " << +e.g << ", " << +e.b << ")";
    return ::testing::AssertionSuccess();
}

// The display stack (X11, the GL driver and its shader compiler) keeps allocations for the life
// of the process, made from unloaded modules that no suppression can name. Our code's leaks are
// checked by the headless tests of this program.
class DisplayStackLeaksIgnored {
public:
#if defined(__SANITIZE_ADDRESS__)
    DisplayStackLeaksIgnored() {
        __lsan_disable();
    }
    ~DisplayStackLeaksIgnored() {
        __lsan_enable();
    }
#endif
};

class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotTest() : world_({.name = "screenshot", .persistentSettings = false}), scope_(world_) {}

    void SetUp() override {
        std::string why;
        window_ =
            Window::Open({.title = "screenshot test", .width = 1280, .height = 720, .vsync = false}, &why);
        if (!window_) GTEST_SKIP() << "no window: " << why;
        // The highest level: full resolution with shadows.
        QualitySettings::SetQualityLevel(QualitySettings::Count() - 1);
        scene_ = SampleScene::Build(false);
    }
    void TearDown() override { window_.reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window_->PumpEvents();
            world_.Tick(1.f / 60.f);
        }
    }
    Bitmap Capture() {
        RenderSystem::RequestCapture();
        Frames(1);
        const auto& capture = RenderSystem::LastCapture();
        EXPECT_TRUE(capture.has_value());
        return capture ? *capture : Bitmap();
    }
    Color32 Pixel(const Bitmap& b, Vector3 screen) const {
        return b.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    // What the lit shader gives for a face of the box with this normal.
    Color ExpectedBoxFace(Vector3 normal, Vector3 point) const {
        const Light& sun = *scene_.sun;
        const RenderSettings& s = RenderSettings::Current();
        const Color lit = ShadeLit(SampleScene::kBoxColor, normal, sun.Direction(), sun.color * sun.intensity,
                                   s.ambientLight);
        return ApplyFog(lit, s.fog, Vector3::Distance(point, scene_.camera->transform().Position()));
    }

    DisplayStackLeaksIgnored ignoreDisplayLeaks_;
    World world_;
    WorldScope scope_;
    std::unique_ptr<Window> window_;
    SampleScene scene_;
};

TEST_F(ScreenshotTest, SampleSceneIsDrawnAsShaded) {
    Frames(3);
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "sample_scene.png";
    std::optional<bool> written;
    RenderSystem::RequestScreenshot(file, [&](bool ok) { written = ok; });
    const Bitmap shot = Capture();
    ASSERT_EQ(shot.Width(), 1280);
    ASSERT_EQ(shot.Height(), 720);
    ASSERT_TRUE(written.value_or(false));
    const auto reread = Bitmap::ReadFile(file);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->At(640, 100), shot.At(640, 100));  // same picture, same row order

    // Not blank: sky gradient, shaded primitives, text.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < shot.Height(); y += 7)
        for (int x = 0; x < shot.Width(); x += 7) {
            const Color32 c = shot.At(x, y);
            colours.insert(static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 200u);

    const Camera& camera = *scene_.camera;
    // The box's face towards the camera, and its top.
    const Vector3 front = SampleScene::kBoxPosition + Vector3{0.f, 0.f, -0.5f};
    EXPECT_TRUE(Near(Pixel(shot, camera.WorldToScreenPoint(front)), ExpectedBoxFace(Vector3::Back(), front)));
    const Vector3 top = SampleScene::kBoxPosition + Vector3{0.f, 0.5f, 0.f};
    EXPECT_TRUE(Near(Pixel(shot, camera.WorldToScreenPoint(top)), ExpectedBoxFace(Vector3::Up(), top)));

    // The sky near the top of the screen, away from the title.
    const Vector3 skyPoint{0.6f, 0.95f, 0.f};
    const Color sky = RenderSettings::Current().sky.ColorAt(camera.ViewportPointToRay(skyPoint).direction);
    EXPECT_TRUE(Near(Pixel(shot, camera.ViewportToScreenPoint(skyPoint)), sky));

    // The title's glyphs are inside its rectangle: white pixels there, none in a band of the
    // same size just below it.
    const Rect r = scene_.title->rectTransform().WorldRect();
    const auto whiteIn = [&](Rect area) {
        int n = 0;
        for (int y = static_cast<int>(area.yMin()); y < static_cast<int>(area.yMax()); ++y)
            for (int x = static_cast<int>(area.xMin()); x < static_cast<int>(area.xMax()); ++x) {
                const Color32 c = shot.At(x, y);
                n += c.r > 235 && c.g > 235 && c.b > 235;
            }
        return n;
    };
    EXPECT_GT(whiteIn(r), 150);
    EXPECT_EQ(whiteIn(Rect(r.x, r.y - r.height, r.width, r.height)), 0);

    // Every batch was one draw call.
    EXPECT_EQ(RenderSystem::LastStats().drawCalls, RenderSystem::LastFrame().DrawCallCount());
}

TEST_F(ScreenshotTest, ButtonDarkensWhilePressed) {
    Frames(2);
    const Rect r = scene_.buttonImage->rectTransform().WorldRect();
    // Off the label, inside the button.
    const Vector3 sample{r.x + 8.f, r.y + 8.f, 0.f};
    const Bitmap before = Capture();
    EXPECT_TRUE(Near(Pixel(before, sample), SampleScene::kButtonColor));

    InputFeed::SetMousePosition(r.center());
    InputFeed::MouseButtonDown(0);
    Frames(1);
    const Bitmap pressed = Capture();
    const Color tint = scene_.button->colors.pressedColor;
    EXPECT_TRUE(Near(Pixel(pressed, sample), SampleScene::kButtonColor * tint));
    EXPECT_NE(Pixel(pressed, sample), Pixel(before, sample));

    InputFeed::MouseButtonUp(0);
    Frames(2);
    EXPECT_EQ(*scene_.clicks, 1);
}

TEST_F(ScreenshotTest, DebugOverlayIsDrawnOverEverything) {
    // A window over the sky with the overlay's dark background.
    ImVec4 bg;
    DebugOverlay::Current().onGui += Delegate<>::Anonymous([&bg] {
        bg = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
        ImGui::SetNextWindowPos(ImVec2(700.f, 40.f));
        ImGui::SetNextWindowSize(ImVec2(300.f, 160.f));
        ImGui::SetNextWindowBgAlpha(1.f);
        ImGui::Begin("Renderer");
        ImGui::Text("draw calls");
        ImGui::End();
    });
    Frames(2);
    const Bitmap shot = Capture();
    // Inside the window, below its title bar (the overlay's origin is the top-left corner).
    EXPECT_TRUE(Near(shot.At(980, 720 - 180), Color(bg.x, bg.y, bg.z)));
    // The sky beside it is untouched.
    const Vector3 skyPoint{0.3f, 0.9f, 0.f};
    const Color sky =
        RenderSettings::Current().sky.ColorAt(scene_.camera->ViewportPointToRay(skyPoint).direction);
    EXPECT_TRUE(Near(Pixel(shot, scene_.camera->ViewportToScreenPoint(skyPoint)), sky));
}

TEST_F(ScreenshotTest, ResizeReachesTheScreenAndTheFrame) {
    SDL_SetWindowSize(window_->Handle(), 800, 600);
    // The display server reports the new size asynchronously; a few pumps pick it up.
    for (int i = 0; i < 100 && Screen::Width() != 800; ++i) {
        SDL_Delay(5);
        Frames(1);
    }
    ASSERT_EQ(Screen::Width(), 800);
    EXPECT_EQ(Screen::Height(), 600);
    const Bitmap shot = Capture();
    EXPECT_EQ(shot.Width(), 800);
    EXPECT_EQ(shot.Height(), 600);
    EXPECT_FLOAT_EQ(scene_.camera->Aspect(), 800.f / 600.f);
}

TEST_F(ScreenshotTest, LowQualityDrawsScaledWithoutShadows) {
    QualitySettings::SetQualityLevel(0);
    Frames(2);
    const Bitmap shot = Capture();
    // The world is drawn at three quarters and stretched: the picture keeps the screen's size.
    ASSERT_EQ(shot.Width(), 1280);
    EXPECT_FLOAT_EQ(RenderSystem::LastFrame().quality.renderScale, 0.75f);
    EXPECT_FALSE(RenderSystem::LastFrame().cameras[0].shadow.enabled);
    const Vector3 front = SampleScene::kBoxPosition + Vector3{0.f, 0.f, -0.5f};
    EXPECT_TRUE(
        Near(Pixel(shot, scene_.camera->WorldToScreenPoint(front)), ExpectedBoxFace(Vector3::Back(), front)));
}

}  // namespace
}  // namespace engine
