#pragma once
// Shared fixture of the flight tests: a headless world with a wide flat ground and a small plane
// (a box fuselage and wings on a Rigidbody, a nose wheel and two main wheels around the centre of
// mass, which each carry a third of the weight) with its AeroplaneController.

#include <gtest/gtest.h>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/WheelCollider.h"
#include "platform/flight/AeroplaneController.h"

namespace flight_test {

using namespace engine;
using flight::AeroplaneController;

// Height of the plane's origin above the ground when it rests on its wheels.
constexpr float kRestHeight = 1.15f;

class FlightScene : public testing::Test {
protected:
    FlightScene() { CurrentLogSink()->SetConsoleLevel(LogLevel::None); }

    float Dt() const { return Time::FixedDeltaTime(); }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            world.Tick(Time::FixedDeltaTime());
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / Time::FixedDeltaTime() + 0.5f)); }

    static GameObject* Ground(float size = 3000.f) {
        GameObject* g = GameObject::Create("Ground");
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>().SetSize({size, 1.f, size});
        return g;
    }

    // A plane resting at `position` (its origin kRestHeight above the ground there), facing +z.
    static AeroplaneController& MakePlane(const Vector3& position, float mass) {
        GameObject* plane = GameObject::Create("Plane");
        plane->transform().SetPosition(position);
        Rigidbody& body = plane->AddComponent<Rigidbody>();
        body.SetMass(mass);
        body.SetCenterOfMass({0.f, 0.f, 0.f});
        plane->AddComponent<BoxCollider>().SetSize({1.2f, 1.2f, 8.f});
        GameObject* wings = GameObject::Create("Wings");
        wings->transform().SetParent(&plane->transform(), false);
        wings->AddComponent<BoxCollider>().SetSize({10.f, 0.2f, 1.6f});
        AeroplaneController& controller = plane->AddComponent<AeroplaneController>();
        const Vector3 wheels[] = {{0.f, -0.6f, 2.4f}, {-1.5f, -0.6f, -1.2f}, {1.5f, -0.6f, -1.2f}};
        for (int i = 0; i < 3; ++i) {
            GameObject* w = GameObject::Create(i == 0 ? "Nose Wheel" : "Main Wheel");
            w->transform().SetParent(&plane->transform(), false);
            w->transform().SetLocalPosition(wheels[i]);
            WheelCollider& wheel = w->AddComponent<WheelCollider>();
            wheel.SetRadius(0.35f);
            wheel.SetSuspensionDistance(0.4f);
            controller.AddGearWheel(wheel, i == 0);
        }
        return controller;
    }

    World world;
    WorldScope scope{world};
};

}  // namespace flight_test
