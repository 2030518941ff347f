/*
 * Tests the diagnostics page itself: how registered extensions become information text, rows of
 * controls and blocks, and what happens when the page closes. A test registers its extensions
 * first and then opens the menu, which builds over several frames and calls them by descending
 * priority. An extension that throws is logged and passed over, so the tests look at both the log
 * and the resulting layout. Registrations outlive a window, and the fixture removes those it made.
 */
#include "framework/diagnostics/HiddenWindow.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/audio/AudioControllerBase.h"
#include "framework/audio/AudioStreamContainer.h"
#include "framework/diagnostics/TestHelper.h"
#include "framework/ui/CanvasConstructor.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "tests/framework/diagnostics/DiagnosticsTestSupport.h"

namespace {

using Korvi::HiddenMenuExtension;
using Korvi::HiddenMenuExtensionEntry;
using Korvi::HiddenMenuExtensions;
using Korvi::HiddenWindow;

class HiddenWindowTest : public diagtest::DiagnosticsFixture {
protected:
    // The registry is shared between tests. Entries left in it would show up in later menus, and
    // some of their lambdas refer to locals of a finished test.
    ~HiddenWindowTest() override {
        for (int token : tokens_)
            HiddenMenuExtensions::Remove(token);
    }
    void Add(HiddenMenuExtensionEntry entry) {
        tokens_.push_back(HiddenMenuExtensions::Add(std::move(entry)));
    }
    // A Utility extension that adds a button, or throws.
    void AddUtility(bool fails, const std::string& name = "Tool") {
        // The flag is captured by value because the lambda runs when the menu is built, long after
        // this helper has returned.
        Add(HiddenMenuExtensionEntry::Utility(0, "Test::Tools", name, [fails](engine::RectTransform& row) {
            if (fails) throw std::runtime_error("no tool today");
            Korvi::CanvasConstructor::AddButton(row, "Tool", nullptr);
        }));
    }
    // The rows of the control lines: every "Horizontal" under the "Vertical" of the content.
    static int Rows(HiddenWindow& window) {
        int rows = 0;
        // Looks only two levels deep, at the direct children of the content and then at theirs, so
        // rows nested inside a block are not counted. The window must have been built.
        engine::Transform& content = window.mainContentTran.Get()->transform();
        for (int i = 0; i < content.ChildCount(); ++i) {
            engine::Transform& child = *content.GetChild(i);
            if (child.gameObject().Name() != "Vertical") continue;
            // The comparison adds 1 for a match and 0 otherwise.
            for (int j = 0; j < child.ChildCount(); ++j)
                rows += child.GetChild(j)->gameObject().Name() == "Horizontal";
        }
        return rows;
    }

    // Tokens of the entries added through Add, which the destructor hands back to the registry.
    std::vector<int> tokens_;
};

// One screen size with a set of Utility extensions, and the number of rows they should fill.
struct RowsCase {
    const char* name;
    int width, height;
    std::vector<bool> utilities;  // true: the extension fails
    int rows;                     // the fixed row included
};

class UtilityRows : public HiddenWindowTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(UtilityRows, FillRowsOfSevenInLandscapeAndFourInPortrait) {
    const RowsCase& c = GetParam();
    // The screen is set before the menu opens, because its orientation decides how many tools fit
    // in a row. Nine tools take two rows of seven in landscape and three rows of four in portrait;
    // the fixed row makes that 3 and 4.
    engine::Platform::Facts().screen.SetSize(c.width, c.height);
    for (bool fails : c.utilities)
        AddUtility(fails);
    HiddenWindow& window = OpenMenu();
    EXPECT_EQ(Rows(window), c.rows);
    // The window's height after the information: the lines' rows of 70.
    const float lines = window.BuildControlLines(0.f);
    // Starting from height 0, the result is the height of the lines alone: 3 rows give 210.
    EXPECT_FLOAT_EQ(lines, 70.f * static_cast<float>(c.rows));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UtilityRows,
    ::testing::Values(RowsCase{"NoneLandscape", 1280, 720, {}, 1},
                      RowsCase{"SevenLandscapeFillOneRow", 1280, 720, std::vector<bool>(7, false), 2},
                      RowsCase{"NineLandscapeTwoRows", 1280, 720, std::vector<bool>(9, false), 3},
                      RowsCase{"NinePortraitThreeRows", 720, 1280, std::vector<bool>(9, false), 4},
                      RowsCase{"FourPortraitOneRow", 720, 1280, std::vector<bool>(4, false), 2},
                      // A failing extension takes no place: seven succeed in one row.
                      RowsCase{"AFailingOneDoesNotCount",
                               1280,
                               720,
                               {false, false, true, false, false, false, false, false},
                               2}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST_F(HiddenWindowTest, AFailingExtensionIsLoggedAndTheOthersStillRun) {
    AddUtility(false, "First");
    AddUtility(true, "Explode");
    int after = 0;
    Add(HiddenMenuExtensionEntry::GUIBlock(
        0, "Test::Blocks", "Boom",
        [](engine::RectTransform&, float) -> float { throw std::logic_error("no block"); }));
    // Priority -1 puts this block after "Boom" at 0, so it shows that the build carries on past a
    // failure.
    Add(HiddenMenuExtensionEntry::GUIBlock(-1, "Test::Blocks", "After",
                                           [&after](engine::RectTransform&, float h) {
                                               ++after;
                                               return h + 100.f;
                                           }));
    HiddenWindow& window = OpenMenu();
    EXPECT_EQ(log.Count("Hidden menu attach Utility extension failed. Target: Test::Tools.Explode"), 1);
    // The exception's own text is logged along with the name of the extension.
    EXPECT_EQ(log.Count("no tool today"), 1);
    EXPECT_EQ(log.Count("Hidden menu attach GUIBlock extension failed. Target: Test::Blocks.Boom"), 1);
    EXPECT_EQ(after, 1);
    // The failed block keeps the height it was given; the next one adds its 100.
    const float beforeBlocks = window.ContentHeight() - 100.f;
    // Had the failure reset the height to 0, the content would be just this block's 100 and the
    // difference 0.
    EXPECT_GT(beforeBlocks, 0.f);
    EXPECT_EQ(window.loadProgressRect.Get(), nullptr) << "the progress bar goes once the page is built";
}

TEST_F(HiddenWindowTest, AnExtensionWithoutItsOperationIsSkipped) {
    HiddenMenuExtensionEntry broken = HiddenMenuExtensionEntry::Utility(0, "Test::Tools", "Nothing", nullptr);
    Add(broken);
    HiddenWindow& window = OpenMenu();
    // Only the fixed row is there: an entry without an operation takes no place and opens no row
    // of its own.
    EXPECT_EQ(Rows(window), 1);
    EXPECT_EQ(log.Count("Test::Tools.Nothing has no operation of kind Utility"), 1);
}

TEST_F(HiddenWindowTest, BuildInfoExtensionsRunByDescendingPriority) {
    Add(HiddenMenuExtensionEntry::BuildInfo(0, "Test::Info", "Low", [](std::string& s) { s += "low\n"; }));
    // Added second but expected first, so the order has to come from the priority and not from the
    // registration.
    Add(HiddenMenuExtensionEntry::BuildInfo(100, "Test::Info", "High",
                                            [](std::string& s) { s += "high\n"; }));
    HiddenWindow& window = OpenMenu();
    // The information is the first text in the content, ahead of the labels of the controls.
    engine::Text* info = window.mainContentTran.Get()->GetComponentInChildren<engine::Text>();
    ASSERT_NE(info, nullptr);
    const std::string& text = info->GetText();
    EXPECT_NE(text.find("Prototype: <b>7.9.9</b>"), std::string::npos);
    EXPECT_LT(text.find("high"), text.find("low"));
    EXPECT_EQ(text.back(), 'w') << "the last line feed is removed";
}

TEST_F(HiddenWindowTest, TheInformationTextLosesOneTrailingLineFeed) {
    std::string text = "a\nb\n";
    // The result is the number of lines left after the cut: "a\nb" has two. In the second text
    // only one of the two feeds goes, so the empty last line still counts and the result is 2
    // again.
    EXPECT_EQ(HiddenWindow::FinishInfoText(text), 2);
    EXPECT_EQ(text, "a\nb");
    std::string twice = "a\n\n";
    EXPECT_EQ(HiddenWindow::FinishInfoText(twice), 2);
    EXPECT_EQ(twice, "a\n");
}

TEST_F(HiddenWindowTest, TheInformationShowsBuildAndDevice) {
    auto& facts = engine::Platform::Facts();
    facts.application.identifier = "com.test.app";
    facts.application.version = "2.3.4";
    facts.system.processorCount = 8;
    facts.system.processorFrequencyMHz = 2400;
    facts.system.operatingSystem = "TestOS";
    facts.system.systemMemoryMB = 4096;
    facts.system.graphicsMemoryMB = 512;
    // The text still ends with a line feed here, since extensions append their own lines to it;
    // FinishInfoText removes the last one later.
    EXPECT_EQ(HiddenWindow::ComposeBuildInfo(),
              "com.test.app: <b>2.3.4</b>\nSandbox engine: <b>1.0</b> Prototype: <b>7.9.9</b>\nCore: "
              "8x2400hz TestOS "
              "RAM: 4096 GPU: 512\n");
}

TEST_F(HiddenWindowTest, OnCreateGuiSubscribersAddALineEachAndAFailingOneNothing) {
    auto& event = Korvi::HiddenInformation::onCreateGUI();
    auto ok = event.Add([](engine::RectTransform&) {});
    auto bad = event.Add([](engine::RectTransform&) { throw std::runtime_error("line"); });
    HiddenWindow& window = OpenMenu();
    // The fixed row and the working subscriber give 70 each, while the failing one adds no height.
    EXPECT_FLOAT_EQ(window.BuildControlLines(0.f), 140.f);
    // These subscriptions sit on a static event and have no token, so the fixture's destructor
    // would not remove them.
    event -= ok;
    event -= bad;
}

TEST_F(HiddenWindowTest, ClosingCallsTheClosedExtensionsOnceAndGoesBack) {
    int closed = 0;
    Add(HiddenMenuExtensionEntry::OnClosed(0, "Test::Close", "Count", [&closed] { ++closed; }));
    // OpenMenu takes the active scene as the one to go back to, so this scene must be entered
    // first.
    Enter("ChoosedMap");
    HiddenWindow& window = OpenMenu();
    window.CloseWindow();
    // The second call must not run the closed extensions again.
    window.CloseWindow();
    EXPECT_EQ(closed, 1);
    // The closed extensions have already run, but the change of scene takes a few frames more.
    Tick(0.02f, 6);
    EXPECT_EQ(ActiveScene(), "ChoosedMap");
    EXPECT_NE(engine::EventSystem::Current(), nullptr);
}

TEST_F(HiddenWindowTest, TheFixedRowClearsDataAndSwitchesTheTestHelper) {
    engine::Settings::Store().SetString("Nickname", "Ann");
    HiddenWindow& window = OpenMenu();
    std::vector<engine::Button*> buttons;
    window.mainContentTran.Get()->gameObject().GetComponentsInChildren(buttons, true);
    engine::Button* clear = nullptr;
    for (engine::Button* b : buttons) {
        const engine::Text* label = b->GetComponentInChildren<engine::Text>();
        if (label && label->GetText() == "Clear data") clear = b;
    }
    ASSERT_NE(clear, nullptr);
    // Pressing the button runs its handler at once, so the stored key can be checked with no frame
    // between.
    clear->Press();
    EXPECT_FALSE(engine::Settings::Store().HasKey("Nickname"));

    EXPECT_EQ(Korvi::TestHelper::Find(), nullptr);
    HiddenWindow::ToggleTestHelper(true);
    // Switching on twice must not make a second helper: after the single switch off below, none
    // may be found.
    HiddenWindow::ToggleTestHelper(true);
    ASSERT_NE(Korvi::TestHelper::Find(), nullptr);
    HiddenWindow::ToggleTestHelper(false);
    // The helper's removal is checked only after a frame has passed.
    Tick();
    EXPECT_EQ(Korvi::TestHelper::Find(), nullptr);
}

TEST_F(HiddenWindowTest, TheFrameworkAddsItsSwitchesByPriority) {
    HiddenMenuExtensions::SetBuiltInEnabled(true);
    HiddenWindow& window = OpenMenu();
    std::vector<engine::Toggle*> toggles;
    window.mainContentTran.Get()->gameObject().GetComponentsInChildren(toggles, true);
    std::vector<std::string> labels;
    engine::Toggle* music = nullptr;
    for (engine::Toggle* t : toggles) {
        const engine::Text* label = t->GetComponentInChildren<engine::Text>();
        // A toggle without a label adds an empty string, so the positions in the list stay those
        // of the toggles.
        labels.push_back(label ? label->GetText() : "");
        if (labels.back() == "Enable Music") music = t;
    }
    ASSERT_GE(labels.size(), 4u);
    // The fixed row is built before the extensions, so its switch comes first whatever their
    // priorities are.
    EXPECT_EQ(labels[0], "Test Helper");
    EXPECT_EQ(labels[1], "Debug Korvi") << "priority 100 comes first";
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Debug Ads"), labels.end());
    ASSERT_NE(music, nullptr);
    ASSERT_NE(Korvi::Audio::AudioControllerBase::GetGroup(2), nullptr);
    EXPECT_TRUE(music->IsOn());
    // The switch is the reverse of the mute flag: on means audible, so switching it off mutes
    // group 2.
    music->SetIsOn(false);
    EXPECT_TRUE(Korvi::Audio::AudioControllerBase::GetGroup(2)->IsMuted());
    // Closing lets the framework's closed extensions undo what their blocks changed while the
    // test's world still exists.
    window.CloseWindow();
}

}  // namespace
