#include "platform/engine/ui/UiSystem.h"

#include <algorithm>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RaycastFilter.h"
#include "platform/engine/ui/UiInternal.h"

namespace engine {

namespace {

WorldLocal<UiSystem> g_ui;

void LayOut(Canvas& canvas) {
    LayoutFrame& frame = canvas.Frame();
    ui_detail::BuildNodes(canvas, frame);
    if (frame.hasControllers) ui_detail::RunControllers(canvas, frame);
    ui_detail::PlaceNodes(canvas, frame);
}

// Every enabled filter on the node and above it must accept the point.
bool FiltersAccept(const LayoutFrame& frame, int node, Vector2 point) {
    for (int i = node; i >= 0; i = frame.nodes[static_cast<std::size_t>(i)].parent) {
        for (const RaycastFilter* f : frame.nodes[static_cast<std::size_t>(i)].rect->Slots().filters) {
            if (ui_detail::Live(f) && !f->IsRaycastLocationValid(point)) return false;
        }
    }
    return true;
}

}  // namespace

UiSystem::UiSystem() {
    world_ = World::Current();
    if (world_)
        hookId_ = world_->AddStageHook(
            FrameStage::Render, [this] { BuildDrawLists(); }, kRenderOrder);
}

UiSystem::~UiSystem() {
    if (world_ && hookId_) world_->RemoveStageHook(hookId_);
}

UiSystem& UiSystem::Current() {
    return g_ui.Get();
}
UiSystem* UiSystem::Find() {
    return g_ui.TryGet();
}

std::uint64_t UiSystem::Register(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
    return nextSerial_++;
}

void UiSystem::Unregister(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_) {
        if (c->IsAlive() && c->IsActiveAndEnabled() && c->IsRootCanvas()) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        return a->EnableSerial() < b->EnableSerial();
    });
    return roots;
}

void UiSystem::UpdateLayouts() {
    ++pass_;
    passFrame_ = Time::FrameCount();
    for (Canvas* c : RootCanvases()) {
        LayOut(*c);
        c->Frame().pass = pass_;
    }
}

void UiSystem::BuildDrawLists() {
    UpdateLayouts();
    for (Canvas* c : RootCanvases())
        ui_detail::BuildDrawList(*c, c->Frame());
}

bool UiSystem::Raycast(Vector2 screenPoint, RaycastResult& top) {
    UpdateLayouts();
    return RaycastLaidOut(screenPoint, &top, nullptr);
}

void UiSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    UpdateLayouts();
    RaycastLaidOut(screenPoint, nullptr, &out);
}

bool UiSystem::RaycastLaidOut(Vector2 point, RaycastResult* top, std::vector<RaycastResult>* all) const {
    // Placements of an earlier frame may point at objects freed since.
    if (passFrame_ != Time::FrameCount()) return false;
    const std::vector<Canvas*> roots = RootCanvases();
    bool found = false;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        Canvas& canvas = **it;
        const LayoutFrame& frame = canvas.Frame();
        if (frame.pass != pass_) continue;  // enabled since the last layout: its frame is stale
        for (std::size_t k = frame.graphics.size(); k-- > 0;) {
            const GraphicEntry& e = frame.graphics[k];
            if (!e.raycastable || !e.graphic->IsAlive()) continue;
            const LayoutNode& n = frame.nodes[static_cast<std::size_t>(e.node)];
            if (n.clipped && !ui_detail::RectContains(n.clip, point)) continue;
            const Vector2 local = e.inverse.Apply(point);
            const Rect r{-n.pivot.x * n.size.x, -n.pivot.y * n.size.y, n.size.x, n.size.y};
            if (!ui_detail::RectContains(r, local)) continue;
            if (!e.graphic->AcceptsHit(local, r)) continue;
            if (!FiltersAccept(frame, e.node, point)) continue;
            RaycastResult hit;
            hit.gameObject = Ref<GameObject>(&e.graphic->gameObject());
            hit.graphic = Ref<Graphic>(e.graphic);
            hit.canvas = Ref<Canvas>(&canvas);
            hit.sortingOrder = canvas.SortingOrder();
            hit.depth = static_cast<int>(k);
            hit.groupAlpha = n.alpha;
            hit.screenPosition = point;
            if (top && !found) *top = hit;
            found = true;
            if (!all) return true;
            all->push_back(std::move(hit));
        }
    }
    return found;
}

}  // namespace engine
