/*
 * Turns pointer frames into handler calls on UI objects. Update passes a frame to Process, which
 * hands the pointers one by one to ProcessPointer; that lays out the canvases, raycasts, and then
 * runs enter and exit, press, drag, release and scroll in this order. What a press started is
 * remembered per pointer id in pointers_, so later frames can finish it as a click or a drag.
 * Handlers may destroy objects or disable the event system in the middle of this, so objects are
 * held as Ref and read again after calls, and emptying pointers_ is put off while a frame is
 * processed.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/ExecuteEvents.h"
#include "platform/engine/ui/UiSystem.h"

namespace engine {

namespace {

// Per-world list in the order of enabling. Current takes the first usable entry, so a system that
// is disabled and enabled again goes to the back of the queue.
struct EventSystems {
    std::vector<EventSystem*> enabled;  // removed in OnDisable
};
WorldLocal<EventSystems> g_systems;

using ExecuteEvents::Execute;
using ExecuteEvents::ExecuteHierarchy;
using ExecuteEvents::GetEventHandler;

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
}

bool PressTakenByCurrentEventSystem(Vector2 screenPoint) {
    const EventSystem* system = EventSystem::Current();
    return system && system->TakesPress(screenPoint);
}

}  // namespace

EventSystem* EventSystem::Current() {
    EventSystems* systems = g_systems.TryGet();
    if (!systems) return nullptr;
    for (EventSystem* s : systems->enabled) {
        if (s->IsAlive() && s->IsActiveAndEnabled()) return s;
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& list = g_systems.Get().enabled;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // Asks whichever event system works when the press comes: one test per world serves them all.
    Input::SetUiPressTest(&PressTakenByCurrentEventSystem);
}

// Handlers hear their up, end-drag and exit events before the tracked state is dropped and before
// this system leaves the list.
void EventSystem::OnDisable() {
    for (auto& [id, tracked] : pointers_)
        ReleaseAll(tracked);
    // While a frame is processed its pointer entries are in use; they go when it ends.
    if (processing_ > 0) {
        // ProcessPointer further up the call stack still holds a reference into the map, which
        // clearing now would leave dangling. Process does the clearing once its loop ends.
        clearPending_ = true;
    } else {
        pointers_.clear();
    }
    if (EventSystems* systems = g_systems.TryGet()) std::erase(systems->enabled, this);
}

void EventSystem::Update() {
    if (Current() != this) return;
    Process(pointerSource ? pointerSource() : ReadPointerFrame());
}

void EventSystem::Process(const PointerFrame& frame) {
    if (!IsAlive() || !IsActiveAndEnabled()) return;
    // The selected object is updated before any pointer, so it still gets its call in a frame
    // whose press then deselects it.
    if (GameObject* selected = selected_.Get()) {
        BaseEventData data;
        data.eventSystem = this;
        Execute<IUpdateSelectedHandler>(selected,
                                        [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    }
    std::set<int> seen;
    ++processing_;
    for (const PointerState& p : frame.pointers) {
        if (!IsAlive() || !IsActiveAndEnabled()) break;  // a handler switched the event system off
        seen.insert(p.id);
        ProcessPointer(p);
    }
    --processing_;
    // The flag also catches a system that a handler switched off and on again within the frame: it
    // looks enabled here, but its pointers were already released.
    if (clearPending_ || !IsAlive() || !IsActiveAndEnabled()) {
        clearPending_ = false;
        pointers_.clear();
        return;
    }
    // Pointers that vanished without a release (a finger lost between frames) are let go.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        ReleaseAll(it->second);
        it = pointers_.erase(it);
    }
}

void EventSystem::ProcessPointer(const PointerState& state) {
    // An existing entry keeps its press and drag state; only a pointer id not seen before starts
    // from defaults.
    auto [it, isNew] = pointers_.try_emplace(state.id);
    Tracked& tracked = it->second;
    PointerEventData& data = tracked.data;
    data.eventSystem = this;
    data.pointerId = state.id;
    data.used = false;
    // Must come before position is overwritten. Moving from x 100 to x 104 gives a delta of 4; a
    // new pointer has no earlier position, so it gets zero.
    data.delta = isNew ? Vector2{} : state.position - data.position;
    data.position = state.position;
    data.scrollDelta = state.scroll;

    UiSystem& ui = UiSystem::Current();
    ui.UpdateLayouts();
    RaycastResult hit;
    ui.RaycastLaidOut(state.position, &hit, nullptr);
    data.pointerCurrentRaycast = hit;

    // Handlers may switch the event system off; its pointers are then released already.
    auto working = [this] { return IsAlive() && IsActiveAndEnabled() && !clearPending_; };
    HandleEnterExit(data, hit.gameObject.Get());
    if (working() && state.pressed) Press(tracked);
    // The release frame counts too, so the last movement reaches the drag handler before Release
    // ends the drag. A press and release in one frame pass through both steps and can still click.
    if (working() && data.pointerDrag && (state.held || state.released)) Drag(tracked);
    if (working() && state.released) Release(tracked, state.canceled);
    if (working() && (state.scroll.x != 0.f || state.scroll.y != 0.f) &&
        data.pointerCurrentRaycast.gameObject) {
        ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                         [&](IScrollHandler& h) { h.OnScroll(data); });
    }
    // Has to stay last: erasing the entry invalidates tracked and data.
    if (working() && state.gone) {
        HandleEnterExit(data, nullptr);
        pointers_.erase(state.id);
    }
}

// Compares the old and new ancestor chains and notifies only the difference. Moving between two
// buttons of one panel sends exit to the first and enter to the second, and nothing to the panel.
// Exits run deepest first, enters outermost first. A null target exits everything.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* target) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* o = target; o;
         o = o->transform().Parent() ? &o->transform().Parent()->gameObject() : nullptr)
        chain.emplace_back(o);
    const std::vector<Ref<GameObject>> old = data.hovered;
    for (const Ref<GameObject>& r : old) {
        GameObject* o = r.Get();
        if (o && !Contains(chain, o))
            Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    data.hovered = chain;
    data.pointerEnter = Ref<GameObject>(target);
    for (auto r = chain.rbegin(); r != chain.rend(); ++r) {
        GameObject* o = r->Get();
        if (o && !Contains(old, o))
            Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

// Keeps the selection when the press lands on the selected object or inside it with no nearer
// select handler. A press on empty space finds null and so clears it. Nothing new is selected
// here.
void EventSystem::DeselectIfSelectionChanged(GameObject* pressed) {
    GameObject* selectable = GetEventHandler<ISelectHandler>(pressed);
    if (selectable != selected_.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::Press(Tracked& tracked) {
    PointerEventData& data = tracked.data;
    data.eligibleForClick = true;
    data.dragging = false;
    data.useDragThreshold = true;
    // Drag runs right after this in the same frame; with a zero delta it sees no movement, so a
    // drag cannot begin on the press frame, even without a threshold.
    data.delta = Vector2{};
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    GameObject* current = data.pointerCurrentRaycast.gameObject.Get();
    DeselectIfSelectionChanged(current);
    current = data.pointerCurrentRaycast.gameObject.Get();  // handlers may have destroyed it
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    current = data.pointerCurrentRaycast.gameObject.Get();
    // Without a surviving down handler the nearest click handler becomes the pressed object, which
    // Release needs to match the click.
    if (!pressed || !pressed->IsAlive()) pressed = GetEventHandler<IPointerClickHandler>(current);
    const double now = Time::UnscaledTime();
    // clickTime was set when the last click was released, so the gap runs from that release to
    // this press. With 0.3 seconds, a click at 5.0 and a press at 5.2 count as 2; a press at 5.4
    // starts again at 1.
    if (pressed && tracked.lastClicked.Get() == pressed && now - data.clickTime < multiClickSeconds) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.pointerPress = Ref<GameObject>(pressed);
    data.rawPointerPress = Ref<GameObject>(current);
    GameObject* drag = GetEventHandler<IDragHandler>(current);
    data.pointerDrag = Ref<GameObject>(drag);
    if (drag) {
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
    // Kept apart from pointerPress, which Drag may reset, so Release still knows that a handler
    // took this press.
    tracked.pressTaken = pressed || drag;
}

void EventSystem::Drag(Tracked& tracked) {
    PointerEventData& data = tracked.data;
    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    const bool moved = data.delta.x != 0.f || data.delta.y != 0.f;
    // The distance is measured from where the press began, not per frame. From (100, 100) to (106,
    // 108) is 10 pixels, which just reaches a threshold of 10.
    if (!data.dragging && moved &&
        (!data.useDragThreshold || Vector2::Distance(data.pressPosition, data.position) >= dragThreshold)) {
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
        // Dragging something else cancels the press: no click on a button inside a scroll view.
        GameObject* press = data.pointerPress.Get();
        if (press != drag) {
            if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            // This rules out onUnhandledClick as well as the handler's click.
            data.eligibleForClick = false;
            data.pointerPress.Reset();
            data.rawPointerPress.Reset();
        }
    }
    drag = data.pointerDrag.Get();
    if (data.dragging && moved && drag) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

// Sends up, then click, then end of drag. Up goes to the pressed object even if the pointer has
// left it. A canceled release still sends up and end of drag, but no click.
void EventSystem::Release(Tracked& tracked, bool canceled) {
    PointerEventData& data = tracked.data;
    GameObject* press = data.pointerPress.Get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    press = data.pointerPress.Get();
    GameObject* current = data.pointerCurrentRaycast.gameObject.Get();
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(current);
    // The pressed object must itself be the nearest click handler under the pointer. If a child
    // with only a down handler took the press, its clickable parent gets no click.
    if (!canceled && press && press == clickHandler && data.eligibleForClick) {
        data.clickTime = Time::UnscaledTime();
        tracked.lastClicked = Ref<GameObject>(press);
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    // Runs before the resets below, while the flags still describe this press. A release with no
    // press before it is not eligible and stays silent.
    if (!canceled && !tracked.pressTaken && data.eligibleForClick) onUnhandledClick.Invoke(data);
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    data.pointerDrag.Reset();
    data.dragging = false;
    data.eligibleForClick = false;
    tracked.pressTaken = false;
}

// Ends a press without a click. The references are reset, so a second call sends no further up or
// end-drag events. The map entry stays; removing it is up to the caller.
void EventSystem::ReleaseAll(Tracked& tracked) {
    PointerEventData& data = tracked.data;
    if (GameObject* press = data.pointerPress.Get())
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.pointerPress.Reset();
    data.pointerDrag.Reset();
    data.dragging = false;
    data.eligibleForClick = false;
    HandleEnterExit(data, nullptr);
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selecting_) {
        Log::Warning("EventSystem: a selection change from inside a select or deselect handler is ignored");
        return;
    }
    if (selected_.Get() == object) return;
    selecting_ = true;
    BaseEventData data;
    data.eventSystem = this;
    if (GameObject* old = selected_.Get())
        Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // Changes between the two calls: OnDeselect still sees the old object as the current
    // selection, OnSelect already sees the new one.
    selected_ = Ref<GameObject>(object);
    if (object) Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

bool EventSystem::TakesPress(Vector2 screenPoint) const {
    if (Current() != this || pointerSource) return false;
    UiSystem* ui = UiSystem::Find();
    if (!ui) return false;
    ui->UpdateLayouts();
    RaycastResult hit;
    if (!ui->RaycastLaidOut(screenPoint, &hit, nullptr)) return false;
    const Graphic* graphic = hit.graphic.Get();
    if (!graphic || graphic->FinalColor(hit.groupAlpha).a <= 0.f) return false;
    GameObject* target = hit.gameObject.Get();
    // The same three handler kinds from which Press sets pressTaken; keep the two in step, or the
    // game and the UI may disagree on who owns a press.
    return GetEventHandler<IPointerDownHandler>(target) || GetEventHandler<IPointerClickHandler>(target) ||
           GetEventHandler<IDragHandler>(target);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.data.pointerCurrentRaycast.IsValid();
}

// Points into the map, so it is valid only until the pointer's entry is erased; look it up again
// rather than storing it.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

}  // namespace engine
