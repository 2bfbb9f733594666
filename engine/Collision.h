// Whether a candidate copy fits among its neighbours, and how large it may
// grow: a sphere test on outer radii plus spacing, and optionally a test of
// the two copies' footprint prisms for a separating plane.
#pragma once

#include <vector>

#include "Matrix3x4.h"
#include "ModelFootprint.h"
#include "NeighbourGrid.h"
#include "Point3D.h"

namespace DistributionLibrary {

// A footprint extruded along its axis and placed by a transform.
struct Prism {
    struct Plane {
        Point3D point;
        Point3D normal;
    };
    // Side planes, then bottom, then top.
    std::vector<Plane> planes;
    // Per hull point, its bottom corner then its top corner.
    std::vector<Point3D> corners;
    // The transform's translation, the centre of scaling.
    Point3D centre;
};

// The prism of footprint under transform; false (and no prism) when the
// footprint has no hull points.
bool MakePrism(const ModelFootprint& footprint, const Matrix3x4& transform, Prism& prism);

// Plane owner fixed, `scaled` scaled about its centre: whether one of the
// owner's planes keeps every corner of `scaled` more than gap beyond it, and
// the largest scale factor that keeps them so.
bool PrismSeparationScaledOther(const Prism& owner, const Prism& scaled, double gap, double& ratio);
// Plane owner scaled about its centre, `other` fixed.
bool PrismSeparationScaledOwner(const Prism& owner, const Prism& other, double gap, double& ratio);

// Tests a candidate with footprint `footprint` under trial matrix M (built at
// scale sMin) against the grid's records near M's translation. Returns true
// on collision; otherwise allowed holds the largest scale the copy may take.
// M's rows X, Y, Z are read only when convexHull is set. On collision,
// collided (when given) is set to the record the candidate collided with.
bool CheckNeighbours(const NeighbourGrid& grid, const std::vector<ModelFootprint>& footprints,
                     const ModelFootprint& footprint, const Matrix3x4& M, double sMin, double sMax,
                     double distance, bool convexHull, double& allowed,
                     GatheredRecord* collided = nullptr);

}  // namespace DistributionLibrary
