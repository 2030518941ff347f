#include "platform/engine/scene/StartupHooks.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/WorldLocal.h"
#include "tests/platform/engine/scene/SceneTestSupport.h"

using engine::GameObject;
using engine::SceneManager;
using engine::StartupPhase;
using scenetest::Trace;

namespace {

// The hooks below are process-wide, so they run in every world of this program that starts;
// they only record when the world's probe is armed.
struct HookProbe {
    bool armed = false;
    Trace trace;
};
engine::WorldLocal<HookProbe> g_probe;

void Note(const std::string& hook) {
    HookProbe& p = g_probe.Get();
    if (p.armed) p.trace.push_back(hook + "@" + SceneManager::GetActiveScene().Name());
}

// Registered out of order on purpose: the run order comes from (order, name).
engine::StartupHookRegistrar g_late(StartupPhase::AfterSceneLoad, 20, "beta", [] { Note("beta"); });
engine::StartupHookRegistrar g_thrower(StartupPhase::AfterSceneLoad, 15, "thrower", [] {
    if (g_probe.Get().armed) throw std::runtime_error("switched off by settings");
});
engine::StartupHookRegistrar g_before(StartupPhase::BeforeSceneLoad, 5, "splash", [] { Note("splash"); });
engine::StartupHookRegistrar g_early(StartupPhase::AfterSceneLoad, 10, "loader", [] { Note("loader"); });
engine::StartupHookRegistrar g_tie(StartupPhase::AfterSceneLoad, 20, "alpha", [] { Note("alpha"); });

// The zero scene of every world in this program (the scene tests take the indices after it).
engine::SceneRegistrar g_initScene(0, "InitScene", [] { GameObject::Create("Boot"); });

class StartupHooksTest : public scenetest::WorldFixture {
protected:
    StartupHooksTest() { g_probe.Get().armed = true; }
    const Trace& Hooks() { return g_probe.Get().trace; }
};

TEST_F(StartupHooksTest, OrderIsFixedByOrderKeyThenName) {
    EXPECT_EQ(engine::StartupHookNames(StartupPhase::BeforeSceneLoad), (std::vector<std::string>{"splash"}));
    EXPECT_EQ(engine::StartupHookNames(StartupPhase::AfterSceneLoad),
              (std::vector<std::string>{"loader", "thrower", "alpha", "beta"}));
}

TEST_F(StartupHooksTest, AThrowingHookDoesNotStopTheNext) {
    EXPECT_EQ(engine::RunStartupHooks(StartupPhase::AfterSceneLoad), 1);
    EXPECT_EQ(Hooks(), (Trace{"loader@Untitled", "alpha@Untitled", "beta@Untitled"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("thrower"), std::string::npos);
    EXPECT_NE(errors[0].find("switched off by settings"), std::string::npos);

    // A phase runs once per world.
    EXPECT_EQ(engine::RunStartupHooks(StartupPhase::AfterSceneLoad), 0);
    EXPECT_EQ(Hooks().size(), 3u);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(StartupHooksTest, StartWorldRunsBothPhasesAroundTheFirstScene) {
    EXPECT_EQ(SceneManager::BuildIndexOf("InitScene"), 0);
    EXPECT_TRUE(engine::StartWorld());
    EXPECT_EQ(Hooks(), (Trace{"splash@Untitled", "loader@InitScene", "alpha@InitScene", "beta@InitScene"}));
    EXPECT_TRUE(SceneManager::GetActiveScene().IsLoaded());
    EXPECT_NE(GameObject::Find("Boot"), nullptr);  // loaded before the second phase, not at the first frame

    errors.clear();
    EXPECT_FALSE(engine::StartWorld());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Hooks().size(), 4u);
}

TEST_F(StartupHooksTest, LateRegistrationIsRefused) {
    // Any use by a world freezes the process-wide lists.
    engine::StartupHookNames(StartupPhase::BeforeSceneLoad);
    engine::Templates::Exists("Props/Crate");
    SceneManager::SceneCountInBuildSettings();

    engine::StartupHookRegistrar late(StartupPhase::BeforeSceneLoad, 0, "late", [] { Note("late"); });
    engine::TemplateRegistrar lateTemplate("Late/Template", [](GameObject&) {});
    engine::SceneRegistrar lateScene(7, "LateScene", [] {});
    EXPECT_EQ(errors.size(), 3u);

    engine::World fresh({.name = "fresh", .persistentSettings = false});
    engine::WorldScope freshScope(fresh);
    EXPECT_EQ(engine::StartupHookNames(StartupPhase::BeforeSceneLoad), (std::vector<std::string>{"splash"}));
    EXPECT_FALSE(engine::Templates::Exists("Late/Template"));
    EXPECT_EQ(SceneManager::BuildIndexOf("LateScene"), -1);
}

}  // namespace
