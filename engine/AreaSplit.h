// Cutting the target's box into cubic areas for the parallel run: which kept
// nodes each area throws in, and which obstacles each area's grid must hold.
// Nodes of an area keep a margin of at least one grid cell from its upper
// faces, so areas never test against each other's darts.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "GridRecords.h"
#include "Point3D.h"
#include "RootTriangles.h"

namespace DistributionLibrary {

// Hands each kept node that lies inside an area cube (cubes of edge areaSize
// from boxMin), clear of the cube's upper faces by margin, to that cube's
// list in assignment; appends the others to remainder. Every list keeps the
// order of kept. Nodes are shared, not copied; roots are expanded from
// roots. Area counts that do not fit leave every node to the remainder. The
// nodes are tested on the worker pool when there are more than a chunk of
// them. Throws std::bad_alloc when memory runs out.
void AssignTrianglesToAreas(const Point3D& boxMin, const Point3D& extent, double areaSize,
                            double margin, const RootTriangles& roots,
                            const std::vector<NodeRef>& kept,
                            std::map<CellKey, std::vector<NodeRef>>& assignment,
                            std::vector<NodeRef>& remainder);

// The area indices along one axis whose grids receive an obstacle lying in
// grid cell `cell`, for areas areaCells cells wide with a margin of
// marginCells cells: the area the cell lies in unless the cell is in that
// area's top marginCells - 1 layers, then the next area when the cell is in
// the top layer (the layer just below that area's lower face). Writes them
// primary first; returns how many (0 to 2).
int ObstacleAreaIndices(int32_t cell, int32_t areaCells, int32_t marginCells, int32_t indices[2]);

}  // namespace DistributionLibrary
