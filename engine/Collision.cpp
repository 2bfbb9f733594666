/*
 * Builds extruded footprint prisms and uses them, with sphere tests, to decide whether a candidate
 * copy fits among the grid records around it and how far it may grow. CheckNeighbours visits the
 * centre cell, then the rest of the 3×3×3 block. Each record first gets a sphere test on distance,
 * outer reach, candidate radius and spacing. When the spheres overlap and convexHull is set, both
 * prisms are built and searched for a separating plane, with either prism scaled about its centre.
 * Each cleared record caps the scale, and allowed keeps the smallest cap; a record nothing clears
 * stops the search as a collision.
 */
#include "Collision.h"

#include <algorithm>

#include "Tolerances.h"

namespace DistributionLibrary {

bool MakePrism(const ModelFootprint& footprint, const Matrix3x4& transform, Prism& prism) {
    const std::vector<Point3D>& hull = footprint.points;
    const size_t n = hull.size();
    prism.planes.clear();
    prism.corners.clear();
    if (n == 0) return false;
    const Point3D w = normalized(transformDirection(transform, footprint.axis));
    // lift is added in footprint space before transforming, so the top corners follow the
    // transform's scale along the axis.
    const Point3D lift = footprint.axis * footprint.height;
    std::vector<Point3D> bottom(n);
    for (size_t i = 0; i < n; ++i) bottom[i] = transformPoint(transform, hull[i]);
    prism.planes.reserve(n + 2);
    // i % n makes the last side plane run from the final hull point back to the first.
    for (size_t i = 1; i <= n; ++i)
        prism.planes.push_back(
            {bottom[i - 1], cross(normalized(bottom[i % n] - bottom[i - 1]), w)});
    // The bottom plane faces -w and the top plane, through the first lifted point, faces w.
    prism.planes.push_back({bottom[0], w * -1.0});
    prism.planes.push_back({transformPoint(transform, hull[0] + lift), w});
    prism.corners.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        prism.corners.push_back(bottom[i]);
        prism.corners.push_back(transformPoint(transform, hull[i] + lift));
    }
    prism.centre = translation(transform);
    return true;
}

namespace {

// The loop both separation variants share: a plane of the owner separates
// unless one of the corners fails it; a corner may also bound the scale
// factor. cornerBound(plane, corner, bound) returns false when the corner
// fails the plane and sets bound (kUnboundedRatio when it sets no bound). Returns whether
// any plane separates; ratio is the largest bound among those that do, and at
// least 1.
template <typename CornerBound>
bool LargestSeparatingRatio(const Prism& owner, const std::vector<Point3D>& corners,
                            CornerBound cornerBound, double& ratio) {
    // Starting at 1 means a separating plane never reports a factor below the current scale.
    ratio = 1.0;
    bool found = false;
    for (const Prism::Plane& plane : owner.planes) {
        // A plane holds only up to its tightest corner, so the smallest corner bound is that
        // plane's limit.
        double best = kUnboundedRatio;
        bool separates = true;
        for (const Point3D& c : corners) {
            double bound = kUnboundedRatio;
            if (!cornerBound(plane, c, bound)) {
                separates = false;
                break;
            }
            best = std::min(best, bound);
        }
        if (separates) {
            found = true;
            ratio = std::max(ratio, best);
        }
    }
    return found;
}

}  // namespace

bool PrismSeparationScaledOther(const Prism& owner, const Prism& scaled, double gap,
                                double& ratio) {
    const Point3D& t = scaled.centre;
    return LargestSeparatingRatio(
        owner, scaled.corners,
        [&](const Prism::Plane& plane, const Point3D& c, double& bound) {
            const Point3D& N = plane.normal;
            // Scaling c about t to t + s(c - t) moves it along N by s·U; requiring it to stay more
            // than gap beyond the plane gives s < bound when U < 0. A corner with U ≥ 0 never
            // approaches the plane as s grows, so it only needs to clear now.
            const double U = dot(N, c - t);
            if (U < 0.0) {
                bound = (dot(N, plane.point) - dot(N, t) + gap) / U;
                return bound > 1.0;
            }
            return dot(N, c - plane.point) > gap;
        },
        ratio);
}

bool PrismSeparationScaledOwner(const Prism& owner, const Prism& other, double gap, double& ratio) {
    const Point3D& t = owner.centre;
    return LargestSeparatingRatio(
        owner, other.corners,
        [&](const Prism::Plane& plane, const Point3D& c, double& bound) {
            const Point3D& N = plane.normal;
            // Here the plane point moves to t + s(point - t), so p > 0 means the plane advances on
            // the corner as the owner grows.
            const double p = dot(N, plane.point - t);
            if (p > 0.0) {
                bound = (dot(N, c) - dot(N, t) - gap) / p;
                return bound > 1.0;
            }
            return dot(N, c - plane.point) > gap;
        },
        ratio);
}

bool CheckNeighbours(const NeighbourGrid& grid, const std::vector<ModelFootprint>& footprints,
                     const ModelFootprint& footprint, const Matrix3x4& M, double sMin, double sMax,
                     double distance, bool convexHull, double& allowed, GatheredRecord* collided) {
    allowed = sMax;
    const Point3D P = translation(M);
    CellKey centre;
    // A translation outside the grid meets no records, so the copy fits at sMax.
    if (!grid.CellOfPoint(P, centre)) return true;
    const double C = footprint.outerRadius;
    Prism candidate, neighbour;
    bool candidateBuilt = false;
    bool candidateHasPrism = false;
    const auto collides = [&](const CellKey& key, const GridRecord& record) {
        if (collided != nullptr) *collided = {key, &record};
        return true;
    };
    const auto test = [&](const CellKey& key, const GridRecord& record,
                          const RecordHandle& handle) {
        const double d = DistributionLibrary::distance(record.position, P);
        const double R = record.outerReach;
        const double B = std::max(record.distance, distance);
        double cap;
        // If the spheres clear at sMin, cap is the scale where they touch: d = 10, R = 2, B = 1, C
        // = 2 gives cap 3.5.
        if (!(B > (d - R) - C * sMin)) {
            // A copy without extent is never capped by its neighbours.
            if (C == 0.0) return false;
            cap = ((d - R) - B) / C;
        } else {
            if (!convexHull) return collides(key, record);
            // Copies without a hull can only be told apart by their spheres.
            if (!candidateBuilt) {
                candidateHasPrism = MakePrism(footprint, M, candidate);
                candidateBuilt = true;
            }
            if (!candidateHasPrism || !MakePrism(footprints[static_cast<size_t>(handle.model())],
                                                 handle.transform(), neighbour))
                return collides(key, record);
            // Both ratios are factors on the candidate built at sMin, so the larger one times sMin
            // is the cap. The second call overwrites ratio, which is why the first result is kept
            // in f.
            double f = -1.0, ratio = 1.0;
            bool foundByOther = false;
            if (PrismSeparationScaledOther(neighbour, candidate, B, ratio)) {
                f = std::max(ratio, -1.0);
                foundByOther = true;
            }
            if (PrismSeparationScaledOwner(candidate, neighbour, B, ratio))
                cap = std::max(ratio, f) * sMin;
            else if (foundByOther)
                cap = f * sMin;
            else
                return collides(key, record);
        }
        if (cap < allowed) allowed = cap;
        return false;
    };
    grid.PrefetchAround(centre);
    // The centre cell first: it holds the likeliest collision. The others
    // follow in key order.
    if (grid.VisitCell(centre, [&](const GridRecord& record, const RecordHandle& handle) {
            return test(centre, record, handle);
        }))
        return true;
    const int64_t lo[3] = {int64_t(centre.x) - 1, int64_t(centre.y) - 1, int64_t(centre.z) - 1};
    const int64_t hi[3] = {int64_t(centre.x) + 1, int64_t(centre.y) + 1, int64_t(centre.z) + 1};
    return grid.VisitBlock(
        lo, hi, [&](const CellKey& key, const GridRecord& record, const RecordHandle& handle) {
            return !(key == centre) && test(key, record, handle);
        });
}

}  // namespace DistributionLibrary
