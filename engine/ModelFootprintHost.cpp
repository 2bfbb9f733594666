// The one place where the engine reads a host type.
#include <algorithm>
#include <vector>

#include "ModelFootprint.h"
#include "host_sdk.h"

namespace DistributionLibrary {

bool BuildModelFootprint(const ::Mesh& mesh, ModelFootprint& footprint) {
    const int count = mesh.getNumVerts();
    std::vector<float> xyz;
    xyz.reserve(static_cast<size_t>(std::max(count, 0)) * 3);
    for (int i = 0; i < count; ++i) {
        const Point3& p = mesh.getVert(i);
        xyz.insert(xyz.end(), {p.x, p.y, p.z});
    }
    return BuildModelFootprint(xyz.data(), count, footprint);
}

}  // namespace DistributionLibrary
