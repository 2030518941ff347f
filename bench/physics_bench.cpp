// Cost of the physics layer: 1,000 boxes dropped on a ground slab for 300 fixed steps, once
// through the engine (GameObjects with BoxCollider + Rigidbody, stepped by World::Tick) and once
// through Bullet alone, on the same scene with the same settings. BM_LayerVersusRawBullet runs
// both in every iteration and reports both times and their ratio (goal: ratio <= 1.05). Both end
// in the same state (every box at the same place, checked after each pair of runs), so the
// ratio compares equal work.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsTunables.h"
#include "platform/engine/physics/Rigidbody.h"

namespace {

constexpr int kBoxes = 1000;
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;
constexpr float kGroundHalf = 50.f;

// Ten layers of ten by ten boxes, 1.5 m apart, the lowest 2 m up, every other layer shifted so
// that the piles topple and keep the solver busy.
btVector3 Start(int i) {
    const int x = i % 10;
    const int z = (i / 10) % 10;
    const int y = i / 100;
    const float shift = (y % 2) * 0.4f;
    return btVector3(x * 1.5f - 7.f + shift, 2.f + y * 1.5f, z * 1.5f - 7.f + shift);
}

// The engine's angular drag (the default 0.05) as the layer applies it: the angular velocity of
// every awake body times 1 / (1 + drag * dt) before each step (Bullet's own damping cannot hold
// that factor exactly).
constexpr float kAngularDrag = 0.05f;
const btScalar kAngularKeep = static_cast<btScalar>(1.0 / (1.0 + static_cast<double>(kAngularDrag) * kStep));

// Friction of every surface, combined by multiplying (Bullet's own rule): 0.6 per contact.
const float kFriction = std::sqrt(0.6f);

// Bullet set up as the engine sets itself up: same world options, shapes, margins, masses,
// friction, damping and sleep thresholds, objects added in the same order, so that both runs
// simulate exactly the same motion.
class RawScene {
public:
    RawScene()
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          groundShape_(btVector3(kGroundHalf, 0.5f, kGroundHalf)),
          boxShape_(btVector3(0.5f, 0.5f, 0.5f)) {
        world_.setForceUpdateAllAabbs(false);
        world_.setGravity(btVector3(0, engine::PhysicsTunables::kDefaultGravityY, 0));
        groundShape_.setMargin(engine::PhysicsTunables::kBoxMargin);
        boxShape_.setMargin(engine::PhysicsTunables::kBoxMargin);
        ground_.setCollisionShape(&groundShape_);
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground_.setFriction(kFriction);
        world_.addCollisionObject(&ground_);
        ground_.forceActivationState(ISLAND_SLEEPING);
        btVector3 inertia;
        boxShape_.calculateLocalInertia(1.f, inertia);
        for (int i = 0; i < kBoxes; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &boxShape_, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Start(i));
            auto body = std::make_unique<btRigidBody>(info);
            body->setFriction(kFriction);
            body->setDamping(0.f, 0.f);
            body->setSleepingThresholds(engine::PhysicsTunables::kLinearSleepSpeed,
                                        engine::PhysicsTunables::kAngularSleepSpeed);
            world_.addRigidBody(body.get());
            bodies_.push_back(std::move(body));
        }
    }
    ~RawScene() {
        for (auto& b : bodies_)
            world_.removeRigidBody(b.get());
        world_.removeCollisionObject(&ground_);
    }
    void Step() {
        for (auto& b : bodies_) {
            if (b->isActive()) b->setAngularVelocity(b->getAngularVelocity() * kAngularKeep);
        }
        world_.stepSimulation(kStep, 0, kStep);
    }
    float Height(int i) const {
        return bodies_[static_cast<std::size_t>(i)]->getWorldTransform().getOrigin().y();
    }
    btVector3 Position(int i) const { return bodies_[static_cast<std::size_t>(i)]->getWorldTransform().getOrigin(); }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape groundShape_;
    btBoxShape boxShape_;
    btCollisionObject ground_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

class EngineScene {
public:
    EngineScene() : world_({.name = "bench", .persistentSettings = false}), scope_(world_) {
        engine::CurrentLogSink()->SetConsoleLevel(engine::LogLevel::Warning);
        engine::PhysicMaterial material;
        material.dynamicFriction = kFriction;
        material.frictionCombine = engine::PhysicMaterialCombine::Multiply;
        engine::GameObject* ground = engine::GameObject::Create("ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        auto& slab = ground->AddComponent<engine::BoxCollider>();
        slab.SetSize({2 * kGroundHalf, 1, 2 * kGroundHalf});
        slab.SetMaterial(material);
        for (int i = 0; i < kBoxes; ++i) {
            engine::GameObject* box = engine::GameObject::Create("box");
            const btVector3 p = Start(i);
            box->transform().SetPosition({p.x(), p.y(), p.z()});
            box->AddComponent<engine::BoxCollider>().SetMaterial(material);
            box->AddComponent<engine::Rigidbody>();
            boxes_.push_back(box);
        }
        world_.Tick(0.f);  // the start pass, outside the measurement
    }
    void Step() { world_.Tick(kStep); }
    float Height(int i) const { return boxes_[static_cast<std::size_t>(i)]->transform().Position().y; }
    btVector3 Position(int i) const {
        const engine::Vector3 p = boxes_[static_cast<std::size_t>(i)]->transform().Position();
        return btVector3(p.x, p.y, p.z);
    }

private:
    engine::World world_;
    engine::WorldScope scope_;
    std::vector<engine::GameObject*> boxes_;
};

// The thread's own CPU time in milliseconds: on a shared, loaded machine wall time mostly
// measures the others.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

template <class Scene>
double TimeStep(Scene& scene) {
    const double start = CpuMs();
    scene.Step();
    return CpuMs() - start;
}

void BM_RawBullet(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<RawScene>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            scene->Step();
        benchmark::DoNotOptimize(scene->Height(0));
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawBullet)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EngineLayer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<EngineScene>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            scene->Step();
        benchmark::DoNotOptimize(scene->Height(0));
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EngineLayer)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both in each iteration, side by side: the two scenes live together and take their steps in
// turn (which one goes first alternates every step), so that a busy moment of the machine falls on
// both alike. Counters hold the mean of each run (thread CPU time) and the ratio of the sums.
void BM_LayerVersusRawBullet(benchmark::State& state) {
    double raw = 0.0;
    double layer = 0.0;
    double apart = 0.0;  // largest distance between a box's two end positions, metres
    int runs = 0;
    for (auto _ : state) {
        RawScene rawScene;
        EngineScene layerScene;
        double rawMs = 0.0;
        double layerMs = 0.0;
        for (int i = 0; i < kSteps; ++i) {
            if (i % 2 == 0) {
                rawMs += TimeStep(rawScene);
                layerMs += TimeStep(layerScene);
            } else {
                layerMs += TimeStep(layerScene);
                rawMs += TimeStep(rawScene);
            }
        }
        for (int i = 0; i < kBoxes; ++i)
            apart = std::max(apart, static_cast<double>((rawScene.Position(i) - layerScene.Position(i)).length()));
        raw += rawMs;
        layer += layerMs;
        ++runs;
        state.SetIterationTime((rawMs + layerMs) / 1000.0);
    }
    state.counters["raw_ms"] = raw / runs;
    state.counters["layer_ms"] = layer / runs;
    state.counters["ratio"] = layer / raw;
    state.counters["max_apart_m"] = apart;
    if (apart > 1e-3) state.SkipWithError("the two simulations ended in different states");
}
BENCHMARK(BM_LayerVersusRawBullet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
