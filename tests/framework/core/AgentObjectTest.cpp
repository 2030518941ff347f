/*
 * Checks how single-instance agents and the service host that carries them are created, found,
 * replaced and destroyed. CheckAgent and CheckUIAgent make an agent if none is registered, either
 * directly on the host or from a template copied under the host or its canvas, and Instance
 * returns the registered one. Objects marked for destruction may linger until the next tick, so
 * tests tick before they look for what is left. Host, canvas and templates belong to the world the
 * fixture sets up.
 */
#include "framework/core/AgentObject.h"

#include "framework/core/ServiceContainer.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::ServiceContainer;

namespace fwtest {
// A test agent that opens the protected creation helpers.
class Probe final : public Korvi::AgentObject<Probe> {
public:
    using AgentObject::CheckAgent;
    using AgentObject::CheckUIAgent;
    int awakes = 0;
    int destroys = 0;

protected:
    // Counted per object, so a test can tell what happened to the registered agent from what
    // happened to a rejected one.
    void OnAgentAwake() override { ++awakes; }
    void OnAgentDestroy() override { ++destroys; }
};
}  // namespace fwtest

namespace {

using fwtest::Probe;

class AgentObjectTest : public fwtest::WorldFixture {
protected:
    // Registers small scenes and two templates, one with the agent and one without. The uneven
    // position 12, -7 is there to be recognised again after the template has been copied under the
    // canvas.
    AgentObjectTest() {
        engine::SceneManager::RegisterScene("A", [] { engine::GameObject::Create("inA"); });
        engine::SceneManager::RegisterScene("B", [] { engine::GameObject::Create("inB"); });
        engine::Templates::Register("WithProbe", [](engine::GameObject& root) {
            engine::RectTransform::Ensure(root).SetAnchoredPosition({12.f, -7.f});
            root.AddComponent<Probe>();
        });
        engine::Templates::Register("WithoutProbe", [](engine::GameObject& root) {
            engine::Templates::CreateChild(root, "Decoration");
        });
    }
    // Searches the whole tree below the host, which includes the canvas and its children. An
    // object that is already destroyed but still attached counts as missing.
    static engine::GameObject* HostChild(const char* name) {
        engine::Transform* t = ServiceContainer::host().transform().FindDescendant(name);
        return t && t->gameObject().IsAlive() ? &t->gameObject() : nullptr;
    }
};

TEST_F(AgentObjectTest, HostAndCanvasAreMadeOnceAndSurviveSceneLoads) {
    engine::GameObject& host = ServiceContainer::host();
    EXPECT_EQ(host.Name(), "ServiceContainer");
    engine::RectTransform& canvas = ServiceContainer::canvas();
    EXPECT_EQ(canvas.gameObject().Name(), "ServiceCanvas");
    EXPECT_EQ(canvas.transform().Parent(), &host.transform());
    ASSERT_NE(canvas.GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(canvas.GetComponent<engine::Canvas>()->SortingOrder(), 32766);
    EXPECT_EQ(canvas.GetComponent<engine::Canvas>()->renderMode, engine::RenderMode::ScreenSpaceOverlay);

    // A Ref turns false when its object is destroyed, so it would reveal a host that was lost in a
    // scene load and made again, which comparing names could not.
    const engine::Ref<engine::GameObject> first(&host);
    engine::SceneManager::LoadScene("A");
    Tick();
    engine::SceneManager::LoadScene("B");
    Tick();
    ASSERT_TRUE(first);
    EXPECT_EQ(&ServiceContainer::host(), first.Get());
    EXPECT_EQ(&ServiceContainer::canvas(), &canvas);
}

TEST_F(AgentObjectTest, DestroyedHostIsMadeAgain) {
    const engine::Ref<engine::GameObject> first(&ServiceContainer::host());
    engine::Destroy(first.Get());
    // The tick completes the destruction, and the next call to host() then has to build a new host
    // instead of returning the dead one.
    Tick();
    EXPECT_FALSE(first);
    engine::GameObject& again = ServiceContainer::host();
    EXPECT_NE(&again, nullptr);
    EXPECT_TRUE(again.IsAlive());
}

TEST_F(AgentObjectTest, HostCannotBeDestroyedThroughAnAgent) {
    engine::GameObject& host = ServiceContainer::host();
    // The agent's Destroy refuses the host, logs an error and leaves it alive, because the host
    // carries the service canvas and the other agents.
    Probe::Destroy(&host);
    Tick();
    EXPECT_TRUE(host.IsAlive());
    EXPECT_EQ(log.Count("It is impossible to destroy a service container!", engine::LogLevel::Error), 1);
}

TEST_F(AgentObjectTest, LaterAgentsDestroyThemselvesOnly) {
    Probe::CheckAgent();
    Probe* first = Probe::Instance();
    ASSERT_NE(first, nullptr);
    engine::GameObject* elsewhere = engine::GameObject::Create("elsewhere");
    // The second agent wakes inside AddComponent, finds one already registered and destroys
    // itself, so the Ref is empty before any tick. Only the component goes; the object it was
    // added to stays.
    engine::Ref<Probe> second(&elsewhere->AddComponent<Probe>());
    EXPECT_FALSE(second);  // dead at once
    EXPECT_EQ(Probe::Instance(), first);
    Tick();
    EXPECT_TRUE(elsewhere->IsAlive());
    EXPECT_EQ(elsewhere->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(first->awakes, 1);
}

TEST_F(AgentObjectTest, DestroyedAgentIsReplacedByTheNextCheck) {
    Probe::CheckAgent();
    const engine::Ref<Probe> first(Probe::Instance());
    engine::Destroy(first.Get());
    // The instance is given up at once, without waiting for the tick, so callers never receive an
    // agent that is being destroyed.
    EXPECT_EQ(Probe::Instance(), nullptr);
    Tick();
    Probe::CheckAgent();
    ASSERT_NE(Probe::Instance(), nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(&Probe::Instance()->gameObject(), &ServiceContainer::host());
}

TEST_F(AgentObjectTest, MissingTemplateWarnsAndFails) {
    // A failed template does not fall back to a plain agent. The call returns false and registers
    // nothing, and the warning names both the agent type and the template.
    EXPECT_FALSE(Probe::CheckAgent("NoSuchTemplate"));
    EXPECT_EQ(log.Count("fwtest::Probe", engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("NoSuchTemplate", engine::LogLevel::Warning), 1);
    EXPECT_EQ(Probe::Instance(), nullptr);
}

TEST_F(AgentObjectTest, TemplateWithoutTheAgentFailsAndLeavesNoCopy) {
    EXPECT_FALSE(Probe::CheckAgent("WithoutProbe"));
    EXPECT_FALSE(Probe::CheckUIAgent("WithoutProbe"));
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_EQ(log.Count("holds no", engine::LogLevel::Warning), 2);
    // The rejected copies are removed by the end of this tick. The search below covers both of
    // them, since the canvas is itself a child of the host.
    Tick();
    EXPECT_EQ(HostChild("WithoutProbe(Clone)"), nullptr);
    // The caller's fallback then works.
    Probe::CheckAgent();
    EXPECT_NE(Probe::Instance(), nullptr);
}

TEST_F(AgentObjectTest, TemplateCopyUnderTheHost) {
    EXPECT_TRUE(Probe::CheckAgent("WithProbe"));
    Probe* agent = Probe::Instance();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->gameObject().Name(), "WithProbe(Clone)");
    // An agent from a template lives on its own copy below the host, unlike a plain one, which
    // sits on the host itself.
    EXPECT_EQ(agent->transform().Parent(), &ServiceContainer::host().transform());
    EXPECT_TRUE(Probe::CheckAgent("WithProbe"));  // exists: nothing copied
    // One child after two calls shows that the second found the registered agent and made no
    // further copy.
    EXPECT_EQ(ServiceContainer::host().transform().ChildCount(), 1);
}

TEST_F(AgentObjectTest, UiCopyCanGoBeneathTheOtherServiceUi) {
    engine::Templates::Register("Panel",
                                [](engine::GameObject& root) { engine::RectTransform::Ensure(root); });
    // The panel is placed first so that there is something for the agent's copy to go beneath.
    engine::GameObject* panel = ServiceContainer::InstantiateUI("Panel");
    ASSERT_NE(panel, nullptr);
    // The second argument puts the copy at the start of the canvas's children: the agent becomes
    // child 0 and the older panel moves to 1.
    EXPECT_TRUE(Probe::CheckUIAgent("WithProbe", true));
    engine::Transform& canvas = ServiceContainer::canvas().transform();
    ASSERT_EQ(canvas.ChildCount(), 2);
    EXPECT_EQ(&canvas.GetChild(0)->gameObject(), &Probe::Instance()->gameObject());
    EXPECT_EQ(&canvas.GetChild(1)->gameObject(), panel);
    // Attaching the copy to the canvas must keep the position set in the template, 12 and -7, and
    // not reset it.
    const engine::Vector2 anchored =
        Probe::Instance()->GetComponent<engine::RectTransform>()->AnchoredPosition();
    EXPECT_FLOAT_EQ(anchored.x, 12.f);
    EXPECT_FLOAT_EQ(anchored.y, -7.f);
}

TEST_F(AgentObjectTest, DestroyCallbacksRunForTheRegisteredAgentOnly) {
    Probe::CheckAgent();
    Probe* first = Probe::Instance();
    // This second agent is rejected and destroyed. Its end must neither run the callback of the
    // registered agent nor clear Instance, or the next check would create a duplicate.
    engine::GameObject::Create("other")->AddComponent<Probe>();
    Tick();
    EXPECT_EQ(first->destroys, 0);
    EXPECT_EQ(Probe::Instance(), first);
}

}  // namespace
