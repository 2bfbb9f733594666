// Placing one dart: model choice, orientation on the surface, and the scale
// the neighbours allow.
#pragma once

#include <vector>

#include "DartArea.h"
#include "DistributionParameters.h"
#include "Matrix3x4.h"
#include "Sample.h"
#include "TriangleNode.h"

namespace DistributionLibrary {

// The rotation rows X, Y, Z of a copy on a surface of normal n: turned by
// theta about n from the reference direction a projected into the surface.
Matrix3x4 SurfaceRotation(const Point3D& a, const Point3D& n, double theta);

// Chooses a model, turns the copy on the node's surface at P and tests it
// against the area's grid at scale sMin. On success writes the sample's scale,
// distance, transform and model. usableModel[i] tells whether model i may be
// placed; a draw that lands on an unusable model fails like a collision. On a
// collision with a record, collided (when given) is set to that record.
bool TryPlaceModel(const DistributionParameters& parameters, const std::vector<char>& usableModel,
                   DartArea& area, const TriangleNode& node, const Point3D& P, double sMin,
                   double sMax, double distance, Sample& sample,
                   GatheredRecord* collided = nullptr);

}  // namespace DistributionLibrary
