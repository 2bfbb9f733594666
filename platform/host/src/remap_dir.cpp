/*
 * Records each original target with its clone during a clone pass, so a target reached twice is
 * cloned only once and clones that shared a target keep sharing its clone.
 */
#include "host/remap_dir.h"

#include "host/reference.h"

ReferenceTarget* RemapDir::CloneRef(ReferenceTarget* target) {
    if (!target) return nullptr;
    // A repeated request returns the clone made first.
    if (ReferenceTarget* done = FindMapping(target)) return done;
    ReferenceTarget* clone = target->Clone(*this);
    // A Clone that ran BaseClone has recorded itself already.
    if (clone) AddEntry(target, clone);
    return clone;
}

ReferenceTarget* RemapDir::FindMapping(ReferenceTarget* from) const {
    auto it = map_.find(from);
    return it == map_.end() ? nullptr : it->second;
}

// A later entry for the same original replaces the earlier one.
void RemapDir::AddEntry(ReferenceTarget* from, ReferenceTarget* to) { map_[from] = to; }

void ReferenceTarget::BaseClone(ReferenceTarget* from, ReferenceTarget* to, RemapDir& remap) {
    if (from && to) remap.AddEntry(from, to);
}
