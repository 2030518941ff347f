#pragma once
// GetScreen: view measures of an orthographic camera (2D layouts, promotion pages). The cameras
// themselves belong to the renderer, above which this module cannot look: the renderer (or the
// application) installs a camera source for the current world, which lists the cameras as plain
// CameraView values. Without a source there is no camera.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace Korvi {

// One camera, as the view measures need it. Positions in metres, size in metres (half the view
// height), pixels of the camera's target.
struct CameraView {
    std::string name;
    bool isMain = false;
    engine::Vector3 position;
    float orthographicSize = 5.f;
    float aspect = 16.f / 9.f;  // width / height
    int pixelWidth = 1920;
    int pixelHeight = 1080;
};

class GetScreen {
public:
    using CameraSource = std::function<std::vector<CameraView>()>;
    // Installs the current world's camera source (empty to remove).
    static void SetCameraSource(CameraSource source);

    // The main camera; otherwise the first camera named "Main Camera"; otherwise the first camera;
    // nullopt when there is none.
    static std::optional<CameraView> FindCamera();

    // Of the found camera; 0 without one.
    static float left();
    static float right();
    static float bottom();
    static float top();
    static float width();
    static float height();

    static float Left(const CameraView& camera) {
        return camera.position.x - camera.orthographicSize * camera.aspect;
    }
    static float Right(const CameraView& camera) {
        return camera.position.x + camera.orthographicSize * camera.aspect;
    }
    static float Bottom(const CameraView& camera) { return camera.position.y - camera.orthographicSize; }
    static float Top(const CameraView& camera) { return camera.position.y + camera.orthographicSize; }
    static float Width(const CameraView& camera) { return 2.f * camera.orthographicSize * camera.aspect; }
    static float Height(const CameraView& camera) { return 2.f * camera.orthographicSize; }

    // Lower-left and upper-right corners of the view at the camera's z.
    static engine::Vector3 MinWorld(const CameraView& camera);
    static engine::Vector3 MaxWorld(const CameraView& camera);

    // Screen pixels (origin bottom-left, z = distance in front of the camera) to world and back,
    // through the found camera (unchanged without one). The camera looks along +z, unrotated.
    static engine::Vector3 ScreenToWorldPoint(const engine::Vector3& point);
    static engine::Vector3 WorldToScreenPoint(const engine::Vector3& point);
};

}  // namespace Korvi
