// Host 4x3 transform in floats: rows X, Y, Z, then the translation. Points are
// row vectors (p' = p * M), so A * B applies A first.
#pragma once

#include <cstdint>

#include "host/point3.h"
#include "host/quat.h"

class Matrix3 {
public:
    float m[4][3];
    // Identity bits: set by the identity, cleared by every change.
    uint32_t flags;

    static constexpr uint32_t POS_IDENT = 1;
    static constexpr uint32_t ROT_IDENT = 2;
    static constexpr uint32_t SCL_IDENT = 4;
    static constexpr uint32_t MAT_IDENT = POS_IDENT | ROT_IDENT | SCL_IDENT;

    // The identity.
    Matrix3() { IdentityMatrix(); }
    Matrix3(const Point3& x, const Point3& y, const Point3& z, const Point3& t);

    void IdentityMatrix();
    bool IsIdentity() const;
    Point3 GetRow(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    void SetRow(int i, const Point3& p);
    Point3 GetTrans() const { return GetRow(3); }
    void SetTrans(const Point3& p) { SetRow(3, p); }
    void NoTrans() { SetRow(3, Point3()); }

    // Translate, rotate or scale before this transform (in its input space).
    void PreTranslate(const Point3& p);
    void PreRotateMatrix(const Matrix3& rotation);
    void PreScale(const Point3& s);
    // Translate after this transform (in its output space).
    void Translate(const Point3& p);

    Point3 PointTransform(const Point3& p) const;
    Point3 VectorTransform(const Point3& v) const;

    // A applied first, then B.
    Matrix3 operator*(const Matrix3& b) const;
    Matrix3& operator*=(const Matrix3& b) { return *this = *this * b; }
    bool operator==(const Matrix3& b) const;
    bool operator!=(const Matrix3& b) const { return !(*this == b); }
};

static_assert(sizeof(Matrix3) == 52, "Matrix3 is twelve floats and a flags word");

inline Point3 operator*(const Point3& p, const Matrix3& a) { return a.PointTransform(p); }

// The matrix that undoes m; a singular m yields the identity.
Matrix3 Inverse(const Matrix3& m);
// The adjugate (transposed cofactors) of the 3x3 matrix a, indexed
// [row][column], computed in double precision; returns the determinant.
// adj / determinant is the inverse when the determinant is neither zero nor
// non-finite: what a singular matrix gives is the caller's choice.
double Adjugate3(const double a[3][3], double adj[3][3]);
Matrix3 TransMatrix(const Point3& p);
Matrix3 ScaleMatrix(const Point3& s);
// Turns m by q before m's own transform.
void PreRotateMatrix(Matrix3& m, const Quat& q);
// Scales before m's own transform, along the axes of v.q.
void ApplyScaling(Matrix3& m, const ScaleValue& v);
