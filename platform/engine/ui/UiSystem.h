#pragma once
// The world's UI: the enabled canvases, the layout pass, hit testing and the draw lists.
// Per world through WorldLocal; main thread only. Created by the first canvas; it registers itself
// at FrameStage::Render (order -100, before a renderer at the default order) to lay out every root
// canvas and build its draw list.

#include <cstdint>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"

namespace engine {

class World;

// One hit of a screen point on a graphic.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    int sortingOrder = 0;
    int depth = 0;           // position in the canvas's drawing order (higher is on top)
    float groupAlpha = 1.f;  // the canvas groups' alpha over the graphic (as drawn)
    Vector2 screenPosition;
    bool IsValid() const { return static_cast<bool>(gameObject); }
};

class UiSystem {
public:
    // Stage-hook order of the UI's render preparation.
    static constexpr int kRenderOrder = -100;

    UiSystem();
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The current world's UI (created on first use; aborts outside a world).
    static UiSystem& Current();
    // The current world's UI if it exists.
    static UiSystem* Find();

    // Lays out every root canvas (layout groups, fitters, placements). Cheap enough to run more
    // than once a frame; the event system runs it before hit testing.
    void UpdateLayouts();
    // Lays out and rebuilds each root canvas's draw list (the render stage does this).
    void BuildDrawLists();

    // Root canvases, bottom first (the order they are drawn in). Valid for the current call only.
    std::vector<Canvas*> RootCanvases() const;

    // Lays out, then finds the topmost raycast target under a screen point (pixels, origin
    // bottom-left). False when the point hits nothing.
    bool Raycast(Vector2 screenPoint, RaycastResult& top);
    // Every hit under the point, topmost first.
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);
    // As Raycast, on the placements of the last layout pass (for the event system, which lays out
    // itself first). Finds nothing when that pass was in an earlier frame. Call it right after
    // UpdateLayouts: objects destroyed meanwhile are skipped, but a scene activation in between may
    // free them.
    bool RaycastLaidOut(Vector2 screenPoint, RaycastResult* top, std::vector<RaycastResult>* all) const;

    // Canvas registration (Canvas::OnEnable / OnDisable). Returns the canvas's enable serial.
    std::uint64_t Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

private:
    // Raycast targets of one laid-out root canvas binned by their screen bounds (built by the
    // first hit test after a pass): a hit test looks only at the targets of the point's cell.
    struct HitGrid {
        const Canvas* canvas = nullptr;
        std::uint64_t pass = 0;
        float x0 = 0.f, y0 = 0.f;          // screen pixels of the grid's corner
        float cellsPerX = 0.f, cellsPerY = 0.f;  // cells per pixel
        int cols = 0, rows = 0;
        std::vector<int> start;  // per cell, into `items`; one more than the cells
        std::vector<int> items;  // graphic indices of the canvas's frame, ascending per cell
    };
    const HitGrid& GridFor(const Canvas& canvas) const;
    void BuildGrid(const Canvas& canvas, HitGrid& grid) const;

    std::vector<Canvas*> canvases_;  // enabled canvases; removed in Canvas::OnDisable
    std::vector<Canvas*> roots_;     // root canvases of the last pass, bottom first
    mutable std::vector<HitGrid> grids_;
    mutable std::vector<Rect> bounds_;  // scratch of BuildGrid
    mutable std::vector<int> fill_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t pass_ = 0;
    int passFrame_ = -1;  // Time::FrameCount() of the last pass
    World* world_ = nullptr;
    int hookId_ = 0;
};

}  // namespace engine
