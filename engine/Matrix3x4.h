// 3x4 row-vector transform in doubles: rows X, Y, Z, then the translation T.
// A point p maps to p.x*X + p.y*Y + p.z*Z + T.
#pragma once

#include "Point3D.h"

namespace DistributionLibrary {

struct Matrix3x4 {
    double m[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

    Point3D row(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    void setRow(int r, const Point3D& p) {
        m[r][0] = p.x;
        m[r][1] = p.y;
        m[r][2] = p.z;
    }
    bool operator==(const Matrix3x4& b) const;
    bool operator!=(const Matrix3x4& b) const { return !(*this == b); }
};

Matrix3x4 identity();
// The T row.
Point3D translation(const Matrix3x4& m);
Point3D transformPoint(const Matrix3x4& m, const Point3D& p);
Point3D transformDirection(const Matrix3x4& m, const Point3D& d);
// The matrix that applies a first, then b.
Matrix3x4 compose(const Matrix3x4& a, const Matrix3x4& b);

}  // namespace DistributionLibrary
