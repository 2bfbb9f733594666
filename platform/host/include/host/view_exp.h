// A viewport's view: its camera, the world rays under screen points and its
// graphics window. A perspective camera has one eye point and spreads its rays
// over a horizontal field of view; an orthographic camera shoots parallel rays
// from its camera plane over a width in world units. Either camera looks down
// its own -Z axis with +Y up on the screen; screen pixels count from the top
// left, so screen y grows downwards.
#pragma once

#include "host/graphics_window.h"
#include "host/ipoint.h"
#include "host/matrix3.h"
#include "host/point3.h"
#include "host/types.h"

class ViewExp {
public:
    // A live perspective view of 640 x 480 pixels with a 90 degree field of
    // view, its camera at the world origin.
    ViewExp();
    ViewExp(const ViewExp&) = delete;
    ViewExp& operator=(const ViewExp&) = delete;

    // Stand-in set-up. cameraTM places the camera in the world (camera to
    // world, rotation and translation).
    void SetPerspective(const Matrix3& cameraTM, float fov);
    void SetOrthographic(const Matrix3& cameraTM, float worldWidth);
    void SetSize(int width, int height);
    void SetHWnd(HWND hwnd) { hwnd_ = hwnd; }
    // A view whose viewport closed: no longer alive.
    void Invalidate() { alive_ = false; }

    bool IsAlive() const { return alive_; }
    BOOL IsPerspView() const { return perspective_ ? TRUE : FALSE; }
    float GetFOV() const { return fov_; }
    // World units across the viewport's width (orthographic).
    float GetVPWorldWidth() const { return worldWidth_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    HWND GetHWnd() const { return hwnd_; }
    GraphicsWindow* getGW() { return &gw_; }

    // World to camera.
    void GetAffineTM(Matrix3& tm) const;
    // The world ray under a screen point, with a unit direction. Perspective:
    // from the eye through the point. Orthographic: from the point on the
    // camera plane, along the view direction. Computed in double precision and
    // rounded once, so a world point's projection maps back to a ray through it.
    void MapScreenToWorldRay(float sx, float sy, Ray& ray) const;

    // A world point to the screen (x, y pixels, fractional) and its distance
    // in front of the camera plane (z); false when it lies at or behind a
    // perspective eye.
    bool WorldToScreen(const Point3& world, double& sx, double& sy, double& depth) const;

    // The construction-plane point under a screen point: where its world ray
    // meets the home grid (world z = 0), or the ray's origin dropped onto the
    // grid when the ray runs parallel to it. out gets the screen point. The
    // stand-in snaps to nothing, so flags change no result; the last flags
    // given are kept for tests. Creation callbacks place objects with it.
    Point3 SnapPoint(const IPoint2& in, IPoint2& out, Matrix3* plane2d = nullptr, DWORD flags = 0);
    DWORD LastSnapFlags() const { return lastSnapFlags_; }

private:
    double camera_[4][3];  // camera to world
    double affine_[4][3];  // world to camera
    bool perspective_ = true;
    float fov_;
    float worldWidth_ = 100.0f;
    int width_ = 640;
    int height_ = 480;
    bool alive_ = true;
    HWND hwnd_ = nullptr;
    DWORD lastSnapFlags_ = 0;
    GraphicsWindow gw_;

    void SetCamera(const Matrix3& cameraTM);
    // Pixels to camera-plane units: the tangent of the half angle per pixel
    // (perspective) or world units per pixel (orthographic).
    double PixelScale() const;
};

// A camera transform for SetPerspective and SetOrthographic: the camera at eye
// looking at target, its Y axis towards up as far as the view direction allows.
Matrix3 CameraLookAt(const Point3& eye, const Point3& target, const Point3& up);
