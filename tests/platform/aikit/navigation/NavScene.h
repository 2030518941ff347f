#pragma once
// Shared fixture of the navigation tests: a world, the small maps the cases walk on, and checks
// on paths.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/aikit/navigation/NavMeshBuilder.h"
#include "platform/aikit/navigation/NavMeshQuery.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/system/Log.h"

namespace nav_test {

using namespace engine;
using namespace aikit;

// The box every map is built in: 30 m square around the origin, from 2 m below the ground to
// 8 m above it.
inline Bounds MapArea() {
    return Bounds::FromMinMax({-15, -2, -15}, {15, 8, 15});
}

inline GameObject* Block(const std::string& name, const Vector3& centre, const Vector3& size,
                         const Vector3& euler = {}) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(centre);
    o->transform().SetEulerAngles(euler);
    o->AddComponent<BoxCollider>().SetSize(size);
    return o;
}

// A 30 m slab whose top is at y = 0.
inline void Floor() {
    Block("floor", {0, -0.5f, 0}, {30, 1, 30});
}

// A 12 m wall, 3 m high, across the straight line from A (0, 0, -5) to B (0, 0, 5).
inline GameObject* WallBetween() {
    return Block("wall", {0, 1.5f, 0}, {12, 3, 0.4f});
}

// Four walls 3 m high around a 4 m square room centred on (0, 0, 8), without a door.
inline void ClosedRoom() {
    Block("room north", {0, 1.5f, 10.1f}, {4.4f, 3, 0.2f});
    Block("room south", {0, 1.5f, 5.9f}, {4.4f, 3, 0.2f});
    Block("room east", {2.1f, 1.5f, 8}, {0.2f, 3, 4.4f});
    Block("room west", {-2.1f, 1.5f, 8}, {0.2f, 3, 4.4f});
}

// A platform whose top is at y = 2 over z in [7, 13], and a board from the ground up to its edge
// at `degrees` from the horizontal.
inline void RampUp(float degrees) {
    Block("platform", {0, 1, 10}, {6, 2, 6});
    const float radians = degrees * 3.14159265f / 180.f;
    const float run = 2.f / std::tan(radians);
    const float length = std::hypot(run, 2.f) + 0.4f;  // into the ground and the platform a little
    const float thickness = 0.2f;
    // The top face's middle is half way up; the box's centre lies half its thickness below.
    const Vector3 topMiddle{0, 1, 7 - run * 0.5f};
    const Vector3 normal{0, std::cos(radians), -std::sin(radians)};
    Block("ramp", topMiddle - normal * (thickness * 0.5f), {3, thickness, length}, {-degrees, 0, 0});
}

// A box `height` metres high over z in [7, 13].
inline void StepUp(float height) {
    Block("step", {0, height * 0.5f, 10}, {6, height, 6});
}

inline NavMesh BuildOrFail(const NavMeshSettings& settings = {}) {
    NavMeshBuild build = NavMeshBuilder::BuildFromWorld(MapArea(), settings);
    EXPECT_TRUE(build) << build.error;
    if (!build) return std::move(*NavMeshBuilder::Build({}, MapArea(), settings).mesh);
    return std::move(*build.mesh);
}

class NavScene : public testing::Test {
protected:
    NavScene() { CurrentLogSink()->SetConsoleLevel(LogLevel::None); }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            world.Tick(Time::FixedDeltaTime());
    }

    World world{{.name = "navigation", .persistentSettings = false}};
    WorldScope scope{world};
};

inline float PlanDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Every corner lies on the walkable surface: the nearest mesh point is a few centimetres away.
inline void ExpectCornersOnMesh(NavMeshQuery& query, const NavPath& path) {
    for (const Vector3& corner : path.corners) {
        const auto onMesh = query.SamplePosition(corner, 0.5f);
        ASSERT_TRUE(onMesh.has_value()) << corner.x << ", " << corner.y << ", " << corner.z;
        EXPECT_LT(Vector3::Distance(*onMesh, corner), 0.15f)
            << corner.x << ", " << corner.y << ", " << corner.z;
    }
}

}  // namespace nav_test
