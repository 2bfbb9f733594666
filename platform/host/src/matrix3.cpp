/*
 * Implements a 4x3 affine matrix stored by rows: rows 0 to 2 are the axes, row 3 is the
 * translation, and points are row vectors. In a*b, a applies first, so the Pre methods put the new
 * transform ahead of the existing one and Translate puts it after. The flags word marks identity
 * only. SetRow, ScaleMatrix and Inverse clear it, and a product keeps it only when both factors
 * have it.
 */
#include "host/matrix3.h"

#include <cmath>

Matrix3::Matrix3(const Point3& x, const Point3& y, const Point3& z, const Point3& t) {
    SetRow(0, x);
    SetRow(1, y);
    SetRow(2, z);
    SetRow(3, t);
}

// Row 3 comes out all zeros because r never equals c there.
void Matrix3::IdentityMatrix() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = (r == c) ? 1.0f : 0.0f;
    flags = MAT_IDENT;
}

// Compares values, not flags, so a matrix built row by row still matches when it equals the
// default one.
bool Matrix3::IsIdentity() const { return *this == Matrix3(); }

void Matrix3::SetRow(int i, const Point3& p) {
    m[i][0] = p.x;
    m[i][1] = p.y;
    m[i][2] = p.z;
    flags = 0;
}

void Matrix3::PreTranslate(const Point3& p) { *this = TransMatrix(p) * *this; }

void Matrix3::PreRotateMatrix(const Matrix3& rotation) { *this = rotation * *this; }

void Matrix3::PreScale(const Point3& s) { *this = ScaleMatrix(s) * *this; }

void Matrix3::Translate(const Point3& p) { *this = *this * TransMatrix(p); }

Point3 Matrix3::PointTransform(const Point3& p) const { return VectorTransform(p) + GetRow(3); }

// Only rows 0 to 2 are used, so vectors ignore translation. PointTransform adds row 3 afterwards.
Point3 Matrix3::VectorTransform(const Point3& v) const {
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

// Example: translation (1,0,0) times a matrix that scales by 2 and translates by (0,5,0) gives
// translation (2,0,0) plus (0,5,0), which is (2,5,0).
Matrix3 Matrix3::operator*(const Matrix3& b) const {
    Matrix3 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
            if (i == 3) sum += b.m[3][j];
            r.m[i][j] = sum;
        }
    }
    r.flags = flags & b.flags;
    return r;
}

bool Matrix3::operator==(const Matrix3& b) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != b.m[r][c]) return false;
    return true;
}

// Inverts the 3x3 part through cofactors, with the determinant taken along row 0. A zero or
// non-finite determinant returns a default-constructed matrix instead of infinities. The new
// translation is the old one carried through the inverted axes and negated.
Matrix3 Inverse(const Matrix3& a) {
    const float(*m)[3] = a.m;
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    if (det == 0.0f || !std::isfinite(det)) return Matrix3();
    const float inv = 1.0f / det;
    Matrix3 r;
    r.m[0][0] = c00 * inv;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r.m[1][0] = c01 * inv;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r.m[2][0] = c02 * inv;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    r.flags = 0;
    r.SetTrans(-r.VectorTransform(a.GetTrans()));
    return r;
}

// Fills adj with the adjugate of a and returns the determinant, taken from a's row 0 and adj's
// column 0. When that determinant is nonzero, adj divided by it is the inverse.
double Adjugate3(const double a[3][3], double adj[3][3]) {
    adj[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    adj[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    adj[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    adj[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    adj[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    adj[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    adj[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    adj[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    adj[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    return a[0][0] * adj[0][0] + a[0][1] * adj[1][0] + a[0][2] * adj[2][0];
}

Matrix3 TransMatrix(const Point3& p) {
    Matrix3 r;
    r.SetTrans(p);
    return r;
}

Matrix3 ScaleMatrix(const Point3& s) {
    Matrix3 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    r.flags = 0;
    return r;
}

void PreRotateMatrix(Matrix3& m, const Quat& q) {
    Matrix3 rotation;
    q.MakeMatrix(rotation);
    m.PreRotateMatrix(rotation);
}

// Rotates into the frame of v.q with the inverse, scales there, rotates back, and then applies m's
// existing transform.
void ApplyScaling(Matrix3& m, const ScaleValue& v) {
    Matrix3 axes;
    v.q.MakeMatrix(axes);
    m = Inverse(axes) * ScaleMatrix(v.s) * axes * m;
}
