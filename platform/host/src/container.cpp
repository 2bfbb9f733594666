/*
 * Treats a node as a container when its object reference is an IContainerObject. It makes new
 * containers by placing one in a new node that adopts the given nodes as children.
 */
#include "host/container.h"

#include "host/interface.h"

IContainerObject* IContainerManager::IsContainerNode(INode* node) {
    return node ? dynamic_cast<IContainerObject*>(node->GetObjectRef()) : nullptr;
}

IContainerObject* IContainerManager::CreateContainer(INodeTab& nodes) {
    auto* container = new IContainerObject;
    INode* node = GetCOREInterface()->CreateObjectNode(container);
    // AttachChild takes each node from its old parent and ignores any node that would form a
    // cycle.
    for (int i = 0; i < nodes.Count(); ++i) node->AttachChild(nodes[i]);
    return container;
}
