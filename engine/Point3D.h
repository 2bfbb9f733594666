// Double-precision point and the vector operations the engine uses. Inline:
// the dart loop calls them millions of times.
#pragma once

#include <cmath>

namespace DistributionLibrary {

struct Point3D {
    double x = 0.0, y = 0.0, z = 0.0;

    Point3D() = default;
    constexpr Point3D(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    Point3D operator+(const Point3D& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Point3D operator-(const Point3D& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Point3D operator*(double s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Point3D& b) const { return x == b.x && y == b.y && z == b.z; }
    bool operator!=(const Point3D& b) const { return !(*this == b); }
};

inline double dot(const Point3D& a, const Point3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Point3D cross(const Point3D& a, const Point3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double length(const Point3D& a) { return std::sqrt(dot(a, a)); }

// a / length(a), or the zero vector when a has no length.
inline Point3D normalized(const Point3D& a) {
    const double l = length(a);
    if (l > 0.0) return {a.x / l, a.y / l, a.z / l};
    return {0.0, 0.0, 0.0};
}

inline double distance(const Point3D& a, const Point3D& b) { return length(a - b); }

}  // namespace DistributionLibrary
