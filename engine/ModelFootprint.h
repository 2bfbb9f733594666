// A model's simplified shape for collision tests: the convex hull of its
// vertices seen from above, at the model's lowest z and extruded to its highest,
// with the radius of a sphere that holds every vertex and of a disc the hull
// holds.
#pragma once

#include <vector>

#include "Point3D.h"

class Mesh;

namespace DistributionLibrary {

struct ModelFootprint {
    // Hull corners (x, y, zmin) in model space, counter-clockwise seen from +Z,
    // starting at the corner with the smallest y.
    std::vector<Point3D> points;
    Point3D axis{0.0, 0.0, 1.0};
    double height = 0.0;
    double outerRadius = 0.0;
    double innerRadius = 0.0;
};

// Builds the footprint from vertexCount vertices stored as x, y, z floats.
bool BuildModelFootprint(const float* xyz, int vertexCount, ModelFootprint& footprint);

// Builds the footprint of a host mesh in the model's object space. Returns true.
bool BuildModelFootprint(const ::Mesh& mesh, ModelFootprint& footprint);

}  // namespace DistributionLibrary
