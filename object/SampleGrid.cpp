#include "object/SampleGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Cobblane {

namespace {

constexpr double kSlack = 1e-6;
constexpr double kMaxCells = std::numeric_limits<int32_t>::max();

// floor(extent / size) + 1 cells, so that a flat box (a ground plane) and a
// point on the box's maximum face still have a cell; bounded so that the
// conversion to int32 is defined for any box and size.
int32_t CellCount(double lo, double hi, double size) {
    const double cells = std::floor(std::fabs(hi - lo) / size) + 1.0;
    if (!(cells < kMaxCells)) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(cells);
}

// Index of an offset along one axis, or false past the count (or not finite).
bool AxisIndex(double offset, double size, int32_t count, int32_t& index) {
    if (!(offset >= 0.0)) return false;
    const double cell = offset / size;
    if (!(cell < static_cast<double>(count))) return false;
    index = static_cast<int32_t>(cell);
    return true;
}

}  // namespace

bool SampleGrid::Setup(double size, const DistributionLibrary::Point3D& lo,
                       const DistributionLibrary::Point3D& hi) {
    minimum = lo;
    maximum = hi;
    cellSize = size;
    cells.clear();
    if (Usable()) {
        nx = CellCount(lo.x, hi.x, size);
        ny = CellCount(lo.y, hi.y, size);
        nz = CellCount(lo.z, hi.z, size);
    } else {
        nx = ny = nz = 0;
    }
    return true;
}

void SampleGrid::Clear() {
    cells.clear();
    cellSize = 0.0;
    minimum = DistributionLibrary::Point3D();
    maximum = DistributionLibrary::Point3D();
    toGrid = DistributionLibrary::identity();
}

bool SampleGrid::Usable() const { return cellSize > 0.0 && std::isfinite(cellSize); }

bool SampleGrid::CellOf(const DistributionLibrary::Point3D& p,
                        DistributionLibrary::CellKey& key) const {
    // Written so that a coordinate that is not a number fails every test.
    const bool inside = p.x >= minimum.x - kSlack && p.y >= minimum.y - kSlack &&
                        p.z >= minimum.z - kSlack && p.x <= maximum.x + kSlack &&
                        p.y <= maximum.y + kSlack && p.z <= maximum.z + kSlack;
    if (!Usable() || !inside) return false;
    return AxisIndex(p.x - minimum.x + kSlack, cellSize, nx, key.x) &&
           AxisIndex(p.y - minimum.y + kSlack, cellSize, ny, key.y) &&
           AxisIndex(p.z - minimum.z + kSlack, cellSize, nz, key.z);
}

bool SampleGrid::Insert(const DistributionLibrary::Point3D& p, const Entry& entry) {
    DistributionLibrary::CellKey key;
    if (!CellOf(p, key)) return false;
    cells[key].entries.push_back(entry);
    return true;
}

bool SampleGrid::InsertOnce(const DistributionLibrary::Point3D& p, const Entry& entry) {
    DistributionLibrary::CellKey key;
    if (!CellOf(p, key)) return false;
    std::vector<Entry>& entries = cells[key].entries;
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
    return true;
}

void SampleGrid::ClearVisited() {
    for (auto& cell : cells) cell.second.visited = false;
}

}  // namespace Cobblane
