// The render data that the scatter object offers other plug-ins through
// GetInterface: the model nodes and one record per rendered copy.
#pragma once

#include <cstdint>

#include "host_sdk.h"

namespace Cobblane {

inline Interface_ID COBBLANE_RENDER_INTERFACE_ID() { return Interface_ID(0x6bee496e, 0x5de7387b); }

// One rendered copy: its model (an index into the model-node list and the
// node itself) and its world transform.
struct RenderInstanceRecord {
    int32_t modelIndex;
    INode* node;
    Matrix3 transform;
};

class CobblaneRenderInterface : public BaseInterface {
public:
    Interface_ID GetID() override { return COBBLANE_RENDER_INTERFACE_ID(); }
    virtual uint64_t GetModelNodeCount() = 0;
    virtual INode** GetModelNodes() = 0;
    virtual uint64_t GetInstanceCount() = 0;
    virtual RenderInstanceRecord* GetInstances() = 0;
};

}  // namespace Cobblane
