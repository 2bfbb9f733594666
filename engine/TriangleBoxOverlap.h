// Separating-axis overlap test of a triangle and an axis-aligned box, in single
// precision. Touching counts as overlapping.
#pragma once

namespace DistributionLibrary {

struct Float3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// True unless one of the thirteen candidate axes (the box's face normals, the
// triangle's normal, and the nine cross products of box axes with triangle
// edges) strictly separates the two.
bool TriangleBoxOverlap(const Float3& boxCentre, const Float3& boxHalfSize,
                        const Float3 (&triangle)[3]);

}  // namespace DistributionLibrary
