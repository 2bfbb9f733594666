// The host's record of one cloning operation: which target became which
// clone, so that a target referenced from several places is cloned once and
// every holder's clone refers to the same copy.
#pragma once

#include <map>

class ReferenceTarget;

class RemapDir {
public:
    // The clone of target in this operation: made by target->Clone(*this) the
    // first time, the same clone every later time. Null for a null target or
    // one that makes no clone.
    ReferenceTarget* CloneRef(ReferenceTarget* target);
    // The clone recorded for from; null when there is none.
    ReferenceTarget* FindMapping(ReferenceTarget* from) const;
    // Records to as the clone of from; a later entry for from replaces it.
    void AddEntry(ReferenceTarget* from, ReferenceTarget* to);
    int NumEntries() const { return static_cast<int>(map_.size()); }

private:
    std::map<ReferenceTarget*, ReferenceTarget*> map_;
};
