// A finer index of a neighbour grid's records: each cell is split into
// kSplit^3 parts, and every record is listed in the part its position lies
// in, with a copy of its searched fields. It serves coverage searches, whose
// reach is often far below the cell size.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "BitMixer.h"
#include "GridRecords.h"
#include "LargeBlocks.h"
#include "Point3D.h"
#include "ProbeTable.h"

namespace DistributionLibrary {

class FineIndex {
public:
    static constexpr int kSplit = 4;

    // Empties the index (freeing its memory) and gives it the grid's shape.
    void Reset(const Point3D& origin, double cellSize);
    // Lists a record of the given cell; false when its part cannot be named
    // or memory runs out (the index may then miss records: drop it).
    bool Add(const CellKey& key, const GridRecord& record);
    // The parts a search of the box [lo, hi] with the given reach must visit
    // (the box widened far beyond rounding); false when a part cannot be
    // named or there are more than maxParts.
    bool PartsAround(const Point3D& lo, const Point3D& hi, double reach, int64_t maxParts,
                     int64_t first[3], int64_t last[3]) const;
    // Visits, as visit(const CellKey&, const GridRecord&), the records of the
    // parts from first to last whose discs may reach the box [lo, hi], until
    // visit returns true; returns whether it did.
    template <typename Visit>
    bool VisitParts(const int64_t first[3], const int64_t last[3], const Point3D& lo,
                    const Point3D& hi, Visit& visit) const;

private:
    struct PartKey {
        int64_t x, y, z;
        bool operator==(const PartKey& b) const { return x == b.x && y == b.y && z == b.z; }
    };
    struct PartKeyHash {
        size_t operator()(const PartKey& k) const {
            return static_cast<size_t>(MixBits(static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull ^
                                               static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full ^
                                               static_cast<uint64_t>(k.z)));
        }
    };
    // A record in the index. A part's records lie side by side: a full
    // part's run moves to the end with twice the room.
    struct Entry {
        GridRecord record;
        CellKey key;
    };
    struct Run {
        uint32_t offset = 0, count = 0, capacity = 0;
        // The largest cover radius in the run (infinite when one is NaN).
        double largestCover = -std::numeric_limits<double>::infinity();
    };

    // The part of a coordinate on one axis, or false when it is too far out
    // to be named.
    bool partOf(double coordinate, int axis, int64_t& part) const;
    // Whether no disc of a part's run can reach the box [lo, hi].
    bool outOfReach(int64_t x, int64_t y, int64_t z, const Run& run, const Point3D& lo,
                    const Point3D& hi) const;

    Point3D origin;
    double size = 0.0;
    ProbeTable<PartKey, PartKeyHash> parts;
    std::vector<Run> runs;
    std::vector<Entry, BlockAllocator<Entry>> entries;
};

template <typename Visit>
bool FineIndex::VisitParts(const int64_t first[3], const int64_t last[3], const Point3D& lo,
                           const Point3D& hi, Visit& visit) const {
    for (int64_t x = first[0]; x <= last[0]; ++x)
        for (int64_t y = first[1]; y <= last[1]; ++y)
            for (int64_t z = first[2]; z <= last[2]; ++z) {
                const uint32_t* number = parts.find({x, y, z});
                if (number == nullptr) continue;
                const Run& run = runs[*number];
                if (outOfReach(x, y, z, run, lo, hi)) continue;
                for (uint32_t e = run.offset; e < run.offset + run.count; ++e)
                    if (visit(entries[e].key, entries[e].record)) return true;
            }
    return false;
}

}  // namespace DistributionLibrary
