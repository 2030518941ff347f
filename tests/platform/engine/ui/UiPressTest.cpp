// Presses the UI takes are not game input: the mapped mouse buttons and axes, read by a component
// that updates before the event system, never see a press that starts on a control, from its
// first frame to its release; presses that start on the game view stay game input wherever they
// go. The pointers come from the engine input, as in the running game.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputFeed.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/OnScreenControls.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using engine::Input;
using engine::InputFeed;
using engine::Vector2;

// What one frame of game code sees.
struct FrameRead {
    bool held = false, down = false, up = false;  // the checked virtual button
    bool look = false;                            // "Mouse X" reads non-zero
    bool taken = false;                           // the pointer is the UI's
    bool operator==(const FrameRead&) const = default;
};

void PrintTo(const FrameRead& r, std::ostream* os) {
    *os << "{held " << r.held << ", down " << r.down << ", up " << r.up << ", look " << r.look << ", taken "
        << r.taken << "}";
}

// Game code: reads the input in its Update, which runs before the event system's.
class GameReader : public engine::Component {
public:
    std::string button = "Fire";
    int mouseButton = 0;
    bool touch = false;
    std::vector<FrameRead> reads;

    void Update() override {
        FrameRead r{Input::GetButton(button), Input::GetButtonDown(button), Input::GetButtonUp(button),
                    Input::GetAxis("Mouse X") != 0.f, false};
        if (touch) {
            r.taken = Input::TouchCount() > 0 && Input::GetTouch(0).takenByUi;
        } else {
            r.taken = Input::IsMouseButtonTakenByUi(mouseButton);
        }
        reads.push_back(r);
    }
};

class UiPressTest : public uitest::UiTest {
protected:
    static constexpr Vector2 kButton{200, 450};
    static constexpr Vector2 kOnScreenFire{650, 150};
    static constexpr Vector2 kDecoration{200, 150};
    static constexpr Vector2 kDragArea{400, 300};
    static constexpr Vector2 kInvisiblePad{650, 450};
    static constexpr Vector2 kGameView{400, 550};

    UiPressTest() {
        reader_ = &GameObject::Create("game")->AddComponent<GameReader>();
        GameObject* canvas = MakeCanvas("hud");
        auto& button =
            MakeImage("button", canvas, kButton, {120, 60}).gameObject().AddComponent<engine::Button>();
        button.onClick.Add([this] { ++clicks_; });
        MakeImage("fire", canvas, kOnScreenFire, {100, 100})
            .gameObject()
            .AddComponent<engine::OnScreenButton>();
        MakeImage("decoration", canvas, kDecoration, {120, 60});
        MakeImage("drag", canvas, kDragArea, {100, 100})
            .gameObject()
            .AddComponent<uitest::DragRecorder>(&trace_);
        engine::Image& pad = MakeImage("pad", canvas, kInvisiblePad, {200, 200});
        pad.color.a = 0.f;
        pad.gameObject().AddComponent<uitest::DragRecorder>(&trace_);
        Events().pointerSource = nullptr;  // the engine input, as in the game
        Frame();
        reader_->reads.clear();
    }

    // Press at `from`, move to `to` over two frames, hold, release. The mouse also moves a few
    // pixels every frame of the press, which the look axis reads unless the press is the UI's.
    void Press(bool touch, int mouseButton, Vector2 from, Vector2 to) {
        const Vector2 half{(from.x + to.x) / 2, (from.y + to.y) / 2};
        const Vector2 path[] = {from, half, to, to};
        for (int frame = 0; frame < 4; ++frame) {
            const Vector2 at = path[frame];
            if (touch) {
                InputFeed::SetTouch(1, at,
                                    frame == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved);
            } else {
                InputFeed::SetMousePosition(at);
                InputFeed::AddMouseDelta({3.f, 0.f});
                if (frame == 0) InputFeed::MouseButtonDown(mouseButton);
            }
            Frame();
        }
        if (touch) {
            InputFeed::SetTouch(1, to, engine::TouchPhase::Ended);
        } else {
            InputFeed::MouseButtonUp(mouseButton);
        }
        Frame();
    }

    GameReader* reader_ = nullptr;
    uitest::Trace trace_;
    int clicks_ = 0;
};

// The checked button's reads, frame by frame (press, move, move, hold, release).
constexpr FrameRead kIdle{};
constexpr FrameRead kTaken{false, false, false, false, true};
// Game input: pressed, held while the mouse moves the look axis, released.
const std::vector<FrameRead> kGamePress = {
    {true, true, false, true, false},  {true, false, false, true, false},  {true, false, false, true, false},
    {true, false, false, true, false}, {false, false, true, false, false},
};
const std::vector<FrameRead> kGameTouch = {kIdle, kIdle, kIdle, kIdle, kIdle};
const std::vector<FrameRead> kUiPress = {kTaken, kTaken, kTaken, kTaken, kTaken};
// An on-screen control feeds its virtual button from its event, seen from the next frame.
const std::vector<FrameRead> kOnScreenFireReads = {
    kTaken,
    {true, true, false, false, true},
    {true, false, false, false, true},
    {true, false, false, false, true},
    {true, false, false, false, true},
};

TEST_F(UiPressTest, APressBelongsToWhatItStartsOn) {
    struct Case {
        const char* what;
        bool touch;
        int mouseButton;  // 0 reads "Fire", 1 "Aim"
        Vector2 from, to;
        int clicks;
        std::vector<FrameRead> reads;
        bool dragged;  // the drag handler under the press had drag events
    };
    const Case cases[] = {
        {"mouse click on a button", false, 0, kButton, kButton, 1, kUiPress, false},
        {"mouse click on the game view", false, 0, kGameView, kGameView, 0, kGamePress, false},
        {"mouse press on the game view dragged over a button", false, 0, kGameView, kButton, 0, kGamePress,
         false},
        {"mouse press on a button dragged off it", false, 0, kButton, kGameView, 0, kUiPress, false},
        {"mouse click on a decoration without handlers", false, 0, kDecoration, kDecoration, 0, kGamePress,
         false},
        {"mouse drag on a drag area", false, 0, kDragArea, kDragArea + Vector2{60, 0}, 0, kUiPress, true},
        {"mouse drag on an invisible look area", false, 0, kInvisiblePad, kInvisiblePad + Vector2{60, 0}, 0,
         kGamePress, true},
        {"mouse press on the on-screen fire button", false, 0, kOnScreenFire, kOnScreenFire, 0,
         kOnScreenFireReads, false},
        {"right press on a button", false, 1, kButton, kButton, 0, kUiPress, false},
        {"right press on the game view", false, 1, kGameView, kGameView, 0, kGamePress, false},
        {"tap on a button", true, 0, kButton, kButton, 1, kUiPress, false},
        {"tap on the game view", true, 0, kGameView, kGameView, 0, kGameTouch, false},
        {"touch on the game view dragged over a button", true, 0, kGameView, kButton, 0, kGameTouch, false},
        {"touch on the on-screen fire button", true, 0, kOnScreenFire, kOnScreenFire, 0, kOnScreenFireReads,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reader_->button = c.mouseButton == 0 ? "Fire" : "Aim";
        reader_->mouseButton = c.mouseButton;
        reader_->touch = c.touch;
        reader_->reads.clear();
        trace_.clear();
        clicks_ = 0;
        Press(c.touch, c.mouseButton, c.from, c.to);
        EXPECT_EQ(reader_->reads, c.reads);
        EXPECT_EQ(clicks_, c.clicks);
        const bool dragged = std::any_of(trace_.begin(), trace_.end(), [](const std::string& e) {
            return e.find(".Drag(") != std::string::npos;
        });
        EXPECT_EQ(dragged, c.dragged);
        Frame();  // the on-screen button's release
        EXPECT_FALSE(Input::GetButton("Fire"));
    }
}

}  // namespace
