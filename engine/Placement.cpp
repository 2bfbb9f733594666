/*
 * Places one dart: two draws from the area's generator pick a model set and a model in it, the
 * node's edges give the surface normal, further draws set the angle about that normal, and the
 * copy is tested against the area's grid at scale sMin. Only when that test passes is one more
 * draw spent on the final scale, between sMin and the limit the neighbour test reports.
 */
#include "Placement.h"

#include <cmath>

#include "Collision.h"
#include "Tolerances.h"

namespace DistributionLibrary {

// b1 = a × n lies in the surface at right angles to a, and b2 = n × b1 is a projected into the
// surface. For a = (0,0,1), n = (1,0,0) and theta 0, X = (0,1,0), Y = (0,0,1), Z = n.
Matrix3x4 SurfaceRotation(const Point3D& a, const Point3D& n, double theta) {
    const Point3D b1 = normalized(cross(a, n));
    const Point3D b2 = normalized(cross(n, b1));
    const double c = std::cos(theta), s = std::sin(theta);
    Matrix3x4 r;
    r.setRow(0, b1 * c + b2 * s);
    r.setRow(1, b1 * -s + b2 * c);
    r.setRow(2, n);
    return r;
}

bool TryPlaceModel(const DistributionParameters& parameters, const std::vector<char>& usableModel,
                   DartArea& area, const TriangleNode& node, const Point3D& P, double sMin,
                   double sMax, double distance, Sample& sample, GatheredRecord* collided) {
    const ModelChoice& choice = parameters.models;
    const int set = choice.setDistribution(area.generator);
    // An index outside the tables fails the dart just as a collision does.
    if (set < 0 || static_cast<size_t>(set) >= choice.sets.size()) return false;
    const SetChoice& models = choice.sets[static_cast<size_t>(set)];
    const int k = models.distribution(area.generator);
    if (k < 0 || static_cast<size_t>(k) >= models.models.size()) return false;
    const int32_t model = models.models[static_cast<size_t>(k)];
    if (model < 0 || static_cast<size_t>(model) >= usableModel.size() ||
        !usableModel[static_cast<size_t>(model)])
        return false;
    const ModelFootprint& footprint = choice.footprints[static_cast<size_t>(model)];

    const Point3D e1 = normalized(node.p1 - node.p0);
    const Point3D e2 = normalized(node.p2 - node.p0);
    const Point3D n = normalized(cross(e1, e2));

    Point3D a = parameters.alignment;
    bool random = parameters.randomOrientation;
    if (length(a) < kShortestAlignment) {
        a = {0.0, 0.0, 1.0};
        random = true;
    }
    // A reference nearly along the normal has almost no projection into the surface, so +Z is used
    // instead, or +Y when the normal itself is near Z, and the angle is made random.
    if (std::fabs(dot(a, n)) >= kParallelCosine) {
        a = {0.0, 0.0, 1.0};
        if (std::fabs(n.z) >= kParallelCosine) a = {0.0, 1.0, 0.0};
        random = true;
    }

    const double t = area.U();
    double theta;
    if (random) {
        theta = t * 2 * kPi;
    } else {
        const double left = parameters.variance[0], right = parameters.variance[1];
        // t picks the side: with variances 1 and 3, t below 0.25 gives a positive angle from the
        // left distribution, otherwise a negative one from the right.
        if (left / (left + right) > t)
            theta = std::fabs(area.leftNormal(area.generator)) * kPi;
        else
            theta = std::fabs(area.rightNormal(area.generator)) * -kPi;
    }

    // Only the footprint test reads the trial matrix's rows; without it the
    // rotation waits until the copy is known to fit.
    Matrix3x4 rotation, M;
    if (parameters.convexHull) {
        rotation = SurfaceRotation(a, n, theta);
        for (int r = 0; r < 3; ++r) M.setRow(r, rotation.row(r) * sMin);
    }
    M.setRow(3, P);

    // When the copy collides, this dart draws nothing more: start loading
    // where the next pick will likely look while the neighbours are read.
    area.lookAhead.Fetch(area, false);
    double allowed;
    if (CheckNeighbours(area.grid, choice.footprints, footprint, M, sMin, sMax, distance,
                        parameters.convexHull, allowed, collided))
        return false;
    if (!parameters.convexHull) rotation = SurfaceRotation(a, n, theta);

    const double q = area.U();
    // q = 0 gives sMin and q = 1 the allowed scale; with sMin 1, allowed 3 and q 0.5 the scale is
    // 2.
    const double scale = (1 - q) * sMin + q * allowed;
    sample.distance = distance;
    sample.scale = scale;
    for (int r = 0; r < 3; ++r) sample.transform.setRow(r, rotation.row(r) * scale);
    sample.transform.setRow(3, P);
    sample.model = model;
    return true;
}

}  // namespace DistributionLibrary
