/*
 * Turns a transform, a projection and a viewport rectangle into matrices, points and rays. Points
 * travel world, view, viewport, screen, and back through the matching inverse steps; the screen
 * conversions are thin wrappers that go through the viewport ones. The setters refuse values that
 * would make that math divide by zero, so the conversions rely on the stored values without
 * checking them again. Pixel sizes are read from Screen on each call, so results follow a change
 * of window size.
 */
#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/RenderRegistry.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"

namespace engine {

void Camera::OnEnable() {
    RenderRegistry::Current().cameras.Add(this);
}

void Camera::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Find()) registry->cameras.Remove(this);
}

Camera* Camera::Main() {
    RenderRegistry* registry = RenderRegistry::Find();
    if (!registry) return nullptr;
    Camera* found = nullptr;
    registry->cameras.ForEach([&](Camera& c) {
        // ForEach goes on after a match, so the !found test is what keeps the first one.
        if (!found && c.CompareTag(kMainCameraTag)) found = &c;
    });
    return found;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    if (RenderRegistry* registry = RenderRegistry::Find())
        registry->cameras.ForEach([&](Camera& c) { out.push_back(&c); });
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

bool Camera::SetFieldOfView(float degrees) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(degrees > 0.f && degrees < 180.f)) {
        Log::Error("Camera '" + gameObject().Name() + "': field of view " + std::to_string(degrees) +
                   " refused (needs 0 < fov < 180 degrees)");
        return false;
    }
    fieldOfView_ = degrees;
    return true;
}

bool Camera::SetOrthographicSize(float halfHeight) {
    if (!(halfHeight > 0.f) || !std::isfinite(halfHeight)) {
        Log::Error("Camera '" + gameObject().Name() + "': orthographic size " + std::to_string(halfHeight) +
                   " refused (needs a positive size)");
        return false;
    }
    orthographicSize_ = halfHeight;
    return true;
}

bool Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // A finite farPlane above nearPlane also rules out an infinite nearPlane. Both are checked
    // before either is stored, so a refused call changes nothing.
    if (!(nearPlane > 0.f) || !(farPlane > nearPlane) || !std::isfinite(farPlane)) {
        Log::Error("Camera '" + gameObject().Name() + "': clip planes " + std::to_string(nearPlane) + " / " +
                   std::to_string(farPlane) + " refused (needs 0 < near < far)");
        return false;
    }
    near_ = nearPlane;
    far_ = farPlane;
    return true;
}

void Camera::SetViewportRect(const Rect& rect) {
    const Rect r = rect.Normalized();
    // The corners are clamped, not the size: x 0.5 with width 1 becomes 0.5..1, a width of 0.5. A
    // rectangle wholly outside the unit square ends up with no area.
    const float x0 = Mathf::Clamp01(r.xMin()), y0 = Mathf::Clamp01(r.yMin());
    const float x1 = Mathf::Clamp01(r.xMax()), y1 = Mathf::Clamp01(r.yMax());
    rect_ = Rect::MinMaxRect(x0, y0, x1, y1);
}

Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

int Camera::PixelWidth() const {
    return Mathf::RoundToInt(PixelRect().width);
}
int Camera::PixelHeight() const {
    return Mathf::RoundToInt(PixelRect().height);
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    // The fallback of 1 keeps a zero aspect out of the divisions in WorldToViewportPoint.
    return r.width > 0.f && r.height > 0.f ? r.width / r.height : 1.f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = transform();
    // The inverse of CameraToWorldMatrix: the right-hand factor applies first, so the position is
    // removed before the rotation is undone.
    return Matrix4x4::Rotate(Quaternion::Inverse(t.Rotation())) * Matrix4x4::Translate(-t.Position());
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform& t = transform();
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One());
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic_) {
        const float s = orthographicSize_;
        return Matrix4x4::Ortho(-s * aspect, s * aspect, -s, s, near_, far_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspect, near_, far_);
}

Vector3 Camera::ViewportToView(float x, float y, float z) const {
    const float ndcX = x * 2.f - 1.f, ndcY = y * 2.f - 1.f;
    const float aspect = Aspect();
    if (orthographic_) return {ndcX * orthographicSize_ * aspect, ndcY * orthographicSize_, z};
    // Half the view's height at depth z is z * tanHalf. With 60 degrees, aspect 1 and z = 10,
    // viewport (1, 0.5) gives x = 10 * 0.577 = 5.77 and y = 0.
    const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    return {ndcX * z * tanHalf * aspect, ndcY * z * tanHalf, z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    const Vector3 v = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
    const float aspect = Aspect();
    if (orthographic_) {
        return {0.5f + 0.5f * v.x / (orthographicSize_ * aspect), 0.5f + 0.5f * v.y / orthographicSize_, v.z};
    }
    const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    // A point on the camera plane has no image; keep the result finite and on the right side.
    const float z = Mathf::Abs(v.z) < 1e-6f ? (v.z < 0.f ? -1e-6f : 1e-6f) : v.z;
    // The unadjusted v.z is returned, so a point behind the camera has a negative z. Its x and y
    // are mirrored through the centre of the view, so callers need to test z before using them.
    return {0.5f + 0.5f * v.x / (z * tanHalf * aspect), 0.5f + 0.5f * v.y / (z * tanHalf), v.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = PixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = PixelRect();
    // An empty viewport divides by 1, which gives finite pixel offsets instead of infinities.
    const float w = r.width > 0.f ? r.width : 1.f;
    const float h = r.height > 0.f ? r.height : 1.f;
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = transform();
    return t.Position() + t.Rotation() * ViewportToView(viewport.x, viewport.y, viewport.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Transform& t = transform();
    // near_ takes the place of the point's z. As it is above 0, the origin lies in front of the
    // camera and the perspective case can take its direction from the difference below.
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, near_});
    if (orthographic_) return Ray(origin, t.Forward());
    return Ray(origin, origin - t.Position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
