/*
 * Pins down the contract of the full-screen fade: how long it takes, when its callback and the
 * receivers run, and what an interruption does. The tests drive static ServiceFade calls and read
 * the outcome from the state it reports, the order of entries in the trace and the log.
 * WithTemplate() has to come before the first fade where a real cover is wanted; without it a fade
 * completes inside the call. Frames of 0.05 s turn into alpha directly: ten of them make up a 0.5
 * s fade from 0 to 1.
 */
#include "framework/scenes/ServiceFade.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/scenes/LoadingUi.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "tests/framework/scenes/SceneTestSupport.h"

namespace {

using scenetest::Trace;
using scenetest::TraceReceiver;
using scenetest::SM::ServiceFade;

class ServiceFadeTest : public scenetest::SceneFixture {
protected:
    // ASSERT_TRUE returns from this helper alone, so after a failure the test body carries on
    // without a template.
    void WithTemplate() { ASSERT_TRUE(scenetest::SM::DefaultFadeScreen::Register()); }
    Trace trace;
};

TEST_F(ServiceFadeTest, FadeTakesItsDurationInUnscaledTimeAndAnInterruptedFadeRunsItsCallbackFirst) {
    WithTemplate();
    // The duration is that of a full change from 0 to 1, and a partial change takes its share.
    // Five frames bring alpha to 0.25 / 0.5 = 0.5; going back to 0 from there takes 0.5 * 0.5 s =
    // 0.25 s, again five frames.
    engine::Time::SetTimeScale(0.f);  // fades run on unscaled time
    auto receiver = std::make_shared<TraceReceiver>(trace);
    ServiceFade::AddReceiver(receiver);

    ServiceFade::FadeScreen(1.f, 0.5f, [&] { trace.Add("cb"); });
    EXPECT_TRUE(ServiceFade::IsCovering());
    EXPECT_EQ(trace.steps, std::vector<std::string>{"darkening"});
    Tick(0.05f, 5);
    EXPECT_NEAR(ServiceFade::CurrentAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ(trace.Count("cb"), 0);

    // Started half-way: cb first (with the warning), then 0.25 s down to 0 at the same speed.
    ServiceFade::FadeScreen(0.f, 0.5f, [&] { trace.Add("cb2"); });
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"darkening", "cb"}));
    EXPECT_EQ(log.Count("ServieFade \u25BA The current dimming operation is interrupted to start a new one.",
                        engine::LogLevel::Warning),
              1);
    // Interrupting must not make the cover jump: the new fade takes over at the alpha the old one
    // had reached, although the old callback has already run.
    EXPECT_NEAR(ServiceFade::CurrentAlpha(), 0.5f, 1e-4f);
    Tick(0.05f, 4);
    // Four frames reach 0.2 s of the 0.25 s, so the cover is still up. The fifth ends the fade,
    // and the receivers hear of it before the callback runs.
    EXPECT_EQ(trace.Count("cb2"), 0);
    EXPECT_TRUE(ServiceFade::IsCovering());
    Tick(0.05f);
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"darkening", "cb", "visible", "cb2"}));
    EXPECT_FALSE(ServiceFade::IsCovering());
    EXPECT_FALSE(ServiceFade::IsFading());
}

TEST_F(ServiceFadeTest, FullFadeEndsOnTheFrameItsDurationIsReached) {
    WithTemplate();
    ServiceFade::FadeScreen(1.f, 0.5f, [&] { trace.Add("cb"); });
    // Nine frames come to 0.45 s. The tenth reaches 0.5 s and has to end the fade there, without
    // an extra frame lost to rounding in the summed steps.
    Tick(0.05f, 9);
    EXPECT_EQ(trace.Count("cb"), 0);
    Tick(0.05f);
    EXPECT_EQ(trace.Count("cb"), 1);
    EXPECT_FLOAT_EQ(ServiceFade::CurrentAlpha(), 1.f);
}

TEST_F(ServiceFadeTest, ZeroDurationHidesAnnouncesAndCallsBackInTheSameCall) {
    WithTemplate();
    ServiceFade::AddReceiver(std::make_shared<TraceReceiver>(trace));
    // No Tick() runs in this test, so what the trace holds was written inside the two calls. An
    // empty callback, as here, must be accepted.
    ServiceFade::FadeScreen(1.f, 0.f, {});
    EXPECT_TRUE(ServiceFade::IsCovering());
    ServiceFade::FadeScreen(0.f, 0.f, [&] { trace.Add("cb"); });
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"darkening", "visible", "cb"}));
    EXPECT_FALSE(ServiceFade::IsCovering());
    EXPECT_FLOAT_EQ(ServiceFade::CurrentAlpha(), 0.f);
}

TEST_F(ServiceFadeTest, WithoutTemplateEveryFadeCompletesAtOnce) {
    ServiceFade::AddReceiver(std::make_shared<TraceReceiver>(trace));
    struct Case {
        float alpha;
        const char* announcement;  // null: none
    };
    // The announcement depends on the target alpha: 1 is dark, 0 is visible, and 0.5 is neither,
    // so just the callback runs. The empty handle tells the caller that there is no routine to
    // wait for.
    for (const Case c : {Case{1.f, "darkening"}, Case{0.f, "visible"}, Case{0.5f, nullptr}}) {
        trace.steps.clear();
        const engine::RoutineHandle handle = ServiceFade::FadeScreen(c.alpha, 0.5f, [&] { trace.Add("cb"); });
        EXPECT_FALSE(handle);
        std::vector<std::string> expected;
        if (c.announcement) expected.emplace_back(c.announcement);
        expected.emplace_back("cb");
        EXPECT_EQ(trace.steps, expected) << c.alpha;
    }
    EXPECT_EQ(ServiceFade::Instance(), nullptr);
    // Three fades went through the loop, yet the missing template is reported once.
    EXPECT_EQ(log.Count("no FadeScreen template", engine::LogLevel::Warning), 1);
}

TEST_F(ServiceFadeTest, CallbackOfAnInterruptedFadeThatStartsAFadeGetsAFreshJob) {
    WithTemplate();
    ServiceFade::FadeScreen(1.f, 0.5f, [&] {
        trace.Add("first");
        ServiceFade::FadeScreen(1.f, 0.5f, [&] { trace.Add("from callback"); });
    });
    Tick(0.05f, 2);
    // The whole chain happens inside this call. The running fade is ended, and its callback writes
    // "first" and starts another fade; that one is ended too, which writes "from callback"; then
    // the interrupter does its own work.
    ServiceFade::FadeScreen(0.f, 0.f, [&] { trace.Add("interrupter"); });
    // The callback's fade was finished by the interrupter (its callback ran), not lost or doubled.
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"first", "from callback", "interrupter"}));
    EXPECT_FALSE(ServiceFade::IsFading());
    // Twenty frames are twice the length of a 0.5 s fade, so a leftover job would have time to add
    // a fourth entry or raise the cover again.
    Tick(0.05f, 20);
    EXPECT_EQ(trace.steps.size(), 3u);
    EXPECT_FALSE(ServiceFade::IsCovering());
}

TEST_F(ServiceFadeTest, ReceiversAreKeptOnceWalkedOverACopyAndFailuresAreLogged) {
    auto a = std::make_shared<TraceReceiver>(trace);
    ServiceFade::AddReceiver(a);
    ServiceFade::AddReceiver(a);
    EXPECT_EQ(ServiceFade::Receivers().size(), 1u);

    // Changes the receiver list from inside a walk and then throws. The walk has to survive both,
    // and must skip a receiver that was removed after the walk began.
    struct Meddler final : scenetest::SM::IFadeCallbackReceiver {
        Trace* trace;
        std::shared_ptr<scenetest::SM::IFadeCallbackReceiver> victim, newcomer;
        void OnScreenBeganToGetDark() override {
            trace->Add("meddler");
            ServiceFade::RemoveReceiver(victim.get());
            ServiceFade::AddReceiver(newcomer);
            throw std::runtime_error("meddled");
        }
        void OnScreenBecameFullyVisible() override {}
    };
    auto meddler = std::make_shared<Meddler>();
    auto victim = std::make_shared<TraceReceiver>(trace);
    meddler->trace = &trace;
    meddler->victim = victim;
    meddler->newcomer = std::make_shared<TraceReceiver>(trace);
    // The order of adding matters: the victim comes after the meddler, so it is still due when the
    // meddler removes it.
    ServiceFade::AddReceiver(meddler);
    ServiceFade::AddReceiver(victim);

    ServiceFade::CallEventBeganToGetDark();
    // a, the meddler (which fails, logged, and the walk goes on); the victim was removed, the
    // newcomer waits for the next walk.
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"darkening", "meddler"}));
    EXPECT_EQ(log.Count("ServiceFade", engine::LogLevel::Error), 1);
    trace.steps.clear();
    meddler->victim = nullptr;
    ServiceFade::RemoveReceiver<Meddler>();
    ServiceFade::CallEventBeganToGetDark();
    // The two entries come from a and the newcomer, which is on the list by now.
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"darkening", "darkening"}));
    EXPECT_EQ(ServiceFade::FindReceiver<Meddler>(), nullptr);
    EXPECT_NE(ServiceFade::FindReceiver<TraceReceiver>(), nullptr);
}

// Registered by raw pointer, because its game object owns it. The service cannot keep it alive and
// has to notice its destruction.
class ReceiverComponent final : public engine::Component, public scenetest::SM::IFadeCallbackReceiver {
public:
    int dark = 0;
    void OnScreenBeganToGetDark() override { ++dark; }
    void OnScreenBecameFullyVisible() override {}
};

TEST_F(ServiceFadeTest, ComponentReceiverDropsOutWhenDestroyed) {
    engine::GameObject* object = engine::GameObject::Create("listener");
    auto& component = object->AddComponent<ReceiverComponent>();
    ServiceFade::AddReceiver(&component);
    ServiceFade::CallEventBeganToGetDark();
    EXPECT_EQ(component.dark, 1);
    engine::Destroy(object);
    ServiceFade::CallEventBeganToGetDark();  // must not reach the destroyed component
    Tick();
    // The component may be gone after the frame, so the test asks the receiver list and not its
    // counter.
    EXPECT_TRUE(ServiceFade::Receivers().empty());
}

TEST_F(ServiceFadeTest, AgentSitsFirstOnTheServiceCanvasAndTakesItsColourFromTheCall) {
    WithTemplate();
    ServiceFade::FadeScreen(1.f, 0.f, {}, engine::Color::Red());
    ServiceFade* agent = ServiceFade::Instance();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(agent->background()->color, engine::Color::Red());
    // No colour is passed this time, so the red of the call before must not stick.
    ServiceFade::FadeScreen(1.f, 0.f, {});
    EXPECT_EQ(agent->background()->color, agent->default_color());
    EXPECT_EQ(agent->children().size(), 3u);

    // SetAlpha finishes the running fade and leaves the cover's active state alone.
    ServiceFade::FadeScreen(0.f, 0.5f, [&] { trace.Add("cb"); });
    ServiceFade::SetAlpha(0.f);
    EXPECT_EQ(trace.steps, std::vector<std::string>{"cb"});
    // Alpha is 0 but the cover is still active: IsCovering() reports the active state, not the
    // alpha.
    EXPECT_TRUE(ServiceFade::IsCovering());
}

TEST_F(ServiceFadeTest, LoadingUiFollowsTheProgressWhileShown) {
    WithTemplate();
    ServiceFade::FadeScreen(1.f, 0.f, {});
    ServiceFade::ShowLoadingUI();
    // Progress is a fraction: 0.42 becomes the text "42%" and a fill of 0.42. The objects are
    // looked up while shown, and the pointers serve again after hiding.
    scenetest::SM::SceneLoaderBase::ChangeLoadProgress(0.42f);
    engine::GameObject* percent = engine::GameObject::Find("LoadingPercent");
    engine::GameObject* indicator = engine::GameObject::Find("LoadingIndicator");
    ASSERT_NE(percent, nullptr);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(percent->GetComponent<engine::Text>()->GetText(), "42%");
    EXPECT_FLOAT_EQ(indicator->GetComponent<engine::Image>()->fillAmount, 0.42f);

    ServiceFade::HideLoadingUI();
    EXPECT_FALSE(percent->ActiveSelf());
    scenetest::SM::SceneLoaderBase::ChangeLoadProgress(0.9f);  // hidden: no longer following
    EXPECT_EQ(percent->GetComponent<engine::Text>()->GetText(), "42%");
}

}  // namespace
