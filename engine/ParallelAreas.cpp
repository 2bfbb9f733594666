// The parallel-area run of DartAlgorithm: the target's box is cut into cubic
// areas whose nodes keep a margin of at least one grid cell from the upper
// faces, so areas never test against each other's darts and can be thrown at
// once; each area has its own generator, seeded in area order, so its darts do
// not depend on the threads' timing (only the moment a group limit is reached
// does).
#include "ParallelAreas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <thread>

#include "DartAlgorithm.h"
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

}  // namespace

int ObstacleAreaIndices(int32_t g, int32_t u, int32_t A, int32_t indices[2]) {
    if (u <= 0 || g < 0) return 0;
    int n = 0;
    const int32_t layer = g % u;
    if (layer < u - A + 1) indices[n++] = g / u;
    if (layer >= u - 1) indices[n++] = g / u + 1;
    return n;
}

void DartAlgorithm::AssignTrianglesToAreas(double areaSize, const std::vector<TriangleNode*>& kept,
                                           double margin, std::vector<TriangleNode*>& remainder) {
    assignment.clear();
    const Point3D boxMin = mesh->boxMin;
    const Point3D extent = mesh->extent();
    int32_t counts[3];
    // Counts that do not fit leave every node to the remainder pass.
    if (!GridCellCounts(extent, areaSize, counts)) {
        remainder.insert(remainder.end(), kept.begin(), kept.end());
        return;
    }
    const double origin[3] = {boxMin.x, boxMin.y, boxMin.z};

    for (TriangleNode* node : kept) {
        const Point3D corners[3] = {node->p0, node->p1, node->p2};
        int32_t lo[3], hi[3];
        double bmin[3], bmax[3];
        bool inside = true;
        for (int axis = 0; axis < 3 && inside; ++axis) {
            lo[axis] = std::numeric_limits<int32_t>::max();
            hi[axis] = std::numeric_limits<int32_t>::min();
            bmin[axis] = std::numeric_limits<double>::max();
            bmax[axis] = std::numeric_limits<double>::lowest();
            for (const Point3D& c : corners) {
                const double v = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
                int32_t index;
                if (!AreaIndex(v, origin[axis], areaSize, counts[axis], index)) {
                    inside = false;
                    break;
                }
                lo[axis] = std::min(lo[axis], index);
                hi[axis] = std::max(hi[axis], index);
                bmin[axis] = std::min(bmin[axis], v);
                bmax[axis] = std::max(bmax[axis], v);
            }
        }
        bool taken = false;
        if (inside) {
            const Float3 triangle[3] = {
                {static_cast<float>(node->p0.x), static_cast<float>(node->p0.y),
                 static_cast<float>(node->p0.z)},
                {static_cast<float>(node->p1.x), static_cast<float>(node->p1.y),
                 static_cast<float>(node->p1.z)},
                {static_cast<float>(node->p2.x), static_cast<float>(node->p2.y),
                 static_cast<float>(node->p2.z)}};
            const float half = static_cast<float>(areaSize * 0.5);
            for (int32_t kx = lo[0]; kx <= hi[0] && !taken; ++kx)
                for (int32_t ky = lo[1]; ky <= hi[1] && !taken; ++ky)
                    for (int32_t kz = lo[2]; kz <= hi[2] && !taken; ++kz) {
                        const int32_t k[3] = {kx, ky, kz};
                        double cubeMin[3], cubeMax[3];
                        for (int axis = 0; axis < 3; ++axis) {
                            cubeMin[axis] = origin[axis] + k[axis] * areaSize;
                            cubeMax[axis] = origin[axis] + (k[axis] + 1) * areaSize;
                        }
                        const Float3 centre{static_cast<float>(cubeMin[0] + areaSize * 0.5),
                                            static_cast<float>(cubeMin[1] + areaSize * 0.5),
                                            static_cast<float>(cubeMin[2] + areaSize * 0.5)};
                        if (!TriangleBoxOverlap(centre, {half, half, half}, triangle)) continue;
                        bool clear = true;
                        for (int axis = 0; axis < 3; ++axis)
                            if (!(bmin[axis] - cubeMin[axis] > -kCellOffset &&
                                  (cubeMax[axis] - margin) - bmax[axis] > 0))
                                clear = false;
                        if (!clear) continue;
                        // A node fits at most one cube, so the first that takes it is the one.
                        assignment[CellKey{kx, ky, kz}].push_back(node);
                        taken = true;
                    }
        }
        // Nodes are only read by a pass, so areas and the remainder share them
        // with the run's node list instead of holding copies.
        if (!taken) remainder.push_back(node);
    }
}

void DartAlgorithm::SetupAreas(double totalWeight) {
    areaMap.clear();
    const DistributionParameters& p = parameters;
    for (const auto& [key, nodesOfArea] : assignment) {
        DartArea& area = areaMap[key];
        area.uniform = boost::random::uniform_real_distribution<double>(0.0, 1.0);
        area.leftNormal = boost::random::normal_distribution<double>(0.0, p.variance[0]);
        area.rightNormal = boost::random::normal_distribution<double>(0.0, p.variance[1]);
        area.generator.seed(
            static_cast<uint32_t>(static_cast<int32_t>(globalUniform(globalGenerator) * 100000)));
        area.recycleNodes = NodesReusable();
        BuildWeightLevels(nodesOfArea, area);
        area.limit =
            totalWeight > 0.0 ? TruncClamped(area.totalWeight / totalWeight * 1.02 * p.limit) : 0;
        area.count = 0;
    }
}

void DartAlgorithm::DistributeObstaclesToAreas(int32_t u, int32_t A) {
    // The areas share one budget for flat cell tables; beyond it their grids
    // hash their cells.
    const uint64_t flatCells = NeighbourGrid::kFlatCellLimit / std::max<size_t>(areaMap.size(), 1);
    for (auto& [key, area] : areaMap)
        area.grid.Reset(globalGrid.origin(), globalGrid.cellSize(), globalGrid.count(0),
                        globalGrid.count(1), globalGrid.count(2), flatCells);
    for (const Sample& obstacle : obstacles) {
        CellRecord record;
        if (!ObstacleRecord(obstacle, record)) continue;
        CellKey cell;
        if (!globalGrid.CellOfPoint(record.position, cell)) continue;
        int32_t xs[2], ys[2], zs[2];
        const int nx = ObstacleAreaIndices(cell.x, u, A, xs);
        const int ny = ObstacleAreaIndices(cell.y, u, A, ys);
        const int nz = ObstacleAreaIndices(cell.z, u, A, zs);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    const auto found = areaMap.find(CellKey{xs[i], ys[j], zs[k]});
                    if (found != areaMap.end())
                        found->second.grid.Append(cell, record, obstacle.transform);
                }
    }
}

void DartAlgorithm::AreaWorker(size_t i) {
    // An area that runs out of memory stops; what it placed is kept, and the
    // process goes on.
    try {
        ThrowDarts(*areaPointers[i]);
    } catch (...) {
    }
}

void DartAlgorithm::ComputeAreas() {
    areaPointers.clear();
    for (auto& [key, area] : areaMap) {
        area.results.clear();
        areaPointers.push_back(&area);
    }

    // A pool no larger than the machine takes areas in area-map order; each
    // area's darts depend only on its own generator, so which thread throws
    // them does not change them.
    std::atomic<size_t> next{0};
    auto work = [this, &next] {
        for (size_t i = next.fetch_add(1); i < areaPointers.size(); i = next.fetch_add(1))
            AreaWorker(i);
    };
    const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const size_t wanted = std::min(hardware, areaPointers.size());
    std::vector<std::thread> threads;
    try {
        threads.reserve(wanted);
        for (size_t t = 0; t < wanted; ++t) threads.emplace_back(work);
    } catch (...) {
        // Threads that could not start leave their areas to the others, or to
        // this thread when none started.
    }
    if (threads.empty()) work();
    for (std::thread& thread : threads) thread.join();

    for (DartArea* area : areaPointers)
        results.insert(results.end(), area->results.begin(), area->results.end());
    for (DartArea* area : areaPointers)
        for (const CellKey& key : area->grid.OwnKeys())
            area->grid.VisitOwnCell(key, [&](const CellRecord& record) {
                if (record.placed) globalGrid.Append(key, record, *record.transform);
            });
}

void DartAlgorithm::ReleaseAreas() {
    areaPointers.clear();
    areaMap.clear();
    assignment.clear();
}

}  // namespace DistributionLibrary
