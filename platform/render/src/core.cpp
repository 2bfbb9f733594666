/*
 * Supplies the core of the renderer: inverting double-precision transforms, one shared
 * thread-index provider, and an ordered extension list searched by ID. setView stores the
 * world-to-camera transform and derives camera-to-world from it through Inverse, so both stay
 * consistent only if the view is always set through setView.
 */
#include "render/core.h"

#include <algorithm>

#include "host/matrix3.h"
#include "render_state.h"

namespace VUtils {

namespace {

class RenderThreadIndex : public ThreadIndexProvider {
public:
    int getThreadIndex() override { return RenderStandIn::CurrentThreadIndex(); }
};

}  // namespace

TraceTransform Inverse(const TraceTransform& tm) {
    // Row r of column c.
    double a[3][3];
    // Matrix keeps axes as columns, so transposing gives a[r][c] in the usual row-major layout.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a[r][c] = tm.m.f[c][r];
    double inv[3][3];
    const double det = Adjugate3(a, inv);
    // A singular matrix yields the identity instead of dividing by zero.
    if (det == 0.0) return TraceTransform::identity();
    TraceTransform out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.m.f[c][r] = static_cast<float>(inv[r][c] / det);
    const double o[3] = {tm.offs.x, tm.offs.y, tm.offs.z};
    double back[3];
    // The new offset is minus the inverse matrix times the old offset; e.g. an identity matrix
    // with det 1 and offset (5,0,0) gives (-5,0,0).
    for (int r = 0; r < 3; ++r)
        back[r] = -(inv[r][0] * o[0] + inv[r][1] * o[1] + inv[r][2] * o[2]) / det;
    out.offs = {back[0], back[1], back[2]};
    return out;
}

ThreadIndexProvider::~ThreadIndexProvider() = default;
ExtensionInterface::~ExtensionInterface() = default;
VRenderParentTransform2::~VRenderParentTransform2() = default;

VRayCore::VRayCore(int threadCount) : threadCount_(threadCount) {}

ThreadIndexProvider* VRayCore::getThreadIndexProvider() {
    // One provider for every caller; its index comes from the thread-local index of the render
    // threads.
    static RenderThreadIndex provider;
    return &provider;
}

void VRayCore::setView(const TraceTransform& worldToCam) {
    view_.worldToCam = worldToCam;
    view_.camToWorld = Inverse(worldToCam);
}

bool VRayCore::addExtension(ExtensionInterface* ext) {
    // Null and duplicate pointers are rejected, so each extension is listed once.
    if (!ext || std::find(extensions_.begin(), extensions_.end(), ext) != extensions_.end())
        return false;
    extensions_.push_back(ext);
    return true;
}

bool VRayCore::removeExtension(ExtensionInterface* ext) {
    auto it = std::find(extensions_.begin(), extensions_.end(), ext);
    if (it == extensions_.end()) return false;
    extensions_.erase(it);
    return true;
}

ExtensionInterface* VRayCore::getExtension(uint64_t id) {
    // Searched newest first, so when two extensions report the same ID the one added last wins.
    for (auto it = extensions_.rbegin(); it != extensions_.rend(); ++it)
        if ((*it)->getExtensionID() == id) return *it;
    return nullptr;
}

}  // namespace VUtils
