// What the object hands to renderers and other plug-ins. Its operations are
// the object's, in RenderState.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "host_sdk.h"
#include "object/CobblaneRenderInterface.h"
#include "object/GroupEntry.h"

namespace Cobblane {

// Where each render sample lies, so that looking one up by number does not
// walk every group and keep bit. Render samples are the present samples of
// the visible groups, numbered in group order, then sample order.
struct RenderSampleIndex {
    // What the index was built from: per group in list order its id, visible
    // flag, sample count and keep-bit count (-1 without keep bits in force).
    // Built again whenever any of it, or the keep bits' revision, differs.
    struct GroupShape {
        GroupId id;
        bool visible;
        size_t samples;
        int64_t keepBits;
        bool operator==(const GroupShape& b) const {
            return id == b.id && visible == b.visible && samples == b.samples &&
                   keepBits == b.keepBits;
        }
    };
    bool built = false;
    uint64_t keepBitsRevision = 0;
    std::vector<GroupShape> shape;

    // Per group position: render samples before the group's end.
    std::vector<size_t> ends;
    // Per group position with keep bits in force: its present samples'
    // positions, in order; empty otherwise (the group's samples are all
    // present).
    std::vector<std::vector<uint32_t>> present;
};

struct RenderState {
    // Cleared between an export's start and its end or failure: the object
    // then offers no multiple render meshes.
    bool renderMeshes = true;
    // Filled at render start, emptied at render end.
    std::vector<INode*> modelNodes;
    std::vector<RenderInstanceRecord> records;
    // The node that carries the instancer's object during a render, and its
    // handle, by which render end finds it still in the scene.
    INode* renderNode = nullptr;
    ULONG renderNodeHandle = 0;
    RenderSampleIndex sampleIndex;
};

}  // namespace Cobblane
