#include <algorithm>
#include <cmath>
#include <vector>

#include "game/combat/DestroyTime.h"
#include "game/vehicles/IfHitExplode.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/net/view/NetworkView.h"
#include "tests/game/props/PropsFixture.h"

namespace game::props_test {
namespace {

using engine::Quaternion;

// The wreck explosion is created with the rotation (0, 0, 0, 0): that and any other unusable
// rotation mean no rotation; a real one is kept (normalised).
TEST(UsableRotation, Table) {
    const Quaternion turned = Quaternion::Euler(0.f, 90.f, 0.f);
    struct Case {
        Quaternion in;
        Quaternion out;
    };
    const Case cases[] = {
        {{0.f, 0.f, 0.f, 0.f}, Quaternion::Identity()},
        {{NAN, 0.f, 0.f, 1.f}, Quaternion::Identity()},
        {{0.f, 0.f, 0.f, INFINITY}, Quaternion::Identity()},
        {{0.f, 0.f, 0.f, 2.f}, Quaternion::Identity()},
        {turned, turned},
        {{turned.x * 3.f, turned.y * 3.f, turned.z * 3.f, turned.w * 3.f}, turned},
    };
    for (const Case& c : cases) {
        const Quaternion q = IfHitExplode::UsableRotation(c.in);
        EXPECT_TRUE(q.IsFinite());
        EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1.f, 1e-5f);
        EXPECT_EQ(q, c.out);
        // It turns vectors, never collapses them.
        EXPECT_NEAR((q * engine::Vector3::Forward()).Magnitude(), 1.f, 1e-5f);
    }
}

// Outside a room the network flag cannot apply: both forms remove the object on time.
TEST_F(PropsWorld, DestroyTimeRemovesOnTime) {
    for (bool network : {false, true}) {
        engine::GameObject* o = engine::GameObject::Create("Effect");
        auto& timer = o->AddComponent<DestroyTime>();
        timer.time = 1.f;
        timer.NetworkDestroy = network;
        engine::Ref<engine::GameObject> ref = o;
        Step(0.9f);
        EXPECT_TRUE(ref) << network;
        Step(0.2f);
        EXPECT_FALSE(ref) << network;
    }
}

// Placed props are scene views numbered from 200 in placement order, afresh in each scene, so
// every peer that builds the map gives the same prop the same id.
TEST_F(PropsWorld, PlacedPropsGetSceneViewIdsPerScene) {
    auto placedIds = [] {
        std::vector<std::int32_t> ids;
        for (Prop* prop : engine::FindObjectsOfType<Prop>()) {
            const auto* view = prop->GetComponent<net::NetworkView>();
            EXPECT_TRUE(view->IsSceneView());
            ids.push_back(view->ViewId());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    content::PlaceProp("Crate", {0.f, 0.f, 0.f}, 0.f);
    content::PlaceProp("ExplosiveBarrel", {3.f, 0.f, 0.f}, 45.f);
    content::PlaceProp("No such prop", {6.f, 0.f, 0.f}, 0.f);
    EXPECT_EQ(placedIds(), (std::vector<std::int32_t>{200, 201}));
    engine::GameObject* barrel = engine::GameObject::Find("ExplosiveBarrel");
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->Tag(), "Prop");
    EXPECT_NEAR(barrel->transform().EulerAngles().y, 45.f, 1e-3f);
    EXPECT_EQ(barrel->GetComponent<Prop>()->prop_type, PropType::Explode);

    for (Prop* prop : engine::FindObjectsOfType<Prop>())
        engine::Destroy(&prop->gameObject());
    world.Tick(0.02f);
    engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Another map"));
    content::PlaceProp("Cone", {0.f, 0.f, 0.f}, 0.f);
    EXPECT_EQ(placedIds(), (std::vector<std::int32_t>{200}));
}

}  // namespace
}  // namespace game::props_test
