#pragma once
// Canvas: the root of a UI hierarchy drawn over the screen. Root canvases are laid out, hit
// tested and drawn in order of their sorting order (higher on top; equal orders: the canvas enabled
// later is on top). A Canvas below another canvas is part of the outer one. The scale factor comes
// from a CanvasScaler on the same object when there is one.
//
// Every render mode is laid out and drawn as a screen-space overlay (the renderer draws overlays
// only); the mode is kept so that content built for other modes still shows.

#include <cstdint>

#include "platform/engine/math/Rect.h"
#include "platform/engine/ui/Affine2.h"
#include "platform/engine/ui/DrawList.h"
#include "platform/engine/ui/LayoutPass.h"
#include "platform/engine/ui/UIBehaviour.h"

namespace engine {

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public UIBehaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Screen pixels per canvas unit: the CanvasScaler's value, or the one set here (default 1).
    float ScaleFactor() const;
    // Used when no CanvasScaler is present; must be positive and finite.
    void SetScaleFactor(float factor);

    // True when no enabled canvas is above this one.
    bool IsRootCanvas() const;
    // The root rectangle's size in canvas units (the screen divided by the scale factor).
    Vector2 CanvasSize() const;
    // The root rectangle's placement: centred on the screen, scaled by the scale factor.
    Affine2 RootToScreen() const;
    // The screen area in pixels.
    Rect PixelRect() const;

    // What the last render stage built for this canvas (empty before the first one).
    const DrawList& GetDrawList() const { return frame_.drawList; }

    void OnEnable() override;
    void OnDisable() override;

    // Layout state of the last pass; used by the UI system.
    LayoutFrame& Frame() { return frame_; }
    const LayoutFrame& Frame() const { return frame_; }
    std::uint64_t EnableSerial() const { return enableSerial_; }

protected:
    void AttachTo(RectTransform& rect) override;
    void DetachFrom(RectTransform& rect) override;

private:
    int sortingOrder_ = 0;
    float scaleFactor_ = 1.f;
    std::uint64_t enableSerial_ = 0;
    LayoutFrame frame_;
};

}  // namespace engine
