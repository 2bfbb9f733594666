// A uniform grid over the target's bounding box, in the target's object space,
// that finds the samples near a brush stroke quickly.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/NeighbourGrid.h"
#include "engine/Point3D.h"
#include "object/GroupEntry.h"

namespace Cobblane {

struct SampleGrid {
    struct Cell {
        // (group, sample index) of the samples whose translation lies in the cell.
        std::vector<std::pair<GroupId, int32_t>> entries;
        bool visited = false;
    };

    std::map<DistributionLibrary::CellKey, Cell> cells;
    // Equal to the brush size; 0 while the grid is unused.
    double cellSize = 0.0;
    int32_t nx = 0, ny = 0, nz = 0;
    DistributionLibrary::Point3D minimum;
    DistributionLibrary::Point3D maximum;
};

}  // namespace Cobblane
