// The camera rig's wall clipping and the HUD's look pad, each on its own.

#include <gtest/gtest.h>

#include "game/player/FreeLookCam.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/player/TouchPad.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/VirtualAxis.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/EventData.h"

namespace game {
namespace {

// An empty world with a helper to let time pass, shared by the camera and touch pad tests. The
// derived fixtures build their objects in their constructors, which works because the world and
// its scope already exist by then. The scope refers to the world and is therefore declared after
// it.
class WorldTest : public ::testing::Test {
protected:
    WorldTest() : world({.name = "rig", .persistentSettings = false}), scope(world) {}
    void Run(float seconds, float dt = 0.02f) {
        // The loop ends slightly early on purpose, so that rounding in the summed steps does not
        // add one tick too many.
        for (float t = 0.f; t < seconds - 1e-4f; t += dt)
            world.Tick(dt);
    }
    engine::World world;
    engine::WorldScope scope;
};

// A rig at the origin looking along +z with its camera 3 m behind the pivot, and a wall 1.5 m
// behind it.
class WallClipTest : public WorldTest {
protected:
    WallClipTest() {
        engine::GameObject* rig = engine::GameObject::Create("Rig");
        engine::GameObject& pivot = engine::Templates::CreateChild(*rig, "Pivot");
        engine::GameObject& cam = engine::Templates::CreateChild(pivot, "Camera");
        cam.transform().SetLocalPosition({0.f, 0.f, -kDistance});
        camera = &cam.transform();
        clip = &rig->AddComponent<ProtectCameraFromWallClip>();
        wall = engine::GameObject::Create("Wall");
        // The wall is 0.2 m thick, so its side facing the pivot is at z = -1.4, between the pivot
        // and the camera's resting place at -3.
        wall->transform().SetPosition({0.f, 0.f, -1.5f});
        wall->AddComponent<engine::BoxCollider>().SetSize({4.f, 4.f, 0.2f});
    }
    // Measured in the pivot's space, so it is the camera's distance from the pivot.
    float Distance() const { return camera->LocalPosition().Magnitude(); }

    static constexpr float kDistance = 3.f;
    engine::Transform* camera = nullptr;
    ProtectCameraFromWallClip* clip = nullptr;
    engine::GameObject* wall = nullptr;
};

TEST_F(WallClipTest, CameraComesInFrontOfAWallAndEasesBackWhenItGoes) {
    Run(0.5f);
    EXPECT_LT(Distance(), 1.5f);
    // However near the wall is, the camera may not come closer to the pivot than this limit.
    EXPECT_GE(Distance(), clip->closestDistance);
    engine::Destroy(wall);
    // The way back is gradual, so it gets far more time than the half second allowed for pulling
    // in.
    Run(3.f);
    EXPECT_NEAR(Distance(), kDistance, 0.05f);
}

TEST_F(WallClipTest, CharactersAndTriggersDoNotPullTheCameraIn) {
    struct Case {
        const char* tag;
        bool trigger;
    };
    // Each case changes one thing: the first wall is solid but tagged as a player, the second has
    // an ordinary tag but is a trigger. Either one alone has to be enough for the camera to ignore
    // it.
    for (const Case c : {Case{"Player", false}, Case{"Untagged", true}}) {
        wall->SetTag(c.tag);
        wall->GetComponent<engine::BoxCollider>()->SetIsTrigger(c.trigger);
        Run(0.5f);
        EXPECT_NEAR(Distance(), kDistance, 0.05f) << c.tag;
    }
}

// A character's rig is placed with its spawn facing; with no look input it must keep that heading
// rather than swing to world north on its first frame.
TEST_F(WorldTest, FreeLookRigKeepsTheHeadingItWasPlacedWith) {
    engine::GameObject* rig = engine::GameObject::Create("Rig");
    // The rig is turned before the component is added, so the component meets a heading that is
    // already set.
    rig->transform().SetEulerAngles({0.f, 90.f, 0.f});
    FreeLookCam& look = rig->AddComponent<FreeLookCam>();
    Run(0.1f);
    EXPECT_NEAR(look.lookAngle, 90.f, 1e-3f);
    const engine::Vector3 forward = rig->transform().Forward();
    // A turn of 90 degrees about the vertical axis points the rig along +x; a reset to world north
    // would give +z.
    EXPECT_NEAR(forward.x, 1.f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.f, 1e-3f);
}

class TouchPadTest : public WorldTest {
protected:
    TouchPadTest() {
        engine::GameObject* object = engine::GameObject::Create("TouchPad");
        // The object stays inactive while the axis names and the sensitivity are filled in, so the
        // pad becomes active only once they are set.
        object->SetActive(false);
        pad = &object->AddComponent<TouchPad>();
        pad->horizontalAxisName = "Pad X";
        pad->verticalAxisName = "Pad Y";
        pad->sens = 0.5f;
        object->SetActive(true);
        world.Tick(0.02f);
    }
    // Calls the handler directly with a pointer movement, so no event system or layout is needed.
    void Drag(float dx, float dy) {
        engine::PointerEventData data;
        data.delta = {dx, dy};
        pad->OnDrag(data);
    }
    // Reads the virtual axis by the name given to the pad, as game code reading input would see
    // it.
    static float X() { return engine::Input::Axis("Pad X").GetValue(); }
    static float Y() { return engine::Input::Axis("Pad Y").GetValue(); }

    TouchPad* pad = nullptr;
};

TEST_F(TouchPadTest, DragWritesScaledAxesAndAStillDragReadsZero) {
    engine::PointerEventData down;
    pad->OnPointerDown(down);
    Drag(10.f, -4.f);
    world.Tick(0.02f);
    // The movement is multiplied by the sensitivity of 0.5, so 10 becomes 5 and -4 becomes -2 with
    // its sign kept.
    EXPECT_FLOAT_EQ(X(), 5.f);
    EXPECT_FLOAT_EQ(Y(), -2.f);
    // No drag events any more, but no pointer-up either.
    for (int i = 0; i < 4; ++i)
        world.Tick(0.02f);
    // A finger resting on the pad must not keep turning the view with the last movement it made.
    EXPECT_EQ(X(), 0.f);
    EXPECT_EQ(Y(), 0.f);
}

TEST_F(TouchPadTest, ReleaseAndDisableZeroTheAxes) {
    engine::PointerEventData data;
    Drag(6.f, 2.f);
    pad->OnPointerUp(data);
    world.Tick(0.02f);
    EXPECT_EQ(X(), 0.f);
    // A new drag, so that switching the pad off has a movement to clear; no pointer-up comes this
    // time.
    Drag(6.f, 2.f);
    pad->gameObject().SetActive(false);
    world.Tick(0.02f);
    EXPECT_EQ(X(), 0.f);
    EXPECT_EQ(Y(), 0.f);
}

}  // namespace
}  // namespace game
