// The instance manager (a core interface): which nodes show the same object.
#pragma once

#include "host/inode.h"

inline Interface_ID INSTANCE_MGR_INTERFACE_ID() { return Interface_ID(0x5ecd70b5, 0x59092257); }

class IInstanceMgr : public BaseInterface {
public:
    Interface_ID GetID() override { return INSTANCE_MGR_INTERFACE_ID(); }
    // Fills nodes with node itself, then every other scene node showing the
    // same object, depth first; returns the count.
    int GetInstances(INode& node, INodeTab& nodes);
};
