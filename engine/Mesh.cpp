/*
 * Checks a triangle's corner indices against the vertex count, and computes a triangle's area and
 * unit normal from its three corners.
 */
#include "Mesh.h"

namespace DistributionLibrary {

bool Mesh::hasValidCorners(const Triangle& t) const {
    for (int32_t index : t.vertex)
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) return false;
    return true;
}

double TriangleArea(const Point3D& c0, const Point3D& c1, const Point3D& c2) {
    return 0.5 * length(cross(c0 - c1, c0 - c2));
}

Point3D TriangleNormal(const Point3D& c0, const Point3D& c1, const Point3D& c2) {
    return normalized(cross(normalized(c1 - c0), normalized(c2 - c0)));
}

}  // namespace DistributionLibrary
