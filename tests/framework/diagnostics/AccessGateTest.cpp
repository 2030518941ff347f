/*
 * Checks the code gate in front of the hidden menu on two levels. AccessCodeCheck is driven
 * directly with hand-made times to pin down the wait after wrong codes. AccessGateWindow is
 * opened, typed into and confirmed, with Tick moving time on and letting scene and window changes
 * finish. An accepted code opens the menu and removes the gate, while cancelling returns to the
 * scene left. Wrong codes are remembered beyond a single window, so reopening the gate does not
 * end the wait.
 */
#include "framework/diagnostics/AccessGate.h"

#include <string>

#include "framework/diagnostics/HiddenMenuSettings.h"
#include "platform/engine/core/Time.h"
#include "tests/framework/diagnostics/DiagnosticsTestSupport.h"

namespace {

using Korvi::AccessCodeCheck;
using Korvi::AccessGateWindow;
using Korvi::HiddenInformation;
using Korvi::HiddenWindow;
using Verdict = AccessCodeCheck::Verdict;

// One typed text and the verdict it must get against the code 4827 at time 0; the name becomes the
// suffix of the test name.
struct CodeCase {
    const char* name;
    const char* typed;
    Verdict verdict;
};

class CodeTable : public ::testing::TestWithParam<CodeCase> {};

// Only the exact code opens; each case starts without earlier wrong codes.
TEST_P(CodeTable, OnlyTheExactCodeOpens) {
    // The order of these locals matters: the check is made inside the entered world and, as locals
    // are destroyed in reverse, is gone before the scope and the world.
    engine::World world;
    engine::WorldScope scope(world);
    AccessCodeCheck check;
    EXPECT_EQ(check.Check(GetParam().typed, "4827", 0.0), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeTable,
                         ::testing::Values(CodeCase{"Right", "4827", Verdict::Accepted},
                                           CodeCase{"LeadingSpace", " 4827", Verdict::Wrong},
                                           CodeCase{"TrailingSpace", "4827 ", Verdict::Wrong},
                                           CodeCase{"Empty", "", Verdict::Wrong},
                                           CodeCase{"Other", "0000", Verdict::Wrong}),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             return std::string(info.param.name);
                         });

class AccessGateTest : public diagtest::DiagnosticsFixture {
protected:
    // Opening the gate switches to the HiddenMenu scene, so a frame has to run before the window
    // is searched for.
    AccessGateWindow& OpenGate() {
        HiddenInformation::ShowAccessWindow();
        Tick();
        AccessGateWindow* gate = diagtest::FindInScene<AccessGateWindow>();
        EXPECT_NE(gate, nullptr);
        return *gate;
    }
    // Fills the field without notifying its listeners, so nothing is judged until a test calls
    // CheckValidPassword.
    static void Type(AccessGateWindow& gate, const std::string& code) {
        gate.passwordInput.Get()->SetTextWithoutNotify(code);
    }
};

TEST_F(AccessGateTest, WrongCodesSlowTheNextTryDown) {
    AccessCodeCheck check;
    EXPECT_EQ(check.Check("0000", "4827", 0.0), Verdict::Wrong);
    // Within the first second even the right code is refused, and the refusal does not count.
    EXPECT_EQ(check.Check("4827", "4827", 0.5), Verdict::Waiting);
    EXPECT_EQ(check.WrongInRow(), 1);
    // 1.01 s is just past the 1 s wait that began at 0, so this code is judged and becomes the
    // second wrong one.
    EXPECT_EQ(check.Check("1111", "4827", 1.01), Verdict::Wrong);
    // The second wrong code doubles the wait.
    EXPECT_EQ(check.Check("4827", "4827", 2.9), Verdict::Waiting);
    // The doubled wait of 2 s began at 1.01 s and ends at 3.01 s. That leaves 0.11 s at 2.9 s, and
    // 3.02 s is just late enough for the next try.
    EXPECT_NEAR(check.WaitLeft(2.9), 0.11, 1e-6);
    EXPECT_EQ(check.Check("4827", "4827", 3.02), Verdict::Accepted);
    EXPECT_EQ(check.WrongInRow(), 0);
    // The accepted code cleared the count, so this wrong one costs 1 s again, not the 4 s a third
    // in a row would.
    EXPECT_EQ(check.Check("0000", "4827", 10.0), Verdict::Wrong);
    EXPECT_NEAR(check.WaitLeft(10.0), 1.0, 1e-6) << "the right code starts the waits over";
}

TEST_F(AccessGateTest, TheWaitStopsGrowingAtItsLongest) {
    // With the limit at 5 s the waits run 1, 2, 4 and then 5 instead of 8, and stay at 5.
    Korvi::HiddenMenuSettings::Current().longestWrongCodeWait = 5.f;
    AccessCodeCheck check;
    double now = 0.0;
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(check.Check("0000", "4827", now), Verdict::Wrong);
        // Moves just past the current wait; the extra 0.01 s keeps rounding from putting the next
        // try inside it.
        now += check.WaitLeft(now) + 0.01;
    }
    // Taking the extra 0.01 s back gives the exact end of the last wait, where nothing is left.
    EXPECT_NEAR(check.WaitLeft(now - 0.01), 0.0, 1e-6);
    ASSERT_EQ(check.Check("0000", "4827", now), Verdict::Wrong);
    // This is the seventh wrong code in a row, for which doubling without a limit would give 64 s.
    EXPECT_NEAR(check.WaitLeft(now), 5.0, 1e-6);
}

TEST_F(AccessGateTest, TheRightCodeOpensTheMenuForTheSceneLeft) {
    AccessGateWindow& gate = OpenGate();
    EXPECT_EQ(gate.targetValue, "4827");
    Type(gate, "4827");
    EXPECT_EQ(gate.CheckValidPassword(), Verdict::Accepted);
    Tick();
    EXPECT_EQ(diagtest::FindInScene<AccessGateWindow>(), nullptr) << "the gate is destroyed on success";
    HiddenWindow* window = diagtest::FindInScene<HiddenWindow>();
    ASSERT_NE(window, nullptr);
    // The menu remembers the scene that was active before the gate opened, not the gate's own
    // scene.
    EXPECT_EQ(window->backToSceneName, "MainMenu");
}

TEST_F(AccessGateTest, AWrongCodeKeepsTheTextAndTellsTheWait) {
    AccessGateWindow& gate = OpenGate();
    Type(gate, "0000");
    EXPECT_EQ(gate.CheckValidPassword(), Verdict::Wrong);
    Tick();
    ASSERT_NE(diagtest::FindInScene<AccessGateWindow>(), nullptr);
    EXPECT_EQ(gate.passwordInput.Get()->GetText(), "0000");
    EXPECT_EQ(gate.statusText.Get()->GetText(), "Wrong code. Try again in 1 s");
    // The right code during the wait is refused too; after it, it opens.
    Type(gate, "4827");
    EXPECT_EQ(gate.CheckValidPassword(), Verdict::Waiting);
    // Five frames of 0.25 s make 1.25 s, more than the 1 s wait. The status text clears without
    // another check, and the code typed before is still in the field.
    Tick(0.25f, 5);
    EXPECT_EQ(gate.statusText.Get()->GetText(), "");
    EXPECT_EQ(gate.CheckValidPassword(), Verdict::Accepted);
}

TEST_F(AccessGateTest, TheCountOutlivesTheGate) {
    AccessGateWindow& gate = OpenGate();
    Type(gate, "0000");
    gate.CheckValidPassword();
    gate.CancelGate();
    Tick();
    AccessGateWindow& again = OpenGate();
    Type(again, "4827");
    // This is a new window, yet the right code has to wait because of the wrong one given to the
    // window before it.
    EXPECT_EQ(again.CheckValidPassword(), Verdict::Waiting);
}

TEST_F(AccessGateTest, TheCodeIsASetting) {
    // The setting is changed before the gate opens, which makes 4827 an ordinary wrong code.
    Korvi::HiddenMenuSettings::Current().accessCode = "1357";
    AccessGateWindow& gate = OpenGate();
    Type(gate, "4827");
    EXPECT_EQ(gate.CheckValidPassword(), Verdict::Wrong);
    // Three frames of 0.5 s pass the 1 s wait; without them the right code would be answered with
    // Waiting.
    Tick(0.5f, 3);
    Type(gate, "1357");
    EXPECT_EQ(gate.CheckValidPassword(), Verdict::Accepted);
}

TEST_F(AccessGateTest, CancelReturnsToTheSceneLeft) {
    Enter("ChoosedMap");
    AccessGateWindow& gate = OpenGate();
    EXPECT_EQ(ActiveScene(), "HiddenMenu");
    // The active scene is HiddenMenu by now, so cancelling has to switch back to ChoosedMap, which
    // was entered before the gate opened.
    gate.CancelGate();
    Tick();
    EXPECT_EQ(ActiveScene(), "ChoosedMap");
    EXPECT_EQ(diagtest::FindInScene<AccessGateWindow>(), nullptr);
}

TEST_F(AccessGateTest, WithoutASceneCancelOnlyClosesTheGate) {
    // With an empty scene name there is nowhere to return to, so MainMenu stays active and only
    // the window goes.
    AccessGateWindow& gate = AccessGateWindow::Open("4827", nullptr, "", true);
    gate.CancelGate();
    Tick();
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_EQ(diagtest::FindInScene<AccessGateWindow>(), nullptr);
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        EXPECT_NE(root->Name(), "SimpleCanvas") << "its canvas goes with it";
}

TEST_F(AccessGateTest, WithoutASubscriberTheRightCodeDoesNothing) {
    AccessGateWindow& gate = AccessGateWindow::Open("4827", nullptr, "", true);
    Type(gate, "4827");
    // The text matches, but the gate was opened with a null callback, so the answer is Wrong and
    // the window stays open.
    EXPECT_EQ(gate.CheckValidPassword(), Verdict::Wrong);
    Tick();
    EXPECT_NE(diagtest::FindInScene<AccessGateWindow>(), nullptr);
}

}  // namespace
