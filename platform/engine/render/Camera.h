#pragma once
// Camera: a view of the world, drawn into a rectangle of the screen. Cameras are drawn in order
// of depth (lower first), each clearing its viewport as its clear flags say. The main camera is
// the first enabled camera tagged "MainCamera".
//
// Everything here is plain math on the object's transform and the screen size of the platform
// facts (Screen::Width / Height), so cameras and their rays work headless: game code aims with
// them on servers and in tests.
//
// Spaces: screen points are pixels with the origin at the bottom-left of the screen; viewport
// points are 0..1 over the camera's rectangle (origin bottom-left). In both, z is the distance in
// metres in front of the camera along its forward axis. View space (WorldToCameraMatrix) has the
// camera at the origin looking along +Z with +Y up, like the world.

#include <cstdint>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/render/RenderTypes.h"

namespace engine {

class Camera final : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    void OnEnable() override;
    void OnDisable() override;

    // The first enabled camera tagged "MainCamera" (enable order), or null.
    static Camera* Main();
    // Enabled cameras by depth, lower first (equal depths in enable order). Valid for the
    // current call only.
    static std::vector<Camera*> AllCameras();

    // ----- projection -----
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Vertical field of view in degrees, in (0, 180); other values are refused with an error
    // line.
    float FieldOfView() const { return fieldOfView_; }
    bool SetFieldOfView(float degrees);
    // Half the view's height in metres (orthographic), positive.
    float OrthographicSize() const { return orthographicSize_; }
    bool SetOrthographicSize(float halfHeight);
    // Metres along the forward axis; 0 < near < far, both finite.
    float NearClipPlane() const { return near_; }
    float FarClipPlane() const { return far_; }
    bool SetClipPlanes(float nearPlane, float farPlane);
    bool SetNearClipPlane(float nearPlane) { return SetClipPlanes(nearPlane, far_); }
    bool SetFarClipPlane(float farPlane) { return SetClipPlanes(near_, farPlane); }

    // Normalised viewport rectangle on the screen (0..1, origin bottom-left); clamped into the
    // unit square when set.
    const Rect& ViewportRect() const { return rect_; }
    void SetViewportRect(const Rect& rect);

    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    // Drawing order among cameras: lower first.
    float depth = 0.f;
    // Bit n set: objects on layer n are drawn.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    bool DrawsLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u) != 0;
    }

    // ----- sizes -----
    // The viewport in screen pixels.
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    // Width over height of the viewport (1 for an empty one).
    float Aspect() const;

    // ----- matrices -----
    // World to view space (position and rotation of the transform; its scale is ignored).
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    // View space to OpenGL clip space.
    Matrix4x4 ProjectionMatrix() const;

    // ----- points and rays -----
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // The ray from the near plane through the point (perspective: away from the camera's
    // position; orthographic: along the forward axis). The point's z is ignored.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

private:
    // View-space point at viewport (x, y) and depth z.
    Vector3 ViewportToView(float x, float y, float z) const;

    bool orthographic_ = false;
    float fieldOfView_ = 60.f;
    float orthographicSize_ = 5.f;
    float near_ = 0.3f;
    float far_ = 1000.f;
    Rect rect_{0.f, 0.f, 1.f, 1.f};
};

}  // namespace engine
