// A uniform grid over the target's bounding box, in world space (where the
// brush's size is measured), that finds the samples near a brush stroke
// quickly.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/Matrix3x4.h"
#include "engine/NeighbourGrid.h"
#include "engine/Point3D.h"
#include "object/GroupEntry.h"

namespace Cobblane {

struct SampleGrid {
    // (group, sample index) of a sample whose translation lies in the cell.
    using Entry = std::pair<GroupId, int32_t>;
    struct Cell {
        std::vector<Entry> entries;
        bool visited = false;
    };

    std::map<DistributionLibrary::CellKey, Cell> cells;
    // Equal to the brush size; 0 while the grid is unused.
    double cellSize = 0.0;
    int32_t nx = 0, ny = 0, nz = 0;
    DistributionLibrary::Point3D minimum;
    DistributionLibrary::Point3D maximum;
    // From the samples' space into the grid's, as when it was filled.
    DistributionLibrary::Matrix3x4 toGrid = DistributionLibrary::identity();

    // Where a point of the samples' space stands in the grid's.
    DistributionLibrary::Point3D Place(const DistributionLibrary::Point3D& p) const {
        return DistributionLibrary::transformPoint(toGrid, p);
    }

    // Takes the bounds and the cell size and empties the cells. Each axis gets
    // floor(extent / size) + 1 cells, so a flat box and a point on the box's
    // maximum face have cells. Always true.
    bool Setup(double size, const DistributionLibrary::Point3D& lo,
               const DistributionLibrary::Point3D& hi);
    // Empties the cells, zeroes the size and bounds and forgets the
    // transform; the counts stay.
    void Clear();
    // A positive, finite cell size: the grid can place points.
    bool Usable() const;
    // The cell of a point within 1e-6 of the bounds; false outside them, past
    // a cell count, for a point that is not finite or while not usable.
    bool CellOf(const DistributionLibrary::Point3D& p, DistributionLibrary::CellKey& key) const;
    // Appends the entry to the point's cell, creating it; false without a cell.
    bool Insert(const DistributionLibrary::Point3D& p, const Entry& entry);
    // As Insert, but leaves a cell that holds the entry already as it is.
    bool InsertOnce(const DistributionLibrary::Point3D& p, const Entry& entry);
    void ClearVisited();
};

}  // namespace Cobblane
