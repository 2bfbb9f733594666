/*
 * Builds and queries a sparse index that splits each grid cell into kSplit parts per axis. Add
 * maps a record's position to its part, finds or creates that part's run through the parts table
 * and appends the record there. PartsAround turns a search box into a bounded range of parts, and
 * outOfReach lets VisitParts skip runs whose discs cannot touch the box.
 */
#include "FineIndex.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Tolerances.h"

namespace DistributionLibrary {

void FineIndex::Reset(const Point3D& gridOrigin, double cellSize) {
    origin = gridOrigin;
    size = cellSize;
    parts.clear();
    runs.clear();
    // Clearing alone keeps the capacity; shrink_to_fit hands it back.
    runs.shrink_to_fit();
    entries.clear();
    entries.shrink_to_fit();
}

bool FineIndex::partOf(double coordinate, int axis, int64_t& part) const {
    const double start[3] = {origin.x, origin.y, origin.z};
    // The part is the floor of the offset in units of size/kSplit: with size 8 and origin 0, x = 5
    // gives floor(5/8*4) = 2.
    const double q = std::floor((coordinate - start[axis]) / size * kSplit);
    // The negated comparison rejects NaN and infinities as well as values at or beyond
    // kLargestFinePart.
    if (!(std::fabs(q) < kLargestFinePart)) return false;
    part = static_cast<int64_t>(q);
    return true;
}

bool FineIndex::Add(const CellKey& key, const GridRecord& record) {
    PartKey part;
    if (!partOf(record.position.x, 0, part.x) || !partOf(record.position.y, 1, part.y) ||
        !partOf(record.position.z, 2, part.z))
        return false;
    try {
        const uint32_t* found = parts.find(part);
        // A new part takes the next run number, which is the index its run gets just below.
        const uint32_t number = found != nullptr ? *found : static_cast<uint32_t>(runs.size());
        if (found == nullptr) {
            runs.emplace_back();
            parts.insert(part, number);
        }
        Run& run = runs[number];
        // A full run is copied to fresh room at the end of entries with double the capacity (2, 4,
        // 8...), and its old slots stay unused.
        if (run.count == run.capacity) {
            const uint32_t capacity = run.capacity == 0 ? 2 : 2 * run.capacity;
            const size_t offset = entries.size();
            entries.resize(offset + capacity);
            std::copy_n(entries.begin() + run.offset, run.count, entries.begin() + offset);
            run.offset = static_cast<uint32_t>(offset);
            run.capacity = capacity;
        }
        entries[run.offset + run.count++] = {record, key};
        const double cover = record.coverRadius;
        // A NaN cover makes the run unskippable, since outOfReach then compares against infinity.
        run.largestCover = std::isnan(cover) ? std::numeric_limits<double>::infinity()
                                             : std::max(run.largestCover, cover);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool FineIndex::PartsAround(const Point3D& lo, const Point3D& hi, double reach, int64_t maxParts,
                            int64_t first[3], int64_t last[3]) const {
    // A margin far above rounding, so that no record within reach is missed.
    const double magnitude = std::fabs(lo.x) + std::fabs(lo.y) + std::fabs(lo.z) + std::fabs(hi.x) +
                             std::fabs(hi.y) + std::fabs(hi.z);
    const double margin = reach * (1.0 + kSearchReachMargin) + kSearchReachMargin * magnitude;
    if (!(margin >= 0.0) || !std::isfinite(margin)) return false;
    const double from[3] = {lo.x - margin, lo.y - margin, lo.z - margin};
    const double to[3] = {hi.x + margin, hi.y + margin, hi.z + margin};
    // Stops as soon as the running product of per-axis spans exceeds maxParts.
    int64_t count = 1;
    for (int a = 0; a < 3; ++a) {
        if (!partOf(from[a], a, first[a]) || !partOf(to[a], a, last[a])) return false;
        count *= last[a] - first[a] + 1;
        if (count > maxParts) return false;
    }
    return true;
}

bool FineIndex::outOfReach(int64_t x, int64_t y, int64_t z, const Run& run, const Point3D& lo,
                           const Point3D& hi) const {
    const double cover = run.largestCover;
    // A disc of negative radius reaches nothing.
    if (cover < 0.0) return true;
    const int64_t part[3] = {x, y, z};
    const double start[3] = {origin.x, origin.y, origin.z};
    const double low[3] = {lo.x, lo.y, lo.z}, high[3] = {hi.x, hi.y, hi.z};
    double squared = 0.0;
    for (int a = 0; a < 3; ++a) {
        // The part's bounds, widened far beyond the rounding of partOf.
        const double p = static_cast<double>(part[a]);
        const double slack =
            kSearchReachMargin * (std::fabs(start[a]) + (std::fabs(p) + 1.0) * size) +
            kFinePartMargin * size;
        const double from = start[a] + p * size / kSplit - slack;
        const double to = start[a] + (p + 1.0) * size / kSplit + slack;
        // gap is the per-axis distance from the widened part to the box, zero when they overlap;
        // the sum of the squared gaps is the squared distance between them.
        const double gap = from > high[a] ? from - high[a] : (low[a] > to ? low[a] - to : 0.0);
        squared += gap * gap;
    }
    // Looser than the searches' own reach test.
    return squared > cover * cover * (1.0 + kFinePartMargin);
}

}  // namespace DistributionLibrary
