/*
 * Builds interface pieces with `CanvasConstructor` in an otherwise empty world and reads back
 * their names, anchors, sizes and colours. A constructor object gives a root rectangle under the
 * service canvas, and the static functions hang text, rows, buttons, fields, scroll views and
 * toggles below a parent rectangle. Some return the new component, while others hand back an
 * object through a pointer reference, which the tests check before they use it. Clicks and toggle
 * changes are made directly on the components, so their callbacks run without a frame in between.
 */
#include "framework/ui/CanvasConstructor.h"

#include "framework/core/ServiceContainer.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "tests/framework/core/FrameworkTestSupport.h"

namespace {

using Korvi::CanvasConstructor;

class CanvasConstructorTest : public fwtest::WorldFixture {};

TEST_F(CanvasConstructorTest, RootIsStretchedOverServiceCanvas) {
    CanvasConstructor menu("Menu");
    engine::RectTransform& root = menu.baseTran();
    EXPECT_EQ(root.gameObject().Name(), "Menu");
    // Addresses are compared: the parent has to be the service canvas itself, not another canvas
    // with equal values.
    EXPECT_EQ(root.ParentRect(), &Korvi::ServiceContainer::canvas());
    // Anchors from corner to corner with a size difference of zero make the root exactly as large
    // as its parent, and it follows when the parent is resized.
    EXPECT_EQ(root.AnchorMin(), (engine::Vector2{0.f, 0.f}));
    EXPECT_EQ(root.AnchorMax(), (engine::Vector2{1.f, 1.f}));
    EXPECT_EQ(root.SizeDelta(), (engine::Vector2{0.f, 0.f}));
}

TEST_F(CanvasConstructorTest, SimpleCanvasScalesWithTheScreenAndBringsAnEventSystem) {
    // The world must start without an event system; otherwise finding one later would not prove
    // that `CreateSimpleCanvas` made it.
    ASSERT_EQ(engine::EventSystem::Current(), nullptr);
    engine::RectTransform& rect = CanvasConstructor::CreateSimpleCanvas();
    auto* canvas = rect.gameObject().GetComponent<engine::Canvas>();
    auto* scaler = rect.gameObject().GetComponent<engine::CanvasScaler>();
    ASSERT_TRUE(canvas && scaler);
    EXPECT_EQ(rect.gameObject().Name(), "SimpleCanvas");
    // A negative order puts this canvas behind those that keep an order of zero or above.
    EXPECT_EQ(canvas->SortingOrder(), -500);
    EXPECT_EQ(scaler->uiScaleMode, engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->screenMatchMode, engine::CanvasScaler::ScreenMatchMode::Expand);
    EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{700.f, 700.f}));
    EXPECT_NE(engine::EventSystem::Current(), nullptr);
    // The current system is remembered before the second call, so that a replacement would be
    // noticed as well as an addition.
    engine::EventSystem* first = engine::EventSystem::Current();
    CanvasConstructor::CreateEventSystemIfNotExist();
    EXPECT_EQ(engine::EventSystem::Current(), first) << "a second call adds none";
}

TEST_F(CanvasConstructorTest, PiecesHaveTheirNamesAndPlaces) {
    CanvasConstructor menu("Menu");
    engine::RectTransform& root = menu.baseTran();

    // The two numbers are the height and the distance from the parent's top edge. Both vertical
    // anchors are at 1 and y grows upwards, so a distance of 15 becomes a position of -15. The
    // width difference of 0 keeps the line as wide as its parent.
    engine::Text& line = CanvasConstructor::AddText("Title", root, 40.f, 15.f);
    auto& lineRect = *line.gameObject().GetComponent<engine::RectTransform>();
    EXPECT_EQ(line.GetText(), "Title");
    EXPECT_TRUE(line.resizeTextForBestFit);
    EXPECT_EQ(line.alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(lineRect.AnchorMin(), (engine::Vector2{0.f, 1.f}));
    EXPECT_EQ(lineRect.AnchorMax(), (engine::Vector2{1.f, 1.f}));
    EXPECT_EQ(lineRect.Pivot(), (engine::Vector2{0.5f, 1.f}));
    EXPECT_EQ(lineRect.AnchoredPosition(), (engine::Vector2{0.f, -15.f}));
    EXPECT_EQ(lineRect.SizeDelta(), (engine::Vector2{0.f, 40.f}));

    engine::RectTransform* placed = nullptr;
    // The first braces hold the lower and upper anchors, the second the position and then the
    // size, and the last two numbers are the pivot, here the upper left corner. The new rectangle
    // comes back through `placed`.
    CanvasConstructor::AddObject("Box", root, placed, {0.1f, 0.2f, 0.3f, 0.4f}, {5.f, 6.f, 70.f, 80.f}, 0.f,
                                 1.f);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->AnchorMin(), (engine::Vector2{0.1f, 0.2f}));
    EXPECT_EQ(placed->AnchorMax(), (engine::Vector2{0.3f, 0.4f}));
    EXPECT_EQ(placed->Pivot(), (engine::Vector2{0.f, 1.f}));
    EXPECT_EQ(placed->AnchoredPosition(), (engine::Vector2{5.f, 6.f}));
    EXPECT_EQ(placed->SizeDelta(), (engine::Vector2{70.f, 80.f}));

    auto& row = CanvasConstructor::AddHorizontal(root, 60.f, 100.f);
    EXPECT_EQ(row.gameObject().Name(), "Horizontal");
    EXPECT_EQ(row.spacing, 10.f);
    EXPECT_EQ(row.padding.left, 5.f);
    EXPECT_EQ(row.padding.bottom, 5.f);

    int clicks = 0;
    // The button's parent is the row's rectangle, so the row's layout places it.
    engine::Button& button = CanvasConstructor::AddButton(
        *row.gameObject().GetComponent<engine::RectTransform>(), "Go", [&clicks] { ++clicks; });
    EXPECT_EQ(button.gameObject().Name(), "Button");
    // The action runs inside `Press`, so the count can be checked at once.
    button.Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.gameObject().GetComponent<engine::Image>()->color,
              engine::Color::FromColor32(CanvasConstructor::kControlColor));

    engine::InputField& field = CanvasConstructor::AddInputField(root);
    ASSERT_NE(field.textComponent.Get(), nullptr);
    EXPECT_FALSE(field.textComponent.Get()->supportRichText);

    // The function returns the content, where a caller adds its rows, and gives the surrounding
    // view through `view`. The scroll component sits on the view and must point at that same
    // content, or scrolling would move nothing.
    engine::RectTransform* view = nullptr;
    engine::RectTransform& content = CanvasConstructor::AddRectView(root, 900.f, view);
    ASSERT_NE(view, nullptr);
    auto* scroll = view->gameObject().GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_TRUE(scroll->vertical);
    EXPECT_EQ(scroll->content.Get(), &content);
    EXPECT_EQ(content.gameObject().Name(), "Content");
    // The 900 is the height of what scrolls, not of the visible part; a width difference of 0 lets
    // the content follow the view's width.
    EXPECT_EQ(content.SizeDelta(), (engine::Vector2{0.f, 900.f}));
    EXPECT_EQ(view->Pivot(), (engine::Vector2{0.5f, 1.f}));
}

// The flag sits on the left in green while on, on the right in red while off; onChange runs once
// per change and not for the initial state.
TEST_F(CanvasConstructorTest, ToggleFlagFollowsTheValue) {
    CanvasConstructor menu("Menu");
    std::vector<bool> changes;
    auto& change = CanvasConstructor::AddToggle(
        menu.baseTran(), "Sound", true,
        [&changes](CanvasConstructor::ChangeToggle&, bool on) { changes.push_back(on); });
    engine::Image* flag = change.background.Get();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->gameObject().Name(), "Flag");
    auto& flagRect = *flag->gameObject().GetComponent<engine::RectTransform>();
    EXPECT_TRUE(changes.empty());
    // An upper anchor of 0.5 ends the flag at the middle, which is the left half. Once the toggle
    // is off, the lower anchor is 0.5 instead, and the flag covers the right half.
    EXPECT_EQ(flagRect.AnchorMax(), (engine::Vector2{0.5f, 1.f}));
    EXPECT_EQ(flag->color, engine::Color::FromColor32(CanvasConstructor::kFlagOnColor));

    // `flag` and `flagRect` still refer to the same objects after the change: the flag is moved
    // and recoloured, not built again.
    change.toggle.Get()->SetIsOn(false);
    EXPECT_EQ(flagRect.AnchorMin(), (engine::Vector2{0.5f, 0.f}));
    EXPECT_EQ(flag->color, engine::Color::FromColor32(CanvasConstructor::kFlagOffColor));
    // The toggle is already off, so this call reports nothing: off, off, on leaves just two
    // entries in `changes`.
    change.toggle.Get()->SetIsOn(false);
    change.toggle.Get()->SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

}  // namespace
