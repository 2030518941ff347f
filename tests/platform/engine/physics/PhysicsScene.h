/*
 * Gives each test its own world, in which objects are built and then advanced one fixed step at a
 * time. Helpers place an object and attach its collider, and Body turns it into a moving one;
 * without that call it stays static. Recorder sits on an object as a component and collects
 * callbacks while Step runs, so tests read its log afterwards. Everything acts on the world that
 * the fixture's scope has made current, which is why objects are created without naming one.
 */
#pragma once
// Shared fixture of the physics tests: a world, helpers that build bodies and colliders, and
// a component that records the physics callbacks it receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// Records "<Kind>:<other object>" for each callback, and the last collision it saw.
struct Recorder : Component {
    std::vector<std::string> log;
    // Holds the latest enter or stay. An exit leaves it alone, so the contact points of the last
    // touching step remain readable.
    Collision last;
    void OnTriggerEnter(Collider& other) override {
        log.push_back("TriggerEnter:" + other.gameObject().Name());
    }
    void OnTriggerStay(Collider& other) override {
        log.push_back("TriggerStay:" + other.gameObject().Name());
    }
    void OnTriggerExit(Collider& other) override {
        log.push_back("TriggerExit:" + other.gameObject().Name());
    }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("CollisionEnter:" + c.gameObject().Name());
        last = c;
    }
    void OnCollisionStay(const Collision& c) override {
        log.push_back("CollisionStay:" + c.gameObject().Name());
        last = c;
    }
    void OnCollisionExit(const Collision& c) override {
        log.push_back("CollisionExit:" + c.gameObject().Name());
    }

    int Count(const std::string& entry) const {
        int n = 0;
        for (const auto& e : log)
            n += e == entry;
        return n;
    }
    // The entries without consecutive repeats: "Stay, Stay, Stay" reads as one "Stay".
    std::vector<std::string> Runs() const {
        // Only neighbours are merged: A, A, B, A becomes A, B, A, so a second enter after an exit
        // still shows.
        std::vector<std::string> runs;
        for (const auto& e : log)
            if (runs.empty() || runs.back() != e) runs.push_back(e);
        return runs;
    }
};

class PhysicsScene : public testing::Test {
protected:
    // Members are initialised before this body runs, so the world and its scope already exist when
    // the log sink is fetched.
    PhysicsScene() { CurrentLogSink()->SetConsoleLevel(LogLevel::None); }

    // Advances `steps` fixed steps (one frame each).
    void Step(int steps = 1) {
        // Each frame lasts exactly one fixed step, so frames and physics steps stay in lockstep
        // and tests can count events per step.
        for (int i = 0; i < steps; ++i)
            world.Tick(Time::FixedDeltaTime());
    }

    GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size = {1, 1, 1},
                    int layer = 0) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>().SetSize(size);
        return o;
    }
    GameObject* Sphere(const std::string& name, const Vector3& position, float radius = 0.5f) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        o->AddComponent<SphereCollider>().SetRadius(radius);
        return o;
    }
    // Call it once per object, after the collider or before; the mass is in kilograms.
    Rigidbody& Body(GameObject* o, float mass = 1.f) {
        Rigidbody& rb = o->AddComponent<Rigidbody>();
        rb.SetMass(mass);
        return rb;
    }
    // A static slab whose top face is at y = 0.
    GameObject* Ground(float halfSize = 50.f) {
        // The slab is 1 m thick and centred half a metre down, which brings its top to y = 0. The
        // default covers 100 m by 100 m.
        return Box("ground", {0, -0.5f, 0}, {2 * halfSize, 1, 2 * halfSize});
    }

    World world{{.name = "physics", .persistentSettings = false}};
    // Declared after the world so that it is constructed later and destroyed first, while the
    // world is still alive.
    WorldScope scope{world};
};

// The tolerance applies to each component on its own, not to the distance between the points.
inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace physics_test
