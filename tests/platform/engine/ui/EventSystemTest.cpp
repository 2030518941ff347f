/*
 * Feeds pointer positions and button states to the UI event system and checks which objects
 * receive enter, down, up, click, drag and exit events. Recorder components write entries such as
 * "a.Down" into one shared trace, so comparing it also checks the order of events between objects.
 * The Mouse calls within a test build on each other, because a press, a move and a release make
 * sense only as a sequence. Other tests attach real buttons and a scroll view, or hand touch
 * frames straight to Process.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ScrollRect.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::Vector2;
using uitest::DragRecorder;
using uitest::EventRecorder;
using uitest::Trace;

using engine::GameObject;
using engine::RectTransform;

namespace {

class EventSystemTest : public uitest::UiTest {
protected:
    EventSystemTest() {
        canvas_ = MakeCanvas("canvas");
        Events();
    }
    // An image with a recorder, centred at `centre`, 100 x 100.
    template <class R = EventRecorder>
    GameObject* Target(const std::string& name, Vector2 centre, GameObject* parent = nullptr) {
        // The centre is measured from the parent's lower-left corner: {25, 25} inside a 100 x 100
        // parent centred at (200, 200) lands at (175, 175) on the screen.
        engine::Image& image = MakeImage(name, parent ? parent : canvas_, centre, {100, 100});
        image.gameObject().AddComponent<R>(&trace_);
        return &image.gameObject();
    }
    GameObject* canvas_;
    Trace trace_;
};

TEST_F(EventSystemTest, ClickSequenceAndLeaving) {
    Target("a", {100, 100});
    Target("b", {300, 100});
    Mouse({100, 100}, false);
    Mouse({100, 100}, true);
    // A move of a few pixels between press and release must not cost the click.
    Mouse({102, 101}, true);
    Mouse({102, 101}, false);
    Mouse({500, 500}, false);  // leaves: exit
    EXPECT_EQ(trace_, (Trace{"a.Enter", "a.Down", "a.Up", "a.Click", "a.Exit"}));

    // Pressed on a, released on b: no click anywhere.
    trace_.clear();
    Mouse({100, 100}, true);
    Mouse({300, 100}, true);
    Mouse({300, 100}, false);
    Mouse({500, 500}, false);
    // The up event goes to a, which took the press, although the pointer is over b by then. It
    // follows b.Enter because the move was handled before the release.
    EXPECT_EQ(trace_, (Trace{"a.Enter", "a.Down", "a.Exit", "b.Enter", "a.Up", "b.Exit"}));
}

TEST_F(EventSystemTest, EnterAndExitBubbleThroughParentsOnce) {
    GameObject* parent = Target("parent", {200, 200});
    Target("child", {25, 25}, parent);  // covers the parent's lower-left quarter
    // This point is exactly the child's upper-right corner (175 + 50), so the test relies on that
    // edge not belonging to the child.
    Mouse({225, 225}, false);           // the parent alone
    Mouse({175, 175}, false);           // onto the child: the parent stays entered
    Mouse({225, 225}, false);
    Mouse({600, 600}, false);
    EXPECT_EQ(trace_, (Trace{"parent.Enter", "child.Enter", "child.Exit", "parent.Exit"}));
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndReportsEachMove) {
    Target<DragRecorder>("knob", {400, 300});
    Mouse({400, 300}, true);
    Mouse({405, 300}, true);  // 5 px: still a press
    Mouse({415, 300}, true);  // 15 px: drag begins, this move is its first event
    Mouse({415, 300}, true);  // no movement, no event
    Mouse({420, 310}, true);
    Mouse({420, 310}, false);
    // Drag deltas count from the previous pointer position, not from the press: 415 - 405 gives
    // 10, then (420 - 415, 310 - 300) gives (5,10). The knob handles both press and drag, so it
    // still gets its click, between the up and the end of the drag.
    EXPECT_EQ(trace_, (Trace{"knob.Enter", "knob.Down", "knob.BeginDrag", "knob.Drag(10,0)",
                             "knob.Drag(5,10)", "knob.Up", "knob.Click", "knob.EndDrag"}));
}

TEST_F(EventSystemTest, DraggingAScrollViewCancelsTheButtonUnderThePointer) {
    engine::Image& view = MakeImage("view", canvas_, {400, 300}, {300, 300});
    auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
    RectTransform& content =
        MakeRect("content", &view.gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 900}, {0.5f, 1});
    scroll.content = engine::Ref<RectTransform>(&content);
    scroll.horizontal = false;
    // 200 x 60 around (400, 350) on the screen (the content's lower-left corner is at (250, -450)).
    engine::Image& buttonImage = MakeImage("button", &content.gameObject(), {150, 800}, {200, 60});
    auto& button = buttonImage.gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });

    Mouse({400, 350}, true);  // on the button
    Mouse({400, 400}, true);  // dragged 50 px up: the scroll view takes over
    Mouse({400, 400}, false);
    // If the content followed the full 50 px, the button now spans y 370 to 430 and the release at
    // 400 lands on it. What prevents the click is the cancelled press, not the position.
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(content.AnchoredPosition().y, 30.f);
    EXPECT_FALSE(button.IsPointerDown());

    const float y = content.AnchoredPosition().y;
    Mouse({400, 350 + y}, true);  // follow the button; a plain click still works
    Mouse({400, 350 + y}, false);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, UnhandledClicksAreReported) {
    Target("handled", {100, 100});
    MakeImage("backdrop", canvas_, {600, 100}, {100, 100});
    std::vector<std::string> unhandled;
    Events().onUnhandledClick.Add([&](const engine::PointerEventData& data) {
        // A press that hit nothing has no valid raycast, so gameObject must not be read then. The
        // third point below takes this path and gives "-".
        unhandled.push_back(data.pointerPressRaycast.IsValid() ? data.pointerPressRaycast.gameObject->Name()
                                                               : "-");
    });
    for (Vector2 p : {Vector2{100, 100}, Vector2{600, 100}, Vector2{400, 500}}) {
        Mouse(p, true);
        Mouse(p, false);
    }
    EXPECT_EQ(unhandled, (std::vector<std::string>{"backdrop", "-"}));
}

TEST_F(EventSystemTest, SwitchingTheSystemOffReleasesAndStopsEvents) {
    Target("a", {100, 100});
    Mouse({100, 100}, true);
    Events().SetEnabled(false);
    // Switching off in the middle of a press sends the up and the exit at once, but no click.
    EXPECT_EQ(trace_, (Trace{"a.Enter", "a.Down", "a.Up", "a.Exit"}));
    Mouse({100, 100}, false);
    Mouse({100, 100}, true);
    EXPECT_EQ(trace_.size(), 4u);
    EXPECT_EQ(engine::EventSystem::Current(), nullptr);

    Events().SetEnabled(true);
    Mouse({100, 100}, false);
    EXPECT_EQ(trace_.back(), "a.Enter");
}

TEST_F(EventSystemTest, ClicksBubbleToTheNearestHandlerAndSelectIt) {
    engine::Image& image = MakeImage("button", canvas_, {400, 300}, {200, 100});
    auto& button = image.gameObject().AddComponent<engine::Button>();
    MakeImage("icon", &image.gameObject(), {50, 50}, {40, 40});  // no handlers of its own
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    // The button's lower-left corner is at (300, 250), so the icon at {50, 50} is centred here.
    Mouse({350, 300}, true);  // on the icon
    Mouse({350, 300}, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Events().CurrentSelectedGameObject(), &image.gameObject());
    EXPECT_EQ(button.CurrentState(), engine::SelectionState::Selected);
    Mouse({700, 500}, true);  // pressing elsewhere deselects
    Mouse({700, 500}, false);
    EXPECT_EQ(Events().CurrentSelectedGameObject(), nullptr);

    button.SetInteractable(false);
    // Right of the icon, which ends at x = 370, so this press hits the button's own image.
    Mouse({450, 300}, true);
    Mouse({450, 300}, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.CurrentState(), engine::SelectionState::Disabled);
    EXPECT_EQ(image.Tint(), button.colors.disabledColor);
}

TEST_F(EventSystemTest, AFingerThatLiftsLeavesItsTarget) {
    Target("a", {100, 100});
    engine::PointerFrame down{{{.id = 3, .position = {100, 100}, .held = true, .pressed = true}}};
    // The finger is released and gone in the same frame, so one Process call has to deliver up,
    // click and exit and then forget the pointer.
    engine::PointerFrame up{{{.id = 3, .position = {100, 100}, .released = true, .gone = true}}};
    Events().pointerSource = nullptr;
    Events().Process(down);
    Events().Process(up);
    EXPECT_EQ(trace_, (Trace{"a.Enter", "a.Down", "a.Up", "a.Click", "a.Exit"}));
    EXPECT_EQ(Events().Pointer(3), nullptr);
}

}  // namespace
