#pragma once
// A world with an 800 x 600 screen, helpers to build UI in code, and a scripted pointer for the
// event system.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiSystem.h"

namespace uitest {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

using Trace = std::vector<std::string>;

// Writes every pointer event it receives into a trace as "<object>.<event>".
class EventRecorder : public engine::Component,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
public:
    explicit EventRecorder(Trace* trace) : trace_(trace) {}
    void OnPointerEnter(engine::PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(engine::PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(engine::PointerEventData&) override { Note("Down"); }
    void OnPointerUp(engine::PointerEventData&) override { Note("Up"); }
    void OnPointerClick(engine::PointerEventData&) override { Note("Click"); }

protected:
    void Note(const std::string& what) { trace_->push_back(gameObject().Name() + "." + what); }
    Trace* trace_;
};

// Also records drags, with the per-event pixel delta.
class DragRecorder : public EventRecorder,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    using EventRecorder::EventRecorder;
    void OnBeginDrag(engine::PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(engine::PointerEventData& data) override {
        Note("Drag(" + std::to_string(static_cast<int>(data.delta.x)) + "," +
             std::to_string(static_cast<int>(data.delta.y)) + ")");
    }
    void OnEndDrag(engine::PointerEventData&) override { Note("EndDrag"); }
};

class UiTest : public ::testing::Test {
protected:
    using GameObject = engine::GameObject;
    using RectTransform = engine::RectTransform;
    using Vector2 = engine::Vector2;

    UiTest() : world_({.name = "ui", .persistentSettings = false}), scope_(world_) {
        engine::Platform::Facts().screen.SetSize(800, 600);
    }

    GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* o = GameObject::Create(name);
        auto& canvas = o->AddComponent<engine::Canvas>();
        canvas.SetSortingOrder(sortingOrder);
        return o;
    }

    // A rectangle under `parent` (local placement, as UI is built in code).
    RectTransform& MakeRect(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetParent(&parent->transform(), false);
        RectTransform& r = RectTransform::Ensure(*o);
        r.SetAnchors(anchorMin, anchorMax);
        r.SetPivot(pivot);
        r.SetAnchoredPosition(anchoredPosition);
        r.SetSizeDelta(sizeDelta);
        return r;
    }

    // An image of `size` centred at `centre` (screen pixels on an unscaled canvas).
    engine::Image& MakeImage(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
        RectTransform& r = MakeRect(name, parent, {0.f, 0.f}, {0.f, 0.f}, centre, size);
        return r.gameObject().AddComponent<engine::Image>();
    }

    // The event system, fed by the scripted pointer below.
    engine::EventSystem& Events() {
        if (!events_) {
            GameObject* o = GameObject::Create("EventSystem");
            events_ = &o->AddComponent<engine::EventSystem>();
            events_->pointerSource = [this] { return NextPointers(); };
        }
        return *events_;
    }

    // Runs a frame with the mouse at `at`, the primary button held or not.
    void Mouse(Vector2 at, bool held) {
        pointer_.position = at;
        pointer_.held = held;
        world_.Tick(0.02f);
    }
    void Frame(float dt = 0.02f) { world_.Tick(dt); }

    engine::World world_;
    engine::WorldScope scope_;
    engine::EventSystem* events_ = nullptr;
    engine::PointerState pointer_;
    Vector2 wheel_;  // wheel steps for the next frame

private:
    engine::PointerFrame NextPointers() {
        engine::PointerState p = pointer_;
        p.pressed = p.held && !wasHeld_;
        p.released = !p.held && wasHeld_;
        p.scroll = wheel_;
        wheel_ = Vector2{};
        wasHeld_ = p.held;
        return {{p}};
    }
    bool wasHeld_ = false;
};

}  // namespace uitest
