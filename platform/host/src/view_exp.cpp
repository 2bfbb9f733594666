/*
 * Holds a viewport's camera placement, its inverse and its projection, and maps between screen
 * pixels and world space. SetCamera stores the camera-to-world matrix in double precision and
 * derives the world-to-camera matrix. SetPerspective and SetOrthographic add the projection, and
 * SetSize supplies the pixel dimensions. PixelScale converts pixels to camera-space units for both
 * ray casting and projection, which run in opposite directions. SnapPoint drops a screen ray onto
 * the world Z=0 plane, and CameraLookAt builds a camera matrix from an eye, a target and an up
 * vector.
 */
#include "host/view_exp.h"

#include <cmath>

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

}  // namespace

// A new view starts with a 90-degree field of view and the identity camera.
ViewExp::ViewExp() : fov_(static_cast<float>(kHalfPi)), gw_(*this) { SetCamera(Matrix3()); }

void ViewExp::SetCamera(const Matrix3& cameraTM) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) camera_[r][c] = cameraTM.m[r][c];
    // The inverse in double: rotation part by cofactors, translation -t * R^-1.
    const double(*m)[3] = camera_;
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // A singular or non-finite matrix zeroes every inverse entry, so affine_ then maps every world
    // point to the camera-space origin instead of dividing by zero.
    const double inv = (det == 0.0 || !std::isfinite(det)) ? 0.0 : 1.0 / det;
    // Each entry is a cofactor of the transposed matrix divided by the determinant, which gives
    // the inverse of the 3x3 rotation part.
    double r[3][3] = {
        {c00 * inv, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv,
         (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv},
        {c01 * inv, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv,
         (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv},
        {c02 * inv, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv,
         (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv},
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) affine_[i][j] = r[i][j];
    // Points are row vectors multiplied as p*M, so the world-to-camera translation is the camera
    // position (row 3) times the inverse rotation, negated.
    for (int j = 0; j < 3; ++j)
        affine_[3][j] = -(m[3][0] * r[0][j] + m[3][1] * r[1][j] + m[3][2] * r[2][j]);
}

void ViewExp::SetPerspective(const Matrix3& cameraTM, float fov) {
    SetCamera(cameraTM);
    perspective_ = true;
    fov_ = fov;
}

void ViewExp::SetOrthographic(const Matrix3& cameraTM, float worldWidth) {
    SetCamera(cameraTM);
    perspective_ = false;
    worldWidth_ = worldWidth;
}

void ViewExp::SetSize(int width, int height) {
    // A viewport is at least one pixel wide and high, so pixel scales stay finite.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void ViewExp::GetAffineTM(Matrix3& tm) const {
    for (int r = 0; r < 4; ++r)
        tm.SetRow(r, Point3(static_cast<float>(affine_[r][0]), static_cast<float>(affine_[r][1]),
                            static_cast<float>(affine_[r][2])));
}

double ViewExp::PixelScale() const {
    const double halfWidth = width_ / 2.0;
    // In perspective, half the image width spans tan(fov/2) at unit depth; for example, a
    // 90-degree fov and 800 pixels give 1/400 per pixel. In orthographic mode, worldWidth spans
    // the full width in pixels.
    if (perspective_) return std::tan(static_cast<double>(fov_) / 2.0) / halfWidth;
    return static_cast<double>(worldWidth_) / width_;
}

void ViewExp::MapScreenToWorldRay(float sx, float sy, Ray& ray) const {
    const double k = PixelScale();
    // Offsets are measured from the viewport centre, with y negated because screen y grows
    // downward and camera y grows upward.
    const double px = (sx - width_ / 2.0) * k;
    const double py = -(sy - height_ / 2.0) * k;
    // Camera-space origin and direction.
    const double o[3] = {perspective_ ? 0.0 : px, perspective_ ? 0.0 : py, 0.0};
    const double d[3] = {perspective_ ? px : 0.0, perspective_ ? py : 0.0, -1.0};
    double wo[3], wd[3];
    for (int j = 0; j < 3; ++j) {
        wo[j] = o[0] * camera_[0][j] + o[1] * camera_[1][j] + o[2] * camera_[2][j] + camera_[3][j];
        wd[j] = d[0] * camera_[0][j] + d[1] * camera_[1][j] + d[2] * camera_[2][j];
    }
    const double len = std::sqrt(wd[0] * wd[0] + wd[1] * wd[1] + wd[2] * wd[2]);
    // A zero-length direction stays zero instead of being divided by zero.
    const double scale = len > 0.0 ? 1.0 / len : 0.0;
    ray.p = Point3(static_cast<float>(wo[0]), static_cast<float>(wo[1]), static_cast<float>(wo[2]));
    ray.dir = Point3(static_cast<float>(wd[0] * scale), static_cast<float>(wd[1] * scale),
                     static_cast<float>(wd[2] * scale));
}

bool ViewExp::WorldToScreen(const Point3& world, double& sx, double& sy, double& depth) const {
    const double p[3] = {world.x, world.y, world.z};
    double c[3];
    for (int j = 0; j < 3; ++j)
        c[j] = p[0] * affine_[0][j] + p[1] * affine_[1][j] + p[2] * affine_[2][j] + affine_[3][j];
    // The camera looks down -Z, so depth is positive for points in front of it.
    depth = -c[2];
    const double k = PixelScale();
    double x = c[0], y = c[1];
    bool visible = true;
    if (perspective_) {
        visible = depth > 0.0;
        // Behind the eye the projection flips; the point is reported as not visible.
        const double w = visible ? depth : 1.0;
        x /= w;
        y /= w;
    }
    // Inverts the mapping in MapScreenToWorldRay: with k = 1/400 and width 800, camera x 0.5 at
    // depth 1 lands at sx = 400 + 0.5*400 = 600.
    sx = width_ / 2.0 + x / k;
    sy = height_ / 2.0 - y / k;
    return visible;
}

Point3 ViewExp::SnapPoint(const IPoint2& in, IPoint2& out, Matrix3*, DWORD flags) {
    lastSnapFlags_ = flags;
    out = in;
    Ray ray;
    MapScreenToWorldRay(static_cast<float>(in.x), static_cast<float>(in.y), ray);
    // A ray parallel to the ground plane never meets it, so the ray origin is dropped onto the
    // plane instead.
    if (ray.dir.z == 0.0f) return Point3(ray.p.x, ray.p.y, 0.0f);
    // t solves p.z + t*dir.z = 0, and it may be negative, which places the result behind the ray
    // origin.
    const float t = -ray.p.z / ray.dir.z;
    return Point3(ray.p.x + t * ray.dir.x, ray.p.y + t * ray.dir.y, 0.0f);
}

Matrix3 CameraLookAt(const Point3& eye, const Point3& target, const Point3& up) {
    // Camera -Z looks at the target, so +Z points back towards the eye.
    const Point3 z = Normalize(eye - target);
    Point3 x = Normalize(CrossProd(up, z));
    // When up is parallel to the view direction, the cross product vanishes, so world Y and then
    // world X are tried as the up vector.
    if (x.LengthSquared() == 0.0f) x = Normalize(CrossProd(Point3(0, 1, 0), z));
    if (x.LengthSquared() == 0.0f) x = Normalize(CrossProd(Point3(1, 0, 0), z));
    // z × x with unit, perpendicular x and z gives a unit y, and x × y = z, so the basis is
    // right-handed and orthonormal.
    const Point3 y = CrossProd(z, x);
    return Matrix3(x, y, z, eye);
}
