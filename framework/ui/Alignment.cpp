/*
 * Places objects relative to the camera's view or the screen's safe area, and fits a UI rectangle
 * to that area through its anchors. Both alignment components reduce their area to min, max and
 * centre points and pass them to one CalculatePosition. Safe-area readings come from ReadScreen,
 * which prefers a per-world source to the engine's screen, and PixelToWorld maps them into world
 * space. Without a camera, SetAlignment leaves the object where it is.
 */
#include "framework/ui/Alignment.h"

#include <cmath>

#include "framework/core/NextFrameCall.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/system/Platform.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/RectTransform.h"

namespace Korvi {

namespace {

using H = Alignment::HorizontalAlign;
using V = Alignment::VerticalAlign;

struct ScreenSourceState {
    std::function<SafeAreaContainer::ScreenReading()> source;
};
engine::WorldLocal<ScreenSourceState> g_screen;

// Maps a pixel linearly onto the camera's view: on a screen 1000 wide with a view from -5 to 5,
// pixel 250 gives -5 + 10 * 250 / 1000 = -2.5.
engine::Vector3 PixelToWorld(float px, float py) {
    const std::optional<CameraView> camera = GetScreen::FindCamera();
    const SafeAreaContainer::ScreenReading screen = SafeAreaContainer::ReadScreen();
    // Without a camera or a usable screen size the pixel values are returned unscaled, with z at
    // 0. The size test also keeps the divisions below away from zero.
    if (!camera || screen.width < 1.f || screen.height < 1.f) return {px, py, 0.f};
    const engine::Vector3 min = GetScreen::MinWorld(*camera);
    const engine::Vector3 max = GetScreen::MaxWorld(*camera);
    return {min.x + (max.x - min.x) * px / screen.width, min.y + (max.y - min.y) * py / screen.height,
            camera->position.z};
}

}  // namespace

// ----- Alignment -----

engine::Vector3 Alignment::CalculatePosition(engine::Vector3 min, engine::Vector3 max, engine::Vector3 center,
                                             HorizontalAlign hAlign, VerticalAlign vAlign,
                                             engine::Vector3 position, float xOffset, float yOffset) {
    // Starting from the old position keeps z, and keeps x or y where that axis is set to none.
    engine::Vector3 result = position;
    switch (hAlign) {
        case H::left:
            // Offsets are added and not measured inwards: at left and bottom a positive one moves
            // into the area, at right and top it moves out, so an inset there needs a negative
            // value.
            result.x = min.x + xOffset;
            break;
        case H::center:
            result.x = center.x + xOffset;
            break;
        case H::right:
            result.x = max.x + xOffset;
            break;
        case H::centerRelative:
            // Here the offset is a fraction of the half width. With the centre at 2 and max at 7,
            // an offset of 0.5 gives 2 + 5 * 0.5 = 4.5, and -1 gives -3, as far to the left as max
            // is to the right.
            result.x = center.x + std::fabs(max.x - center.x) * xOffset;
            break;
        case H::none:
            break;
    }
    switch (vAlign) {
        case V::top:
            result.y = max.y + yOffset;
            break;
        case V::center:
            result.y = center.y + yOffset;
            break;
        case V::bottom:
            result.y = min.y + yOffset;
            break;
        case V::centerRelative:
            // The same rule with the half height, so 1 is the top edge and 0 the centre.
            result.y = center.y + std::fabs(max.y - center.y) * yOffset;
            break;
        case V::none:
            break;
    }
    return result;
}

engine::Vector3 Alignment::CalculatePosition(const CameraView& camera, HorizontalAlign hAlign,
                                             VerticalAlign vAlign, engine::Vector3 position, float xOffset,
                                             float yOffset) {
    return CalculatePosition(GetScreen::MinWorld(camera), GetScreen::MaxWorld(camera), camera.position,
                             hAlign, vAlign, position, xOffset, yOffset);
}

engine::Vector3 Alignment::CalculateOffsetForPosition(const CameraView& camera, engine::Vector3 position) {
    // This is the inverse of centerRelative: with the camera at 2 and the right edge at 7, a
    // position of 4.5 gives 2.5 / 5 = 0.5. A view without extent gives 0 instead of a division by
    // zero.
    const float halfX = std::fabs(GetScreen::Right(camera) - camera.position.x);
    const float halfY = std::fabs(GetScreen::Top(camera) - camera.position.y);
    return {halfX > 0.f ? (position.x - camera.position.x) / halfX : 0.f,
            halfY > 0.f ? (position.y - camera.position.y) / halfY : 0.f, 0.f};
}

void Alignment::Awake() {
    if (awakeApply) {
        SetAlignment();
        applied_ = true;
    }
}

void Alignment::Start() {
    // Covers the case where Awake did not align; applied_ keeps the two from doing it twice.
    if (!applied_) SetAlignment();
    applied_ = true;
}

void Alignment::SetAlignment() {
    const std::optional<CameraView> camera = GetScreen::FindCamera();
    if (!camera) return;
    engine::Transform& t = transform();
    // The relative flag overrides both align modes, so the offsets are then read as fractions of
    // the half view and not as world units.
    const HorizontalAlign h = relative ? HorizontalAlign::centerRelative : hAlign;
    const VerticalAlign v = relative ? VerticalAlign::centerRelative : vAlign;
    t.SetPosition(CalculatePosition(*camera, h, v, t.Position(), xOffset, yOffset));
}

void Alignment::GetRelativePosition() {
    const std::optional<CameraView> camera = GetScreen::FindCamera();
    if (!camera) return;
    // Stores the current place as fractions and switches both axes to centerRelative. The object
    // does not move now, but a later SetAlignment puts it at the same proportion of the view,
    // whatever its size is then.
    const engine::Vector3 offset = CalculateOffsetForPosition(*camera, transform().Position());
    xOffset = offset.x;
    yOffset = offset.y;
    hAlign = HorizontalAlign::centerRelative;
    vAlign = VerticalAlign::centerRelative;
}

// ----- SafeAreaContainer -----

void SafeAreaContainer::SetScreenSource(std::function<ScreenReading()> source) {
    g_screen->source = std::move(source);
}

SafeAreaContainer::ScreenReading SafeAreaContainer::ReadScreen() {
    // A source supplies the size and the safe area together. The engine's values are used when
    // this world has no state or its source is empty.
    if (const ScreenSourceState* state = g_screen.TryGet(); state && state->source) return state->source();
    return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()),
            engine::Screen::SafeArea()};
}

std::optional<std::array<float, 4>> SafeAreaContainer::FitAnchors(float W, float H,
                                                                  engine::ScreenRect safeArea, bool IgnoreX,
                                                                  bool IgnoreY) {
    // No fractions can be formed from a screen smaller than one pixel; Refresh takes the empty
    // result as a sign to try again later.
    if (W < 1.f || H < 1.f) return std::nullopt;
    float x = safeArea.x, w = safeArea.width, y = safeArea.y, h = safeArea.height;
    // An ignored axis is treated as fully usable, so its anchors become 0 and 1.
    if (IgnoreX) {
        x = 0.f;
        w = W;
    }
    if (IgnoreY) {
        y = 0.f;
        h = H;
    }
    // The order is min x, min y, max x, max y. On a 1000 by 2000 screen, a safe area at (0, 100)
    // of 1000 by 1800 gives 0, 0.05, 1, 0.95.
    return std::array<float, 4>{x / W, y / H, (x + w) / W, (y + h) / H};
}

void SafeAreaContainer::Refresh(engine::RectTransform& rect, bool IgnoreX, bool IgnoreY) {
    const ScreenReading screen = ReadScreen();
    const auto anchors = FitAnchors(screen.width, screen.height, screen.safeArea, IgnoreX, IgnoreY);
    if (!anchors) {
        // The rectangle may be destroyed before the next frame, so the lambda holds a Ref and
        // checks it instead of keeping the raw reference. Refresh queues itself again in this way
        // until the screen has a size.
        engine::Ref<engine::RectTransform> later(&rect);
        NextFrameCall::Add([later, IgnoreX, IgnoreY] {
            if (engine::RectTransform* r = later.Get()) Refresh(*r, IgnoreX, IgnoreY);
        });
        return;
    }
    rect.SetAnchors({(*anchors)[0], (*anchors)[1]}, {(*anchors)[2], (*anchors)[3]});
}

void SafeAreaContainer::Awake() {
    // A rectangle that is already assigned is kept; otherwise the object's own is looked up. If
    // there is none, nothing is fitted.
    if (!rect.Get()) rect = gameObject().GetComponent<engine::RectTransform>();
    lastSafeArea_ = ReadScreen().safeArea;
    if (engine::RectTransform* r = rect.Get()) Refresh(*r, ignoreX, ignoreY);
}

void SafeAreaContainer::Update() {
    const engine::ScreenRect now = ReadScreen().safeArea;
    // The area is read on every update, but the anchors are set again only when it differs from
    // the last one seen, which Awake stored first.
    if (now == lastSafeArea_) return;
    lastSafeArea_ = now;
    if (engine::RectTransform* r = rect.Get()) Refresh(*r, ignoreX, ignoreY);
}

engine::ScreenRect SafeAreaContainer::SafeArea() {
    return ReadScreen().safeArea;
}
float SafeAreaContainer::left() {
    return SafeArea().x;
}
float SafeAreaContainer::right() {
    return SafeArea().XMax();
}
float SafeAreaContainer::bottom() {
    return SafeArea().y;
}
float SafeAreaContainer::top() {
    return SafeArea().YMax();
}
engine::Vector3 SafeAreaContainer::MinSafeAreaWorld() {
    // Pixel y grows upwards here, so the minimum corner is left and bottom.
    return PixelToWorld(left(), bottom());
}
engine::Vector3 SafeAreaContainer::MaxSafeAreaWorld() {
    return PixelToWorld(right(), top());
}
engine::Vector3 SafeAreaContainer::CenterSafeAreaWorld() {
    // Midway between the corners, so it differs from the camera's centre when the insets are
    // uneven: y from -4 to 5 gives 0.5.
    const engine::Vector3 min = MinSafeAreaWorld(), max = MaxSafeAreaWorld();
    return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
}

// ----- SafeAreaAlignment -----

void SafeAreaAlignment::Awake() {
    if (awakeApply) {
        SetAlignment();
        applied_ = true;
    }
}

void SafeAreaAlignment::Start() {
    if (!applied_) SetAlignment();
    applied_ = true;
}

void SafeAreaAlignment::SetAlignment() {
    const std::optional<CameraView> camera = GetScreen::FindCamera();
    // The safe-area branch needs this check too, because without a camera PixelToWorld would
    // return pixels as if they were world positions.
    if (!camera) return;
    engine::Transform& t = transform();
    if (!relativeSafeArea) {
        t.SetPosition(Alignment::CalculatePosition(*camera, hAlign, vAlign, t.Position(), xOffset, yOffset));
        return;
    }
    // With the safe area as the frame, centerRelative offsets are fractions of half its size and
    // not of half the camera's view.
    t.SetPosition(Alignment::CalculatePosition(
        SafeAreaContainer::MinSafeAreaWorld(), SafeAreaContainer::MaxSafeAreaWorld(),
        SafeAreaContainer::CenterSafeAreaWorld(), hAlign, vAlign, t.Position(), xOffset, yOffset));
}

}  // namespace Korvi
