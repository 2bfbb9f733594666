// The renderer's context of the current render: where the render object of a
// node comes from and where new render instances are registered.
#pragma once

#include "host_sdk.h"
#include "render/render_object.h"

namespace VUtils {

class RenderGlobalContext2 {
public:
    // The render object of node, whose evaluated state is os. Sets
    // keptElsewhere to non-zero when the renderer keeps the object itself; at
    // 0 the caller owns it and deletes it after its renderEnd. Null, leaving
    // keptElsewhere as it was, when the node has none.
    VRenderObject* getRenderObject(INode* node, const ObjectState& os, int& keptElsewhere);
    // Tells the renderer that inst renders as part of node.
    void registerRenderInstance(VRenderInstance* inst, INode* node);
};

// The context of the render under way.
RenderGlobalContext2* getRenderGlobalContext2();

}  // namespace VUtils
