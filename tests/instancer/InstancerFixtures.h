// Scenes for the instancer's tests: model nodes, an instancer node handed
// records, and comparisons of placements.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instancer/Glimwell.h"
#include "host/host_app.h"
#include "render/render_app.h"

namespace InstancerFixtures {

// A mesh node named name.
inline INode* MakeModelNode(const std::wstring& name) {
    INode* node = GetCOREInterface()->CreateObjectNode(new TriObject);
    node->SetName(name);
    return node;
}

// A transform whose twelve floats all differ from those of any other seed,
// with a flags word that no identity bit explains.
inline Matrix3 DistinctTransform(int seed) {
    Matrix3 tm;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) tm.m[r][c] = static_cast<float>(seed * 100 + r * 10 + c) + 0.25f;
    tm.flags = 0xA5A50000u;
    return tm;
}

inline InstanceRecord Record(int modelIndex, int seed) {
    InstanceRecord record;
    record.modelIndex = modelIndex;
    record.transform = DistinctTransform(seed);
    return record;
}

// The twelve floats of tm as the renderer's transform: axes, then offset.
inline bool SameTwelve(const VUtils::Transform& a, const Matrix3& tm) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.m.f[r][c] != tm.m[r][c]) return false;
    for (int c = 0; c < 3; ++c)
        if (a.offs[c] != tm.m[3][c]) return false;
    return true;
}

// A scene of model nodes and an instancer node; cleared, with the renderer's
// records, after each test.
class InstancerScene : public ::testing::Test {
protected:
    void SetUp() override { RenderStandIn::ResetRender(); }
    void TearDown() override {
        HostApp::ResetScene();
        RenderStandIn::ResetRender();
    }

    // An instancer object handed nodes and records, shown by a new node.
    Cobblane::Glimwell* AddInstancer(const std::vector<INode*>& nodes,
                                     const std::vector<InstanceRecord>& records) {
        auto* object = new Cobblane::Glimwell;
        object->SetModelNodes(nodes);
        object->SetInstances(records);
        instancerNode = GetCOREInterface()->CreateObjectNode(object);
        return object;
    }

    INode* instancerNode = nullptr;
};

}  // namespace InstancerFixtures
