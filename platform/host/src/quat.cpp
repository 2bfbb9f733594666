/*
 * Converts rotations between quaternion, matrix and angle-axis forms.
 */
#include "host/quat.h"

#include <cmath>

#include "host/matrix3.h"

void Quat::MakeMatrix(Matrix3& m) const {
    // Assumes a unit quaternion; for 90 degrees about z, x=y=0 and z=w≈0.707, so row 0 becomes (0,
    // 1, 0).
    m.SetRow(0, Point3(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)));
    m.SetRow(1, Point3(2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)));
    m.SetRow(2, Point3(2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)));
    // The translation row is zero.
    m.SetRow(3, Point3());
}

Quat QFromAngAxis(float angle, const Point3& axis) {
    // The axis is normalized, so its length does not matter.
    const Point3 n = Normalize(axis);
    const float s = std::sin(angle * 0.5f);
    return Quat(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
}
