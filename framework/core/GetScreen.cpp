/*
 * Measures an orthographic camera's view and converts between pixels and world positions. Each
 * measure or conversion that is not handed a camera calls FindCamera again, which runs the
 * installed source and picks one entry, so no camera is cached between calls. The source is held
 * per world.
 */
#include "framework/core/GetScreen.h"

#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {
struct Source {
    GetScreen::CameraSource source;
};
engine::WorldLocal<Source> g_source;
}  // namespace

void GetScreen::SetCameraSource(CameraSource source) {
    g_source->source = std::move(source);
}

std::optional<CameraView> GetScreen::FindCamera() {
    const Source* s = g_source.TryGet();
    // Covers both a world with no stored state and a source that was set empty.
    if (!s || !s->source) return std::nullopt;
    const std::vector<CameraView> cameras = s->source();
    // Separate passes keep the priority independent of list order: a main camera in last place
    // still beats an earlier one that matches by name.
    for (const CameraView& c : cameras)
        if (c.isMain) return c;
    for (const CameraView& c : cameras)
        if (c.name == "Main Camera") return c;
    if (!cameras.empty()) return cameras.front();
    return std::nullopt;
}

float GetScreen::left() {
    auto c = FindCamera();
    return c ? Left(*c) : 0.f;
}
float GetScreen::right() {
    auto c = FindCamera();
    return c ? Right(*c) : 0.f;
}
float GetScreen::bottom() {
    auto c = FindCamera();
    return c ? Bottom(*c) : 0.f;
}
float GetScreen::top() {
    auto c = FindCamera();
    return c ? Top(*c) : 0.f;
}
float GetScreen::width() {
    auto c = FindCamera();
    return c ? Width(*c) : 0.f;
}
float GetScreen::height() {
    auto c = FindCamera();
    return c ? Height(*c) : 0.f;
}

engine::Vector3 GetScreen::MinWorld(const CameraView& camera) {
    return {Left(camera), Bottom(camera), camera.position.z};
}

engine::Vector3 GetScreen::MaxWorld(const CameraView& camera) {
    return {Right(camera), Top(camera), camera.position.z};
}

engine::Vector3 GetScreen::ScreenToWorldPoint(const engine::Vector3& point) {
    auto c = FindCamera();
    // The pixel sizes are divisors below. For a view 20 wide with its left edge at -10 and 1000
    // pixels across, pixel 250 maps to -10 + 0.25 * 20 = -5.
    if (!c || c->pixelWidth <= 0 || c->pixelHeight <= 0) return point;
    return {Left(*c) + point.x / static_cast<float>(c->pixelWidth) * Width(*c),
            Bottom(*c) + point.y / static_cast<float>(c->pixelHeight) * Height(*c), c->position.z + point.z};
}

engine::Vector3 GetScreen::WorldToScreenPoint(const engine::Vector3& point) {
    auto c = FindCamera();
    // In this direction the world extents are the divisors, so they are tested instead of the
    // pixel sizes.
    if (!c || Width(*c) <= 0.f || Height(*c) <= 0.f) return point;
    return {(point.x - Left(*c)) / Width(*c) * static_cast<float>(c->pixelWidth),
            (point.y - Bottom(*c)) / Height(*c) * static_cast<float>(c->pixelHeight),
            point.z - c->position.z};
}

}  // namespace Korvi
