// Small view components: the camera fit and the pulses that must leave their object as found.

#include <gtest/gtest.h>

#include "game/ui/CameraFitSprite.h"
#include "game/ui/PulsObject.h"
#include "game/ui/TweenPuls.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"

namespace {

TEST(CameraFitSpriteTest, OrthographicSizeTable) {
    struct Case {
        game::FitType type;
        float w, h, screenW, screenH;
        float expected;
    };
    // A 20 x 10 picture (aspect 2) on screens wider (2.5) and narrower (1.25) than it.
    const Case cases[] = {
        {game::FitType::Vertical, 20, 10, 1000, 400, 5.f},
        {game::FitType::Horizontal, 20, 10, 1000, 400, 0.8f * 5.f},
        {game::FitType::Horizontal, 20, 10, 1000, 800, 1.6f * 5.f},
        {game::FitType::Full, 20, 10, 1000, 400, 0.8f * 5.f},  // screen wider: fit the width
        {game::FitType::Full, 20, 10, 1000, 800, 5.f},         // picture wider: fit the height
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game::CameraFitSprite::FitSize(c.type, c.w, c.h, c.screenW, c.screenH), c.expected)
            << static_cast<int>(c.type) << " " << c.screenH;
}

class PulseTest : public ::testing::Test {
protected:
    engine::World world{{.name = "pulse", .persistentSettings = false}};
    engine::WorldScope scope{world};
    engine::GameObject* o = engine::GameObject::Create("Badge");

    void SetUp() override { o->transform().SetLocalScale({2.f, 2.f, 2.f}); }
    void Run(float seconds) {
        for (float t = 0.f; t < seconds; t += 0.05f)
            world.Tick(0.05f);
    }
    engine::Vector3 Scale() const { return o->transform().LocalScale(); }
};

TEST_F(PulseTest, TweenPulsRestsAndStopsAtItsStartScale) {
    auto& puls = o->AddComponent<game::TweenPuls>();
    world.Tick(0.02f);
    puls.StartPuls(3.f);
    Run(0.3f);
    EXPECT_GT(Scale().x, 2.f);
    Run(3.f);  // into the rest after 3 s of pulsing
    EXPECT_EQ(Scale(), engine::Vector3(2.f, 2.f, 2.f));
    Run(2.2f);  // pulsing again
    EXPECT_GT(Scale().x, 2.f);
    puls.StopPuls();
    EXPECT_EQ(Scale(), engine::Vector3(2.f, 2.f, 2.f));
    Run(1.f);
    EXPECT_EQ(Scale(), engine::Vector3(2.f, 2.f, 2.f));
}

TEST_F(PulseTest, PulsObjectStopRestoresTheScale) {
    auto& puls = o->AddComponent<game::Custom::PulsObject>();
    puls.StartPuls();
    Run(0.1f);
    EXPECT_NE(Scale(), engine::Vector3(2.f, 2.f, 2.f));  // on its way to the absolute 1.2
    puls.StopAction();
    EXPECT_EQ(Scale(), engine::Vector3(2.f, 2.f, 2.f));
    Run(2.5f);
    EXPECT_EQ(Scale(), engine::Vector3(2.f, 2.f, 2.f));
}

}  // namespace
