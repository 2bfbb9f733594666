/*
 * Turns one dart's point into its scale range, spacing and mask value, starting from the
 * parameters and letting each set texture override its part.
 */
#include "DartTextures.h"

#include <cmath>

namespace DistributionLibrary {

DartTextures ReadDartTextures(const DistributionParameters& p, const TriangleNode& node, double u,
                              double v, double spacingDraw) {
    DartTextures dart;
    dart.minScale = p.minScale;
    dart.maxScale = p.maxScale;
    // A linear blend: a spacingDraw of 0.25 with distances 2 and 6 gives 0.75*2 + 0.25*6 = 3.
    dart.distance = (1 - spacingDraw) * p.minDistance + spacingDraw * p.maxDistance;
    if (p.mask != nullptr || p.scaleTexture != nullptr || p.distanceTexture != nullptr) {
        double rootU = u, rootV = v;
        // The textures are read at node.root, so (u, v) is converted to that root's coordinates
        // first.
        ToRootCoordinates(node, rootU, rootV);
        const float fu = static_cast<float>(rootU), fv = static_cast<float>(rootV);
        if (p.mask != nullptr) dart.mask = p.mask->ValueAt(node.root, fu, fv);
        if (p.scaleTexture != nullptr) {
            const double s = p.scaleTexture->ValueAt(node.root, fu, fv);
            // A scale texture fixes one scale, so min and max become the same blend.
            dart.minScale = dart.maxScale = (1 - s) * p.minScale + s * p.maxScale;
        }
        if (p.distanceTexture != nullptr) {
            const double q = p.distanceTexture->ValueAt(node.root, fu, fv);
            dart.distance = (1 - q) * p.minDistance + q * p.maxDistance;
        }
    }
    dart.usable = std::isfinite(dart.minScale) && std::isfinite(dart.distance);
    return dart;
}

}  // namespace DistributionLibrary
