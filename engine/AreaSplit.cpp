#include "AreaSplit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "GridCounts.h"
#include "Tolerances.h"
#include "TriangleBoxOverlap.h"

namespace DistributionLibrary {

namespace {

// The area cell index of a coordinate, or false when it lies outside the
// area grid.
bool AreaIndex(double coordinate, double boxMin, double areaSize, int32_t count, int32_t& index) {
    const double offset = coordinate - boxMin + kCellOffset;
    if (!(offset >= 0.0)) return false;
    const double cell = std::trunc(offset / areaSize);
    if (!(cell < static_cast<double>(count))) return false;
    index = static_cast<int32_t>(cell);
    return true;
}

// The area cells a node's corners lie in, from lo to hi per axis, and the
// node's box; false when a corner lies outside the area grid.
struct NodeSpan {
    int32_t lo[3], hi[3];
    double boxMin[3], boxMax[3];
};

bool SpanOf(const TriangleNode& node, const double origin[3], double areaSize,
            const int32_t counts[3], NodeSpan& span) {
    const Point3D corners[3] = {node.p0, node.p1, node.p2};
    for (int axis = 0; axis < 3; ++axis) {
        span.lo[axis] = std::numeric_limits<int32_t>::max();
        span.hi[axis] = std::numeric_limits<int32_t>::min();
        span.boxMin[axis] = std::numeric_limits<double>::max();
        span.boxMax[axis] = std::numeric_limits<double>::lowest();
        for (const Point3D& corner : corners) {
            const double value = axis == 0 ? corner.x : axis == 1 ? corner.y : corner.z;
            int32_t index;
            if (!AreaIndex(value, origin[axis], areaSize, counts[axis], index)) return false;
            span.lo[axis] = std::min(span.lo[axis], index);
            span.hi[axis] = std::max(span.hi[axis], index);
            span.boxMin[axis] = std::min(span.boxMin[axis], value);
            span.boxMax[axis] = std::max(span.boxMax[axis], value);
        }
    }
    return true;
}

Float3 Narrowed(const Point3D& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// Whether cube k (of edge areaSize from origin) takes a node: the node
// touches the cube and lies inside it, clear of its upper faces by margin.
bool CubeTakes(const int32_t k[3], const double origin[3], double areaSize, double margin,
               const Float3 (&triangle)[3], const NodeSpan& span) {
    double cubeMin[3], cubeMax[3];
    for (int axis = 0; axis < 3; ++axis) {
        cubeMin[axis] = origin[axis] + k[axis] * areaSize;
        cubeMax[axis] = origin[axis] + (k[axis] + 1) * areaSize;
    }
    const float half = static_cast<float>(areaSize * 0.5);
    const Float3 centre{static_cast<float>(cubeMin[0] + areaSize * 0.5),
                        static_cast<float>(cubeMin[1] + areaSize * 0.5),
                        static_cast<float>(cubeMin[2] + areaSize * 0.5)};
    if (!TriangleBoxOverlap(centre, {half, half, half}, triangle)) return false;
    for (int axis = 0; axis < 3; ++axis)
        if (!(span.boxMin[axis] - cubeMin[axis] > -kCellOffset &&
              (cubeMax[axis] - margin) - span.boxMax[axis] > 0))
            return false;
    return true;
}

}  // namespace

void AssignTrianglesToAreas(const Point3D& boxMin, const Point3D& extent, double areaSize,
                            double margin, const std::vector<TriangleNode*>& kept,
                            std::map<CellKey, std::vector<TriangleNode*>>& assignment,
                            std::vector<TriangleNode*>& remainder) {
    int32_t counts[3];
    if (!GridCellCounts(extent, areaSize, counts)) {
        remainder.insert(remainder.end(), kept.begin(), kept.end());
        return;
    }
    const double origin[3] = {boxMin.x, boxMin.y, boxMin.z};
    for (TriangleNode* node : kept) {
        NodeSpan span;
        bool taken = false;
        if (SpanOf(*node, origin, areaSize, counts, span)) {
            const Float3 triangle[3] = {Narrowed(node->p0), Narrowed(node->p1), Narrowed(node->p2)};
            // A node fits at most one cube, so the first that takes it is the one.
            for (int32_t kx = span.lo[0]; kx <= span.hi[0] && !taken; ++kx)
                for (int32_t ky = span.lo[1]; ky <= span.hi[1] && !taken; ++ky)
                    for (int32_t kz = span.lo[2]; kz <= span.hi[2] && !taken; ++kz) {
                        const int32_t k[3] = {kx, ky, kz};
                        if (!CubeTakes(k, origin, areaSize, margin, triangle, span)) continue;
                        assignment[CellKey{kx, ky, kz}].push_back(node);
                        taken = true;
                    }
        }
        if (!taken) remainder.push_back(node);
    }
}

int ObstacleAreaIndices(int32_t cell, int32_t areaCells, int32_t marginCells, int32_t indices[2]) {
    if (areaCells <= 0 || cell < 0) return 0;
    int n = 0;
    const int32_t layer = cell % areaCells;
    if (layer < areaCells - marginCells + 1) indices[n++] = cell / areaCells;
    if (layer >= areaCells - 1) indices[n++] = cell / areaCells + 1;
    return n;
}

}  // namespace DistributionLibrary
