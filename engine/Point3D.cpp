/*
 * Vector arithmetic on Point3D: dot and cross products, length, normalization and the distance
 * between two points.
 */
#include "Point3D.h"

#include <cmath>

namespace DistributionLibrary {

double dot(const Point3D& a, const Point3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Point3D cross(const Point3D& a, const Point3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Point3D& a) { return std::sqrt(dot(a, a)); }

// A zero-length vector yields the zero vector instead of a division by zero.
Point3D normalized(const Point3D& a) {
    const double l = length(a);
    if (l > 0.0) return {a.x / l, a.y / l, a.z / l};
    return {0.0, 0.0, 0.0};
}

double distance(const Point3D& a, const Point3D& b) { return length(a - b); }

}  // namespace DistributionLibrary
