// Camera conversions: world, viewport and screen points round-trip, rays leave through the
// point asked for, and the target's size decides the aspect.
#include <gtest/gtest.h>
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Each axis is checked on its own, so eps bounds the error per component and not the distance
// between the points.
void ExpectNear(Vector3 a, Vector3 b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}
}  // namespace

TEST(Camera, ViewportAndWorldPointsRoundTrip) {
    TestWorld w;
    struct Setup { bool ortho; Vector3 pos; Vector3 euler; float fov; };
    const Setup setups[] = {
        {false, {0, 0, 0}, {0, 0, 0}, 60},
        {false, {3, 2, -7}, {20, 135, 10}, 105},
        {true, {-4, 10, 2}, {90, 0, 0}, 60},
    };
    // The z of a viewport point is its depth in world units. The last point lies outside the 0 to
    // 1 square on purpose: conversions must carry on past the edges and not clamp.
    const Vector3 viewportPoints[] = {{0.5f, 0.5f, 10}, {0, 0, 1}, {1, 1, 500}, {0.25f, 0.8f, 0.3f}, {-0.5f, 1.5f, 3}};
    for (const Setup& s : setups) {
        Camera* cam = w.MakeWith<Camera>("Cam", s.pos);
        cam->transform()->SetEulerAngles(s.euler);
        cam->orthographic = s.ortho;
        cam->fieldOfView = s.fov;
        for (Vector3 vp : viewportPoints) {
            Vector3 world = cam->ViewportToWorldPoint(vp);
            ExpectNear(cam->WorldToViewportPoint(world), vp, 1e-3f, "viewport round trip");
            // The allowed error grows with depth, because a tiny error in pixels spreads with
            // distance: about 0.004 units at depth 1, about 1 unit at depth 500.
            ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world)), world, 2e-3f * (1 + vp.z), "screen round trip");
        }
    }
}

TEST(Camera, KnownPointsLandWhereTheyShould) {
    TestWorld w;
    // The expected pixels and the 16:9 edge below depend on this size, so it is set before any
    // conversion.
    RenderSystem::Get().SetScreenSize(1280, 720);
    Camera* cam = w.MakeWith<Camera>("Cam");
    cam->fieldOfView = 90;  // half-height at distance d is d
    // Straight ahead is the centre; +Z is forward, +X right, +Y up.
    ExpectNear(cam->WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 5}, 1e-5f, "ahead");
    ExpectNear(cam->WorldToViewportPoint({0, 5, 5}), {0.5f, 1, 5}, 1e-5f, "top edge");
    // Half the width is half the height times the aspect: 5 × 16/9, about 8.89 units at distance
    // 5.
    ExpectNear(cam->WorldToViewportPoint({5 * 16.0f / 9.0f, 0, 5}), {1, 0.5f, 5}, 1e-4f, "right edge");
    ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {640, 360, 5}, 1e-3f, "screen centre");
    EXPECT_LT(cam->WorldToViewportPoint({0, 0, -5}).z, 0) << "behind the camera";

    // Screen points still count from the left of the whole screen: the view starts at 640 and is
    // 640 wide, so its centre is at 640 + 320 = 960.
    cam->rect = {0.5f, 0, 0.5f, 1};  // right half of the screen
    EXPECT_FLOAT_EQ(cam->pixelWidth(), 640);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {960, 360, 5}, 1e-3f, "centre of the right half");

    cam->targetTexture = std::make_shared<RenderTexture>(320, 240);
    // The full rect is put back first, or the halved width would enter the aspect too.
    cam->rect = {0, 0, 1, 1};
    EXPECT_FLOAT_EQ(cam->aspect(), 320.0f / 240.0f) << "a target sets the aspect, not the screen";
}

TEST(Camera, RaysStartOnTheNearPlaneAndPassThroughThePoint) {
    TestWorld w;
    Camera* cam = w.MakeWith<Camera>("Cam", {1, 2, 3});
    cam->transform()->SetEulerAngles({10, -30, 0});
    for (Vector3 sp : {Vector3(640, 360, 0), Vector3(0, 0, 0), Vector3(1000, 100, 0)}) {
        Ray r = cam->ScreenPointToRay(sp);
        Vector3 through = cam->ScreenToWorldPoint({sp.x, sp.y, 20});
        // Going along the ray by the straight distance to the point lands on it only if the
        // direction has length 1 and the ray really passes through.
        Vector3 onRay = r.origin + r.direction * Vector3::Distance(r.origin, through);
        ExpectNear(onRay, through, 1e-3f, "ray passes through the point");
        // Depth is measured along the view and not along the ray, so slanted rays start at the
        // same depth as the central one.
        EXPECT_NEAR(cam->WorldToViewportPoint(r.origin).z, cam->nearClipPlane, 1e-4f);
        EXPECT_NEAR(r.direction.magnitude(), 1, 1e-5f);
    }
    Ray centre = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectNear(centre.direction, cam->transform()->forward(), 1e-5f, "the centre ray looks forward");
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
    TestWorld w;
    Camera* other = w.MakeWith<Camera>("Other");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* cam = w.MakeWith<Camera>("Main");
    cam->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->SetEnabled(true);
    // The camera made first gets the higher depth, so the order below can only come from depth,
    // not from creation.
    other->depth = 5;
    cam->depth = -1;
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], cam) << "lower depth draws first";
    cam->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}
