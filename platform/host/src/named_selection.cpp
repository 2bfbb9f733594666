/*
 * Keeps named selection sets as node handles rather than pointers and resolves them through the
 * core interface when listed, so a node deleted since then is left out. Set names are non-empty
 * and unique.
 */
#include "host/named_selection.h"

#include "host/interface.h"

const MCHAR* INamedSelectionSetManager::GetNamedSelSetName(int i) const {
    return (i >= 0 && i < GetNumNamedSelSets()) ? sets_[static_cast<size_t>(i)].name.c_str()
                                                : nullptr;
}

bool INamedSelectionSetManager::GetNamedSelSetList(INodeTab& nodes, int i) const {
    // The output is cleared even when the index is out of range.
    nodes.ZeroCount();
    if (i < 0 || i >= GetNumNamedSelSets()) return false;
    Interface* core = GetCOREInterface();
    for (ULONG handle : sets_[static_cast<size_t>(i)].handles)
        if (INode* node = core->GetINodeByHandle(handle)) nodes.AppendNode(node);
    return true;
}

int INamedSelectionSetManager::Find(const MSTR& name) const {
    for (int i = 0; i < GetNumNamedSelSets(); ++i)
        if (sets_[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

bool INamedSelectionSetManager::AddNewNamedSelSet(INodeTab& nodes, const MSTR& name) {
    // Fails for an empty name or one already in use.
    if (name.empty() || Find(name) >= 0) return false;
    NamedSet set{name, {}};
    for (int i = 0; i < nodes.Count(); ++i)
        if (nodes[i]) set.handles.push_back(nodes[i]->GetHandle());
    sets_.push_back(std::move(set));
    return true;
}

bool INamedSelectionSetManager::SetNamedSelSetName(int i, const MSTR& name) {
    if (i < 0 || i >= GetNumNamedSelSets() || name.empty()) return false;
    const int other = Find(name);
    // Renaming a set to its own name succeeds.
    if (other >= 0 && other != i) return false;
    sets_[static_cast<size_t>(i)].name = name;
    return true;
}

bool INamedSelectionSetManager::RemoveNamedSelSet(const MSTR& name) {
    const int i = Find(name);
    if (i < 0) return false;
    sets_.erase(sets_.begin() + i);
    return true;
}
