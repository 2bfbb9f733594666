// What the object hands to renderers and other plug-ins.
#pragma once

#include <vector>

#include "host_sdk.h"
#include "object/CobblaneRenderInterface.h"

namespace Cobblane {

struct RenderState {
    // Cleared between an export's start and its end or failure: the object
    // then offers no multiple render meshes.
    bool renderMeshes = true;
    // Filled at render start, emptied at render end.
    std::vector<INode*> modelNodes;
    std::vector<RenderInstanceRecord> records;
};

}  // namespace Cobblane
