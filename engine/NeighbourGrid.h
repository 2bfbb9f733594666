// Uniform 3D grid of placed darts and obstacles, for neighbour and coverage
// queries. Cells are found in O(1): through a flat table when the grid is
// small enough, else through a hash of the key. A cell's records lie side by
// side in one pool, so that a query touches few cache lines.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Matrix3x4.h"
#include "Point3D.h"

namespace DistributionLibrary {

struct CellKey {
    int32_t x = 0, y = 0, z = 0;

    bool operator<(const CellKey& b) const {
        if (x != b.x) return x < b.x;
        if (y != b.y) return y < b.y;
        return z < b.z;
    }
    bool operator==(const CellKey& b) const { return x == b.x && y == b.y && z == b.z; }
};

struct CellRecord {
    // True for a dart of the current group, false for an obstacle.
    bool placed = false;
    int32_t model = 0;
    double scale = 0.0;
    // The dart's drawn spacing, or the group's minDistance for an obstacle.
    double distance = 0.0;
    Point3D position;
    // Derived when the record is made, so that queries need not look up the
    // footprint: outer radius times scale, and inner radius times scale plus
    // distance (the radius of the disc the copy keeps clear).
    double outerReach = 0.0;
    double coverRadius = 0.0;
    // The copy's full transform, kept by the grid that holds the record (only
    // the footprint test reads it, so it stays out of the records' way).
    const Matrix3x4* transform = nullptr;
};

class NeighbourGrid {
public:
    // Up to this many cells a grid keeps a flat table (12 bytes per cell).
    static constexpr uint64_t kFlatCellLimit = uint64_t(1) << 20;

    // Empties the grid (its own records and any base) and gives it its shape.
    // Grids of more than flatCellLimit cells hash their cells.
    void Reset(const Point3D& origin, double cellSize, int32_t nx, int32_t ny, int32_t nz,
               uint64_t flatCellLimit = kFlatCellLimit);
    // Drops the grid's own records and makes base's records come first in
    // every cell, as if base had been copied into this grid. base must keep
    // its shape and outlive the use.
    void ShareBase(const NeighbourGrid* base);
    // Appends a record to a cell (creating it); the grid keeps its own copy of
    // the transform.
    void Append(const CellKey& key, CellRecord record, const Matrix3x4& transform);

    // The cell of a point, or false when the point lies outside the grid (or
    // is not finite).
    bool CellOfPoint(const Point3D& point, CellKey& key) const;
    // A corner's cell indices as the coverage search takes them: never fails;
    // indices that cannot be taken stay 0, and an index may lie outside.
    void LooseCellOfPoint(const Point3D& point, int64_t index[3]) const;

    // Visits the records of a cell (the base's first), in insertion order,
    // until visit returns true; returns whether it did.
    template <typename Visit>
    bool VisitCell(const CellKey& key, Visit&& visit) const;

    // The largest cover radius of any record reachable through this grid, or
    // a negative value when there is none.
    double LargestCoverRadius() const;

    // Visits, with its cell key, every record whose position lies within
    // reach of the box [lo, hi] (and maybe a few more), through a finer index
    // of the records. Returns false, visiting nothing, when that index would
    // cost more than maxFineCells lookups; the caller then searches the cells.
    template <typename Visit>
    bool VisitNearBox(const Point3D& lo, const Point3D& hi, double reach, int64_t maxFineCells,
                      Visit&& visit) const;
    // Keys of the cells that hold own records, in key order; for merging area
    // grids (visit a cell's own records with VisitOwnCell).
    std::vector<CellKey> OwnKeys() const;
    template <typename Visit>
    void VisitOwnCell(const CellKey& key, Visit&& visit) const {
        if (const Span* span = findSpan(key))
            for (uint32_t i = 0; i < span->count; ++i) visit(pool[span->offset + i]);
    }
    size_t OwnRecordCount() const { return ownRecords; }

    double cellSize() const { return size; }
    int32_t count(int axis) const { return counts[axis]; }
    const Point3D& origin() const { return gridOrigin; }

private:
    bool inside(const CellKey& key) const {
        return key.x >= 0 && key.y >= 0 && key.z >= 0 && key.x < counts[0] && key.y < counts[1] &&
               key.z < counts[2];
    }
    uint64_t linear(const CellKey& key) const {
        return (static_cast<uint64_t>(key.x) * static_cast<uint64_t>(counts[1]) +
                static_cast<uint64_t>(key.y)) *
                   static_cast<uint64_t>(counts[2]) +
               static_cast<uint64_t>(key.z);
    }

    struct KeyHash {
        size_t operator()(uint64_t k) const {
            return std::hash<uint64_t>()(k * 0x9E3779B97F4A7C15ull);
        }
    };
    // Where a cell's records lie in the pool.
    struct Span {
        uint32_t offset = 0;
        uint32_t count = 0;
        uint32_t capacity = 0;
    };

    const Span* findSpan(const CellKey& key) const;

    // The finer index: each cell is split into kFineSplit^3 parts, and every
    // record is listed in the part its position lies in. It serves coverage
    // searches, whose reach is often far below the cell size.
    static constexpr int kFineSplit = 4;
    struct FineKey {
        int64_t x, y, z;
        bool operator==(const FineKey& b) const { return x == b.x && y == b.y && z == b.z; }
    };
    struct FineKeyHash {
        size_t operator()(const FineKey& k) const {
            uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
            h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h >> 31);
            return static_cast<size_t>(h);
        }
    };
    struct RecordRef {
        CellKey cell;
        uint32_t index;
    };
    // The fine part of a coordinate on one axis, or false when it is too far
    // out to be named.
    bool finePart(double coordinate, int axis, int64_t& part) const;
    template <typename Visit>
    bool visitOwnNear(const int64_t lo[3], const int64_t hi[3], Visit& visit) const;

    Point3D gridOrigin;
    double size = 0.0;
    int32_t counts[3] = {0, 0, 0};
    bool flat = true;
    std::vector<Span> flatSpans;
    std::unordered_map<uint64_t, Span, KeyHash> hashSpans;
    // A full cell moves to the end of the pool with twice the room.
    std::vector<CellRecord> pool;
    std::vector<CellKey> cellKeys;
    std::deque<Matrix3x4> transforms;
    size_t ownRecords = 0;
    double largestCover = -1.0;
    std::unordered_map<FineKey, std::vector<RecordRef>, FineKeyHash> fineParts;
    // False once a record could not be listed in the finer index.
    bool fineComplete = true;
    const NeighbourGrid* base = nullptr;
};

template <typename Visit>
bool NeighbourGrid::VisitCell(const CellKey& key, Visit&& visit) const {
    if (!inside(key)) return false;
    if (base != nullptr && base->ownRecords != 0) {
        if (const Span* span = base->findSpan(key))
            for (uint32_t i = 0; i < span->count; ++i)
                if (visit(base->pool[span->offset + i])) return true;
    }
    if (ownRecords != 0) {
        if (const Span* span = findSpan(key))
            for (uint32_t i = 0; i < span->count; ++i)
                if (visit(pool[span->offset + i])) return true;
    }
    return false;
}

template <typename Visit>
bool NeighbourGrid::visitOwnNear(const int64_t lo[3], const int64_t hi[3], Visit& visit) const {
    if (ownRecords == 0) return false;
    for (int64_t x = lo[0]; x <= hi[0]; ++x)
        for (int64_t y = lo[1]; y <= hi[1]; ++y)
            for (int64_t z = lo[2]; z <= hi[2]; ++z) {
                auto it = fineParts.find({x, y, z});
                if (it == fineParts.end()) continue;
                for (const RecordRef& ref : it->second)
                    if (visit(ref.cell, pool[findSpan(ref.cell)->offset + ref.index])) return true;
            }
    return false;
}

template <typename Visit>
bool NeighbourGrid::VisitNearBox(const Point3D& lo, const Point3D& hi, double reach,
                                 int64_t maxFineCells, Visit&& visit) const {
    // A margin far above rounding, so that no record within reach is missed.
    const double magnitude = std::fabs(lo.x) + std::fabs(lo.y) + std::fabs(lo.z) + std::fabs(hi.x) +
                             std::fabs(hi.y) + std::fabs(hi.z);
    const double margin = reach * (1.0 + 1e-9) + 1e-9 * magnitude;
    if (!(margin >= 0.0) || !std::isfinite(margin)) return false;
    const double from[3] = {lo.x - margin, lo.y - margin, lo.z - margin};
    const double to[3] = {hi.x + margin, hi.y + margin, hi.z + margin};
    int64_t first[3], last[3];
    int64_t cells = 1;
    for (int a = 0; a < 3; ++a) {
        if (!finePart(from[a], a, first[a]) || !finePart(to[a], a, last[a])) return false;
        cells *= last[a] - first[a] + 1;
        if (cells > maxFineCells) return false;
    }
    if (!fineComplete || (base != nullptr && !base->fineComplete)) return false;
    if (base != nullptr && base->visitOwnNear(first, last, visit)) return true;
    visitOwnNear(first, last, visit);
    return true;
}

}  // namespace DistributionLibrary
