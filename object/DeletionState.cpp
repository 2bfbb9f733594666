// Sample deletion with the object's own undo: keep bits, undo steps, the
// deleted-triangle map and the brush's sample grid.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "object/NodeHelpers.h"
#include "object/Tessmoor.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

using DistributionLibrary::Point3D;

// Occlusion allows this much before a sample counts as behind the target.
constexpr double kOcclusionAllowance = 0.01;

Matrix3 SampleTM(const DistributionLibrary::Sample& sample) {
    Matrix3 tm;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) tm.m[r][c] = static_cast<float>(sample.transform.m[r][c]);
    tm.flags = 0;
    return tm;
}

Point3 SampleTranslation(const DistributionLibrary::Sample& sample) {
    const Point3D t = DistributionLibrary::translation(sample.transform);
    return Point3(static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z));
}

Point3D Wide(const Point3& p) { return {p.x, p.y, p.z}; }

DistributionLibrary::Matrix3x4 Wide(const Matrix3& tm) {
    DistributionLibrary::Matrix3x4 wide;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) wide.m[r][c] = tm.m[r][c];
    return wide;
}

Ray TransformRay(const Ray& ray, const Matrix3& tm) {
    Ray local;
    local.p = tm.PointTransform(ray.p);
    local.dir = tm.VectorTransform(ray.dir);
    return local;
}

// A model mesh's box, widened far beyond the rounding of the face test, so
// that a ray that misses it cannot hit the mesh.
struct ModelBounds {
    bool known = false;
    bool empty = true;
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
};

ModelBounds BoundsOf(const Mesh& mesh) {
    ModelBounds bounds;
    bounds.known = true;
    const auto count = static_cast<uint32_t>(std::max(mesh.getNumVerts(), 0));
    double magnitude = 0.0;
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.getFace(f);
        for (const uint32_t v : face.v) {
            if (v >= count) continue;
            const Point3& p = mesh.getVert(static_cast<int>(v));
            const double c[3] = {p.x, p.y, p.z};
            for (int axis = 0; axis < 3; ++axis) {
                if (!std::isfinite(c[axis])) continue;
                bounds.lo[axis] = bounds.empty ? c[axis] : std::min(bounds.lo[axis], c[axis]);
                bounds.hi[axis] = bounds.empty ? c[axis] : std::max(bounds.hi[axis], c[axis]);
                magnitude = std::max(magnitude, std::fabs(c[axis]));
            }
            bounds.empty = false;
        }
    }
    const double widening = std::ldexp(magnitude, -20);
    for (int axis = 0; axis < 3; ++axis) {
        bounds.lo[axis] -= widening;
        bounds.hi[axis] += widening;
    }
    return bounds;
}

// False when the ray (in the model's space) passes the box by, ahead of its
// origin; the box is widened further for an origin far from it.
bool RayMeetsBounds(const Ray& ray, const ModelBounds& bounds) {
    if (bounds.empty) return false;
    const double o[3] = {ray.p.x, ray.p.y, ray.p.z};
    const double d[3] = {ray.dir.x, ray.dir.y, ray.dir.z};
    const double widening = std::ldexp(std::max({std::fabs(o[0]), std::fabs(o[1]), std::fabs(o[2])}), -20);
    double near = 0.0, far = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = bounds.lo[axis] - widening, hi = bounds.hi[axis] + widening;
        // Not a number (a transform that cannot be inverted) proves nothing.
        if (!std::isfinite(o[axis]) || !std::isfinite(d[axis])) return true;
        if (d[axis] == 0.0) {
            if (o[axis] < lo || o[axis] > hi) return false;
            continue;
        }
        double t0 = (lo - o[axis]) / d[axis], t1 = (hi - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    return near <= far;
}

// Erases the samples whose bit is clear and renumbers the display order, one
// pass each: the same result as erasing them one at a time from the last.
void EraseDeletedSamples(Group& group, const std::vector<bool>& bits) {
    auto& samples = group.samples;
    const size_t count = samples.size();
    std::vector<int32_t> newIndex(count, -1);
    size_t kept = 0;
    for (size_t j = 0; j < count; ++j) {
        if (j < bits.size() && !bits[j]) continue;
        newIndex[j] = static_cast<int32_t>(kept);
        if (kept != j) samples[kept] = samples[j];
        ++kept;
    }
    samples.resize(kept);
    const auto erased = static_cast<int32_t>(count - kept);
    auto& order = group.displayOrder;
    size_t out = 0;
    for (const int32_t entry : order) {
        int32_t renumbered = entry;
        if (entry >= 0 && static_cast<size_t>(entry) < count) {
            renumbered = newIndex[static_cast<size_t>(entry)];
            if (renumbered < 0) continue;
        } else if (entry >= 0) {
            // An entry past the samples (a damaged scene) moves down as the
            // one-at-a-time erase would move it.
            renumbered = entry - erased;
        }
        order[out++] = renumbered;
    }
    order.resize(out);
}

// Opens a pending deletion when none is: every bit set, no steps, no
// deleted triangles. The ray index is left alone, since the target is unchanged.
void OpenPendingDeletion(Tessmoor& object) {
    DeletionState& deletion = object.deletion;
    if (deletion.deletionPending) return;
    deletion.undoStack.clear();
    EnableUndoButton(&object, false);
    deletion.deletedTriangles.clear();
    for (const GroupEntry& entry : object.groups)
        deletion.keepBits[entry.id].assign(entry->samples.size(), true);
    deletion.deletionPending = true;
}

}  // namespace

int32_t Tessmoor::GroupPosition(GroupId id) const {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].id == id) return static_cast<int32_t>(i);
    return -1;
}

bool Tessmoor::IsSamplePresent(GroupId group, size_t sample) const {
    if (!deletion.deletionPending) return true;
    auto it = deletion.keepBits.find(group);
    if (it == deletion.keepBits.end()) return true;
    return sample >= it->second.size() || it->second[sample];
}

INode* Tessmoor::FindEditedNode() {
    Interface* core = GetCOREInterface();
    INode* found = nullptr;
    for (int i = 0; i < core->GetSelNodeCount(); ++i) {
        INode* node = core->GetSelNode(i);
        if (node && node->GetObjectRef() == this) found = node;
    }
    if (!found) {
        ULONG handle = 0;
        NotifyDependents(FOREVER, reinterpret_cast<PartID>(&handle), REFMSG_GET_NODE_HANDLE);
        found = core->GetINodeByHandle(handle);
    }
    return found && !found->IsHidden() ? found : nullptr;
}

bool Tessmoor::RayHitsTarget(const Ray& ray, double& distance) {
    if (!target.node) return false;
    // The target mesh lies in the target's object space: the object offset
    // belongs to the transform.
    const Matrix3 tm = ComputeObjectTM(target.node);
    const Ray local = TransformRay(ray, Inverse(tm));
    float at = 0.0f;
    if (!TargetIndex().IntersectRay(local, at)) return false;
    const Point3 hit = tm.PointTransform(local.p + local.dir * at);
    const Point3 toHit = hit - ray.p;
    if (!(DotProd(toHit, ray.dir) > 0.0f)) return false;
    distance = toHit.Length();
    return true;
}

const TargetRayIndex& Tessmoor::TargetIndex() {
    auto& index = deletion.targetIndex;
    if (!index || !index->Indexes(target.mesh)) index = std::make_unique<TargetRayIndex>(target.mesh);
    return *index;
}

bool Tessmoor::IsHiddenBehindTarget(const Point3& from, const Point3& position) {
    if (!target.node) return false;
    Ray ray;
    ray.p = from;
    ray.dir = position - from;
    double distance = 0.0;
    return RayHitsTarget(ray, distance) &&
           (position - from).Length() - kOcclusionAllowance > distance;
}

void Tessmoor::DeleteSample(size_t position, int32_t sample, bool& stepOpened) {
    GroupEntry& entry = groups[position];
    if (!stepOpened) {
        // Keep bits count only while a deletion is pending: without one the
        // sample would not disappear.
        OpenPendingDeletion(*this);
        deletion.undoStack.emplace_back();
        EnableUndoButton(this, true);
        stepOpened = true;
    }
    UndoStep& step = deletion.undoStack.back();
    step.deletedSamples.emplace_back(entry.id, sample);
    std::vector<bool>& bits = deletion.keepBits[entry.id];
    if (bits.size() < entry->samples.size()) bits.resize(entry->samples.size(), true);
    bits[static_cast<size_t>(sample)] = false;
    ++deletion.keepBitsRevision;
    if (!entry->frozen) {
        entry->frozen = true;
        SetGroupRowFrozen(this, static_cast<int>(position), true);
        if (static_cast<int32_t>(position) == activeGroupIndex) EnableGroupParameters(this, false);
        step.frozenGroups.push_back(entry.id);
    }
}

bool Tessmoor::BeginSampleDeletion() {
    // A press of a tool's button starts or ends a tool session.
    deletion.targetIndex.reset();
    OpenPendingDeletion(*this);
    return true;
}

bool Tessmoor::DeleteSamplesInVolume(const SelectionVolume& volume) {
    INode* node = FindEditedNode();
    if (!node) return false;
    const Matrix3 toWorld = ComputeObjectTM(node);
    // An orthographic view's occlusion ray starts on the view plane, straight
    // back along the view direction from the sample.
    const Point3 viewDirection = Normalize(volume.direction);

    // A rectangle without area (a click with no drag) has planes without a
    // normal, which every point would pass: it selects nothing.
    bool empty = false;
    for (const VolumePlane& plane : volume.planes)
        if (!(plane.normal.LengthSquared() > 0.0f) || !std::isfinite(plane.normal.LengthSquared()))
            empty = true;

    bool stepOpened = false;
    for (size_t g = 0; g < groups.size() && !empty; ++g) {
        const GroupEntry& entry = groups[g];
        if (!entry->visible) continue;
        const auto& samples = entry->samples;
        for (size_t j = samples.size(); j-- > 0;) {
            if (!IsSamplePresent(entry.id, j)) continue;
            const Point3 p = toWorld.PointTransform(SampleTranslation(samples[j]));
            bool inside = true;
            for (const VolumePlane& plane : volume.planes)
                if (DotProd(p - plane.point, plane.normal) < 0.0f) {
                    inside = false;
                    break;
                }
            if (!inside) continue;
            const Point3 from =
                volume.orthographic
                    ? p - viewDirection * DotProd(p - volume.origin, viewDirection)
                    : volume.origin;
            if (IsHiddenBehindTarget(from, p)) continue;
            DeleteSample(g, static_cast<int32_t>(j), stepOpened);
        }
    }
    RefreshInstancingNodes(true);
    UpdateStatisticsCounts(this);
    return true;
}

bool Tessmoor::DeleteNearestSample(const Ray& ray) {
    INode* node = FindEditedNode();
    if (!node) return false;
    const Matrix3 toWorld = ComputeObjectTM(node);

    size_t bestGroup = 0;
    int32_t bestSample = -1;
    double bestDistance = std::numeric_limits<double>::max();
    // Copies whose model's box the ray passes by are not tested face by face.
    std::vector<ModelBounds> bounds(models.records.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        const GroupEntry& entry = groups[g];
        if (!entry->visible) continue;
        const auto& samples = entry->samples;
        for (size_t j = 0; j < samples.size(); ++j) {
            // A deleted copy is not shown: the click reaches what is below it.
            if (!IsSamplePresent(entry.id, j)) continue;
            const int32_t model = samples[j].model;
            if (model < 0 || static_cast<size_t>(model) >= models.records.size()) continue;
            const Matrix3 w = SampleTM(samples[j]) * toWorld;
            const Ray local = TransformRay(ray, Inverse(w));
            const Mesh& mesh = models.records[static_cast<size_t>(model)].mesh;
            ModelBounds& box = bounds[static_cast<size_t>(model)];
            if (!box.known) box = BoundsOf(mesh);
            if (!RayMeetsBounds(local, box)) continue;
            float at = 0.0f;
            Point3 normal;
            if (!mesh.IntersectRay(local, at, normal)) continue;
            const Point3 toHit = w.PointTransform(local.p + local.dir * at) - ray.p;
            const double distance = toHit.Length();
            if (DotProd(toHit, ray.dir) > 0.0f && distance < bestDistance) {
                bestDistance = distance;
                bestGroup = g;
                bestSample = static_cast<int32_t>(j);
            }
        }
    }

    double targetDistance = 0.0;
    const bool targetInFront =
        target.node && RayHitsTarget(ray, targetDistance) && bestDistance > targetDistance;
    if (!targetInFront && bestSample >= 0) {
        bool stepOpened = false;
        DeleteSample(bestGroup, bestSample, stepOpened);
    }
    RefreshInstancingNodes(true);
    UpdateStatisticsCounts(this);
    return true;
}

bool Tessmoor::RebuildSampleGrid(double cellSize) {
    SampleGrid& grid = deletion.sampleGrid;
    // The grid stands in world space, where the brush's size is measured:
    // the node showing the object may scale the samples' space (after
    // Generate it carries the target's scale). Without such a node the brush
    // deletes nothing, whatever the grid holds.
    INode* node = FindEditedNode();
    grid.toGrid = node ? Wide(ComputeObjectTM(node)) : DistributionLibrary::identity();
    const Point3D& boxMin = generation.distributionMesh.boxMin;
    const Point3D& boxMax = generation.distributionMesh.boxMax;
    Point3D lo = grid.Place(boxMin);
    Point3D hi = lo;
    for (int corner = 1; corner < 8; ++corner) {
        const Point3D p =
            grid.Place({corner & 1 ? boxMax.x : boxMin.x, corner & 2 ? boxMax.y : boxMin.y,
                        corner & 4 ? boxMax.z : boxMin.z});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    grid.Setup(cellSize, lo, hi);
    if (!grid.Usable()) return false;
    bool all = true;
    for (const GroupEntry& entry : groups) {
        const auto& samples = entry->samples;
        for (size_t j = 0; j < samples.size(); ++j)
            if (!grid.Insert(grid.Place(DistributionLibrary::translation(samples[j].transform)),
                             {entry.id, static_cast<int32_t>(j)}))
                all = false;
    }
    return all;
}

void Tessmoor::ClearSampleGrid() { deletion.sampleGrid.Clear(); }

bool Tessmoor::DeleteSamplesByBrush(const Ray& ray, double brushSize) {
    SampleGrid& grid = deletion.sampleGrid;
    grid.ClearVisited();
    const double r2 = brushSize * brushSize;
    bool stepOpened = false;
    auto finish = [&] {
        RefreshInstancingNodes(true);
        UpdateStatisticsCounts(this);
        return true;
    };

    INode* node = FindEditedNode();
    if (!node) return false;
    // A node moved since the grid was filled (at another time of its
    // animation) has moved the samples in world space.
    if (grid.Usable() && grid.toGrid != Wide(ComputeObjectTM(node)))
        RebuildSampleGrid(grid.cellSize);
    // The grid, the march and the brush's size are all in world space.
    const Point3D o = Wide(ray.p);
    const Point3D d = Wide(ray.dir);
    const double step = brushSize - 1e-6;
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A step that does not advance, or no direction to advance along, would
    // march for ever.
    if (!(step > 0.0) || !(length > 0.0) || !std::isfinite(length) || !grid.Usable())
        return finish();

    // Where the ray enters the box of the distribution mesh.
    const Point3D& lo = grid.minimum;
    const Point3D& hi = grid.maximum;
    float t = 0.0f;
    auto enter = [&t](double origin, double direction, double low, double high) {
        if (direction > 0) t = static_cast<float>(std::max<double>(t, (low - origin) / direction));
        if (direction < 0) t = static_cast<float>(std::max<double>(t, (high - origin) / direction));
    };
    enter(o.x, d.x, lo.x, hi.x);
    enter(o.y, d.y, lo.y, hi.y);
    enter(o.z, d.z, lo.z, hi.z);
    Point3D s{o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
    const Point3D u{d.x / length, d.y / length, d.z / length};
    s.z = std::clamp(s.z, lo.z, hi.z);
    s.y = std::clamp(s.y, lo.y, hi.y);
    s.x = std::clamp(s.x, lo.x, hi.x);

    DistributionLibrary::CellKey key;
    while (grid.CellOf(s, key)) {
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b)
                for (int c = -1; c <= 1; ++c) {
                    const DistributionLibrary::CellKey near{key.x + a, key.y + b, key.z + c};
                    auto cell = grid.cells.find(near);
                    if (cell == grid.cells.end() || cell->second.visited) continue;
                    BrushCell(cell->second, o, d, length, r2, stepOpened);
                    cell->second.visited = true;
                    if (cell->second.entries.empty()) grid.cells.erase(cell);
                }
        s = {s.x + u.x * step, s.y + u.y * step, s.z + u.z * step};
    }
    return finish();
}

void Tessmoor::BrushCell(SampleGrid::Cell& cell, const Point3D& p, const Point3D& dir,
                         double dirLength, double r2, bool& stepOpened) {
    auto& entries = cell.entries;
    for (size_t e = entries.size(); e-- > 0;) {
        const int32_t position = GroupPosition(entries[e].first);
        const int32_t j = entries[e].second;
        // Entries that no longer name a sample leave the cell.
        if (position < 0 || j < 0 ||
            static_cast<size_t>(j) >= groups[static_cast<size_t>(position)]->samples.size()) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(e));
            continue;
        }
        const GroupEntry& entry = groups[static_cast<size_t>(position)];
        // A copy another tool deleted keeps its entry, for Undo.
        if (!entry->visible || !IsSamplePresent(entry.id, static_cast<size_t>(j))) continue;
        const Point3D w = deletion.sampleGrid.Place(
            DistributionLibrary::translation(entry->samples[static_cast<size_t>(j)].transform));
        const Point3D v{w.x - p.x, w.y - p.y, w.z - p.z};
        const double along = v.x * dir.x + v.y * dir.y + v.z * dir.z;
        if (!(along > 0.0)) continue;
        const double projected = along / dirLength;
        if (!(r2 > v.x * v.x + v.y * v.y + v.z * v.z - projected * projected)) continue;
        if (IsHiddenBehindTarget(
                Point3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)),
                Point3(static_cast<float>(w.x), static_cast<float>(w.y), static_cast<float>(w.z))))
            continue;
        DeleteSample(static_cast<size_t>(position), j, stepOpened);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(e));
    }
}

bool Tessmoor::UndoLastDeletion() {
    auto& stack = deletion.undoStack;
    if (stack.empty()) return false;
    const UndoStep step = std::move(stack.back());
    stack.pop_back();
    // A sample named by an earlier step too (the tools once deleted deleted
    // samples again, and scenes keep their steps) comes back only when the
    // last step naming it is undone, so the keep bits always say what the
    // steps left on the stack delete.
    const std::set<SampleGrid::Entry> undone(step.deletedSamples.begin(),
                                             step.deletedSamples.end());
    std::set<SampleGrid::Entry> stillDeleted;
    for (const UndoStep& earlier : stack)
        for (const auto& deleted : earlier.deletedSamples)
            if (undone.count(deleted)) stillDeleted.insert(deleted);
    SampleGrid& grid = deletion.sampleGrid;
    for (const auto& deleted : step.deletedSamples) {
        const int32_t position = GroupPosition(deleted.first);
        auto bits = deletion.keepBits.find(deleted.first);
        if (position < 0 || bits == deletion.keepBits.end()) continue;
        const size_t j = static_cast<size_t>(deleted.second);
        if (j < bits->second.size() && !stillDeleted.count(deleted)) bits->second[j] = true;
        ++deletion.keepBitsRevision;
        // The brush took the entry out of the grid when it deleted the
        // sample; a sample that another tool deleted never left it.
        const auto& samples = groups[static_cast<size_t>(position)]->samples;
        if (j < samples.size())
            grid.InsertOnce(grid.Place(DistributionLibrary::translation(samples[j].transform)),
                            deleted);
    }
    for (GroupId id : step.frozenGroups) {
        const int32_t position = GroupPosition(id);
        if (position < 0) continue;
        groups[static_cast<size_t>(position)]->frozen = false;
        SetGroupRowFrozen(this, position, false);
        if (position == activeGroupIndex) EnableGroupParameters(this, true);
    }
    EnableUndoButton(this, !stack.empty());
    RefreshInstancingNodes(true);
    UpdateStatisticsCounts(this);
    return true;
}

bool Tessmoor::CommitDeletions() {
    if (!deletion.deletionPending) return false;
    // A tool left running would go on clearing bits that nothing reads any
    // more: what it deleted would not disappear.
    LeaveDeleteModesFor(this);
    // The triangles are read before anything moves, so they cover exactly
    // the deletions still on the stack.
    for (const UndoStep& step : deletion.undoStack)
        for (const auto& deleted : step.deletedSamples) {
            const int32_t position = GroupPosition(deleted.first);
            if (position < 0) continue;
            const auto& samples = groups[static_cast<size_t>(position)]->samples;
            if (deleted.second >= 0 && static_cast<size_t>(deleted.second) < samples.size())
                deletion.deletedTriangles[samples[static_cast<size_t>(deleted.second)].triangle] =
                    true;
        }
    for (const auto& bits : deletion.keepBits) {
        const int32_t position = GroupPosition(bits.first);
        if (position >= 0) EraseDeletedSamples(*groups[static_cast<size_t>(position)], bits.second);
    }
    deletion.undoStack.clear();
    EnableUndoButton(this, false);
    deletion.keepBits.clear();
    deletion.deletionPending = false;
    deletion.targetIndex.reset();
    UpdateStatisticsCounts(this);
    return true;
}

int Tessmoor::CountGroupSamples(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= groups.size()) return 0;
    const GroupEntry& entry = groups[static_cast<size_t>(index)];
    if (!deletion.deletionPending) return static_cast<int>(entry->samples.size());
    auto bits = deletion.keepBits.find(entry.id);
    // As the keep rule has it: a group without bits lost nothing.
    if (bits == deletion.keepBits.end()) return static_cast<int>(entry->samples.size());
    return static_cast<int>(std::count(bits->second.begin(), bits->second.end(), true));
}

bool Tessmoor::ForgetGroupEdits(GroupId id) {
    deletion.keepBits.erase(id);
    auto& stack = deletion.undoStack;
    for (size_t s = stack.size(); s-- > 0;) {
        UndoStep& step = stack[s];
        auto& deleted = step.deletedSamples;
        deleted.erase(std::remove_if(deleted.begin(), deleted.end(),
                                     [id](const auto& pair) { return pair.first == id; }),
                      deleted.end());
        auto& frozen = step.frozenGroups;
        frozen.erase(std::remove(frozen.begin(), frozen.end(), id), frozen.end());
        if (deleted.empty()) stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(s));
    }
    EnableUndoButton(this, !stack.empty());
    auto& cells = deletion.sampleGrid.cells;
    for (auto cell = cells.begin(); cell != cells.end();) {
        auto& entries = cell->second.entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [id](const auto& pair) { return pair.first == id; }),
                      entries.end());
        cell = entries.empty() ? cells.erase(cell) : std::next(cell);
    }
    return true;
}

bool Tessmoor::SetGroupFrozen(int index, bool frozen) {
    if (index < 0 || static_cast<size_t>(index) >= groups.size()) return false;
    groups[static_cast<size_t>(index)]->frozen = frozen;
    SetGroupRowFrozen(this, index, frozen);
    if (index == activeGroupIndex) EnableGroupParameters(this, !frozen);
    return true;
}

bool Tessmoor::SetGroupFrozen(Group& group, bool frozen) {
    group.frozen = frozen;
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].get() == &group) {
            SetGroupRowFrozen(this, static_cast<int>(i), frozen);
            if (static_cast<int32_t>(i) == activeGroupIndex) EnableGroupParameters(this, !frozen);
            return true;
        }
    return false;
}

bool Tessmoor::ClearDeletedTriangles() {
    deletion.deletedTriangles.clear();
    return true;
}

}  // namespace Cobblane
