/*
 * Checks camera lookup and screen conversion, pivot centring, two self-acting components, the
 * canvas fade and the audio bridge. Most tests build a game object, attach a component or start a
 * coroutine, advance frames with Tick and then read the object's state or the captured log. The
 * camera tests feed GetScreen through a source callback that is asked again on later lookups, so
 * editing the captured list is enough to change the answer.
 */
#include <gtest/gtest.h>

#include "framework/core/CoroutineHandler.h"
#include "framework/core/GetScreen.h"
#include "framework/core/RectTransformUtils.h"
#include "framework/core/UtilityComponents.h"
#include "framework/core/Utils.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::CameraView;
using Korvi::GetScreen;

namespace {

class ViewUtilsTest : public fwtest::WorldFixture {};

TEST_F(ViewUtilsTest, CameraChoice) {
    EXPECT_FALSE(GetScreen::FindCamera().has_value());
    EXPECT_EQ(GetScreen::width(), 0.f);
    // The isMain flag wins over the name "Main Camera", that name wins over list order, and a
    // camera with neither is still taken when it stands alone.
    std::vector<CameraView> cameras{{.name = "Side"}, {.name = "Main Camera"}};
    GetScreen::SetCameraSource([&] { return cameras; });
    EXPECT_EQ(GetScreen::FindCamera()->name, "Main Camera");
    cameras.push_back({.name = "Tagged", .isMain = true});
    EXPECT_EQ(GetScreen::FindCamera()->name, "Tagged");
    cameras = {{.name = "Only"}};
    EXPECT_EQ(GetScreen::FindCamera()->name, "Only");
}

TEST_F(ViewUtilsTest, OrthographicMeasures) {
    const CameraView camera{.position = {1.f, 2.f, -10.f},
                            .orthographicSize = 5.f,
                            .aspect = 2.f,
                            .pixelWidth = 200,
                            .pixelHeight = 100};
    GetScreen::SetCameraSource([&] { return std::vector<CameraView>{camera}; });
    // Half the height is the orthographic size, 5, and half the width is 5 * 2 = 10, both around
    // the camera at (1, 2): left is 1 - 10 = -9 and top is 2 + 5 = 7.
    EXPECT_FLOAT_EQ(GetScreen::left(), -9.f);
    EXPECT_FLOAT_EQ(GetScreen::right(), 11.f);
    EXPECT_FLOAT_EQ(GetScreen::bottom(), -3.f);
    EXPECT_FLOAT_EQ(GetScreen::top(), 7.f);
    EXPECT_FLOAT_EQ(GetScreen::width(), 20.f);
    EXPECT_FLOAT_EQ(GetScreen::height(), 10.f);
    EXPECT_EQ(GetScreen::MinWorld(camera), engine::Vector3(-9.f, -3.f, -10.f));
    // Pixel (100, 50) is the middle of the 200 x 100 view, so x and y are the camera's own. The
    // third value is the distance in front of the camera: -10 + 10 = 0.
    const engine::Vector3 world = GetScreen::ScreenToWorldPoint({100.f, 50.f, 10.f});
    EXPECT_EQ(world, engine::Vector3(1.f, 2.f, 0.f));
    EXPECT_EQ(GetScreen::WorldToScreenPoint(world), engine::Vector3(100.f, 50.f, 10.f));
}

TEST_F(ViewUtilsTest, CenterPivotKeepsTheRectangleInPlace) {
    engine::GameObject* o = engine::GameObject::Create("panel");
    engine::RectTransform& rect = engine::RectTransform::Ensure(*o);
    rect.SetSizeDelta({100.f, 40.f});
    rect.SetPivot({0.f, 1.f});
    rect.SetAnchoredPosition({10.f, 20.f});
    o->transform().SetLocalScale({2.f, 1.f, 1.f});
    Korvi::RectTransformUtils::CenterPivot(rect);
    EXPECT_EQ(rect.Pivot(), engine::Vector2(0.5f, 0.5f));
    // The pivot moves by (0.5, -0.5), and the position must follow by that share of the scaled
    // size: x is 10 + 100 = 110, y is 20 - 20 = 0. Without the scale factor the panel would jump
    // sideways.
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 10.f + 0.5f * 100.f * 2.f);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, 20.f - 0.5f * 40.f);
}

TEST_F(ViewUtilsTest, ObsoleteTemplateReportsAndHidesItself) {
    engine::GameObject* o = engine::GameObject::Create("OldBanner");
    o->AddComponent<Korvi::ObsoletedTemplateComponent>().comment = "use NewBanner";
    Tick();
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_EQ(log.Count("Game object OldBanner on scene", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("are obsoleted: use NewBanner"), 1);
}

TEST_F(ViewUtilsTest, EndlessRotationTurnsEveryFrame) {
    engine::GameObject* o = engine::GameObject::Create("spinner");
    o->AddComponent<Korvi::EndlessRotation>().speed = {0.f, 0.f, 90.f};
    // The speed counts per frame, not per second: two frames of 90 degrees make a half turn and
    // point up downwards, whereas 0.04 seconds at 90 degrees per second would give 3.6.
    Tick(0.02f, 2);
    const engine::Vector3 up = o->transform().LocalRotation() * engine::Vector3(0.f, 1.f, 0.f);
    EXPECT_NEAR(up.y, -1.f, 1e-5f);
}

TEST_F(ViewUtilsTest, FadeRunsInUnscaledTimeAndTogglesTheObject) {
    // With scaled time frozen, the fade can only advance on unscaled time.
    engine::Time::SetTimeScale(0.f);
    engine::GameObject* o = engine::GameObject::Create("fader");
    auto& group = o->AddComponent<engine::CanvasGroup>();
    int done = 0;
    Korvi::CoroutineHandler::Start(Korvi::Utils::FadeAction(&group, 0.f, 0.5f, [&] { ++done; }));
    Tick(0.1f, 3);
    // Three of five steps are done: 1 - 0.3 / 0.5 = 0.4.
    EXPECT_NEAR(group.alpha, 0.4f, 1e-5f);
    EXPECT_EQ(done, 0);
    Tick(0.1f, 2);
    EXPECT_EQ(group.alpha, 0.f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(o->ActiveSelf());

    // No Tick follows, so a zero duration has to finish inside Start, which also reactivates the
    // object hidden by the first fade.
    Korvi::CoroutineHandler::Start(Korvi::Utils::FadeAction(&group, 2.f, 0.f, [&] { ++done; }));
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_EQ(group.alpha, 1.f);  // clamped, at once
    EXPECT_EQ(done, 2);
}

TEST_F(ViewUtilsTest, AudioBridgeIgnoresFailures) {
    bool got = false;
    Korvi::AudioCoreBridge::ChangeHandleTimeScaleForAudio(true);  // no handler: nothing
    Korvi::AudioCoreBridge::SetHandler([&](bool on) {
        // Set before the throw, so the last check proves that the handler ran and that its
        // exception stayed inside the bridge.
        got = on;
        throw std::runtime_error("no audio");
    });
    Korvi::AudioCoreBridge::ChangeHandleTimeScaleForAudio(true);
    EXPECT_TRUE(got);
}

}  // namespace
