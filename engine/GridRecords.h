// The records a neighbour grid keeps for placed copies and obstacles, and
// the cell keys that locate them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Matrix3x4.h"
#include "ModelFootprint.h"
#include "Point3D.h"
#include "Tolerances.h"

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
    // The copy's full transform (set by VisitOwnCell; Append takes it apart).
    const Matrix3x4* transform = nullptr;
};

// The fields of a record that searches read, kept apart from the rest so that
// a cell's records share as few cache lines as possible.
struct GridRecord {
    Point3D position;
    double outerReach = 0.0;
    double distance = 0.0;
    double coverRadius = 0.0;
};

// The record of a copy of a model with the given footprint, its reach and
// cover radius derived from the footprint, scale and spacing.
inline CellRecord CopyRecord(const ModelFootprint& footprint, bool placed, int32_t model,
                             double scale, double distance, const Point3D& position) {
    CellRecord record;
    record.placed = placed;
    record.model = model;
    record.scale = scale;
    record.distance = distance;
    record.position = position;
    record.outerReach = footprint.outerRadius * scale;
    record.coverRadius = footprint.innerRadius * scale + distance;
    return record;
}

// Widens a record's cover radius to where every dart of a group surely
// collides with it: the record's reach plus the larger of its spacing and
// leastDistance (the least spacing a dart draws) plus leastReach (the least
// outer radius times scale a dart is tried at), less a margin far above the
// rounding of the dart's point and of the collision test. A dart's sphere
// test then finds a hit anywhere in the covered disc. That reach is within
// the grid's cell size (the largest obstacle reach, plus the largest
// spacing, plus the group's largest reach), so every dart in the disc meets
// the record among the cells it tests.
inline void CoverWhereDartsCollide(CellRecord& record, double leastReach, double leastDistance) {
    const double reach = record.outerReach + std::max(record.distance, leastDistance) + leastReach;
    const double magnitude = std::max(
        {std::fabs(record.position.x), std::fabs(record.position.y), std::fabs(record.position.z)});
    const double sure = reach - kCollisionCoverMargin * (reach + magnitude);
    if (sure > record.coverRadius) record.coverRadius = sure;
}

// A grid record found by a search, with the cell it sits in.
struct GatheredRecord {
    CellKey key;
    const GridRecord* record = nullptr;
};

}  // namespace DistributionLibrary
