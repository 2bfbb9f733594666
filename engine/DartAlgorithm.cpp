#include "DartAlgorithm.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

#include "AreaSplit.h"
#include "DartTextures.h"
#include "GridCounts.h"
#include "Placement.h"
#include "Tolerances.h"
#include "WorkerPool.h"

namespace DistributionLibrary {

namespace {

bool finite(const Point3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool UsableFootprint(const ModelFootprint& f) {
    if (!std::isfinite(f.outerRadius) || !std::isfinite(f.innerRadius) ||
        !std::isfinite(f.height) || !finite(f.axis) || f.outerRadius < 0.0)
        return false;
    for (const Point3D& p : f.points)
        if (!finite(p)) return false;
    return true;
}

double single(double value) { return static_cast<double>(static_cast<float>(value)); }

// How far a pass may go beyond its share of the group limit (its share of the
// kept weight times the limit): an area a little, since areas run at once and
// none may take the others' share; the remainder, thrown last, further.
constexpr double kAreaLimitShare = 1.02;
constexpr double kRemainderLimitShare = 1.1;

}  // namespace

bool DartAlgorithm::Reset() {
    obstacles.clear();
    largestObstacleRadius = 0.0;
    placed = 0;
    return true;
}

bool DartAlgorithm::ClearObstacles() {
    obstacles.clear();
    return true;
}

bool DartAlgorithm::AddObstacles(std::vector<Sample> samples, double radius) {
    obstacles.insert(obstacles.end(), samples.begin(), samples.end());
    // A radius that is not finite (a damaged scene) would make every later
    // group's grid unusable.
    if (std::isfinite(radius) && radius > largestObstacleRadius) largestObstacleRadius = radius;
    return true;
}

bool DartAlgorithm::CheckGroupInputs() {
    const DistributionParameters& p = parameters;
    const ModelChoice& choice = p.models;
    if (mesh == nullptr) return false;
    const double values[] = {
        p.minDistance, p.maxDistance,         p.minScale,           p.maxScale, p.variance[0],
        p.variance[1], choice.maxOuterRadius, choice.minInnerRadius};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    if (p.minDistance < 0.0 || p.minDistance > p.maxDistance || p.minScale < 0.0 ||
        p.minScale > p.maxScale || p.variance[0] < 0.0 || p.variance[1] < 0.0 ||
        choice.maxOuterRadius < 0.0)
        return false;
    if (!finite(p.alignment) || !finite(mesh->boxMin) || !finite(mesh->boxMax)) return false;
    // Copies without size or spacing would never fill the surface.
    if (!(p.maxDistance + p.maxScale * choice.maxOuterRadius > 0.0)) return false;

    usableModel.assign(choice.footprints.size(), 0);
    for (size_t i = 0; i < choice.footprints.size(); ++i)
        usableModel[i] = UsableFootprint(choice.footprints[i]);
    bool anyModel = false;
    for (const SetChoice& set : choice.sets)
        for (int32_t model : set.models)
            if (model >= 0 && static_cast<size_t>(model) < usableModel.size() &&
                usableModel[static_cast<size_t>(model)])
                anyModel = true;
    return anyModel;
}

bool DartAlgorithm::ObstacleRecord(const Sample& obstacle, CellRecord& record) const {
    const std::vector<ModelFootprint>& footprints = parameters.models.footprints;
    // Obstacles from a damaged scene may name a model the table lacks.
    if (obstacle.model < 0 || static_cast<size_t>(obstacle.model) >= footprints.size())
        return false;
    record = GroupRecord(footprints[static_cast<size_t>(obstacle.model)], false, obstacle.model,
                         obstacle.scale, parameters.minDistance, translation(obstacle.transform));
    return true;
}

CellRecord DartAlgorithm::GroupRecord(const ModelFootprint& footprint, bool placed, int32_t model,
                                      double scale, double distance,
                                      const Point3D& position) const {
    CellRecord record = CopyRecord(footprint, placed, model, scale, distance, position);
    if (leastDartReach >= 0.0)
        CoverWhereDartsCollide(record, leastDartReach, parameters.minDistance);
    return record;
}

double DartAlgorithm::LeastDartReachOfFootprints() const {
    const DistributionParameters& p = parameters;
    // Prisms can forgive a sphere hit, and textures can move a dart's scale
    // and spacing below their ranges: then no region is surely forbidden.
    if (p.convexHull || p.scaleTexture != nullptr || p.distanceTexture != nullptr) return -1.0;
    double leastOuter = std::numeric_limits<double>::infinity(), largestOuter = 0.0;
    for (const SetChoice& set : p.models.sets)
        for (int32_t model : set.models)
            if (model >= 0 && static_cast<size_t>(model) < usableModel.size() &&
                usableModel[static_cast<size_t>(model)]) {
                const double outer = p.models.footprints[static_cast<size_t>(model)].outerRadius;
                leastOuter = std::min(leastOuter, outer);
                largestOuter = std::max(largestOuter, outer);
            }
    // Where no copy can reach beyond the smallest spacing, the distance keeps
    // every copy apart, and the group keeps its cover as it was. Else one
    // model whose footprint is wider than the spacing is enough for rings no
    // dart can take around every copy, the small models' too.
    const double leastReach = leastOuter * p.minScale;
    return largestOuter * p.maxScale > p.minDistance && std::isfinite(leastReach) ? leastReach
                                                                                  : -1.0;
}

void DartAlgorithm::InsertObstaclesIntoGrid() {
    for (const Sample& obstacle : obstacles) {
        CellRecord record;
        if (!ObstacleRecord(obstacle, record)) continue;
        CellKey key;
        if (globalGrid.CellOfPoint(record.position, key))
            globalGrid.Append(key, record, obstacle.transform);
    }
}

bool DartAlgorithm::Prepare() {
    placed = 0;
    largestRadius = 0.0;
    ReleaseGroup();
    areaCount = 0;
    remainderWeightShare = 0.0;
    try {
        groupReady = CheckGroupInputs() && PrepareGroup();
    } catch (const std::bad_alloc&) {
        groupReady = false;
    }
    if (!groupReady) ReleaseGroup();
    if (progress != nullptr) progress->Start(ExpectedCount());
    return true;
}

int32_t DartAlgorithm::ExpectedCount() const {
    const DistributionParameters& p = parameters;
    if (!groupReady) return std::min(0, p.limit);
    const ModelChoice& choice = p.models;
    const double r = single((p.minScale + p.maxScale) * 0.5 * 0.5 *
                                (choice.minInnerRadius + choice.maxOuterRadius) +
                            (p.minDistance + p.maxDistance) * 0.5 * 0.5);
    const double a = single(r * kPi * r);
    int32_t expected;
    // Without a disc area the count has no bound but the limit.
    if (!TruncToInt32(totalKeptWeight / a * 0.75, expected)) expected = p.limit;
    return std::min(expected, p.limit);
}

bool DartAlgorithm::PrepareGroup() {
    const DistributionParameters& p = parameters;
    const ModelChoice& choice = p.models;
    const double groupReach = p.maxScale * choice.maxOuterRadius;
    if (groupReach > largestObstacleRadius) largestObstacleRadius = groupReach;

    globalGenerator.seed(static_cast<uint32_t>(p.seed));
    leastDartReach = LeastDartReachOfFootprints();

    roots.Reset(mesh);
    const size_t triangles = mesh->triangles.size();
    // Without a mask the weights are taken in chunks at once; with one, in
    // triangle order and corner order, as a source may count its reads.
    constexpr size_t kWeightChunk = size_t(1) << 16;
    const bool masked = p.mask != nullptr;
    const size_t chunks = masked ? 1 : (triangles + kWeightChunk - 1) / kWeightChunk;
    RunTasks(p.multithread, chunks, [&](size_t c) {
        const size_t end = masked ? triangles : std::min(triangles, (c + 1) * kWeightChunk);
        for (size_t j = c * kWeightChunk; j < end; ++j) {
            const int32_t root = static_cast<int32_t>(j);
            if (!roots.Qualifies(root)) continue;
            double maskMean = 1.0;
            if (masked) {
                const float v0 = p.mask->ValueAt(root, 0.0f, 0.0f);
                const float v1 = p.mask->ValueAt(root, 1.0f, 0.0f);
                const float v2 = p.mask->ValueAt(root, 0.0f, 1.0f);
                maskMean = static_cast<double>((v0 + v1 + v2) / 3.0f);
            }
            roots.Add(root, mesh->triangles[j].area * maskMean);
        }
    });

    // Every record that can meet a dart lies within one cell of it.
    const double cellSize = largestObstacleRadius + p.maxDistance + groupReach;
    // A cell size that is not positive and finite would split forever.
    if (!(cellSize > 0.0) || !std::isfinite(cellSize)) return false;
    const Point3D extent = mesh->extent();
    int32_t counts[3];
    if (!GridCellCounts(extent, cellSize, counts)) return false;
    globalGrid.Reset(mesh->boxMin, cellSize, counts[0], counts[1], counts[2]);

    InsertObstaclesIntoGrid();

    // Areas are a quarter of the largest extent wide and keep a tenth of that
    // from their upper faces, both in whole cells.
    const double largestExtent = std::max({extent.x, extent.y, extent.z});
    int32_t areaCells, marginCells;
    if (!TruncToInt32(std::ceil(largestExtent / cellSize * 0.25), areaCells) ||
        !TruncToInt32(std::ceil(areaCells * 0.1), marginCells))
        return false;
    const double threshold = std::max(marginCells - 1, 1) * cellSize;

    // Without parallel areas every kept node goes to the remainder pass. The
    // nodes are handed over as they are: nothing in a pass changes a node it
    // was given, so a copy would only cost memory. Areas one cell wide or
    // less could hold no node inside their margin, so they are not made.
    const bool parallel = p.multithread && areaCells > 1;
    std::vector<NodeRef> kept;
    totalKeptWeight =
        PresplitTriangles(threshold, globalGrid, p.mask, roots, p.multithread, nodes, kept);

    assignment.clear();
    if (parallel)
        AssignTrianglesToAreas(mesh->boxMin, extent, areaCells * cellSize, marginCells * cellSize,
                               roots, kept, assignment, remainderList);
    else
        remainderList.swap(kept);
    kept = std::vector<NodeRef>();
    SetUpPasses(parallel, areaCells, marginCells);
    areaCount = areaMap.size();
    remainderWeightShare =
        totalKeptWeight > 0.0 ? remainderArea.totalWeight / totalKeptWeight : 0.0;
    return true;
}

uint32_t DartAlgorithm::NextPassSeed() {
    return static_cast<uint32_t>(static_cast<int32_t>(globalUniform(globalGenerator) * 100000));
}

void DartAlgorithm::SetUpPasses(bool parallel, int32_t areaCells, int32_t marginCells) {
    struct Pass {
        DartArea* area;
        std::vector<NodeRef>* nodes;
        double limitShare;
        uint32_t seed;
        // The area's cell; the remainder pass has none.
        const CellKey* key;
    };
    std::vector<Pass> passes;
    passes.reserve(assignment.size() + 1);
    // The remainder, the largest pass, is set up first; seeds are drawn in
    // area order and the remainder's last, whichever thread sets a pass up.
    passes.push_back({&remainderArea, &remainderList, kRemainderLimitShare, 0, nullptr});
    areaMap.clear();
    for (auto& [key, nodesOfArea] : assignment)
        passes.push_back({&areaMap[key], &nodesOfArea, kAreaLimitShare, NextPassSeed(), &key});
    passes[0].seed = NextPassSeed();
    // The areas share one budget for flat cell tables; beyond it their grids
    // hash their cells.
    const uint64_t flatCells = NeighbourGrid::kFlatCellLimit / std::max<size_t>(areaMap.size(), 1);
    // Below this much work (nodes to sort into levels, obstacle records to
    // test per area) the passes are set up on the calling thread: starting
    // the threads would cost more than the work.
    constexpr size_t kPoolWorthWork = size_t(1) << 16;
    size_t work = areaMap.size() * obstacles.size();
    for (const Pass& pass : passes) work += pass.nodes->size();
    std::atomic<bool> outOfMemory{false};
    const auto setUp = [&](size_t i) {
        const Pass& pass = passes[i];
        try {
            SetUpArea(*pass.area, *pass.nodes, pass.limitShare, pass.seed);
            // The levels hold the nodes now.
            *pass.nodes = std::vector<NodeRef>();
            if (pass.key != nullptr)
                FillAreaGrid(*pass.key, *pass.area, areaCells, marginCells, flatCells);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    RunTasks(parallel && work >= kPoolWorthWork, passes.size(), setUp);
    if (outOfMemory) throw std::bad_alloc();
}

void DartAlgorithm::SetUpArea(DartArea& area, const std::vector<NodeRef>& nodesOfArea,
                              double limitShare, uint32_t seed) {
    const DistributionParameters& p = parameters;
    area.uniform = boost::random::uniform_real_distribution<double>(0.0, 1.0);
    area.leftNormal = boost::random::normal_distribution<double>(0.0, p.variance[0]);
    area.rightNormal = boost::random::normal_distribution<double>(0.0, p.variance[1]);
    area.generator.seed(seed);
    area.ClearNodes();
    area.roots = &roots;
    area.recycleNodes = NodesReusable();
    BuildWeightLevels(nodesOfArea, area);
    area.limit = totalKeptWeight > 0.0
                     ? TruncClamped(area.totalWeight / totalKeptWeight * limitShare * p.limit)
                     : 0;
    area.count = 0;
}

bool DartAlgorithm::ThrowDart(DartArea& area) {
    const DistributionParameters& p = parameters;
    if (area.count >= area.limit) return false;
    if (placed.load(std::memory_order_acquire) >= p.limit) return false;
    Sample sample;
    NodePick pick;
    if (!PickTriangle(area, pick)) return false;
    const TriangleNode& node = *pick.node;

    double u, v;
    do {
        u = area.U();
        v = area.U();
    } while (u + v > 1);
    const Point3D point = node.p0 + (node.p1 - node.p0) * u + (node.p2 - node.p0) * v;
    const double spacingDraw = area.U();
    const DartTextures textures = ReadDartTextures(p, node, u, v, spacingDraw);

    // The record a refinement tries first: the one this dart met, or its own.
    GatheredRecord near;
    if (!textures.usable || !TryPlaceModel(p, usableModel, area, node, point, textures.minScale,
                                           textures.maxScale, textures.distance, sample, &near)) {
        // This dart draws nothing more: the next pick's node can load while
        // this one is refined.
        area.lookAhead.Fetch(area, true);
        RefineTriangle(area, pick, p.mask, p.minDistance, near);
        return false;
    }
    const double acceptDraw = area.U();
    // The next pick's draws are known now; its slot loads during the record
    // keeping below, and only then is it read to fetch the node.
    area.lookAhead.Fetch(area, false);
    const ModelFootprint& footprint = p.models.footprints[static_cast<size_t>(sample.model)];
    if (!KeepDart(area, sample, node.root, point, footprint, textures.mask > acceptDraw, near))
        return false;

    area.lookAhead.Fetch(area, true);
    const double clearRadius = sample.scale * footprint.innerRadius + sample.distance;
    if (distance(node.p0, point) > clearRadius || distance(node.p1, point) > clearRadius ||
        distance(node.p2, point) > clearRadius) {
        RefineTriangle(area, pick, p.mask, p.minDistance, near);
    } else {
        LeaveLevel(area, pick);
        if (area.recycleNodes) area.ownedNodes.Recycle(pick.node);
    }
    return true;
}

bool DartAlgorithm::KeepDart(DartArea& area, Sample& sample, int32_t root, const Point3D& point,
                             const ModelFootprint& footprint, bool accepted, GatheredRecord& near) {
    std::unique_lock<std::shared_mutex> lock(placementLock);
    if (placed >= parameters.limit) return false;
    // The record goes in first: should memory run out between the two, the
    // space stays kept and no sample stands without its record. A dart the
    // mask refused keeps its space free too.
    CellKey key;
    if (area.grid.CellOfPoint(point, key))
        near = area.grid.Append(
            key, GroupRecord(footprint, true, sample.model, sample.scale, sample.distance, point),
            sample.transform);
    if (accepted) {
        sample.triangle = root;
        area.results.push_back(sample);
        ++placed;
        ++area.count;
        const double radius = sample.scale * footprint.outerRadius;
        if (radius > largestRadius) largestRadius = radius;
        if (progress != nullptr && placed % 10 == 0) progress->Report(placed);
    }
    return true;
}

void DartAlgorithm::ThrowDarts(DartArea& area) {
    if (IsCancelled()) return;
    int32_t failures = 0;
    while (failures < parameters.tryLimit) {
        ++area.darts;
        const bool ok = ThrowDart(area);
        const bool cancelled = IsCancelled();
        failures = ok ? 0 : failures + 1;
        if (cancelled || (!ok && !DartCanSucceed(area))) break;
    }
}

bool DartAlgorithm::DartCanSucceed(DartArea& area) {
    // Each of these, once true, stays true and makes every later dart fail
    // without drawing a number, so the pass may end at once.
    if (area.count >= area.limit || area.levels.empty() ||
        !(area.totalWeight >= kLeastChoosableWeight))
        return false;
    return placed.load(std::memory_order_acquire) < parameters.limit;
}

bool DartAlgorithm::Compute() {
    // Parallel areas first (when the group has any), then the remainder pass
    // on this thread against everything the areas placed.
    dartsThrown = 0;
    if (groupReady) {
        DartArea& area = remainderArea;
        area.darts = 0;
        bool appending = false;
        try {
            if (!areaMap.empty()) ComputeAreas();
            area.grid.ShareBase(&globalGrid);
            // The remainder's copies follow the areas' in the results: the
            // pass appends them there directly instead of copying every copy
            // once it ends.
            area.results.clear();
            area.results.swap(results);
            appending = true;
            ThrowDarts(area);
        } catch (const std::bad_alloc&) {
            // Out of memory ends the pass; what was placed stays.
        }
        if (appending) results.swap(area.results);
        dartsThrown += area.darts;
        for (const DartArea* a : areaPointers) dartsThrown += a->darts;
    }
    ClearCancel();
    return true;
}

bool DartAlgorithm::Commit() {
    try {
        obstacles.insert(obstacles.end(), results.begin(), results.end());
    } catch (const std::bad_alloc&) {
        // The engine reports no errors: without room, this group's copies
        // do not become obstacles, and later groups do not avoid them.
    }
    results.clear();
    ReleaseGroup();
    if (progress != nullptr) progress->Finish(placed);
    return true;
}

void DartAlgorithm::ReleaseGroup() {
    nodes.Clear();
    roots.Clear();
    remainderList.clear();
    remainderList.shrink_to_fit();
    remainderArea.ClearNodes();
    ReleaseAreas();
    totalKeptWeight = 0.0;
    leastDartReach = -1.0;
    groupReady = false;
}

void DartAlgorithm::FillAreaGrid(const CellKey& areaKey, DartArea& area, int32_t areaCells,
                                 int32_t marginCells, uint64_t flatCells) {
    area.grid.Reset(globalGrid.origin(), globalGrid.cellSize(), globalGrid.count(0),
                    globalGrid.count(1), globalGrid.count(2), flatCells);
    const auto holds = [&](int32_t cell, int32_t areaIndex) {
        int32_t indices[2];
        const int n = ObstacleAreaIndices(cell, areaCells, marginCells, indices);
        for (int i = 0; i < n; ++i)
            if (indices[i] == areaIndex) return true;
        return false;
    };
    for (const Sample& obstacle : obstacles) {
        CellRecord record;
        if (!ObstacleRecord(obstacle, record)) continue;
        CellKey cell;
        if (!globalGrid.CellOfPoint(record.position, cell)) continue;
        if (holds(cell.x, areaKey.x) && holds(cell.y, areaKey.y) && holds(cell.z, areaKey.z))
            area.grid.Append(cell, record, obstacle.transform);
    }
}

void DartAlgorithm::ComputeAreas() {
    areaPointers.clear();
    for (auto& [key, area] : areaMap) {
        area.results.clear();
        areaPointers.push_back(&area);
    }
    // Each area's darts depend only on its own generator, seeded in area
    // order at set-up, so which thread throws them does not change them;
    // only the moment a group limit is reached depends on the timing.
    RunOnWorkers(areaPointers.size(), [this](size_t i) {
        try {
            ThrowDarts(*areaPointers[i]);
        } catch (const std::bad_alloc&) {
            // An area that runs out of memory stops; what it placed is kept,
            // and the other areas go on.
        }
    });
    // When the areas reached the group limit (or the remainder has nothing
    // to throw at), the remainder pass's darts fail before they read a cell.
    const bool remainderMayPlace = !IsCancelled() && DartCanSucceed(remainderArea);
    size_t count = results.size();
    for (const DartArea* area : areaPointers) count += area->results.size();
    // The remainder pass appends to these results: room for as many copies
    // as it may still place spares moving them all while it runs or at its
    // end. The room is only a saving, so without memory for it the results
    // take what they hold.
    const size_t room =
        remainderMayPlace
            ? static_cast<size_t>(std::max(
                  0, std::min(remainderArea.limit - remainderArea.count,
                              parameters.limit - placed.load(std::memory_order_acquire))))
            : 0;
    try {
        results.reserve(count + room);
    } catch (const std::bad_alloc&) {
        results.reserve(count);
    }
    for (DartArea* area : areaPointers)
        results.insert(results.end(), area->results.begin(), area->results.end());
    // The grid serves only the remainder pass, so without darts that can
    // succeed its records need not be copied.
    if (IsCancelled() || !remainderMayPlace) return;
    for (DartArea* area : areaPointers)
        for (const CellKey& key : area->grid.OwnKeys())
            area->grid.VisitOwnCell(key, [&](const CellRecord& record) {
                if (record.placed) globalGrid.Append(key, record, *record.transform);
            });
}

EngineHoldings DartAlgorithm::Holdings() const {
    EngineHoldings h;
    h.nodesInUse = nodes.InUse();
    h.nodeSlots = nodes.size();
    h.gridRecords = globalGrid.OwnRecordCount();
    const auto add = [&h](const DartArea& area) {
        for (const WeightLevel& level : area.levels) {
            h.choosableNodes += level.nodes.size();
            h.levelSlots += level.nodes.SlotCount();
        }
        h.nodesInUse += area.ownedNodes.InUse();
        h.nodeSlots += area.ownedNodes.size();
        h.gridRecords += area.grid.OwnRecordCount();
    };
    add(remainderArea);
    for (const auto& entry : areaMap) add(entry.second);
    return h;
}

void DartAlgorithm::ReleaseAreas() {
    areaPointers.clear();
    areaMap.clear();
    assignment.clear();
}

}  // namespace DistributionLibrary
