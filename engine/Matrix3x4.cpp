/*
 * Implements the free functions on the row-vector transform. A point goes through
 * transformDirection and then gains the T row. compose builds its result by passing a's rows
 * through b: X, Y and Z as directions, and T as a point.
 */
#include "Matrix3x4.h"

namespace DistributionLibrary {

bool Matrix3x4::operator==(const Matrix3x4& b) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != b.m[r][c]) return false;
    return true;
}

Matrix3x4 identity() {
    Matrix3x4 r;
    // Only the diagonal is set; every other entry, the T row included, keeps its zero default.
    r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0;
    return r;
}

Point3D translation(const Matrix3x4& m) { return m.row(3); }

Point3D transformPoint(const Matrix3x4& m, const Point3D& p) {
    return transformDirection(m, p) + m.row(3);
}

Point3D transformDirection(const Matrix3x4& m, const Point3D& d) {
    return m.row(0) * d.x + m.row(1) * d.y + m.row(2) * d.z;
}

Matrix3x4 compose(const Matrix3x4& a, const Matrix3x4& b) {
    Matrix3x4 r;
    for (int i = 0; i < 3; ++i) r.setRow(i, transformDirection(b, a.row(i)));
    r.setRow(3, transformPoint(b, a.row(3)));
    return r;
}

}  // namespace DistributionLibrary
