// Uniform 3D grid of placed darts and obstacles, for neighbour and coverage
// queries. Cells are found in O(1): in a flat table of every cell when the
// grid is small enough, else through a hash of the key. A cell's records
// lie side by side in one pool, so that a query touches few cache lines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "BitMixer.h"
#include "FineIndex.h"
#include "GridRecords.h"
#include "LargeBlocks.h"
#include "Matrix3x4.h"
#include "Point3D.h"
#include "ProbeTable.h"
#include "Tolerances.h"

namespace DistributionLibrary {

class NeighbourGrid;

// Where the rest of a visited record is kept: the grid that holds it and the
// record's number there.
struct RecordHandle {
    const NeighbourGrid* grid;
    uint32_t index;

    int32_t model() const;
    const Matrix3x4& transform() const;
};

class NeighbourGrid {
public:
    // Up to this many cells a grid keeps a flat table (64 bytes per cell).
    static constexpr uint64_t kFlatCellLimit = uint64_t(1) << 20;

    // Empties the grid (its own records and any base) and gives it its shape.
    // Grids of more than flatCellLimit cells hash their cells.
    void Reset(const Point3D& origin, double cellSize, int32_t nx, int32_t ny, int32_t nz,
               uint64_t flatCellLimit = kFlatCellLimit);
    // Drops the grid's own records and makes base's records come first in
    // every cell, as if base had been copied into this grid. base must keep
    // its shape and outlive the use. Searches may build base's finer index,
    // so a base serves one thread at a time, as any grid does.
    void ShareBase(const NeighbourGrid* base);
    // Appends a record to a cell (creating it); the grid keeps its own copy of
    // the transform. Returns the stored record, which stays in place until the
    // next append (none when key lies outside).
    GatheredRecord Append(const CellKey& key, CellRecord record, const Matrix3x4& transform);

    // The cell of a point, or false when the point lies outside the grid (or
    // is not finite).
    bool CellOfPoint(const Point3D& point, CellKey& key) const;
    // A corner's cell indices as the coverage search takes them: never fails;
    // indices that cannot be taken stay 0, and an index may lie outside.
    void LooseCellOfPoint(const Point3D& point, int64_t index[3]) const;

    // Visits the records of a cell (the base's first), in insertion order,
    // as visit(const GridRecord&, RecordHandle), until visit returns true;
    // returns whether it did.
    template <typename Visit>
    bool VisitCell(const CellKey& key, Visit&& visit) const;
    // Visits the records of the cells from lo to hi (both included, clipped
    // to the grid) cell by cell in key order, each cell as VisitCell does, as
    // visit(const CellKey&, const GridRecord&, RecordHandle), until visit
    // returns true; returns whether it did.
    template <typename Visit>
    bool VisitBlock(const int64_t lo[3], const int64_t hi[3], Visit&& visit) const;

    // The largest cover radius of any record reachable through this grid, or
    // a negative value when there is none.
    double LargestCoverRadius() const;

    // Asks the memory system for the cells of the 3 x 3 x 3 block around
    // key, so that their loads overlap instead of waiting one after another.
    void PrefetchAround(const CellKey& key) const;

    // Visits, as visit(const CellKey&, const GridRecord&) and in no
    // particular order, every record whose cover disc reaches the box
    // [lo, hi] (and maybe a few more), through a finer index of the records;
    // reach must be at least the largest cover radius. Returns false,
    // visiting nothing, when that index would cost more than maxFineCells
    // lookups or is not at hand; the caller then searches the cells. The
    // index is built at its first use (so grids whose searches never need it
    // do not keep it) and kept from then on.
    template <typename Visit>
    bool VisitNearBox(const Point3D& lo, const Point3D& hi, double reach, int64_t maxFineCells,
                      Visit&& visit) const;
    // Builds the finer index now (with base's), so that searches made from
    // several threads at once only read the grid.
    void BuildSearchIndex() const {
        fineAtHand();
        if (base != nullptr) base->fineAtHand();
    }
    // Keys of the cells that hold own records, in key order; for merging area
    // grids (visit a cell's own records with VisitOwnCell).
    std::vector<CellKey> OwnKeys() const;
    template <typename Visit>
    void VisitOwnCell(const CellKey& key, Visit&& visit) const {
        if (const Cell* cell = findCell(key))
            for (uint32_t i = 0; i < cell->count; ++i) visit(fullRecord(*cell, i));
    }
    size_t OwnRecordCount() const { return ownRecords; }

    double cellSize() const { return size; }
    int32_t count(int axis) const { return counts[axis]; }
    const Point3D& origin() const { return gridOrigin; }

private:
    // Added to a point's offset from the origin before its cell is taken.
    static constexpr Point3D kCellEpsilon{kCellOffset, kCellOffset, kCellOffset};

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
        size_t operator()(const CellKey& k) const {
            const uint64_t x = static_cast<uint32_t>(k.x), y = static_cast<uint32_t>(k.y),
                           z = static_cast<uint32_t>(k.z);
            return static_cast<size_t>(MixBits(x ^ (y << 21) ^ (z << 42)));
        }
    };
    // A cell keeps its first record in place, on the same cache line as its
    // count, and the others side by side in the pool: most cells hold one
    // record or none, so most lookups read one line.
    struct alignas(64) Cell {
        GridRecord first;
        uint32_t firstIndex = 0;
        uint32_t count = 0;
        // Where the records after the first lie in the pool, and their room.
        uint32_t offset = 0;
        uint32_t capacity = 0;
    };
    // The rest of a record, by record number.
    struct RecordRest {
        bool placed = false;
        int32_t model = 0;
        double scale = 0.0;
    };

    const Cell* findCell(const CellKey& key) const {
        if (!inside(key)) return nullptr;
        if (flat) {
            const Cell& cell = cells[linear(key)];
            return cell.count == 0 ? nullptr : &cell;
        }
        if (!occupied.empty()) {
            const uint64_t place = linear(key);
            if (!(occupied[place >> 6] >> (place & 63) & 1)) return nullptr;
        }
        const uint32_t* number = cellTable.find(key);
        return number == nullptr ? nullptr : &cells[*number];
    }
    // Record i of a cell (i < count), and its record number.
    const GridRecord& recordAt(const Cell& cell, uint32_t i) const {
        return i == 0 ? cell.first : pool[cell.offset + i - 1];
    }
    uint32_t indexAt(const Cell& cell, uint32_t i) const {
        return i == 0 ? cell.firstIndex : poolIndex[cell.offset + i - 1];
    }
    CellRecord fullRecord(const Cell& cell, uint32_t i) const;
    template <typename Visit>
    bool visitRecords(const Cell& cell, Visit& visit) const {
        for (uint32_t i = 0; i < cell.count; ++i)
            if (visit(recordAt(cell, i), RecordHandle{this, indexAt(cell, i)})) return true;
        return false;
    }

    friend struct RecordHandle;

    enum class FineState { Unbuilt, Built, Dropped };
    // Builds the finer index if it is not yet; whether it is at hand. Out of
    // memory drops it for good (the searches then take the cells).
    bool fineAtHand() const;
    void dropFine() const;

    Point3D gridOrigin;
    double size = 0.0;
    int32_t counts[3] = {0, 0, 0};
    bool flat = true;
    // Flat: every cell, by its linear key. Hashed: the cells that hold
    // records, in the order of their first record, found through cellTable.
    std::vector<Cell, BlockAllocator<Cell>> cells;
    ProbeTable<CellKey, KeyHash> cellTable;
    // Hashed, while the bits take at most a quarter of what a flat table
    // may (128 cells per flat cell allowed): one bit per cell, set when the
    // cell holds records. Most cells around a surface are empty, and a bit
    // tells so without a probe of the hash.
    static constexpr uint64_t kCellsPerOccupancyCell = 128;
    std::vector<uint64_t, BlockAllocator<uint64_t>> occupied;
    // Records after a cell's first; a full cell's run moves to the end of the
    // pool with twice the room. poolIndex holds their record numbers.
    std::vector<GridRecord, BlockAllocator<GridRecord>> pool;
    std::vector<uint32_t, BlockAllocator<uint32_t>> poolIndex;
    std::vector<CellKey> cellKeys;
    // By record number.
    std::vector<RecordRest> rests;
    std::deque<Matrix3x4> transforms;
    size_t ownRecords = 0;
    double largestCover = -1.0;
    // The finer index is a cache of what the cells hold, made by searches.
    mutable FineState fineState = FineState::Unbuilt;
    mutable FineIndex fine;
    const NeighbourGrid* base = nullptr;
};

template <typename Visit>
bool NeighbourGrid::VisitCell(const CellKey& key, Visit&& visit) const {
    if (!inside(key)) return false;
    if (base != nullptr && base->ownRecords != 0) {
        if (const Cell* cell = base->findCell(key))
            if (base->visitRecords(*cell, visit)) return true;
    }
    if (ownRecords != 0) {
        if (const Cell* cell = findCell(key))
            if (visitRecords(*cell, visit)) return true;
    }
    return false;
}

template <typename Visit>
bool NeighbourGrid::VisitBlock(const int64_t lo[3], const int64_t hi[3], Visit&& visit) const {
    const bool withBase = base != nullptr && base->ownRecords != 0;
    if (!withBase && ownRecords == 0) return false;
    int64_t from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        from[a] = std::max<int64_t>(lo[a], 0);
        to[a] = std::min<int64_t>(hi[a], counts[a] - 1);
        if (from[a] > to[a]) return false;
    }
    for (int64_t x = from[0]; x <= to[0]; ++x)
        for (int64_t y = from[1]; y <= to[1]; ++y)
            for (int64_t z = from[2]; z <= to[2]; ++z) {
                const CellKey key{static_cast<int32_t>(x), static_cast<int32_t>(y),
                                  static_cast<int32_t>(z)};
                const auto keyed = [&](const GridRecord& r, const RecordHandle& h) {
                    return visit(key, r, h);
                };
                if (withBase)
                    if (const Cell* cell = base->findCell(key))
                        if (base->visitRecords(*cell, keyed)) return true;
                if (ownRecords != 0)
                    if (const Cell* cell = findCell(key))
                        if (visitRecords(*cell, keyed)) return true;
            }
    return false;
}

template <typename Visit>
bool NeighbourGrid::VisitNearBox(const Point3D& lo, const Point3D& hi, double reach,
                                 int64_t maxFineCells, Visit&& visit) const {
    int64_t first[3], last[3];
    if (!fine.PartsAround(lo, hi, reach, maxFineCells, first, last)) return false;
    if (!fineAtHand() || (base != nullptr && !base->fineAtHand())) return false;
    if (base != nullptr && base->ownRecords != 0 &&
        base->fine.VisitParts(first, last, lo, hi, visit))
        return true;
    if (ownRecords != 0) fine.VisitParts(first, last, lo, hi, visit);
    return true;
}

inline void NeighbourGrid::LooseCellOfPoint(const Point3D& point, int64_t index[3]) const {
    index[0] = index[1] = index[2] = 0;
    const Point3D offset = point - gridOrigin + kCellEpsilon;
    if (offset.x < 0.0 || offset.y < 0.0 || offset.z < 0.0) return;
    const double components[3] = {offset.x, offset.y, offset.z};
    for (int axis = 0; axis < 3; ++axis) {
        const double q = components[axis] / size;
        // Anything at or beyond the count names no existing cell; cap it so
        // that the conversion stays defined.
        const double capped =
            q < static_cast<double>(counts[axis]) ? q : static_cast<double>(counts[axis]);
        index[axis] = static_cast<int64_t>(capped);
        if (index[axis] >= counts[axis]) return;
    }
}

inline int32_t RecordHandle::model() const { return grid->rests[index].model; }

inline const Matrix3x4& RecordHandle::transform() const { return grid->transforms[index]; }

}  // namespace DistributionLibrary
