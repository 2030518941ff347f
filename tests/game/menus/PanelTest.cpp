// The sliding panel: where it parks, the order of its callbacks, and that a movement's completion
// always comes at a later frame than the call that started it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ui/DefaultMovePanel.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/ui/RectTransform.h"

namespace {

using engine::Vector2;

// Records the hooks and events of a panel in one list.
class RecordingPanel final : public game::UIPanelBase {
public:
    // Stays null until the fixture sets it, and Note then drops the call, so a hook that runs
    // before configuration is finished neither crashes nor reaches the list.
    std::vector<std::string>* log = nullptr;

protected:
    void PanelStartHide() override { Note("PanelStartHide"); }
    void PanelStartShowing() override { Note("PanelStartShowing"); }
    void PanelShown() override { Note("PanelShown"); }
    void PanelHidden() override { Note("PanelHidden"); }

private:
    void Note(const char* what) {
        if (log) log->push_back(what);
    }
};

class PanelTest : public ::testing::Test {
protected:
    // Declaration order matters: scope is built from world, so world must come first, and the
    // reverse order of destruction ends the scope while its world still exists.
    engine::World world{{.name = "panels", .persistentSettings = false}};
    engine::WorldScope scope{world};
    std::vector<std::string> log;

    // A panel on an inactive object, configured, then enabled (as the scene builders do).
    RecordingPanel& MakePanel(Vector2 shown, Vector2 hidden, float showSeconds = 1.f,
                              float hideSeconds = 0.5f, bool withRect = true) {
        engine::GameObject* o = engine::GameObject::Create("Panel");
        // The object has to be inactive before the component is added. Activation at the end parks
        // the panel, and by then it must find its rectangle, positions and durations already set.
        o->SetActive(false);
        if (withRect) engine::RectTransform::Ensure(*o).SetSizeDelta({200.f, 100.f});
        auto& panel = o->AddComponent<RecordingPanel>();
        panel.log = &log;
        panel._shownPos = shown;
        panel._hiddenPos = hidden;
        panel._tweenShowDuration = showSeconds;
        panel._tweenHideDuration = hideSeconds;
        // Only the easing of the show movement is fixed. Hiding keeps its default curve, so a test
        // that stops a hide halfway can check a range but not an exact position.
        panel._easeShow = engine::Ease::Linear;
        // The four events write to the same list as the overridden hooks, which lets a test
        // compare the order of hooks, events and call arguments in one vector.
        panel.OnStartShowPanel +=
            engine::Delegate<>::Anonymous([this] { log.push_back("OnStartShowPanel"); });
        panel.OnStartHidePanel +=
            engine::Delegate<>::Anonymous([this] { log.push_back("OnStartHidePanel"); });
        panel.OnPanelShownFully +=
            engine::Delegate<>::Anonymous([this] { log.push_back("OnPanelShownFully"); });
        panel.OnPanelHiddenFully +=
            engine::Delegate<>::Anonymous([this] { log.push_back("OnPanelHiddenFully"); });
        o->SetActive(true);
        return panel;
    }
    // Dereferences the panel's rectangle, so use it only on panels made with one; the test that
    // passes withRect = false never calls it.
    static Vector2 Pos(const game::UIPanelBase& panel) { return panel.PanelObj()->AnchoredPosition(); }
    // Advances in whole steps of 0.05 s, rounding the time up. Callers ask for more than the
    // movement lasts, such as 0.7 s for a 0.5 s slide, so that the completion has surely run.
    void Run(float seconds) {
        for (float t = 0.f; t < seconds; t += 0.05f)
            world.Tick(0.05f);
    }
};

TEST_F(PanelTest, HiddenPositionTable) {
    struct Case {
        const char* what;
        Vector2 shown, hidden;
        bool ignore;
        Vector2 expected;
    };
    // The rule is not symmetric. A differing x doubles x alone, so (-400, 20) gives (-800, 20).
    // With equal x, hiding below doubles y alone, but hiding above doubles both, so (50, 300)
    // gives (100, 600). That is why the same-x cases use a non-zero x: with x = 0 the two branches
    // would look alike.
    const Case cases[] = {
        {"x differs: x doubled", {0, 0}, {-400, 20}, false, {-800, 20}},
        {"x differs, y too: only x doubled", {10, 50}, {300, -60}, false, {600, -60}},
        // Same x, hidden below the shown position: only y is doubled (x stays where it is).
        {"same x, hidden below", {50, 0}, {50, -300}, false, {50, -600}},
        {"same x, hidden above", {50, 0}, {50, 300}, false, {100, 600}},
        {"equal positions", {30, 40}, {30, 40}, false, {30, 40}},
        {"safe-area flag keeps the hidden position", {0, 0}, {-400, 20}, true, {-400, 20}},
    };
    for (const Case& c : cases) {
        auto& panel = MakePanel(c.shown, c.hidden);
        // Set after the panel was activated and still effective, because the scaled position is
        // worked out on each call and not kept from activation.
        panel._ignoreHiddenWithSafeArea = c.ignore;
        EXPECT_EQ(panel.GetScaledHiddenPos(), c.expected) << c.what;
    }
}

TEST_F(PanelTest, ParkedAtTheScaledHiddenPositionOnCreation) {
    auto& panel = MakePanel({0, 0}, {0, -300});
    // No tick has run yet, so activation itself places the panel. Both positions have x = 0 and
    // the hidden one is below, so y doubles from -300 to -600.
    EXPECT_EQ(Pos(panel), Vector2(0, -600));
    EXPECT_FALSE(panel.IsShown);
    // Parking is not a hide: it must fire neither hooks nor events.
    EXPECT_TRUE(log.empty());
}

TEST_F(PanelTest, FieldsSetAfterCreationAreTakenAtStart) {
    engine::GameObject* o = engine::GameObject::Create("Late");
    engine::RectTransform::Ensure(*o);
    // Unlike in MakePanel, the object is already active here, so the component is enabled with
    // default fields. The values set below count only because they are read at the first tick.
    auto& panel = o->AddComponent<game::DefaultMovePanel>();
    panel._shownPos = {0, 0};
    panel._hiddenPos = {-300, 0};
    panel._autoShowOnStart = true;
    world.Tick(0.02f);
    EXPECT_TRUE(panel.IsShown);
    EXPECT_TRUE(panel.IsMoving());
}

TEST_F(PanelTest, ShowAndHideCallbackOrder) {
    auto& panel = MakePanel({0, 0}, {0, -300}, 0.5f, 0.5f);
    // The argument order differs between the two calls: Show takes the completion first and the
    // start callback second, while Hide takes the start callback first.
    panel.Show([this] { log.push_back("complete"); }, [this] { log.push_back("start"); });
    // The start side runs inside the call, the completion never does.
    EXPECT_EQ(log, (std::vector<std::string>{"PanelStartShowing", "OnStartShowPanel", "start"}));
    EXPECT_TRUE(panel.IsShown);
    Run(0.7f);
    EXPECT_EQ(Pos(panel), Vector2(0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"PanelStartShowing", "OnStartShowPanel", "start", "PanelShown",
                                             "OnPanelShownFully", "complete"}));

    log.clear();
    panel.Hide([this] { log.push_back("start"); }, [this] { log.push_back("complete"); });
    // Hiding runs the caller's callback before the event, whereas showing runs the event first.
    // The same difference holds at completion, so the two expected lists are not mirror images.
    EXPECT_EQ(log, (std::vector<std::string>{"PanelStartHide", "start", "OnStartHidePanel"}));
    EXPECT_FALSE(panel.IsShown);
    Run(0.7f);
    EXPECT_EQ(Pos(panel), Vector2(0, -600));
    EXPECT_EQ(log, (std::vector<std::string>{"PanelStartHide", "start", "OnStartHidePanel", "PanelHidden",
                                             "complete", "OnPanelHiddenFully"}));
}

TEST_F(PanelTest, CompletionNeverInsideTheStartingCallEvenWithoutDuration) {
    // Covers both ways a movement can have nothing to animate: zero duration with a rectangle, and
    // no rectangle added at all. Both must still wait for a tick before completing.
    for (bool withRect : {true, false}) {
        log.clear();
        auto& panel = MakePanel({0, 0}, {0, -300}, 0.f, 0.f, withRect);
        bool done = false;
        panel.Show([&done] { done = true; });
        EXPECT_FALSE(done) << withRect;
        world.Tick(0.02f);
        EXPECT_TRUE(done) << withRect;
        done = false;
        // A completion that starts the next movement: that one completes a frame later again.
        panel.Hide({}, [&] { panel.Show([&done] { done = true; }); });
        // This tick finishes the hide, whose completion calls Show. If the new movement were also
        // completed within the same tick, done would already be true here; it takes the second
        // tick.
        world.Tick(0.02f);
        EXPECT_FALSE(done) << withRect;
        world.Tick(0.02f);
        EXPECT_TRUE(done) << withRect;
    }
}

TEST_F(PanelTest, ShownWhileSlidingOutReversesFromWhereItIs) {
    auto& panel = MakePanel({0, 0}, {0, -300}, 1.f, 1.f);
    // Puts the panel at the shown position without a movement, so the hide below starts from y = 0
    // and has the full way to -600 ahead of it.
    panel.EditorShowHideImmediate(true);
    ASSERT_EQ(Pos(panel), Vector2(0, 0));
    bool hiddenFully = false;
    panel.Hide({}, [&] { hiddenFully = true; });
    Run(0.5f);
    const Vector2 midway = Pos(panel);
    ASSERT_LT(midway.y, -100.f);
    ASSERT_GT(midway.y, -600.f);
    bool shownFully = false;
    panel.Show([&] { shownFully = true; });
    EXPECT_EQ(Pos(panel), midway);  // stopped where it is, not snapped anywhere
    world.Tick(0.1f);
    EXPECT_GT(Pos(panel).y, midway.y);  // on its way back up
    // With the 0.1 s tick above, this exceeds the 1 s show. It also passes the moment the
    // interrupted hide would have ended, so a leftover completion would be caught.
    Run(1.2f);
    EXPECT_TRUE(shownFully);
    EXPECT_FALSE(hiddenFully);  // the interrupted movement never completes
    EXPECT_EQ(Pos(panel), Vector2(0, 0));
}

TEST_F(PanelTest, DestroyedPanelStopsItsMovement) {
    auto& panel = MakePanel({0, 0}, {0, -300}, 0.5f, 0.5f);
    bool done = false;
    panel.Show([&done] { done = true; });
    // Passes the component, not its GameObject. The run that follows lasts twice the 0.5 s show,
    // so a movement that outlived its panel would have set done.
    engine::Destroy(&panel);
    Run(1.f);
    EXPECT_FALSE(done);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "PanelShown") == log.end());
}

TEST_F(PanelTest, CustomShownPositionPinsTheRectangle) {
    struct Case {
        game::AnchorPos anchor;
        Vector2 anchorPoint, offsetMin, offsetMax;
    };
    // The offsets follow from the 200 by 100 size given in MakePanel, with the rectangle flush
    // against its anchor: TopCenter spreads the width as -100 to 100, TopRight as -200 to 0.
    const Case cases[] = {
        {game::AnchorPos::TopLeft, {0.f, 1.f}, {0, -100}, {200, 0}},
        {game::AnchorPos::TopRight, {1.f, 1.f}, {-200, -100}, {0, 0}},
        {game::AnchorPos::TopCenter, {0.5f, 1.f}, {-100, -100}, {100, 0}},
    };
    for (const Case& c : cases) {
        auto& panel = MakePanel({0, 0}, {0, 0});
        game::UIPanelBase& same = panel.SetCustomShownPos({10, -20}, {10, 200}, c.anchor);
        EXPECT_EQ(&same, &panel);
        const engine::RectTransform* rect = panel.PanelObj();
        EXPECT_EQ(rect->AnchorMin(), c.anchorPoint);
        EXPECT_EQ(rect->AnchorMax(), c.anchorPoint);
        EXPECT_EQ(rect->OffsetMin(), c.offsetMin);
        EXPECT_EQ(rect->OffsetMax(), c.offsetMax);
        EXPECT_EQ(panel.ShownPos(), Vector2(10, -20));
        // The hidden position is returned as it was passed in; the doubling shows only in
        // GetScaledHiddenPos.
        EXPECT_EQ(panel.HiddenPos(), Vector2(10, 200));
    }
}

}  // namespace
