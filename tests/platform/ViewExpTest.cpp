/*
 * Tests the view's camera mapping: screen points to world rays for perspective and orthographic
 * cameras, world points to screen and back, the affine transform as the camera's inverse, and
 * visibility behind the eye. It also covers degenerate viewport sizes and invalidation, then the
 * view's GraphicsWindow: recorded polylines, the world-to-device transform and hit-region
 * construction. Views are built by CameraLookAt, then SetPerspective or SetOrthographic, then
 * SetSize. The shared kCameras list drives the round-trip and affine tests over several oblique
 * and axis-aligned cameras.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host_sdk.h"

namespace {

// The distance is the length of the cross product of (p minus origin) with the direction, computed
// in double; it equals the true distance only for a unit direction, which the caller checks. The
// dot product confirms the point is ahead of the origin.
double DistanceToRay(const Point3& p, const Ray& ray) {
    const double v[3] = {static_cast<double>(p.x) - ray.p.x, static_cast<double>(p.y) - ray.p.y,
                         static_cast<double>(p.z) - ray.p.z};
    const double d[3] = {ray.dir.x, ray.dir.y, ray.dir.z};
    const double along = v[0] * d[0] + v[1] * d[1] + v[2] * d[2];
    const double c[3] = {v[1] * d[2] - v[2] * d[1], v[2] * d[0] - v[0] * d[2],
                         v[0] * d[1] - v[1] * d[0]};
    EXPECT_GT(along, 0.0) << "the point lies ahead of the ray's origin";
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

struct CameraCase {
    std::string name;
    bool perspective;
    Point3 eye;
    Point3 target;
    Point3 up;
};

// Includes off-axis targets, a Z-up vector and an eye below its target, so the tests do not depend
// on an axis-aligned camera.
const std::vector<CameraCase> kCameras = {
    {"perspective top", true, {0, 0, 50}, {0, 0, 0}, {0, 1, 0}},
    {"perspective oblique", true, {37.5f, -81.25f, 44}, {3, 7, -2}, {0, 0, 1}},
    {"perspective from below", true, {-12, 5, -60}, {1, 2, 3}, {0, 0, 1}},
    {"orthographic front", false, {0, -100, 0}, {0, 0, 0}, {0, 0, 1}},
    {"orthographic rotated", false, {61, 73, 88}, {-4, 9, 1}, {0, 0, 1}},
};

// The orthographic width of 80 over 800 pixels gives 0.1 world units per pixel, so the 800x600
// view spans 80 by 60 units.
void SetUpView(ViewExp& view, const CameraCase& c) {
    const Matrix3 camera = CameraLookAt(c.eye, c.target, c.up);
    if (c.perspective)
        view.SetPerspective(camera, 1.0f);
    else
        view.SetOrthographic(camera, 80.0f);
    view.SetSize(800, 600);
}

}  // namespace

TEST(ViewExpTest, PerspectiveRaysLeaveTheEyeAtTheFieldOfViewAngle) {
    ViewExp view;
    // A field of view of pi/2 puts the right edge at 45 degrees, so the focal distance equals the
    // half width of 320 pixels.
    view.SetPerspective(CameraLookAt(Point3(0, 0, 10), Point3(0, 0, 0), Point3(0, 1, 0)),
                        static_cast<float>(M_PI / 2));
    view.SetSize(640, 480);
    EXPECT_TRUE(view.IsPerspView());

    Ray centre;
    view.MapScreenToWorldRay(320, 240, centre);
    EXPECT_EQ(centre.p, Point3(0, 0, 10));
    EXPECT_EQ(centre.dir, Point3(0, 0, -1));

    // The right edge lies at half the field of view, 45 degrees; screen y
    // grows downwards, world Y upwards.
    const float h = static_cast<float>(1.0 / std::sqrt(2.0));
    Ray right, top;
    view.MapScreenToWorldRay(640, 240, right);
    EXPECT_EQ(right.p, Point3(0, 0, 10));
    EXPECT_EQ(right.dir, Point3(h, 0, -h));
    view.MapScreenToWorldRay(320, 0, top);
    // The top centre pixel is 240 up at focal distance 320, so the direction is along (0,240,-320)
    // and its Y is 240/400 = 0.6.
    EXPECT_FLOAT_EQ(top.dir.y, static_cast<float>(240.0 / std::sqrt(240.0 * 240 + 320 * 320)));
    EXPECT_EQ(top.dir.x, 0.0f);
}

TEST(ViewExpTest, OrthographicRaysAreParallelFromTheCameraPlane) {
    ViewExp view;
    view.SetOrthographic(CameraLookAt(Point3(0, 0, 10), Point3(0, 0, 0), Point3(0, 1, 0)), 64.0f);
    view.SetSize(640, 480);
    EXPECT_FALSE(view.IsPerspView());

    // 64 world units over 640 pixels: 0.1 per pixel.
    Ray a, b;
    view.MapScreenToWorldRay(320, 240, a);
    // The pixel (420,140) is 100 right of and 100 above the centre, so at 0.1 units per pixel its
    // ray starts at x 10, y 10 on the camera plane z 10.
    view.MapScreenToWorldRay(420, 140, b);
    EXPECT_EQ(a.p, Point3(0, 0, 10));
    EXPECT_EQ(a.dir, Point3(0, 0, -1));
    EXPECT_EQ(b.dir, a.dir);
    EXPECT_FLOAT_EQ(b.p.x, 10.0f);
    EXPECT_FLOAT_EQ(b.p.y, 10.0f);
    EXPECT_EQ(b.p.z, 10.0f);
}

TEST(ViewExpTest, AProjectedWorldPointMapsBackToARayThroughIt) {
    const std::vector<Point3> points = {
        {0, 0, 0}, {3, 7, -2}, {10.5f, -4.25f, 6}, {-7, 8, 1.5f}, {2, -9, -3}};
    for (const CameraCase& c : kCameras) {
        ViewExp view;
        SetUpView(view, c);
        for (const Point3& p : points) {
            double sx = 0, sy = 0, depth = 0;
            // Every listed point lies in front of every camera, so the projection must succeed.
            ASSERT_TRUE(view.WorldToScreen(p, sx, sy, depth)) << c.name;
            Ray ray;
            view.MapScreenToWorldRay(static_cast<float>(sx), static_cast<float>(sy), ray);
            EXPECT_NEAR(ray.dir.Length(), 1.0f, 1e-6f) << c.name;
            // Float screen coordinates and a float ray: a few ulps of the distances involved.
            EXPECT_LT(DistanceToRay(p, ray), 2e-5 * (depth + 100.0))
                << c.name << " point " << p.x << " " << p.y << " " << p.z;
        }
    }
}

TEST(ViewExpTest, AffineTransformIsTheInverseOfTheCameraAndGivesTheEye) {
    for (const CameraCase& c : kCameras) {
        ViewExp view;
        SetUpView(view, c);
        Matrix3 affine;
        view.GetAffineTM(affine);
        // GetAffineTM maps world into camera space, so its inverse carries the eye's position as
        // its translation.
        const Matrix3 eyeTM = Inverse(affine);
        Ray corner;
        view.MapScreenToWorldRay(0, 0, corner);
        const Point3 gap = corner.p - eyeTM.GetTrans();
        // A perspective view's rays start at the eye; an orthographic corner
        // ray starts on the camera plane, half a diagonal away.
        if (c.perspective)
            EXPECT_LT(gap.LengthSquared(), 1e-6f) << c.name;
        else
            EXPECT_NEAR(gap.Length(), 50.0f, 1e-3f) << c.name;
        // The eye maps to the camera-space origin and the target onto the negative Z axis.
        EXPECT_LT((c.eye * affine).Length(), 1e-4f) << c.name;
        const Point3 ahead = c.target * affine;
        EXPECT_NEAR(ahead.x, 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(ahead.y, 0.0f, 1e-4f) << c.name;
        EXPECT_LT(ahead.z, 0.0f) << c.name << ": the camera looks down its -Z";
    }
}

TEST(ViewExpTest, PointsBehindAPerspectiveEyeAreNotVisible) {
    ViewExp view;
    view.SetPerspective(CameraLookAt(Point3(0, 0, 10), Point3(0, 0, 0), Point3(0, 1, 0)), 1.0f);
    double sx, sy, depth;
    EXPECT_TRUE(view.WorldToScreen(Point3(0, 0, 9), sx, sy, depth));
    // The point is 1 unit in front of the eye, so its depth is 1; the eye itself (depth 0) and
    // points beyond it are not visible.
    EXPECT_DOUBLE_EQ(depth, 1.0);
    EXPECT_FALSE(view.WorldToScreen(Point3(0, 0, 10), sx, sy, depth));
    EXPECT_FALSE(view.WorldToScreen(Point3(1, 1, 11), sx, sy, depth));
    // Orthographic views see behind their camera plane too.
    view.SetOrthographic(CameraLookAt(Point3(0, 0, 10), Point3(0, 0, 0), Point3(0, 1, 0)), 10.0f);
    // The same point at z 11 is reported with depth -1 and still visible.
    EXPECT_TRUE(view.WorldToScreen(Point3(1, 1, 11), sx, sy, depth));
    EXPECT_DOUBLE_EQ(depth, -1.0);
}

TEST(ViewExpTest, ADegenerateViewportSizeKeepsRaysFinite) {
    ViewExp view;
    // A zero or negative size is raised to 1 by 1, so the ray mapping never divides by zero.
    view.SetSize(0, -5);
    Ray ray;
    view.MapScreenToWorldRay(0, 0, ray);
    EXPECT_TRUE(std::isfinite(ray.dir.x) && std::isfinite(ray.dir.y) && std::isfinite(ray.dir.z));
    EXPECT_EQ(view.Width(), 1);
    EXPECT_EQ(view.Height(), 1);
}

TEST(ViewExpTest, AnInvalidatedViewIsNoLongerAlive) {
    ViewExp view;
    EXPECT_TRUE(view.IsAlive());
    view.Invalidate();
    EXPECT_FALSE(view.IsAlive());
}

TEST(GraphicsWindowTest, PolylinesAreRecordedInWorldSpaceWithTheLineColour) {
    ViewExp view;
    GraphicsWindow* gw = view.getGW();
    gw->setTransform(TransMatrix(Point3(1, 2, 3)));
    gw->setColor(LINE_COLOR, 1, 0, 0);
    Point3 pts[2] = {Point3(0, 0, 0), Point3(1, 0, 0)};
    // The points go through the current transform: (0,0,0) becomes (1,2,3) and (1,0,0) becomes
    // (2,2,3), recorded with the colour set at the time of the call.
    gw->polyline(2, pts, nullptr, FALSE, nullptr);
    IPoint3 dev[2] = {IPoint3(5, 6, 0), IPoint3(7, 8, 0)};
    gw->setColor(LINE_COLOR, 0, 1, 0);
    // Device points are recorded untransformed, flagged as device points and closed; the later
    // colour change does not alter the first record.
    gw->hPolyline(2, dev, nullptr, TRUE, nullptr);

    const auto& drawn = gw->DrawnPolylines();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FALSE(drawn[0].device);
    EXPECT_EQ(drawn[0].points, (std::vector<Point3>{Point3(1, 2, 3), Point3(2, 2, 3)}));
    EXPECT_EQ(drawn[0].colour, Point3(1, 0, 0));
    EXPECT_FALSE(drawn[0].closed);
    EXPECT_TRUE(drawn[1].device);
    EXPECT_TRUE(drawn[1].closed);
    EXPECT_EQ(drawn[1].points[1], Point3(7, 8, 0));
    EXPECT_EQ(drawn[1].colour, Point3(0, 1, 0));
}

TEST(GraphicsWindowTest, DevicePointsFollowTheTransformAndTheCamera) {
    ViewExp view;
    view.SetOrthographic(CameraLookAt(Point3(0, 0, 10), Point3(0, 0, 0), Point3(0, 1, 0)), 64.0f);
    view.SetSize(640, 480);
    GraphicsWindow* gw = view.getGW();
    gw->setTransform(TransMatrix(Point3(10, 0, 0)));
    const Point3 p(0, 10, 0);
    IPoint3 out;
    EXPECT_EQ(gw->wTransPoint(&p, &out), 0u);
    // The transform moves the point to (10,10,0); at 0.1 units per pixel that is x 420 and y 140
    // (screen y grows downwards), with z 10 being its distance from the camera at z 10.
    EXPECT_EQ(out, IPoint3(420, 140, 10));
}

TEST(GraphicsWindowTest, HitRegionsOrderTheirRectangleAndRejectUnknownKinds) {
    IPoint2 corners[2] = {IPoint2(30, 40), IPoint2(10, 5)};
    HitRegion rect;
    // The corners are given reversed; the rectangle orders them so left and top take the smaller
    // values.
    MakeHitRegion(rect, RECT_RGN, FALSE, 0, corners);
    EXPECT_EQ(rect.type, RECT_RGN);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 30);
    EXPECT_EQ(rect.top, 5);
    EXPECT_EQ(rect.bottom, 40);
    HitRegion point;
    MakeHitRegion(point, POINT_RGN, TRUE, 4, corners);
    EXPECT_EQ(point.pt, IPoint2(30, 40));
    EXPECT_EQ(point.epsilon, 4);
    HitRegion other;
    // An unknown region kind leaves the type 0.
    MakeHitRegion(other, 0x40, TRUE, 4, corners);
    EXPECT_EQ(other.type, 0);
}
