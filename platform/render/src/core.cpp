#include "render/core.h"

#include <algorithm>

#include "render_state.h"

namespace VUtils {

namespace {

class RenderThreadIndex : public ThreadIndexProvider {
public:
    int getThreadIndex() override { return RenderStandIn::CurrentThreadIndex(); }
};

}  // namespace

TraceTransform Inverse(const TraceTransform& tm) {
    const Matrix& m = tm.m;
    // Element (r, c) is row r of column c.
    auto e = [&](int r, int c) { return static_cast<double>(m.f[c][r]); };
    double inv[3][3];
    inv[0][0] = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    inv[0][1] = e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2);
    inv[0][2] = e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1);
    inv[1][0] = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
    inv[1][1] = e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0);
    inv[1][2] = e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2);
    inv[2][0] = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    inv[2][1] = e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1);
    inv[2][2] = e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0);
    const double det = e(0, 0) * inv[0][0] + e(0, 1) * inv[1][0] + e(0, 2) * inv[2][0];
    if (det == 0.0) return TraceTransform::identity();
    TraceTransform out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.m.f[c][r] = static_cast<float>(inv[r][c] / det);
    const double o[3] = {tm.offs.x, tm.offs.y, tm.offs.z};
    double back[3];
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
    static RenderThreadIndex provider;
    return &provider;
}

void VRayCore::setView(const TraceTransform& worldToCam) {
    view_.worldToCam = worldToCam;
    view_.camToWorld = Inverse(worldToCam);
}

bool VRayCore::addExtension(ExtensionInterface* ext) {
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
    for (auto it = extensions_.rbegin(); it != extensions_.rend(); ++it)
        if ((*it)->getExtensionID() == id) return *it;
    return nullptr;
}

}  // namespace VUtils
