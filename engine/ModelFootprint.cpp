#include "ModelFootprint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ConvexHull2D.h"

namespace DistributionLibrary {

namespace {

// The distance from the footprint's centre line to each hull edge's line (or
// to the edge's start when the perpendicular's foot lies behind it).
double InnerRadius(const std::vector<Point3D>& corners, double zmin, double outer) {
    double inner = outer;
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const Point3D& p = corners[i];
        const Point3D& q = corners[(i + 1) % n];
        const Point3D e = q - p;
        const double m = length(e);
        if (m == 0.0) continue;
        const Point3D w = Point3D(0.0, 0.0, zmin) - p;
        const double s = dot(w, e) / m;
        double squared = s > 0.0 ? dot(w, w) - s * s : dot(w, w);
        // With the origin on an edge's line the difference can round below zero.
        squared = std::max(squared, 0.0);
        inner = std::min(inner, std::sqrt(squared));
    }
    return inner;
}

}  // namespace

bool BuildModelFootprint(const float* xyz, int vertexCount, ModelFootprint& footprint) {
    footprint = ModelFootprint();
    if (vertexCount <= 0 || xyz == nullptr) return true;

    std::vector<Point2D> planar;
    planar.reserve(static_cast<size_t>(vertexCount));
    double zmin = std::numeric_limits<double>::max();
    double zmax = std::numeric_limits<double>::lowest();
    double outer = 0.0;
    for (int i = 0; i < vertexCount; ++i) {
        const float x = xyz[3 * i], y = xyz[3 * i + 1], z = xyz[3 * i + 2];
        planar.push_back({x, y});
        zmin = std::min(zmin, static_cast<double>(z));
        zmax = std::max(zmax, static_cast<double>(z));
        // Same float arithmetic as the host's point length.
        const float len = std::sqrt(x * x + y * y + z * z);
        outer = std::max(outer, static_cast<double>(len));
    }

    std::vector<Point2D> hull;
    if (planar.size() >= 3) ConvexHull2D(planar, hull);
    for (const Point2D& corner : hull) footprint.points.emplace_back(corner.x, corner.y, zmin);

    footprint.axis = Point3D(0.0, 0.0, 1.0);
    footprint.height = zmax - zmin;
    footprint.outerRadius = outer;
    footprint.innerRadius = InnerRadius(footprint.points, zmin, outer);
    return true;
}

}  // namespace DistributionLibrary
