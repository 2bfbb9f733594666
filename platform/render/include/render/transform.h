// The renderer's vectors and affine transforms. A Matrix keeps its three axes
// as columns, so a transform's twelve floats (axes, then offset) are the rows
// of a host Matrix3 in the same order.
#pragma once

namespace VUtils {

struct Vector {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Vector() = default;
    Vector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    Vector operator+(const Vector& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Vector operator-(const Vector& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vector operator-() const { return {-x, -y, -z}; }
    Vector operator*(float s) const { return {x * s, y * s, z * s}; }
    float length() const;
};

// The unit vector along v; the zero vector stays zero.
Vector normalize(const Vector& v);

// A point in double precision, as rays are traced.
struct TracePoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct Matrix {
    Vector f[3];  // the images of the x, y and z axes
    Matrix() = default;
    Matrix(const Vector& a, const Vector& b, const Vector& c) : f{a, b, c} {}
    static Matrix identity() { return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; }
    Vector operator*(const Vector& v) const { return f[0] * v.x + f[1] * v.y + f[2] * v.z; }
    Matrix operator*(const Matrix& b) const { return {*this * b.f[0], *this * b.f[1], *this * b.f[2]}; }
};

// p' = m * p + offs.
struct Transform {
    Matrix m;
    Vector offs;
    Transform() = default;
    Transform(const Matrix& m_, const Vector& offs_) : m(m_), offs(offs_) {}
    static Transform identity() { return {Matrix::identity(), Vector()}; }
    Vector point(const Vector& p) const { return m * p + offs; }
    // First b, then this.
    Transform operator*(const Transform& b) const { return {m * b.m, m * b.offs + offs}; }
};

// A transform whose offset keeps double precision (camera and world placement).
struct TraceTransform {
    Matrix m;
    TracePoint offs;
    static TraceTransform identity() { return {Matrix::identity(), TracePoint()}; }
};

}  // namespace VUtils
