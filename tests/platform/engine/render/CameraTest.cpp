// Camera math without a renderer: rays, points between spaces, the main camera, guards.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/Platform.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Each test gets a fresh world, made current for its whole run, and a screen of 800 x 600 pixels
// on which the expected aspect ratios and pixel positions are based.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() : world_({.name = "camera", .persistentSettings = false}), scope_(world_) {
        Platform::Facts().screen.SetSize(800, 600);
    }

    // The object is created in the current world, so scope_ must be alive. The returned reference
    // lasts as long as its object.
    Camera& MakeCamera(Vector3 position, Quaternion rotation = Quaternion::Identity()) {
        GameObject* o = GameObject::Create("cam");
        o->transform().SetPositionAndRotation(position, rotation);
        return o->AddComponent<Camera>();
    }

    // Declared before scope_ so that it is built first and destroyed last; the scope refers to it
    // for its whole life.
    World world_;
    WorldScope scope_;
};

TEST_F(CameraTest, PerspectiveRaysThroughViewportPoints) {
    Camera& cam = MakeCamera({1.f, 2.f, 3.f});
    // The directions in the table hold only for this angle, so the test stops if it is refused.
    ASSERT_TRUE(cam.SetFieldOfView(90.f));
    const float aspect = 800.f / 600.f;
    // With a 90 degree vertical view, the top edge is at 45 degrees and the side edges at
    // atan(aspect).
    struct Case {
        Vector3 viewport;
        Vector3 direction;
    };
    // Viewport points run from (0, 0) at the bottom left to (1, 1) at the top right. At 45 degrees
    // the top edge is 1 up for 1 forward, and the side edge is 800 / 600 = 1.333 across, so the
    // bottom left corner points along (-1.333, -1, 1).
    const Case cases[] = {
        {{0.5f, 0.5f, 0.f}, {0.f, 0.f, 1.f}},
        {{0.5f, 1.f, 0.f}, Vector3{0.f, 1.f, 1.f}.Normalized()},
        {{0.5f, 0.f, 0.f}, Vector3{0.f, -1.f, 1.f}.Normalized()},
        {{1.f, 0.5f, 0.f}, Vector3{aspect, 0.f, 1.f}.Normalized()},
        {{0.f, 0.f, 0.f}, Vector3{-aspect, -1.f, 1.f}.Normalized()},
    };
    for (const Case& c : cases) {
        const Ray ray = cam.ViewportPointToRay(c.viewport);
        ExpectNear(ray.direction, c.direction);
        // The ray starts on the near plane, on the line from the camera's position.
        EXPECT_NEAR(Vector3::Dot(ray.origin - Vector3{1.f, 2.f, 3.f}, Vector3::Forward()),
                    cam.NearClipPlane(), 1e-4f);
        // An origin beside that line would make the ray miss what the pixel shows, even with the
        // right direction.
        ExpectNear((ray.origin - Vector3{1.f, 2.f, 3.f}).Normalized(), c.direction);
    }
}

TEST_F(CameraTest, ScreenRayFollowsTheCameraRotation) {
    // Turned 90 degrees right: forward is +X.
    Camera& cam = MakeCamera({0.f, 0.f, 0.f}, Quaternion::Euler(0.f, 90.f, 0.f));
    // (400, 300) is the middle of the 800 x 600 screen, so the ray has to match the camera's
    // forward direction.
    const Ray centre = cam.ScreenPointToRay({400.f, 300.f, 0.f});
    ExpectNear(centre.direction, Vector3::Right());
    // Pitched down 30 degrees.
    cam.transform().SetRotation(Quaternion::Euler(30.f, 0.f, 0.f));
    const Ray down = cam.ScreenPointToRay({400.f, 300.f, 0.f});
    // Pitching down by 30 degrees gives y = -sin 30 = -0.5 and z = cos 30 = 0.866.
    ExpectNear(down.direction, Vector3{0.f, -0.5f, std::sqrt(3.f) / 2.f});
}

TEST_F(CameraTest, OrthographicRaysAreParallel) {
    Camera& cam = MakeCamera({0.f, 5.f, 0.f}, Quaternion::Euler(90.f, 0.f, 0.f));
    cam.SetOrthographic(true);
    // The size is half the height of the view, so 4 shows 8 units from bottom to top and 8 * 800 /
    // 600 = 10.67 across.
    ASSERT_TRUE(cam.SetOrthographicSize(4.f));
    const Ray a = cam.ViewportPointToRay({0.f, 0.f, 0.f});
    const Ray b = cam.ViewportPointToRay({1.f, 1.f, 0.f});
    // Opposite corners share one direction; in this mode only the origins of the rays differ.
    ExpectNear(a.direction, Vector3::Down());
    ExpectNear(b.direction, Vector3::Down());
    // Looking down with the top of the view towards +Z: the corners are 4 * aspect to the sides.
    ExpectNear(b.origin - a.origin, {8.f * 800.f / 600.f, 0.f, 8.f});
}

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
    Camera& cam = MakeCamera({2.f, 1.f, -5.f}, Quaternion::Euler(10.f, -20.f, 0.f));
    // A viewport that does not start at x = 0 shows whether the conversions take its offset and
    // width into account.
    cam.SetViewportRect({0.25f, 0.f, 0.5f, 1.f});  // a split-screen half
    const Vector3 points[] = {{0.f, 0.f, 0.f}, {3.f, 2.f, 4.f}, {-1.f, 0.5f, 10.f}};
    for (const Vector3& p : points) {
        // The z of the result is the depth in front of the camera. ScreenToWorldPoint needs it to
        // find the way back, since x and y alone name a whole ray.
        const Vector3 screen = cam.WorldToScreenPoint(p);
        EXPECT_GT(screen.z, 0.f);
        ExpectNear(cam.ScreenToWorldPoint(screen), p, 1e-3f);
        const Vector3 viewport = cam.WorldToViewportPoint(p);
        ExpectNear(cam.ViewportToScreenPoint(viewport), screen, 1e-3f);
        ExpectNear(cam.ScreenToViewportPoint(screen), viewport, 1e-4f);
        // The screen ray through the point's image passes through the point.
        const Ray ray = cam.ScreenPointToRay(screen);
        // The point is projected onto the ray to find the nearest spot on it, which equals the
        // point itself only if the ray passes through it.
        const Vector3 along = ray.GetPoint(Vector3::Dot(p - ray.origin, ray.direction));
        ExpectNear(along, p, 1e-3f);
    }
    // The viewport's pixel rectangle is the middle half of the screen.
    const Rect r = cam.PixelRect();
    // A quarter of 800 pixels is 200, and half of it is 400. The aspect then comes from this
    // rectangle, not from the whole screen.
    EXPECT_FLOAT_EQ(r.x, 200.f);
    EXPECT_FLOAT_EQ(r.width, 400.f);
    EXPECT_FLOAT_EQ(cam.Aspect(), 400.f / 600.f);
}

TEST_F(CameraTest, ProjectionMatchesViewportPoints) {
    Camera& cam = MakeCamera({0.f, 1.f, -3.f}, Quaternion::Euler(5.f, 15.f, 0.f));
    const Vector3 p{0.7f, 0.2f, 4.f};
    // The order matters: the point goes to camera space first and is projected second.
    const Matrix4x4 vp = cam.ProjectionMatrix() * cam.WorldToCameraMatrix();
    const Vector3 ndc = vp.MultiplyPoint(p);
    const Vector3 viewport = cam.WorldToViewportPoint(p);
    // Projected coordinates run from -1 to 1 and viewport coordinates from 0 to 1, hence the half
    // scale and half offset.
    EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
    // The two camera matrices have to undo each other.
    ExpectNear(cam.CameraToWorldMatrix().MultiplyPoint3x4(cam.WorldToCameraMatrix().MultiplyPoint3x4(p)), p);
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
    Camera& cam = MakeCamera({0.f, 0.f, 0.f});
    EXPECT_LT(cam.WorldToScreenPoint({0.f, 0.f, -2.f}).z, 0.f);
    // A point on the camera plane stays finite.
    const Vector3 plane = cam.WorldToViewportPoint({1.f, 0.f, 0.f});
    // The depth is 0 here, so a plain perspective division would give infinity or NaN.
    EXPECT_TRUE(plane.IsFinite());
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // Created first and left untagged, so picking simply the first camera would fail the check
    // below.
    Camera& untagged = MakeCamera({0.f, 0.f, 0.f});
    Camera& first = MakeCamera({0.f, 0.f, 0.f});
    first.gameObject().SetTag(Camera::kMainCameraTag);
    Camera& second = MakeCamera({0.f, 0.f, 0.f});
    second.gameObject().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(), &first);
    // A disabled camera is passed over but keeps its tag, so the next tagged one takes its place.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    Destroy(&second.gameObject());
    // Dead at once, before the end of the frame.
    EXPECT_EQ(Camera::Main(), nullptr);
    // The depths run against the order of creation, so the list can only match if it is sorted by
    // depth, lowest first. The destroyed camera must be absent from it.
    untagged.depth = 5.f;
    first.SetEnabled(true);
    first.depth = -1.f;
    const std::vector<Camera*> all = Camera::AllCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &first);
    EXPECT_EQ(all[1], &untagged);
    // Runs a whole frame after the destruction, so its end-of-frame work happens within the test.
    world_.Tick(0.02f);
}

TEST_F(CameraTest, InvalidSettingsAreRefusedWithAnError) {
    Camera& cam = MakeCamera({0.f, 0.f, 0.f});
    int errors = 0;
    // The token is kept to end the subscription before the local counter, which the callback holds
    // by reference, goes away.
    const int token =
        CurrentLogSink()->Subscribe([&](const LogLine& line) { errors += line.level == LogLevel::Error; });
    EXPECT_FALSE(cam.SetFieldOfView(0.f));
    EXPECT_FALSE(cam.SetFieldOfView(180.f));
    // NaN compares false with everything, so a simple test for values out of range could let it
    // through.
    EXPECT_FALSE(cam.SetFieldOfView(std::nanf("")));
    EXPECT_FALSE(cam.SetClipPlanes(0.f, 10.f));
    // Equal planes leave no depth between them, so they are refused as well.
    EXPECT_FALSE(cam.SetClipPlanes(5.f, 5.f));
    EXPECT_FALSE(cam.SetOrthographicSize(-1.f));
    CurrentLogSink()->Unsubscribe(token);
    // Six refused calls, one error line each.
    EXPECT_EQ(errors, 6);
    // A refused call leaves the old value alone, so the starting values of 60 degrees and 0.3 are
    // still there.
    EXPECT_FLOAT_EQ(cam.FieldOfView(), 60.f);
    EXPECT_FLOAT_EQ(cam.NearClipPlane(), 0.3f);
    // The viewport is cut to the screen.
    cam.SetViewportRect({-0.5f, 0.5f, 2.f, 2.f});
    // In x the range -0.5 to 1.5 is cut to 0 to 1. In y the range 0.5 to 2.5 is cut to 0.5 to 1,
    // which leaves a height of 0.5.
    EXPECT_EQ(cam.ViewportRect(), Rect(0.f, 0.5f, 1.f, 0.5f));
}

}  // namespace
}  // namespace engine
