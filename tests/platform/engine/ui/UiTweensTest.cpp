/*
 * Drives UI tweens through the world's frames of 0.02 s and compares element state with values
 * worked out by hand. A tween is started on a rect, image or group, then Frame() advances it, so
 * the expected numbers depend on the frame count. The tests also cover replacing a running tween
 * and destroying its target.
 */
#include <gtest/gtest.h>

#include "platform/engine/anim/TweenRunner.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/UiTweens.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::Ease;
using engine::UiTweens;
using engine::Vector2;

namespace {

class UiTweensTest : public uitest::UiTest {};

TEST_F(UiTweensTest, PanelSlidesAndReversesFromWhereItIs) {
    GameObject* canvas = MakeCanvas("canvas");
    RectTransform& panel = MakeRect("panel", canvas, {0.5f, 1}, {0.5f, 1}, {0, 200}, {300, 200}, {0.5f, 1});
    engine::TweenHandle show = UiTweens::AnchorPos(panel, {0, 0}, 1.f).SetEase(Ease::OutQuad);
    for (int i = 0; i < 25; ++i)
        Frame();                                                    // half a second
    EXPECT_NEAR(panel.AnchoredPosition().y, 200.f * 0.25f, 1e-2f);  // OutQuad(0.5) = 0.75 of the way
    // Anchor and pivot both sit at the top edge, so the panel's top is the screen height plus the
    // offset: 600 + 50 = 650.
    EXPECT_NEAR(panel.WorldRect().y + panel.WorldRect().height, 650.f, 1e-2f);

    // Hidden again half way: the movement starts where the panel is.
    show.Kill();
    // The new tween starts at 50, where the killed one stopped. One frame is 0.02 / 0.5 = 0.04 of
    // the 150 left, giving 56.
    UiTweens::AnchorPos(panel, {0, 200}, 0.5f);
    Frame();
    EXPECT_NEAR(panel.AnchoredPosition().y, 50.f + 150.f * 0.04f, 1e-2f);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_NEAR(panel.AnchoredPosition().y, 200.f, 1e-4f);
}

TEST_F(UiTweensTest, ColourFillAndGroupAlphaAndDeathWithTheElement) {
    GameObject* canvas = MakeCanvas("canvas");
    engine::Image& image = MakeImage("bar", canvas, {400, 300}, {100, 10});
    auto& group = image.gameObject().AddComponent<engine::CanvasGroup>();
    image.type = engine::Image::Type::Filled;
    image.fillAmount = 0.f;
    UiTweens::Fill(image, 1.f, 0.2f);
    UiTweens::Fade(image, 0.f, 0.2f);
    UiTweens::Alpha(group, 0.5f, 0.2f);
    UiTweens::ColorTo(image, engine::Color(0.f, 1.f, 0.f, 1.f), 0.4f).SetDelay(0.2f);
    // Five frames make 0.1 s, half of the 0.2 s tweens and still inside the colour tween's delay.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_NEAR(image.fillAmount, 0.5f, 1e-4f);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(group.alpha, 0.75f, 1e-4f);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(image.fillAmount, 1.f);
    // The colour tween started after its delay, from the faded colour: a quarter of the way.
    EXPECT_NEAR(image.color.r, 0.75f, 1e-3f);
    // After 0.3 s in total the colour tween is 0.1 s into its 0.4 s, so alpha has risen from the
    // faded 0 to 0.25.
    EXPECT_NEAR(image.color.a, 0.25f, 1e-3f);
    // The three 0.2 s tweens have finished and no longer count; the colour tween is the one left.
    EXPECT_EQ(engine::TweenRunner::Current().ActiveCount(), 1u);
    engine::Destroy(canvas);
    Frame();
    EXPECT_EQ(engine::TweenRunner::Current().ActiveCount(), 0u);
}

}  // namespace
