/*
 * Returns a node's instances: the node itself first, then every other non-root node in the scene
 * tree whose object reference is the same object.
 */
#include "host/instance_manager.h"

#include "host/interface.h"

namespace {

void CollectShowing(INode* node, Object* obj, INode* except, INodeTab& nodes) {
    if (node != except && !node->IsRootNode() && node->GetObjectRef() == obj)
        nodes.AppendNode(node);
    for (int i = 0; i < node->NumberOfChildren(); ++i)
        CollectShowing(node->GetChildNode(i), obj, except, nodes);
}

}  // namespace

int IInstanceMgr::GetInstances(INode& node, INodeTab& nodes) {
    nodes.ZeroCount();
    nodes.AppendNode(&node);
    // A node with no object gets back only itself, so the count is one.
    if (Object* obj = node.GetObjectRef())
        CollectShowing(GetCOREInterface()->GetRootNode(), obj, &node, nodes);
    return nodes.Count();
}
