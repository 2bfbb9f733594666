#include "NeighbourGrid.h"

#include <algorithm>
#include <cmath>

namespace DistributionLibrary {

namespace {

// Up to this many cells the grid keeps a flat index (4 bytes per cell).
constexpr uint64_t kFlatCellLimit = uint64_t(1) << 21;

const Point3D kCellEpsilon{1e-6, 1e-6, 1e-6};

}  // namespace

void NeighbourGrid::Reset(const Point3D& origin, double cellSize, int32_t nx, int32_t ny, int32_t nz) {
    gridOrigin = origin;
    size = cellSize;
    counts[0] = std::max(nx, 0);
    counts[1] = std::max(ny, 0);
    counts[2] = std::max(nz, 0);
    const uint64_t total = static_cast<uint64_t>(counts[0]) * static_cast<uint64_t>(counts[1]) *
                           static_cast<uint64_t>(counts[2]);
    flat = total <= kFlatCellLimit;
    flatIndex.assign(flat ? total : 0, -1);
    hashIndex.clear();
    cells.clear();
    cellKeys.clear();
    ownRecords = 0;
    largestCover = -1.0;
    base = nullptr;
}

void NeighbourGrid::ShareBase(const NeighbourGrid* shared) {
    Reset(shared->gridOrigin, shared->size, shared->counts[0], shared->counts[1], shared->counts[2]);
    base = shared;
}

const std::vector<CellRecord>* NeighbourGrid::OwnCell(const CellKey& key) const {
    if (!inside(key)) return nullptr;
    int32_t index = -1;
    if (flat) {
        index = flatIndex[linear(key)];
    } else {
        auto it = hashIndex.find(linear(key));
        if (it != hashIndex.end()) index = it->second;
    }
    return index < 0 ? nullptr : &cells[static_cast<size_t>(index)];
}

void NeighbourGrid::Append(const CellKey& key, const CellRecord& record) {
    if (!inside(key)) return;
    int32_t* slot;
    if (flat) {
        slot = &flatIndex[linear(key)];
    } else {
        slot = &hashIndex.emplace(linear(key), -1).first->second;
    }
    if (*slot < 0) {
        cells.emplace_back();
        cellKeys.push_back(key);
        *slot = static_cast<int32_t>(cells.size() - 1);
    }
    cells[static_cast<size_t>(*slot)].push_back(record);
    ++ownRecords;
    if (record.coverRadius > largestCover) largestCover = record.coverRadius;
}

bool NeighbourGrid::CellOfPoint(const Point3D& point, CellKey& key) const {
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

void NeighbourGrid::LooseCellOfPoint(const Point3D& point, int64_t index[3]) const {
    index[0] = index[1] = index[2] = 0;
    const Point3D offset = point - gridOrigin + kCellEpsilon;
    if (offset.x < 0.0 || offset.y < 0.0 || offset.z < 0.0) return;
    const double components[3] = {offset.x, offset.y, offset.z};
    for (int axis = 0; axis < 3; ++axis) {
        const double q = components[axis] / size;
        // Anything at or beyond the count names no existing cell; cap it so
        // that the conversion stays defined.
        const double capped = q < static_cast<double>(counts[axis]) ? q : static_cast<double>(counts[axis]);
        index[axis] = static_cast<int64_t>(capped);
        if (index[axis] >= counts[axis]) return;
    }
}

double NeighbourGrid::LargestCoverRadius() const {
    const double own = largestCover;
    if (base == nullptr) return own;
    return std::max(own, base->largestCover);
}

std::vector<CellKey> NeighbourGrid::OwnKeys() const {
    std::vector<CellKey> keys = cellKeys;
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace DistributionLibrary
