/*
 * Drives the agent and the key listener through a simulated world and checks which callbacks they
 * raise. Application events are posted to the world and reach subscribers once a frame is ticked,
 * while the preference flush counter shows which of them save. Key events go through the input
 * feed and reach subscribers if the key is watched and no scene is loading. The listener's enabled
 * state is checked as callbacks and keys come and go.
 */
#include "framework/core/ApplicationEventAgent.h"

#include <vector>

#include "framework/core/KeyListener.h"
#include "framework/core/NextFrameCall.h"
#include "framework/core/SceneLoadingProbe.h"
#include "platform/engine/input/InputFeed.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::ApplicationEventAgent;
using Korvi::KeyListener;

namespace {

class ApplicationEventAgentTest : public fwtest::WorldFixture {};

TEST_F(ApplicationEventAgentTest, RepublishesPlatformEventsAndFlushesOnPause) {
    std::vector<std::string> seen;
    ApplicationEventAgent::OnPause() += [&](bool p) { seen.push_back(p ? "pause" : "resume"); };
    ApplicationEventAgent::OnFocus() += [&](bool f) { seen.push_back(f ? "focus" : "blur"); };
    ApplicationEventAgent::OnQuit() += [&] { seen.push_back("quit"); };
    ASSERT_NE(ApplicationEventAgent::Instance(), nullptr);

    const std::uint64_t flushes = Korvi::Prefs::FlushCount();
    // A pause and a quit each add one flush, while resume and blur add none, so the counter ends
    // two above its starting value.
    World().PostApplicationPause(true);
    Tick();
    EXPECT_EQ(Korvi::Prefs::FlushCount(), flushes + 1);  // a paused phone may never quit
    World().PostApplicationPause(false);
    World().PostApplicationFocus(false);
    Tick();
    EXPECT_EQ(Korvi::Prefs::FlushCount(), flushes + 1);
    World().PostApplicationQuit();
    Tick();
    EXPECT_EQ(Korvi::Prefs::FlushCount(), flushes + 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume", "blur", "quit"}));
}

class KeyListenerTest : public fwtest::WorldFixture {
protected:
    // Press and release get a frame each, so the listener can see the key go down, and a later
    // press of the same key counts as new.
    void Press(engine::KeyCode key) {
        engine::InputFeed::KeyDown(key);
        Tick();
        engine::InputFeed::KeyUp(key);
        Tick();
    }
};

TEST_F(KeyListenerTest, RaisesForWatchedKeysOutsideTransitions) {
    std::vector<engine::KeyCode> pressed;
    const auto callback =
        KeyListener::SubscribeOnKeyPressed([&](engine::KeyCode k) { pressed.push_back(k); });
    ASSERT_NE(KeyListener::Instance(), nullptr);
    EXPECT_TRUE(KeyListener::Instance()->Enabled());
    Press(engine::KeyCode::Escape);
    Press(engine::KeyCode::Space);  // not watched
    EXPECT_EQ(pressed, (std::vector<engine::KeyCode>{engine::KeyCode::Escape}));

    bool loading = true;
    // The probe reads `loading` by reference, so setting it to false later lets keys through again
    // without another Install.
    Korvi::SceneLoadingProbe::Install([&] { return loading; });
    Press(engine::KeyCode::Escape);
    EXPECT_EQ(pressed.size(), 1u);
    loading = false;

    KeyListener::AddKey(engine::KeyCode::Space);
    // Adding a key twice keeps one entry: Escape, watched from the start, plus Space makes two.
    KeyListener::AddKey(engine::KeyCode::Space);
    EXPECT_EQ(KeyListener::keys_to_check().size(), 2u);
    Press(engine::KeyCode::Space);
    EXPECT_EQ(pressed.back(), engine::KeyCode::Space);

    KeyListener::UnsubscribeOnKeyPressed(callback);
    EXPECT_FALSE(KeyListener::Instance()->Enabled());
}

TEST_F(KeyListenerTest, StepIsOffWithoutKeys) {
    int calls = 0;
    // A callback given with the key is enough to enable the listener; no general subscription is
    // made here.
    KeyListener::AddKey(engine::KeyCode::Return, [&](engine::KeyCode) { ++calls; });
    EXPECT_TRUE(KeyListener::Instance()->Enabled());
    // Escape has to go as well, because it is watched by default and would keep the listener
    // enabled.
    KeyListener::RemoveKey(engine::KeyCode::Escape);
    KeyListener::RemoveKey(engine::KeyCode::Return);
    EXPECT_FALSE(KeyListener::Instance()->Enabled());
    Press(engine::KeyCode::Return);
    EXPECT_EQ(calls, 0);
}

}  // namespace
