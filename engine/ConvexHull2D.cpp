#include "ConvexHull2D.h"

#include <algorithm>
#include <cmath>

#include "Tolerances.h"

namespace DistributionLibrary {

namespace {

// Error-free transformations: a + b == s + e and a * b == p + e exactly.
void TwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bv = s - a;
    const double av = s - bv;
    e = (a - av) + (b - bv);
}

void TwoProduct(double a, double b, double& p, double& e) {
    p = a * b;
    e = std::fma(a, b, -p);
}

// Adds b to an expansion kept as non-overlapping components of increasing
// magnitude, so the sign of the sum is the sign of its last non-zero component.
void GrowExpansion(std::vector<double>& expansion, double b) {
    double q = b;
    for (double& component : expansion) {
        double sum, err;
        TwoSum(q, component, sum, err);
        component = err;
        q = sum;
    }
    expansion.push_back(q);
}

// The turn test's determinant in plain doubles is wrong near zero for nearly
// collinear points, which is exactly where grid-like models put their vertices;
// an exact sum of the expanded products decides those cases.
int ExactOrientation(const Point2D& a, const Point2D& b, const Point2D& c) {
    double dx1[2], dy1[2], dx2[2], dy2[2];
    TwoSum(b.x, -a.x, dx1[1], dx1[0]);
    TwoSum(b.y, -a.y, dy1[1], dy1[0]);
    TwoSum(c.x, -a.x, dx2[1], dx2[0]);
    TwoSum(c.y, -a.y, dy2[1], dy2[0]);
    std::vector<double> expansion;
    expansion.reserve(17);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            double p, e;
            TwoProduct(dx1[i], dy2[j], p, e);
            GrowExpansion(expansion, e);
            GrowExpansion(expansion, p);
            TwoProduct(dy1[i], dx2[j], p, e);
            GrowExpansion(expansion, -e);
            GrowExpansion(expansion, -p);
        }
    }
    for (auto it = expansion.rbegin(); it != expansion.rend(); ++it) {
        if (*it > 0.0) return 1;
        if (*it < 0.0) return -1;
    }
    return 0;
}

}  // namespace

int Orientation2D(const Point2D& a, const Point2D& b, const Point2D& c) {
    const double left = (b.x - a.x) * (c.y - a.y);
    const double right = (b.y - a.y) * (c.x - a.x);
    const double det = left - right;
    // Plain evaluation is trusted only when it is far from its rounding error.
    const double bound = kOrientationTrust * (std::fabs(left) + std::fabs(right));
    if (det > bound) return 1;
    if (det < -bound) return -1;
    return ExactOrientation(a, b, c);
}

bool ConvexHull2D(const std::vector<Point2D>& points, std::vector<Point2D>& hull) {
    hull.clear();
    std::vector<Point2D> sorted(points);
    std::sort(sorted.begin(), sorted.end(), [](const Point2D& a, const Point2D& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.size() < 2) return true;

    // Monotone chain: lower hull left to right, then upper hull right to left,
    // each keeping only left turns so that collinear points never stay.
    std::vector<Point2D> chain;
    chain.reserve(sorted.size() + 1);
    for (const Point2D& p : sorted) {
        while (chain.size() >= 2 && Orientation2D(chain[chain.size() - 2], chain.back(), p) <= 0)
            chain.pop_back();
        chain.push_back(p);
    }
    const size_t lowerSize = chain.size() + 1;
    for (auto it = sorted.rbegin() + 1; it != sorted.rend(); ++it) {
        while (chain.size() >= lowerSize &&
               Orientation2D(chain[chain.size() - 2], chain.back(), *it) <= 0)
            chain.pop_back();
        chain.push_back(*it);
    }
    chain.pop_back();  // the first point again
    if (chain.size() < 3) {
        // All points on one line: a flat hull from end to end, so that a flat
        // model (a card standing upright) still has a prism of no thickness.
        // It needs two points apart from the pivot, as a scan from the pivot
        // does; fewer leave nothing to build on.
        const bool firstIsPivot =
            chain[0].y < chain[1].y || (chain[0].y == chain[1].y && chain[0].x < chain[1].x);
        const Point2D pivot = firstIsPivot ? chain[0] : chain[1];
        const Point2D other = firstIsPivot ? chain[1] : chain[0];
        if (std::count_if(points.begin(), points.end(),
                          [&](const Point2D& p) { return !(p == pivot); }) >= 2)
            hull = {pivot, other};
        return true;
    }

    const auto pivot = std::min_element(
        chain.begin(), chain.end(),
        [](const Point2D& a, const Point2D& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    hull.assign(pivot, chain.end());
    hull.insert(hull.end(), chain.begin(), pivot);
    return true;
}

}  // namespace DistributionLibrary
