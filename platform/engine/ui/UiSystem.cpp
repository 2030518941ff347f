/*
 * Lays out a world's root canvases, builds their draw lists and finds the graphics under a screen
 * point. A layout pass raises pass_, refreshes roots_ and stamps the frame of each canvas it
 * placed; hit tests accept only frames with the current stamp. The first hit test on a canvas
 * after a pass bins its targets into a grid, which later tests reuse until the next pass. The
 * Render stage hook runs layout and draw lists together, while Raycast and RaycastAll run the
 * layout themselves and RaycastLaidOut relies on the caller having done so.
 */
#include "platform/engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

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

// The order matters: the nodes must exist before controllers work on them, and placement comes
// last so that it sees what the controllers changed.
void LayOut(Canvas& canvas) {
    LayoutFrame& frame = canvas.Frame();
    ui_detail::BuildNodes(canvas, frame);
    if (frame.hasControllers) ui_detail::RunControllers(canvas, frame);
    ui_detail::PlaceNodes(canvas, frame);
}

// Every enabled filter on the node and above it must accept the point.
bool FiltersAccept(const LayoutFrame& frame, int node, Vector2 point) {
    // A negative parent index ends the walk at the top of the hierarchy.
    for (int i = node; i >= 0; i = frame.nodes[static_cast<std::size_t>(i)].parent) {
        for (const RaycastFilter* f : frame.nodes[static_cast<std::size_t>(i)].rect->Slots().filters) {
            if (ui_detail::Live(f) && !f->IsRaycastLocationValid(point)) return false;
        }
    }
    return true;
}

}  // namespace

UiSystem::UiSystem() {
    // Outside a world no hook is added and hookId_ stays 0, which the destructor takes as nothing
    // to remove.
    world_ = World::Current();
    if (world_)
        hookId_ = world_->AddStageHook(
            FrameStage::Render, [this] { BuildDrawLists(); }, kRenderOrder);
}

UiSystem::~UiSystem() {
    // The hook's lambda holds `this`, so it must not outlive this object.
    if (world_ && hookId_) world_->RemoveStageHook(hookId_);
}

UiSystem& UiSystem::Current() {
    return g_ui.Get();
}
UiSystem* UiSystem::Find() {
    return g_ui.TryGet();
}

// Registering a canvas twice keeps a single entry but still hands out a fresh, higher serial.
std::uint64_t UiSystem::Register(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
    return nextSerial_++;
}

// Clears the raw pointer from all three lists. A grid left behind could be matched by a later
// canvas at the same address, because GridFor compares addresses.
void UiSystem::Unregister(Canvas* canvas) {
    std::erase(canvases_, canvas);
    std::erase(roots_, canvas);
    std::erase_if(grids_, [canvas](const HitGrid& g) { return g.canvas == canvas; });
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_) {
        if (c->IsAlive() && c->IsActiveAndEnabled() && c->IsRootCanvas()) roots.push_back(c);
    }
    // Lower sorting order first, then earlier enabled first: orders 0, 0, -1 with serials 5, 2, 9
    // come out as serials 9, 2, 5.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        return a->EnableSerial() < b->EnableSerial();
    });
    return roots;
}

void UiSystem::UpdateLayouts() {
    // Raised before use, so a real pass is at least 1 and a new HitGrid, whose pass is 0, gets
    // built on first use.
    ++pass_;
    passFrame_ = Time::FrameCount();
    roots_ = RootCanvases();
    for (Canvas* c : roots_) {
        LayOut(*c);
        c->Frame().pass = pass_;
    }
}

void UiSystem::BuildDrawLists() {
    UpdateLayouts();
    for (Canvas* c : RootCanvases())
        ui_detail::BuildDrawList(*c, c->Frame());
}

// `top` is written only on a hit; after a miss it keeps its old value.
bool UiSystem::Raycast(Vector2 screenPoint, RaycastResult& top) {
    UpdateLayouts();
    return RaycastLaidOut(screenPoint, &top, nullptr);
}

void UiSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    UpdateLayouts();
    RaycastLaidOut(screenPoint, nullptr, &out);
}

// Goes through canvases and their graphics from top to bottom, so the first hit is the topmost.
// Without `all` it stops there; with `all` it collects the rest too, and `top`, if given, still
// receives the first.
bool UiSystem::RaycastLaidOut(Vector2 point, RaycastResult* top, std::vector<RaycastResult>* all) const {
    // Placements of an earlier frame may point at objects freed since.
    if (passFrame_ != Time::FrameCount()) return false;
    bool found = false;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        Canvas& canvas = **it;
        // The state is checked again because a canvas may have changed since the pass that filled
        // roots_.
        if (!canvas.IsAlive() || !canvas.IsActiveAndEnabled() || !canvas.IsRootCanvas()) continue;
        const LayoutFrame& frame = canvas.Frame();
        if (frame.pass != pass_) continue;  // enabled since the last layout: its frame is stale
        const HitGrid& grid = GridFor(canvas);
        const float gx = (point.x - grid.x0) * grid.cellsPerX;
        const float gy = (point.y - grid.y0) * grid.cellsPerY;
        // Written as a negated range test so that a NaN coordinate is rejected too. A grid without
        // targets has 0 columns and rows and fails here, before its cells are indexed.
        if (!(gx >= 0.f && gy >= 0.f && gx < static_cast<float>(grid.cols) && gy < static_cast<float>(grid.rows)))
            continue;  // outside every target of the canvas
        // Row by row numbering; the casts round down as both values are non-negative. With 4
        // columns, gx 2.7 and gy 1.2 give cell 1 * 4 + 2 = 6.
        const int cell = static_cast<int>(gy) * grid.cols + static_cast<int>(gx);
        const int first = grid.start[static_cast<std::size_t>(cell)];
        // Runs backwards through the cell's slice, since a higher graphic index is drawn later. A
        // slice from 3 to 6 visits items 5, 4, 3.
        for (int i = grid.start[static_cast<std::size_t>(cell) + 1]; i-- > first;) {
            const auto k = static_cast<std::size_t>(grid.items[static_cast<std::size_t>(i)]);
            const GraphicEntry& e = frame.graphics[k];
            if (!e.raycastable || !e.graphic->IsAlive()) continue;
            const LayoutNode& n = frame.nodes[static_cast<std::size_t>(e.node)];
            // The cell only narrows the candidates; the exact tests start here, with the clip
            // compared in screen space.
            if (n.clipped && !ui_detail::RectContains(n.clip, point)) continue;
            Affine2 inverse;
            if (!n.world.Invert(inverse)) continue;
            const Vector2 local = inverse.Apply(point);
            // The node's rectangle with its pivot at the origin: size 200 x 50 and pivot (0.5,
            // 0.5) give x -100, y -25, width 200, height 50.
            const Rect r{-n.pivot.x * n.size.x, -n.pivot.y * n.size.y, n.size.x, n.size.y};
            if (!ui_detail::RectContains(r, local)) continue;
            if (!e.graphic->AcceptsHit(local, r)) continue;
            // Filters take the screen point, unlike AcceptsHit, which takes the local one.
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

// Finds or adds the canvas's grid and rebuilds it at most once per pass. The reference points into
// grids_, so adding another canvas's grid may invalidate it.
const UiSystem::HitGrid& UiSystem::GridFor(const Canvas& canvas) const {
    HitGrid* grid = nullptr;
    for (HitGrid& g : grids_) {
        if (g.canvas == &canvas) grid = &g;
    }
    if (!grid) {
        grid = &grids_.emplace_back();
        grid->canvas = &canvas;
    }
    if (grid->pass != pass_) {
        grid->pass = pass_;
        BuildGrid(canvas, *grid);
    }
    return *grid;
}

void UiSystem::BuildGrid(const Canvas& canvas, HitGrid& grid) const {
    const LayoutFrame& frame = canvas.Frame();
    const std::size_t count = frame.graphics.size();
    std::vector<Rect>& bounds = bounds_;
    // An all-zero rectangle marks a graphic left out of the grid; both filling loops below skip it
    // by its width.
    bounds.assign(count, Rect{});
    // The targets' screen bounds (from the layout pass), padded by a pixel so that rounding never
    // leaves out a point the exact test accepts.
    constexpr float kPad = 1.f;
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
    float sumW = 0.f, sumH = 0.f;
    int targets = 0;
    bool any = false;
    for (std::size_t k = 0; k < count; ++k) {
        const GraphicEntry& e = frame.graphics[k];
        if (!e.raycastable) continue;
        const float x0 = e.bounds.x - kPad;
        const float y0 = e.bounds.y - kPad;
        const float x1 = e.bounds.x + e.bounds.width + kPad;
        const float y1 = e.bounds.y + e.bounds.height + kPad;
        if (!(x0 <= x1 && y0 <= y1)) continue;  // not a number: never hit
        bounds[k] = Rect{x0, y0, x1 - x0, y1 - y0};
        sumW += x1 - x0;
        sumH += y1 - y0;
        ++targets;
        if (!any) {
            minX = x0, minY = y0, maxX = x1, maxY = y1;
            any = true;
        } else {
            minX = std::min(minX, x0), minY = std::min(minY, y0);
            maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
        }
    }
    grid.items.clear();
    if (!any) {
        grid.cols = grid.rows = 0;
        grid.start.assign(1, 0);
        return;
    }
    // Cells of about the average target's size, so that a target spans few cells (at most 128
    // a side, and not many more cells than targets).
    const float width = std::max(maxX - minX, 1.f);
    const float height = std::max(maxY - minY, 1.f);
    const float n = static_cast<float>(std::max(targets, 1));
    const float cellW = std::max(sumW / n, 1.f);
    const float cellH = std::max(sumH / n, 1.f);
    // Bounds 1000 wide with targets averaging 120 give 8 columns.
    grid.cols = std::clamp(static_cast<int>(width / cellW), 1, 128);
    grid.rows = std::clamp(static_cast<int>(height / cellH), 1, 128);
    // Halves the longer side until the cells fit the limit. With 3 targets the limit is 28, so 8 x
    // 8 becomes 4 x 8, then 4 x 4. Rounding up keeps both sides at 1 or more.
    while (grid.cols * grid.rows > 4 * targets + 16) {
        if (grid.cols >= grid.rows) grid.cols = (grid.cols + 1) / 2;
        else grid.rows = (grid.rows + 1) / 2;
    }
    grid.x0 = minX;
    grid.y0 = minY;
    // Taken after the halving, so that the final columns and rows still cover the whole bounds.
    grid.cellsPerX = static_cast<float>(grid.cols) / width;
    grid.cellsPerY = static_cast<float>(grid.rows) / height;
    const auto cells = static_cast<std::size_t>(grid.cols * grid.rows);
    grid.start.assign(cells + 1, 0);
    auto span = [&grid](const Rect& r, int& c0, int& r0, int& c1, int& r1) {
        // The far edge of the outermost target lands exactly on `cols` or `rows`; the clamp pulls
        // it back into the last cell.
        c0 = std::clamp(static_cast<int>((r.x - grid.x0) * grid.cellsPerX), 0, grid.cols - 1);
        r0 = std::clamp(static_cast<int>((r.y - grid.y0) * grid.cellsPerY), 0, grid.rows - 1);
        c1 = std::clamp(static_cast<int>((r.x + r.width - grid.x0) * grid.cellsPerX), 0, grid.cols - 1);
        r1 = std::clamp(static_cast<int>((r.y + r.height - grid.y0) * grid.cellsPerY), 0, grid.rows - 1);
    };
    // Counted, then filled in graphic order (so each cell's list ascends).
    for (std::size_t k = 0; k < count; ++k) {
        if (bounds[k].width <= 0.f) continue;
        int c0, r0, c1, r1;
        span(bounds[k], c0, r0, c1, r1);
        // A cell's count goes one slot further on, so that the running sum below turns counts into
        // starts: counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                ++grid.start[static_cast<std::size_t>(y * grid.cols + x) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c)
        grid.start[c + 1] += grid.start[c];
    grid.items.resize(static_cast<std::size_t>(grid.start[cells]));
    std::vector<int>& fill = fill_;
    // Write positions per cell, copied so that `start` itself stays intact. This loop must skip
    // and span exactly as the counting loop did, or a cell would write into its neighbour's slice.
    fill.assign(grid.start.begin(), grid.start.end() - 1);
    for (std::size_t k = 0; k < count; ++k) {
        if (bounds[k].width <= 0.f) continue;
        int c0, r0, c1, r1;
        span(bounds[k], c0, r0, c1, r1);
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                grid.items[static_cast<std::size_t>(fill[static_cast<std::size_t>(y * grid.cols + x)]++)] =
                    static_cast<int>(k);
    }
}

}  // namespace engine
