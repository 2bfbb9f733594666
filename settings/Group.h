// One named set of scatter parameters with its model sources and, after a
// generation, its samples.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Point3D.h"
#include "engine/Sample.h"
#include "settings/GroupDefaults.h"
#include "settings/ModelSet.h"
#include "settings/SourceType.h"
#include "settings/TextureBlock.h"

namespace Cobblane {

struct Group {
    // Fields without an initializer here take the group defaults (see the constructors).
    std::wstring name;
    bool enabled = true;
    bool visible = true;
    // One list per SourceType, indexed by it.
    std::array<std::vector<ModelSet>, kSourceTypeCount> modelSets;
    // Index of the last model-set list that scene loading filled.
    int32_t lastLoadedList = -1;
    float minScale;
    float maxScale;
    float minDistance;
    float maxDistance;
    int32_t limit;
    bool useLimit;
    int32_t seed;
    TextureBlock maskTexture;
    TextureBlock scaleTexture;
    TextureBlock distanceTexture;
    // true: random turn about the surface normal; false: turned towards direction.
    bool randomOrientation;
    DistributionLibrary::Point3D direction;
    double varianceLeft;
    double varianceRight;
    // An enabled frozen group keeps its samples through Generate.
    bool frozen = false;
    std::vector<DistributionLibrary::Sample> samples;
    // Largest placed radius among the samples, handed to the engine with them
    // when they serve as obstacles.
    double maxRadius = 0.0;
    // A permutation of the sample indices; partial display takes samples in
    // this order.
    std::vector<int32_t> displayOrder;

    // Takes the group defaults of the configuration singleton at this moment.
    Group();
    // Takes the given defaults; readers that fill their own configuration use it.
    explicit Group(const GroupDefaults& defaults);
};

// Copies the settings of source into destination: enabled, the four model-set
// lists, scale and distance ranges, limit, seed, texture rules and orientation.
// The destination keeps its name, visibility, frozen flag, load cursor,
// samples, largest radius and display order.
void CopyGroupSettings(Group& destination, const Group& source);

}  // namespace Cobblane
