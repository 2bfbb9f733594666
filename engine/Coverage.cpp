#include "Coverage.h"

#include <algorithm>
#include <cmath>

namespace DistributionLibrary {

namespace {

// Squared distances decide against R alone when they lie clearly apart from
// R * R (the margin is far above the rounding of the square and the square
// root); the square root is taken only in between. R * R must be a normal
// number for that, so other radii (and NaN) always take the square root.
bool SquareDecides(double R) { return R > 1e-100 && R < 1e100; }

// Whether distance(p, c) <= R.
bool Within(const Point3D& p, const Point3D& c, double R) {
    const Point3D d = p - c;
    const double squared = dot(d, d);
    if (SquareDecides(R)) {
        if (squared > R * R * (1.0 + 1e-12)) return false;
        if (squared < R * R * (1.0 - 1e-12)) return true;
    }
    return std::sqrt(squared) <= R;
}

// Whether distance(a, b) > R.
bool FartherThan(const Point3D& a, const Point3D& b, double R) {
    const Point3D d = a - b;
    const double squared = dot(d, d);
    if (SquareDecides(R)) {
        if (squared > R * R * (1.0 + 1e-12)) return true;
        if (squared < R * R * (1.0 - 1e-12)) return false;
    }
    return std::sqrt(squared) > R;
}

// A record covers a node only if all corners lie within its cover radius, so
// no two corners can be farther apart than twice the largest radius (with a
// margin far above rounding error).
bool tooLargeToCover(const TriangleNode& n, double largestCover) {
    const double magnitude = std::max({std::fabs(n.p0.x), std::fabs(n.p0.y), std::fabs(n.p0.z),
                                       std::fabs(n.p1.x), std::fabs(n.p1.y), std::fabs(n.p1.z),
                                       std::fabs(n.p2.x), std::fabs(n.p2.y), std::fabs(n.p2.z)});
    const double reach = 2.0 * largestCover + 1e-9 * (2.0 * largestCover + magnitude);
    return FartherThan(n.p0, n.p1, reach) || FartherThan(n.p1, n.p2, reach) ||
           FartherThan(n.p2, n.p0, reach);
}

// The cells the coverage search visits for a node, clipped to the grid (only
// cells inside it can hold records). False when the clipped box is empty.
bool CoverageBox(const NeighbourGrid& grid, const TriangleNode& node, int64_t lo[3],
                 int64_t hi[3]) {
    int64_t c[3];
    grid.LooseCellOfPoint(node.p0, c);
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = c[a];
    for (const Point3D* p : {&node.p1, &node.p2}) {
        grid.LooseCellOfPoint(*p, c);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::max<int64_t>(lo[a] - 1, 0);
        hi[a] = std::min<int64_t>(hi[a] + 1, grid.count(a) - 1);
        if (lo[a] > hi[a]) return false;
    }
    return true;
}

bool Covers(const GridRecord& r, const TriangleNode& node) {
    return Within(node.p0, r.position, r.coverRadius) &&
           Within(node.p1, r.position, r.coverRadius) && Within(node.p2, r.position, r.coverRadius);
}

// Whether the record's disc can reach into the box at all.
bool ReachesBox(const GridRecord& r, const Point3D& lo, const Point3D& hi) {
    const double R = r.coverRadius;
    if (!(R >= 0.0)) return !(R < 0.0);  // NaN: leave it to the exact test
    const double c[3] = {r.position.x, r.position.y, r.position.z};
    const double l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    double squared = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double d = c[a] < l[a] ? l[a] - c[a] : (c[a] > h[a] ? c[a] - h[a] : 0.0);
        squared += d * d;
    }
    return squared <= R * R * (1.0 + 1e-9);
}

int64_t BoxCells(const int64_t lo[3], const int64_t hi[3]) {
    return (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
}

void NodeBox(const TriangleNode& n, Point3D& lo, Point3D& hi) {
    lo = {std::min({n.p0.x, n.p1.x, n.p2.x}), std::min({n.p0.y, n.p1.y, n.p2.y}),
          std::min({n.p0.z, n.p1.z, n.p2.z})};
    hi = {std::max({n.p0.x, n.p1.x, n.p2.x}), std::max({n.p0.y, n.p1.y, n.p2.y}),
          std::max({n.p0.z, n.p1.z, n.p2.z})};
}

template <typename Visit>
void VisitBox(const NeighbourGrid& grid, const int64_t lo[3], const int64_t hi[3], Visit&& visit) {
    for (int64_t x = lo[0]; x <= hi[0]; ++x)
        for (int64_t y = lo[1]; y <= hi[1]; ++y)
            for (int64_t z = lo[2]; z <= hi[2]; ++z) {
                const CellKey key{static_cast<int32_t>(x), static_cast<int32_t>(y),
                                  static_cast<int32_t>(z)};
                if (grid.VisitCell(key, [&](const GridRecord& r, const RecordHandle&) {
                        return visit(key, r);
                    }))
                    return;
            }
}

}  // namespace

bool IsTriangleCovered(const NeighbourGrid& grid, const TriangleNode& node) {
    const double largestCover = grid.LargestCoverRadius();
    if (largestCover < 0.0 || tooLargeToCover(node, largestCover)) return false;
    int64_t lo[3], hi[3];
    if (!CoverageBox(grid, node, lo, hi)) return false;
    bool covered = false;
    const auto inBox = [&](const CellKey& k) {
        return k.x >= lo[0] && k.x <= hi[0] && k.y >= lo[1] && k.y <= hi[1] && k.z >= lo[2] &&
               k.z <= hi[2];
    };
    const auto test = [&](const CellKey& key, const GridRecord& r) {
        return covered = inBox(key) && Covers(r, node);
    };
    Point3D boxLo, boxHi;
    NodeBox(node, boxLo, boxHi);
    if (!grid.VisitNearBox(boxLo, boxHi, largestCover, 2 * BoxCells(lo, hi),
                           [&](const CellKey& key, const GridRecord& r, const RecordHandle&) {
                               return test(key, r);
                           }))
        VisitBox(grid, lo, hi, test);
    return covered;
}

void CoveredChildren(const NeighbourGrid& grid, const TriangleNode children[4], bool covered[4],
                     std::vector<GatheredRecord>& scratch) {
    const double largestCover = grid.LargestCoverRadius();
    int64_t lo[4][3], hi[4][3], unionLo[3], unionHi[3];
    bool any = false;
    bool searched[4];
    for (int k = 0; k < 4; ++k) {
        covered[k] = false;
        searched[k] = largestCover >= 0.0 && !tooLargeToCover(children[k], largestCover) &&
                      CoverageBox(grid, children[k], lo[k], hi[k]);
        if (!searched[k]) continue;
        for (int a = 0; a < 3; ++a) {
            unionLo[a] = any ? std::min(unionLo[a], lo[k][a]) : lo[k][a];
            unionHi[a] = any ? std::max(unionHi[a], hi[k][a]) : hi[k][a];
        }
        any = true;
    }
    if (!any) return;
    // One visit of the cells serves all four children; each child then only
    // considers the records of its own box.
    Point3D boxLo = children[0].p0, boxHi = children[0].p0;
    for (int k = 0; k < 4; ++k)
        for (const Point3D* p : {&children[k].p0, &children[k].p1, &children[k].p2}) {
            boxLo = {std::min(boxLo.x, p->x), std::min(boxLo.y, p->y), std::min(boxLo.z, p->z)};
            boxHi = {std::max(boxHi.x, p->x), std::max(boxHi.y, p->y), std::max(boxHi.z, p->z)};
        }
    scratch.clear();
    const auto gather = [&](const CellKey& key, const GridRecord& r) {
        if (ReachesBox(r, boxLo, boxHi)) scratch.push_back({key, &r});
        return false;
    };
    if (!grid.VisitNearBox(boxLo, boxHi, largestCover, 2 * BoxCells(unionLo, unionHi),
                           [&](const CellKey& key, const GridRecord& r, const RecordHandle&) {
                               return gather(key, r);
                           }))
        VisitBox(grid, unionLo, unionHi, gather);
    for (int k = 0; k < 4; ++k) {
        if (!searched[k]) continue;
        for (const GatheredRecord& g : scratch) {
            if (g.key.x < lo[k][0] || g.key.x > hi[k][0] || g.key.y < lo[k][1] ||
                g.key.y > hi[k][1] || g.key.z < lo[k][2] || g.key.z > hi[k][2])
                continue;
            if (Covers(*g.record, children[k])) {
                covered[k] = true;
                break;
            }
        }
    }
}

}  // namespace DistributionLibrary
