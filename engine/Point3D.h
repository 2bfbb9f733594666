// Double-precision point and the vector operations the engine uses.
#pragma once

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

double dot(const Point3D& a, const Point3D& b);
Point3D cross(const Point3D& a, const Point3D& b);
double length(const Point3D& a);
// a / length(a), or the zero vector when a has no length.
Point3D normalized(const Point3D& a);
double distance(const Point3D& a, const Point3D& b);

}  // namespace DistributionLibrary
