/*
 * Renders one frame through FrameDriver and checks the renderer's instances against placements
 * worked out from the scatter object's own samples. The expected list is built first, in group and
 * sample order. Then the frame is rendered and the made instances are copied out before RenderEnd.
 * The two lists are compared index by index, so a wrong count and a wrong order both fail the
 * check.
 */
#include "RenderFrame.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FrameDriver.h"

namespace demo {

namespace {

// The driver is set up for two render threads, and the frame is drawn on the second one, index 1.
constexpr int kRenderThreads = 2;
constexpr int kRenderThread = 1;

// A copy's world placement, in double precision: the sample's matrix, then
// the object transform of the node that shows the scatter object.
struct Placement {
    double m[4][3];
};

// Multiplies the sample's 4x3 affine matrix by the object TM: rows 0-2 combine only rotation and
// scale, and row 3 also adds the object's translation. For example, a sample offset of (1,0,0)
// under an identity object TM moved by (10,0,0) lands at (11,0,0).
Placement WorldPlacement(const DistributionLibrary::Sample& s, const Matrix3& objectTM) {
    Placement p{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            double v = r == 3 ? objectTM.m[3][c] : 0.0;
            for (int k = 0; k < 3; ++k) v += s.transform.m[r][k] * objectTM.m[k][c];
            p.m[r][c] = v;
        }
    return p;
}

// Single precision on the renderer's side: compare relative to the size.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b)); }

bool SamePlacement(const RenderStandIn::MadeInstance& made, const Placement& want) {
    for (int axis = 0; axis < 3; ++axis)
        if (!Near(made.open.m.f[axis].x, want.m[axis][0]) ||
            !Near(made.open.m.f[axis].y, want.m[axis][1]) ||
            !Near(made.open.m.f[axis].z, want.m[axis][2]))
            return false;
    return Near(made.open.offs.x, want.m[3][0]) && Near(made.open.offs.y, want.m[3][1]) &&
           Near(made.open.offs.z, want.m[3][2]);
}

}  // namespace

bool RenderFrame(HostSession& session) {
    if (!session.instancer) {
        std::printf("The Glimwell module is not loaded\n");
        return false;
    }
    Cobblane::Tessmoor& object = *session.object;
    const TimeValue t = GetCOREInterface()->GetTime();
    const Matrix3 objectTM = session.objectNode->GetObjectTM(t);
    // The session deletes nothing, so every sample of a visible group renders;
    // a pending deletion would make the expectation below wrong.
    if (object.deletion.deletionPending) {
        std::printf("A deletion is pending: the render check expects none.\n");
        return false;
    }
    // What the renderer must make, worked out from the samples themselves.
    std::vector<Placement> wanted;
    for (const Cobblane::GroupEntry& entry : object.groups) {
        if (!entry->visible) continue;
        for (size_t j = 0; j < entry->samples.size(); ++j) {
            const auto& sample = entry->samples[j];
            // Samples with a model index outside the model records, or whose record has no node,
            // are left out. The renderer is then expected to make no instance for them.
            if (sample.model < 0 || static_cast<size_t>(sample.model) >= object.models.records.size() ||
                object.models.records[static_cast<size_t>(sample.model)].node == nullptr)
                continue;
            wanted.push_back(WorldPlacement(sample, objectTM));
        }
    }

    const auto start = std::chrono::steady_clock::now();
    FrameDriver driver(kRenderThreads);
    if (!driver.RenderBegin(t) || !driver.Frame(t, kRenderThread)) {
        std::printf("The render failed.\n");
        return false;
    }
    const std::vector<RenderStandIn::MadeInstance> made = driver.MadeInstances();
    if (!driver.RenderEnd(t)) {
        std::printf("The render did not end.\n");
        return false;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    size_t differing = 0;
    // Only the common prefix is compared. A count mismatch still fails through ok, even when every
    // compared placement matches.
    for (size_t i = 0; i < made.size() && i < wanted.size(); ++i)
        if (!SamePlacement(made[i], wanted[i])) ++differing;
    const bool ok = made.size() == wanted.size() && differing == 0;
    std::printf("Rendered one frame through Glimwell on render thread %d in %.0f ms: %zu instances",
                kRenderThread, ms, made.size());
    if (ok)
        std::printf(", each at its sample's placement\n\n");
    else
        std::printf(", but %zu samples should render and %zu placements differ\n\n", wanted.size(),
                    differing);
    return ok;
}

}  // namespace demo
