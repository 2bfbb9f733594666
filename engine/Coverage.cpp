#include "Coverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Intrinsics.h"
#include "Tolerances.h"

namespace DistributionLibrary {

namespace {

// The tests below are forced inline: the coverage search runs them for every
// record it meets in every refinement, and calls cost more than they do.

// Squared distances decide against R alone when they lie clearly apart from
// R * R (the margin is far above the rounding of the square and the square
// root); the square root is taken only in between. R * R must be a normal
// number for that, so other radii (and NaN) always take the square root.
bool SquareDecides(double R) { return R > kSquareDecidesFrom && R < kSquareDecidesTo; }

// What a squared distance alone tells against R: 1 when the distance is
// clearly above R, -1 when clearly below, 0 when the square root must tell.
COBBLANE_FORCE_INLINE int SquareVerdict(double squared, double R) {
    if (SquareDecides(R)) {
        if (squared > R * R * (1.0 + kSquareMargin)) return 1;
        if (squared < R * R * (1.0 - kSquareMargin)) return -1;
    }
    return 0;
}

// Whether distance(p, c) <= R.
COBBLANE_FORCE_INLINE bool Within(const Point3D& p, const Point3D& c, double R) {
    const Point3D d = p - c;
    const double squared = dot(d, d);
    const int verdict = SquareVerdict(squared, R);
    return verdict != 0 ? verdict < 0 : std::sqrt(squared) <= R;
}

// Whether distance(a, b) > R (false for NaN, as is Within).
COBBLANE_FORCE_INLINE bool FartherThan(const Point3D& a, const Point3D& b, double R) {
    const Point3D d = a - b;
    const double squared = dot(d, d);
    const int verdict = SquareVerdict(squared, R);
    return verdict != 0 ? verdict > 0 : std::sqrt(squared) > R;
}

// A record covers a node only if all corners lie within its cover radius, so
// no two corners can be farther apart than twice the largest radius (with a
// margin far above rounding error).
COBBLANE_FORCE_INLINE bool tooLargeToCover(const TriangleNode& n, double largestCover) {
    const double magnitude = std::max({std::fabs(n.p0.x), std::fabs(n.p0.y), std::fabs(n.p0.z),
                                       std::fabs(n.p1.x), std::fabs(n.p1.y), std::fabs(n.p1.z),
                                       std::fabs(n.p2.x), std::fabs(n.p2.y), std::fabs(n.p2.z)});
    const double reach = 2.0 * largestCover + kSearchReachMargin * (2.0 * largestCover + magnitude);
    return FartherThan(n.p0, n.p1, reach) || FartherThan(n.p1, n.p2, reach) ||
           FartherThan(n.p2, n.p0, reach);
}

// The cells the coverage search visits for a node whose corners lie in the
// given loose cells, clipped to the grid (only cells inside it can hold
// records). False when the clipped box is empty.
COBBLANE_FORCE_INLINE bool CoverageBox(const NeighbourGrid& grid, const int64_t* const corners[3],
                                       int64_t lo[3], int64_t hi[3]) {
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::max<int64_t>(std::min({corners[0][a], corners[1][a], corners[2][a]}) - 1, 0);
        hi[a] = std::min<int64_t>(std::max({corners[0][a], corners[1][a], corners[2][a]}) + 1,
                                  grid.count(a) - 1);
        if (lo[a] > hi[a]) return false;
    }
    return true;
}

bool CoverageBox(const NeighbourGrid& grid, const TriangleNode& node, int64_t lo[3],
                 int64_t hi[3]) {
    int64_t cells[3][3];
    grid.LooseCellOfPoint(node.p0, cells[0]);
    grid.LooseCellOfPoint(node.p1, cells[1]);
    grid.LooseCellOfPoint(node.p2, cells[2]);
    const int64_t* const corners[3] = {cells[0], cells[1], cells[2]};
    return CoverageBox(grid, corners, lo, hi);
}

COBBLANE_FORCE_INLINE bool InBox(const CellKey& k, const int64_t lo[3], const int64_t hi[3]) {
    return k.x >= lo[0] && k.x <= hi[0] && k.y >= lo[1] && k.y <= hi[1] && k.z >= lo[2] &&
           k.z <= hi[2];
}

COBBLANE_FORCE_INLINE bool Covers(const GridRecord& r, const TriangleNode& node) {
    return Within(node.p0, r.position, r.coverRadius) &&
           Within(node.p1, r.position, r.coverRadius) && Within(node.p2, r.position, r.coverRadius);
}

// Whether the record's disc can reach into the box at all.
COBBLANE_FORCE_INLINE bool ReachesBox(const GridRecord& r, const Point3D& lo, const Point3D& hi) {
    const double R = r.coverRadius;
    if (!(R >= 0.0)) return !(R < 0.0);  // NaN: leave it to the exact test
    const double c[3] = {r.position.x, r.position.y, r.position.z};
    const double l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    double squared = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double d = c[a] < l[a] ? l[a] - c[a] : (c[a] > h[a] ? c[a] - h[a] : 0.0);
        squared += d * d;
    }
    return squared <= R * R * (1.0 + kSearchReachMargin);
}

// Twice the cells of the box: what the finer index may cost before the cells
// themselves are cheaper. Saturates instead of overflowing on huge boxes.
int64_t FineBudget(const int64_t lo[3], const int64_t hi[3]) {
    int64_t cells = 2;
    for (int a = 0; a < 3; ++a)
        if (MultiplyOverflows<int64_t>(cells, hi[a] - lo[a] + 1, cells))
            return std::numeric_limits<int64_t>::max();
    return cells;
}

void NodeBox(const TriangleNode& n, Point3D& lo, Point3D& hi) {
    lo = {std::min({n.p0.x, n.p1.x, n.p2.x}), std::min({n.p0.y, n.p1.y, n.p2.y}),
          std::min({n.p0.z, n.p1.z, n.p2.z})};
    hi = {std::max({n.p0.x, n.p1.x, n.p2.x}), std::max({n.p0.y, n.p1.y, n.p2.y}),
          std::max({n.p0.z, n.p1.z, n.p2.z})};
}

}  // namespace

bool IsTriangleCovered(const NeighbourGrid& grid, const TriangleNode& node) {
    const double largestCover = grid.LargestCoverRadius();
    if (largestCover < 0.0 || tooLargeToCover(node, largestCover)) return false;
    int64_t lo[3], hi[3];
    if (!CoverageBox(grid, node, lo, hi)) return false;
    bool covered = false;
    const auto test = [&](const CellKey& key, const GridRecord& r, const auto&...) {
        return covered = InBox(key, lo, hi) && Covers(r, node);
    };
    Point3D boxLo, boxHi;
    NodeBox(node, boxLo, boxHi);
    if (!grid.VisitNearBox(boxLo, boxHi, largestCover, FineBudget(lo, hi), test))
        grid.VisitBlock(lo, hi, test);
    return covered;
}

void CoveredChildren(const NeighbourGrid& grid, const TriangleNode children[4], bool covered[4],
                     const GatheredRecord& likely) {
    for (int k = 0; k < 4; ++k) covered[k] = false;
    const double largestCover = grid.LargestCoverRadius();
    if (largestCover < 0.0) return;
    // Siblings share their corners: six points, each child's corners by
    // number. A corner is looked up once when it equals its shared point
    // (equal points lie in the same loose cell).
    static constexpr int kCorner[4][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}, {4, 2, 1}};
    const Point3D* shared[6] = {&children[0].p0, &children[0].p1, &children[0].p2,
                                &children[1].p1, &children[1].p2, &children[2].p2};
    int64_t sharedCells[6][3], ownCells[4][3][3];
    for (int i = 0; i < 6; ++i) grid.LooseCellOfPoint(*shared[i], sharedCells[i]);
    int64_t lo[4][3], hi[4][3];
    bool open[4];
    int openCount = 0;
    for (int k = 0; k < 4; ++k) {
        const Point3D* corners[3] = {&children[k].p0, &children[k].p1, &children[k].p2};
        const int64_t* cells[3];
        for (int j = 0; j < 3; ++j) {
            const int i = kCorner[k][j];
            if (*corners[j] == *shared[i]) {
                cells[j] = sharedCells[i];
            } else {
                grid.LooseCellOfPoint(*corners[j], ownCells[k][j]);
                cells[j] = ownCells[k][j];
            }
        }
        open[k] =
            !tooLargeToCover(children[k], largestCover) && CoverageBox(grid, cells, lo[k], hi[k]);
        openCount += open[k];
    }
    if (openCount == 0) return;
    // Records that cannot reach the siblings' box are passed over (they
    // cannot cover any corner).
    Point3D boxLo = children[0].p0, boxHi = children[0].p0;
    for (int k = 0; k < 4; ++k)
        for (const Point3D* p : {&children[k].p0, &children[k].p1, &children[k].p2}) {
            boxLo = {std::min(boxLo.x, p->x), std::min(boxLo.y, p->y), std::min(boxLo.z, p->z)};
            boxHi = {std::max(boxHi.x, p->x), std::max(boxHi.y, p->y), std::max(boxHi.z, p->z)};
        }
    // Settles the open children a record covers; true once none is open. A
    // child is covered when any record of its box covers it, so the order of
    // the records does not matter.
    const auto settle = [&](const CellKey& key, const GridRecord& r) {
        if (!ReachesBox(r, boxLo, boxHi)) return false;
        for (int k = 0; k < 4; ++k)
            if (open[k] && InBox(key, lo[k], hi[k]) && Covers(r, children[k])) {
                covered[k] = true;
                open[k] = false;
                --openCount;
            }
        return openCount == 0;
    };
    if (likely.record != nullptr && settle(likely.key, *likely.record)) return;
    // One visit of the cells of the open children's boxes serves them all.
    int64_t unionLo[3], unionHi[3];
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        if (!open[k]) continue;
        for (int a = 0; a < 3; ++a) {
            unionLo[a] = any ? std::min(unionLo[a], lo[k][a]) : lo[k][a];
            unionHi[a] = any ? std::max(unionHi[a], hi[k][a]) : hi[k][a];
        }
        any = true;
    }
    const auto visit = [&](const CellKey& key, const GridRecord& r, const auto&...) {
        return settle(key, r);
    };
    if (!grid.VisitNearBox(boxLo, boxHi, largestCover, FineBudget(unionLo, unionHi), visit))
        grid.VisitBlock(unionLo, unionHi, visit);
}

}  // namespace DistributionLibrary
