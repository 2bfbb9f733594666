// Containers (a core interface): helper nodes that group the nodes linked
// under them.
#pragma once

#include "host/inode.h"
#include "host/object.h"

constexpr SClass_ID HELPER_CLASS_ID = 0x70;

inline Interface_ID IID_CONTAINER_MANAGER() { return Interface_ID(0xd951aee9, 0x5769e48b); }

// The object a container node shows: a helper without geometry.
class IContainerObject : public Object {
public:
    SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
    Class_ID ClassID() override { return Class_ID(0x3a7c1f52, 0x6e2d44b1); }
    void GetClassName(MSTR& s) override { s = L"Container"; }
    const MCHAR* GetObjectName() override { return L"Container"; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
};

class IContainerManager : public BaseInterface {
public:
    Interface_ID GetID() override { return IID_CONTAINER_MANAGER(); }
    // The node's container object; null when the node is no container.
    IContainerObject* IsContainerNode(INode* node);
    // A new container node under the root, with the given nodes linked under it.
    IContainerObject* CreateContainer(INodeTab& nodes);
};
