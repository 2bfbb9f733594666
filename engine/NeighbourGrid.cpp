/*
 * Keeps records in uniform cells, found either at their linear key in a flat table or through
 * cellTable, with an occupancy bit array in front of the hash when it is small enough. Append
 * splits each record: its search fields go into the cell or the pool, and the rest and the
 * transform go into rests and transforms under one record number. Reset gives the shape and must
 * come first; ShareBase then links a base. The finer index is a cache that is built again at first
 * use after each Reset.
 */
#include "NeighbourGrid.h"

#include <algorithm>

#include "Intrinsics.h"

namespace DistributionLibrary {

void NeighbourGrid::Reset(const Point3D& origin, double cellSize, int32_t nx, int32_t ny,
                          int32_t nz, uint64_t flatCellLimit) {
    gridOrigin = origin;
    size = cellSize;
    // Negative counts become zero, which puts every key outside and every point out of the grid.
    counts[0] = std::max(nx, 0);
    counts[1] = std::max(ny, 0);
    counts[2] = std::max(nz, 0);
    // Three counts near the int32 limit multiply past 2^64; such a grid is
    // hashed by whole keys and has no table indexed by the cell number.
    uint64_t rows = 0, total = 0;
    const bool countable =
        !MultiplyOverflows<uint64_t>(counts[0], counts[1], rows) &&
        !MultiplyOverflows<uint64_t>(rows, static_cast<uint64_t>(counts[2]), total);
    // Flat only when the product is known and within the limit; with the default limit of 2^20, a
    // 128 x 128 x 64 grid is still flat.
    flat = countable && total <= flatCellLimit;
    cells.assign(flat ? total : 0, Cell());
    cellTable.clear();
    // Example with the default limit: 2^24 cells are hashed and, as 2^24 / 128 = 2^17 fits in
    // 2^20, they get 2^18 words of bits; 2^28 cells give 2^21, which is too many, so they get no
    // bits.
    const bool bits = countable && !flat && total / kCellsPerOccupancyCell <= flatCellLimit;
    occupied.assign(bits ? (total + 63) / 64 : 0, 0);
    pool.clear();
    poolIndex.clear();
    cellKeys.clear();
    rests.clear();
    transforms.clear();
    // dropFine marks the index Dropped, so the state is set back to Unbuilt after it, letting the
    // next search build the index again.
    dropFine();
    fineState = FineState::Unbuilt;
    ownRecords = 0;
    largestCover = -1.0;
    base = nullptr;
}

void NeighbourGrid::ShareBase(const NeighbourGrid* shared) {
    // Reset clears base, so base is set only after it; here the default flat limit applies.
    Reset(shared->gridOrigin, shared->size, shared->counts[0], shared->counts[1],
          shared->counts[2]);
    base = shared;
}

void NeighbourGrid::PrefetchAround(const CellKey& key) const {
    if (!flat || ownRecords == 0 || !inside(key)) return;
    const int64_t strideY = counts[2], strideX = int64_t(counts[1]) * counts[2];
    const int64_t centre = static_cast<int64_t>(linear(key));
    const int64_t total = static_cast<int64_t>(cells.size());
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            // Three cells in a row along z: from one before to one after.
            const int64_t row = centre + dx * strideX + dy * strideY;
            // Clamping keeps every prefetched index inside the table.
            const int64_t from = std::max<int64_t>(row - 1, 0);
            const int64_t to = std::min<int64_t>(row + 1, total - 1);
            for (int64_t i = from; i <= to; ++i) Prefetch(&cells[size_t(i)]);
        }
}

CellRecord NeighbourGrid::fullRecord(const Cell& cell, uint32_t i) const {
    const GridRecord& r = recordAt(cell, i);
    // The transform pointer points into a deque, whose elements do not move on push_back, so the
    // pointer outlives later appends.
    const uint32_t index = indexAt(cell, i);
    const RecordRest& rest = rests[index];
    CellRecord full;
    full.placed = rest.placed;
    full.model = rest.model;
    full.scale = rest.scale;
    full.distance = r.distance;
    full.position = r.position;
    full.outerReach = r.outerReach;
    full.coverRadius = r.coverRadius;
    full.transform = &transforms[index];
    return full;
}

GatheredRecord NeighbourGrid::Append(const CellKey& key, CellRecord record,
                                     const Matrix3x4& transform) {
    // An outside key gets an empty result and changes nothing.
    if (!inside(key)) return {};
    // Out of memory may interrupt an append; the tables stay consistent, so
    // that what the grid holds can still be read.
    size_t place = linear(key);
    if (!flat) {
        if (const uint32_t* found = cellTable.find(key)) {
            place = *found;
        } else {
            // If the insert throws, the new cell is removed so that cells and cellTable still
            // agree.
            place = cells.size();
            cells.emplace_back();
            try {
                cellTable.insert(key, static_cast<uint32_t>(place));
            } catch (...) {
                cells.pop_back();
                throw;
            }
            // The bit is set only once the table holds the key, so a set bit always leads to a
            // cell.
            if (!occupied.empty()) {
                const uint64_t bit = linear(key);
                occupied[bit >> 6] |= uint64_t(1) << (bit & 63);
            }
        }
    }
    Cell& cell = cells[place];
    const GridRecord hot{record.position, record.outerReach, record.distance, record.coverRadius};
    // The record number is the size of rests before the push; rests and transforms grow together,
    // and the first push is undone if the second fails, so one number indexes both.
    const uint32_t index = static_cast<uint32_t>(rests.size());
    rests.push_back({record.placed, record.model, record.scale});
    try {
        transforms.push_back(transform);
    } catch (...) {
        rests.pop_back();
        throw;
    }
    // A key is listed once, when its cell's first record arrives; fineAtHand and OwnKeys walk this
    // list.
    if (cell.count == 0) {
        cellKeys.push_back(key);
        cell.first = hot;
        cell.firstIndex = index;
    } else {
        const uint32_t more = cell.count - 1;
        // Example: a cell with three records has two of them in a run of capacity 2. The fourth
        // finds more = 2, so a run of 4 opens at the pool's end, the two are copied over, and the
        // new record goes to slot 2.
        if (more == cell.capacity) {
            const uint32_t capacity = cell.capacity == 0 ? 2 : 2 * cell.capacity;
            const size_t offset = pool.size();
            pool.resize(offset + capacity);
            try {
                poolIndex.resize(offset + capacity);
            } catch (...) {
                pool.resize(offset);
                throw;
            }
            for (uint32_t i = 0; i < more; ++i) {
                pool[offset + i] = pool[cell.offset + i];
                poolIndex[offset + i] = poolIndex[cell.offset + i];
            }
            cell.offset = static_cast<uint32_t>(offset);
            cell.capacity = capacity;
        }
        pool[cell.offset + more] = hot;
        poolIndex[cell.offset + more] = index;
    }
    ++cell.count;
    ++ownRecords;
    if (record.coverRadius > largestCover) largestCover = record.coverRadius;
    // A built index must hold every record; if adding fails, the index is dropped rather than left
    // incomplete.
    if (fineState == FineState::Built && !fine.Add(key, hot)) dropFine();
    return {key, &recordAt(cell, cell.count - 1)};
}

bool NeighbourGrid::CellOfPoint(const Point3D& point, CellKey& key) const {
    // Example, ignoring the small offset: with origin 0 and cell size 2, x = 5 gives q = 2.5,
    // which truncates to index 2.
    const Point3D offset = point - gridOrigin + kCellEpsilon;
    const double components[3] = {offset.x, offset.y, offset.z};
    int32_t index[3];
    for (int axis = 0; axis < 3; ++axis) {
        if (components[axis] < 0.0) return false;
        const double q = components[axis] / size;
        // Also refuses NaN, so no undefined conversion follows.
        if (!(q < static_cast<double>(counts[axis]))) return false;
        index[axis] = static_cast<int32_t>(q);
    }
    key = {index[0], index[1], index[2]};
    return true;
}

bool NeighbourGrid::fineAtHand() const {
    if (fineState == FineState::Unbuilt) {
        // Built is set before the walk so that the loop runs; a failed Add turns it to Dropped,
        // which ends both loops, and a Dropped index stays dropped until Reset.
        fineState = FineState::Built;
        for (size_t n = 0; n < cellKeys.size() && fineState == FineState::Built; ++n) {
            // Every listed key has a cell that holds records, so findCell finds it.
            const Cell& cell = *findCell(cellKeys[n]);
            for (uint32_t i = 0; i < cell.count; ++i)
                if (!fine.Add(cellKeys[n], recordAt(cell, i))) {
                    dropFine();
                    break;
                }
        }
    }
    return fineState == FineState::Built;
}

void NeighbourGrid::dropFine() const {
    fineState = FineState::Dropped;
    fine.Reset(gridOrigin, size);
}

double NeighbourGrid::LargestCoverRadius() const {
    const double own = largestCover;
    // Only base's own largest cover is read.
    if (base == nullptr) return own;
    return std::max(own, base->largestCover);
}

std::vector<CellKey> NeighbourGrid::OwnKeys() const {
    std::vector<CellKey> keys = cellKeys;
    // Sorting is done on a copy; the keys are unique because each cell is listed once.
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace DistributionLibrary
