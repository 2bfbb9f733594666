#include "AreaSplit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "GridCounts.h"
#include "Tolerances.h"
#include "TriangleBoxOverlap.h"
#include "WorkerPool.h"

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

// The cube that takes node, if any.
bool CubeOf(const TriangleNode& node, const double origin[3], double areaSize, double margin,
            const int32_t counts[3], CellKey& key) {
    NodeSpan span;
    if (!SpanOf(node, origin, areaSize, counts, span)) return false;
    const Float3 triangle[3] = {Narrowed(node.p0), Narrowed(node.p1), Narrowed(node.p2)};
    // A node fits at most one cube, so the first that takes it is the one.
    for (int32_t kx = span.lo[0]; kx <= span.hi[0]; ++kx)
        for (int32_t ky = span.lo[1]; ky <= span.hi[1]; ++ky)
            for (int32_t kz = span.lo[2]; kz <= span.hi[2]; ++kz) {
                const int32_t k[3] = {kx, ky, kz};
                if (!CubeTakes(k, origin, areaSize, margin, triangle, span)) continue;
                key = CellKey{kx, ky, kz};
                return true;
            }
    return false;
}

// Nodes one worker sorts at a time.
constexpr size_t kAssignChunk = size_t(1) << 16;

// One chunk's share of the assignment, in the order of kept.
struct ChunkAssignment {
    std::map<CellKey, std::vector<NodeRef>> areas;
    std::vector<NodeRef> remainder;
};

}  // namespace

void AssignTrianglesToAreas(const Point3D& boxMin, const Point3D& extent, double areaSize,
                            double margin, const RootTriangles& roots,
                            const std::vector<NodeRef>& kept,
                            std::map<CellKey, std::vector<NodeRef>>& assignment,
                            std::vector<NodeRef>& remainder) {
    int32_t counts[3];
    if (!GridCellCounts(extent, areaSize, counts)) {
        remainder.insert(remainder.end(), kept.begin(), kept.end());
        return;
    }
    const double origin[3] = {boxMin.x, boxMin.y, boxMin.z};
    std::vector<ChunkAssignment> chunks((kept.size() + kAssignChunk - 1) / kAssignChunk);
    std::atomic<bool> outOfMemory{false};
    RunTasks(true, chunks.size(), [&](size_t c) {
        try {
            ChunkAssignment& chunk = chunks[c];
            // Neighbouring nodes mostly share a cube: its list is kept at hand.
            std::vector<NodeRef>* list = nullptr;
            CellKey listKey;
            TriangleNode expanded;
            const size_t end = std::min(kept.size(), (c + 1) * kAssignChunk);
            for (size_t i = c * kAssignChunk; i < end; ++i) {
                const NodeRef ref = kept[i];
                const TriangleNode* node = ref.node();
                if (ref.IsRoot()) {
                    roots.Expand(ref.triangle(), expanded);
                    node = &expanded;
                }
                CellKey key;
                if (!CubeOf(*node, origin, areaSize, margin, counts, key)) {
                    chunk.remainder.push_back(ref);
                    continue;
                }
                if (list == nullptr || !(key == listKey)) {
                    list = &chunk.areas[key];
                    listKey = key;
                }
                list->push_back(ref);
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    });
    if (outOfMemory) throw std::bad_alloc();
    std::map<CellKey, size_t> sizes;
    size_t remainderSize = remainder.size();
    for (const ChunkAssignment& chunk : chunks) {
        for (const auto& [key, nodes] : chunk.areas) sizes[key] += nodes.size();
        remainderSize += chunk.remainder.size();
    }
    for (const auto& [key, size] : sizes) assignment[key].reserve(assignment[key].size() + size);
    remainder.reserve(remainderSize);
    // Chunks in order keep every list in the order of kept.
    for (ChunkAssignment& chunk : chunks) {
        for (auto& [key, nodes] : chunk.areas) {
            std::vector<NodeRef>& list = assignment[key];
            list.insert(list.end(), nodes.begin(), nodes.end());
        }
        remainder.insert(remainder.end(), chunk.remainder.begin(), chunk.remainder.end());
        chunk = ChunkAssignment();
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
