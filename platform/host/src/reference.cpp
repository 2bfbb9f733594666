#include "host/reference.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "host/host_app.h"

namespace {

std::atomic<size_t> liveTargets{0};

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

ReferenceMaker::~ReferenceMaker() {
    // One target at a time: the targets not yet let go still count this
    // maker as a dependent, so freeing one cannot free another that is
    // still to come (as when this maker holds a material and its sub-material).
    while (!links_.empty()) {
        ReferenceTarget* target = links_.front();
        while (target->dependents_.Remove(this)) {
        }
        links_.erase(std::remove(links_.begin(), links_.end(), target), links_.end());
        target->MaybeAutoDelete();
    }
}

void ReferenceMaker::ForgetLink(ReferenceTarget* target) { EraseOne(links_, target); }

RefResult ReferenceMaker::ReplaceReference(int which, RefTargetHandle newtarg, BOOL delOld) {
    if (which < 0 || which >= NumRefs()) return REF_FAIL;
    ReferenceTarget* old = GetReference(which);
    if (old == newtarg) return REF_SUCCEED;
    if (old) {
        old->dependents_.Remove(this);
        EraseOne(links_, old);
    }
    SetReference(which, newtarg);
    if (newtarg && GetReference(which) == newtarg) {
        newtarg->dependents_.Append(this);
        links_.push_back(newtarg);
    }
    if (old && delOld) old->MaybeAutoDelete();
    return REF_SUCCEED;
}

RefResult ReferenceMaker::DeleteAllRefsFromMe() {
    for (int i = 0; i < NumRefs(); ++i) DeleteReference(i);
    return REF_SUCCEED;
}

ReferenceTarget::Counted::Counted() { ++liveTargets; }
ReferenceTarget::Counted::Counted(const Counted&) { ++liveTargets; }
ReferenceTarget::Counted::~Counted() { --liveTargets; }

size_t HostApp::LiveReferenceTargets() { return liveTargets; }

ReferenceTarget::~ReferenceTarget() {
    std::vector<ReferenceMaker*> makers = GetDependents();
    for (ReferenceMaker* maker : makers) ClearSlotsOf(maker);
}

void ReferenceTarget::ClearSlotsOf(ReferenceMaker* maker) {
    for (int i = 0; i < maker->NumRefs(); ++i) {
        if (maker->GetReference(i) == this) {
            maker->SetReference(i, nullptr);
            dependents_.Remove(maker);
            maker->ForgetLink(this);
        }
    }
    // A maker whose slot no longer answers with us (it changed its slots
    // behind the reference system) is unlinked all the same.
    while (dependents_.Remove(maker)) maker->ForgetLink(this);
}

std::vector<ReferenceMaker*> ReferenceTarget::GetDependents() const {
    std::vector<ReferenceMaker*> makers;
    std::unordered_set<ReferenceMaker*> seen;
    for (ReferenceMaker* m : dependents_.Items())
        if (seen.insert(m).second) makers.push_back(m);
    return makers;
}

RefResult ReferenceTarget::NotifyDependents(const Interval& changeInt, PartID partID,
                                            RefMessage message, BOOL propagate) {
    // A reference cycle must not turn one message into an endless loop.
    if (notifying_) return REF_SUCCEED;
    notifying_ = true;
    for (ReferenceMaker* maker : GetDependents()) {
        // Earlier dependents may have dropped this one meanwhile.
        if (!dependents_.Contains(maker)) continue;
        PartID part = partID;
        const RefResult r = maker->NotifyRefChanged(changeInt, this, part, message, propagate);
        if (r == REF_STOP) break;
        if (propagate && r == REF_SUCCEED && message != REFMSG_TARGET_DELETED &&
            maker->IsRefTarget())
            static_cast<ReferenceTarget*>(maker)->NotifyDependents(changeInt, part, message,
                                                                   propagate);
    }
    notifying_ = false;
    return REF_SUCCEED;
}

void ReferenceTarget::NotifyTargetDeleted() {
    NotifyDependents(FOREVER, PART_ALL, REFMSG_TARGET_DELETED);
    for (ReferenceMaker* maker : GetDependents()) ClearSlotsOf(maker);
}

void ReferenceTarget::MaybeAutoDelete() {
    if (dependents_.Empty() && IsAutoDeletable()) DeleteThis();
}
