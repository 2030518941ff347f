/*
 * Checks that a ToggleGroup keeps its toggles exclusive and that the right change events arrive in
 * the right order. Each test calls Build() first, then clicks or sets the toggles and compares two
 * records: States(), one digit per toggle, and changes_, where "b+" means that b was switched on.
 * Build() only appends to these lists, so a test that builds more than once has to clear them in
 * between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/Toggle.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::GameObject;
using engine::Toggle;
using engine::ToggleGroup;
using engine::Vector2;

namespace {

class ToggleGroupTest : public uitest::UiTest {
protected:
    // Three toggles a, b, c at x = 100, 300, 500 in one group; every change is recorded.
    void Build(bool allowSwitchOff) {
        GameObject* canvas = MakeCanvas("canvas");
        group_ = &canvas->AddComponent<ToggleGroup>();
        group_->allowSwitchOff = allowSwitchOff;
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            engine::Image& image =
                MakeImage(names[i], canvas, {100.f + 200.f * static_cast<float>(i), 100.f}, {80, 80});
            Toggle& t = image.gameObject().AddComponent<Toggle>();
            engine::Image& check =
                MakeImage(std::string(names[i]) + "-check", &image.gameObject(), {40, 40}, {20, 20});
            // The check mark covers the middle of the toggle, which is where Click() aims, so it
            // must not take the hit itself.
            check.raycastTarget = false;
            t.graphic = engine::Ref<engine::Graphic>(&check);
            t.SetGroup(group_);
            // The callback keeps its own copy, as it is called long after this loop pass has
            // ended.
            const std::string name = names[i];
            t.onValueChanged.Add([this, name](bool on) { changes_.push_back(name + (on ? "+" : "-")); });
            toggles_.push_back(&t);
        }
        Events();
        Frame();  // the group's Start makes its state valid
    }
    void Click(int i) {
        // The same positions as in Build(); the two have to be changed together.
        const Vector2 at{100.f + 200.f * static_cast<float>(i), 100.f};
        Mouse(at, true);
        Mouse(at, false);
    }
    std::string States() const {
        std::string s;
        for (const Toggle* t : toggles_)
            s += t->IsOn() ? '1' : '0';
        return s;
    }

    ToggleGroup* group_ = nullptr;
    std::vector<Toggle*> toggles_;
    std::vector<std::string> changes_;
};

TEST_F(ToggleGroupTest, ClickSequences) {
    struct Case {
        const char* name;
        bool allowSwitchOff;
        std::vector<int> clicks;
        const char* states;
        std::vector<std::string> changes;  // after the group made itself valid
    };
    // A click on b while a is on reports a's switching off before b's switching on. Clicking the
    // one that is on does nothing, unless the group allows switching off.
    const Case cases[] = {
        {"one of many", false, {1, 2}, "001", {"a-", "b+", "b-", "c+"}},
        {"the one on stays on", false, {0, 0}, "100", {}},
        {"switching off allowed", true, {0, 0, 2}, "001", {"a+", "a-", "c+"}},
    };
    for (const Case& c : cases) {
        toggles_.clear();
        changes_.clear();
        Build(c.allowSwitchOff);
        if (!c.allowSwitchOff) {
            EXPECT_EQ(States(), "100") << c.name;  // nothing was on: the first is switched on
            // Events from the group's own start-up choice are not part of the click sequence.
            changes_.clear();
        }
        for (int i : c.clicks)
            Click(i);
        EXPECT_EQ(States(), c.states) << c.name;
        EXPECT_EQ(changes_, c.changes) << c.name;
        // The check mark has to follow the state of its toggle; the third one stands for all.
        EXPECT_EQ(toggles_.back()->graphic->Enabled(), c.states[2] == '1') << c.name;
        // Each row builds objects with the same names, so the old ones are destroyed and given a
        // frame before the next Build(). events_ is cleared so that it does not keep pointing to
        // the destroyed event system.
        engine::Destroy(GameObject::Find("canvas"));
        engine::Destroy(GameObject::Find("EventSystem"));
        events_ = nullptr;
        Frame();
    }
}

TEST_F(ToggleGroupTest, SettingWithoutNotifyAndTurningAllOff) {
    Build(false);
    changes_.clear();
    toggles_[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), "010");
    EXPECT_TRUE(changes_.empty());  // the others were turned off silently too
    toggles_[1]->SetIsOn(true);     // no change, no event
    EXPECT_TRUE(changes_.empty());
    // Switches everything off even though allowSwitchOff is false, and does report it, but only
    // for the toggle that was on.
    group_->SetAllTogglesOff();
    EXPECT_EQ(States(), "000");
    EXPECT_EQ(changes_, (std::vector<std::string>{"b-"}));
    EXPECT_FALSE(group_->AnyTogglesOn());

    toggles_[2]->SetGroup(nullptr);  // leaving the group: independent again
    toggles_[2]->SetIsOn(true);
    toggles_[0]->SetIsOn(true);
    EXPECT_EQ(States(), "101");
    // c is on as well but has left the group, so only a is listed.
    ASSERT_EQ(group_->ActiveToggles().size(), 1u);
    EXPECT_EQ(group_->ActiveToggles()[0], toggles_[0]);
}

}  // namespace
