// The scene's named selection sets (a core interface): named lists of nodes.
#pragma once

#include <vector>

#include "host/inode.h"

inline Interface_ID IID_NAMED_SELECTION_SET_MANAGER() {
    return Interface_ID(0x42a42b3, 0x1cf1cc5);
}

class INamedSelectionSetManager : public BaseInterface {
public:
    Interface_ID GetID() override { return IID_NAMED_SELECTION_SET_MANAGER(); }

    int GetNumNamedSelSets() const { return static_cast<int>(sets_.size()); }
    // Null for an index out of range.
    const MCHAR* GetNamedSelSetName(int i) const;
    // The nodes of set i that are still in the scene, in the order they were
    // added; false for an index out of range.
    bool GetNamedSelSetList(INodeTab& nodes, int i) const;

    // False when the name is empty or taken.
    bool AddNewNamedSelSet(INodeTab& nodes, const MSTR& name);
    bool SetNamedSelSetName(int i, const MSTR& name);
    bool RemoveNamedSelSet(const MSTR& name);
    void RemoveAll() { sets_.clear(); }

private:
    // Nodes are kept by handle: a node deleted from the scene drops out of
    // every set without the set holding a dangling pointer.
    struct NamedSet {
        MSTR name;
        std::vector<ULONG> handles;
    };
    int Find(const MSTR& name) const;
    std::vector<NamedSet> sets_;
};
