// Places one group's samples by weighted dart throwing on the target mesh:
// darts land on triangle nodes chosen in proportion to their weight, nodes a
// dart cannot use are refined, nodes under a copy's clear disc retire, and a
// pass ends after tryLimit consecutive failed darts or on cancel.
//
// The steps of a dart and where they live: PickTriangle (TriangleLevels)
// chooses its node, whose data PickLookAhead fetched ahead; ReadDartTextures
// (DartTextures) gives its spacing, scale range and mask value; TryPlaceModel
// (Placement) chooses the model and turn and tests the copy against the grid
// (Collision); KeepDart records it under the placement lock; RefineTriangle
// or LeaveLevel (TriangleLevels) then update the levels, CoveredChildren
// (Coverage) telling which children stay. RootTriangles holds the mesh
// triangles no dart has split yet. AreaSplit and WorkerPool serve the
// parallel areas and the set-up in multithread mode.
#pragma once

#include <atomic>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_real_distribution.hpp>
#include <cstddef>
#include <map>
#include <shared_mutex>
#include <vector>

#include "DartArea.h"
#include "IAlgorithm.h"
#include "NeighbourGrid.h"
#include "RootTriangles.h"
#include "TriangleLevels.h"
#include "TriangleNode.h"

namespace DistributionLibrary {

// What a group's passes hold between Prepare and Commit, in nodes and
// records, for watching that memory follows what is alive.
struct EngineHoldings {
    // Nodes that can still be chosen, and the slots the levels keep for them.
    size_t choosableNodes = 0;
    size_t levelSlots = 0;
    // Full nodes in use (the pre-split's and the passes'), and the node slots
    // kept for them (in use or free for reuse).
    size_t nodesInUse = 0;
    size_t nodeSlots = 0;
    // Records of obstacles and darts in the grids.
    size_t gridRecords = 0;
};

class DartAlgorithm : public IAlgorithm {
public:
    DartAlgorithm() = default;
    ~DartAlgorithm() override = default;

    bool Reset() override;
    bool Prepare() override;
    bool Compute() override;
    bool Commit() override;
    bool ClearObstacles() override;
    bool AddObstacles(std::vector<Sample> samples, double radius) override;

    // How the last Prepare split the work: the number of parallel areas and
    // the share of the kept weight left to the remainder pass.
    size_t AreaCount() const { return areaCount; }
    double RemainderWeightShare() const { return remainderWeightShare; }
    // Darts thrown by the last Compute, over all areas.
    int64_t DartCount() const { return dartsThrown; }
    // What the current group holds; read between Compute and Commit for the
    // high-water of a run.
    EngineHoldings Holdings() const;

private:
    // The group set-up; false when the group cannot be placed. Throws
    // std::bad_alloc when memory runs out.
    bool PrepareGroup();
    // The count reported to Start: the kept weight over a copy's disc area,
    // capped by the limit.
    int32_t ExpectedCount() const;
    // Whether the parameters, model table and mesh allow a group to be placed
    // at all; also marks which models may be placed.
    bool CheckGroupInputs();
    void InsertObstaclesIntoGrid();
    // One dart in area: true when it was used (accepted or refused by the
    // mask), false when it failed.
    bool ThrowDart(DartArea& area);
    // Under the placement lock: the dart's grid record (near then names it)
    // and, when the mask accepted it, its sample. False, keeping nothing,
    // once the group limit is reached.
    bool KeepDart(DartArea& area, Sample& sample, int32_t root, const Point3D& point,
                  const ModelFootprint& footprint, bool accepted, GatheredRecord& near);
    // Throws darts in area until tryLimit consecutive failures or a cancel.
    void ThrowDarts(DartArea& area);
    // False when no later dart in area can do anything but fail.
    bool DartCanSucceed(DartArea& area);
    void ReleaseGroup();
    // Whether nodes may be reused once they leave the levels: only textures
    // read a node's parent.
    bool NodesReusable() const {
        return parameters.mask == nullptr && parameters.scaleTexture == nullptr &&
               parameters.distanceTexture == nullptr;
    }
    // The obstacle's grid record for this group; false for an obstacle whose
    // model the table lacks.
    bool ObstacleRecord(const Sample& obstacle, CellRecord& record) const;
    // The grid record of an obstacle or dart: its cover widened where every
    // dart of the group surely collides with it, when that is wider.
    CellRecord GroupRecord(const ModelFootprint& footprint, bool placed, int32_t model,
                           double scale, double distance, const Point3D& position) const;
    // The least outer radius times scale a dart of this group is tried at,
    // when some model's footprint may reach beyond the smallest spacing and
    // nothing but the spheres decides a collision; else negative.
    double LeastDartReachOfFootprints() const;
    // Readies a pass over nodes: its distributions, its generator seeded
    // with seed, its levels, and a limit of limitShare times its share of
    // the kept weight in the group limit.
    void SetUpArea(DartArea& area, const std::vector<NodeRef>& nodes, double limitShare,
                   uint32_t seed);
    // The next seed of a pass, from the run's generator.
    uint32_t NextPassSeed();
    // Readies the parallel areas (one per area cell that received nodes, in
    // key order) and the remainder pass, each on the worker pool when
    // parallel, and hands each pass's node list over to its levels. Throws
    // std::bad_alloc when memory runs out.
    void SetUpPasses(bool parallel, int32_t areaCells, int32_t marginCells);
    // Gives the grid of the area at areaKey the obstacles its darts can meet,
    // for areas areaCells cells wide whose nodes keep marginCells cells from
    // their upper faces; flatCells is its share of the flat cell tables.
    void FillAreaGrid(const CellKey& areaKey, DartArea& area, int32_t areaCells,
                      int32_t marginCells, uint64_t flatCells);
    // Throws every area's darts on a bounded pool of threads, then merges
    // their results and grid records in area-map order.
    void ComputeAreas();
    void ReleaseAreas();

    // The nodes of the remainder pass (the only pass when single-threaded),
    // until its levels are built.
    std::vector<NodeRef> remainderList;
    DartArea remainderArea;
    // Obstacles of the group.
    NeighbourGrid globalGrid;
    boost::random::mt19937 globalGenerator;
    boost::random::uniform_real_distribution<double> globalUniform{0.0, 1.0};
    double largestObstacleRadius = 0.0;
    // Written only under the placement lock. The limit test before each dart
    // reads it without the lock: areas took that lock shared for every dart
    // and put each other to sleep, while a stale read only lets a dart run
    // until the exclusive test refuses it.
    std::atomic<int32_t> placed{0};
    // Guards placed, the largest radius, result pushes, grid inserts and
    // progress reports.
    std::shared_mutex placementLock;
    // The mesh triangles as roots, and every node made by the pre-split
    // (the roots it split among them).
    RootTriangles roots;
    NodeArena nodes;
    // Total weight of the nodes the pre-split kept.
    double totalKeptWeight = 0.0;
    // Per model of the table: whether it may be placed by this group.
    std::vector<char> usableModel;
    // For a group where footprints, not only its spacing, keep copies apart
    // (some model may reach beyond the smallest spacing): the least outer
    // radius times scale a dart is tried at. Each record's cover then reaches
    // as far as every dart collides with it, whatever its own model, so
    // regions no copy can take leave the choice instead of being refined
    // without end. Negative for other groups, whose records cover their
    // clear disc.
    double leastDartReach = -1.0;
    // Nodes given to each area, by area cell, until its levels are built.
    std::map<CellKey, std::vector<NodeRef>> assignment;
    std::map<CellKey, DartArea> areaMap;
    // The areas in area-map order; worker i throws in entry i.
    std::vector<DartArea*> areaPointers;
    size_t areaCount = 0;
    int64_t dartsThrown = 0;
    double remainderWeightShare = 0.0;
    // False when the group was refused or its set-up ran out of memory: such
    // a group places nothing.
    bool groupReady = false;
};

}  // namespace DistributionLibrary
