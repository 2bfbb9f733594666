// Host rotation quaternion (x, y, z, w); a positive angle turns counter-clockwise
// about its axis seen from the axis' tip.
#pragma once

#include "host/point3.h"

class Matrix3;

class Quat {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    Quat() = default;
    Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    bool IsIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    // Writes the rotation into the 3x3 part of m and clears its translation.
    void MakeMatrix(Matrix3& m) const;
    bool operator==(const Quat& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
};

// The rotation by angle radians about axis (which need not be unit length).
Quat QFromAngAxis(float angle, const Point3& axis);

// A scale along three axes, measured in the frame turned by q.
class ScaleValue {
public:
    Point3 s{1.0f, 1.0f, 1.0f};
    Quat q;

    ScaleValue() = default;
    explicit ScaleValue(const Point3& scale) : s(scale) {}
    ScaleValue(const Point3& scale, const Quat& axes) : s(scale), q(axes) {}
};
