// Convex hull of a planar point set.
#pragma once

#include <vector>

namespace DistributionLibrary {

struct Point2D {
    double x = 0.0, y = 0.0;
    bool operator==(const Point2D& b) const { return x == b.x && y == b.y; }
};

// Fills hull with the strictly convex corners of points, counter-clockwise seen
// from +Z, starting at the corner with the smallest y (then the smallest x).
// Points on an edge and repeated points are dropped. Points all on one line
// give the flat hull of their two ends when at least two points differ from
// the pivot, else no corners. Returns true.
bool ConvexHull2D(const std::vector<Point2D>& points, std::vector<Point2D>& hull);

// Sign of the turn a -> b -> c, computed exactly: +1 left, -1 right, 0 collinear.
int Orientation2D(const Point2D& a, const Point2D& b, const Point2D& c);

}  // namespace DistributionLibrary
