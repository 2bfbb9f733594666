// Animatables and the host's reference system: a maker holds targets in
// numbered slots; a target knows its dependents and tells them of changes.
#pragma once

#include <vector>

#include "host/base_interface.h"
#include "host/hole_list.h"
#include "host/interval.h"
#include "host/types.h"

class ISave;
class ILoad;
class IObjParam;
class IParamBlock2;
class RemapDir;
class ReferenceTarget;
using RefTargetHandle = ReferenceTarget*;

class Animatable : public InterfaceServer {
public:
    // Interfaces by number, for renderers and other plug-ins; null when not offered.
    using InterfaceServer::GetInterface;
    virtual void* GetInterface(ULONG /*id*/) { return nullptr; }
    virtual void ReleaseInterface(ULONG /*id*/, void* /*i*/) {}

    virtual Class_ID ClassID() { return Class_ID(0, 0); }
    virtual SClass_ID SuperClassID() { return 0; }
    virtual void GetClassName(MSTR& s) { s.clear(); }
    virtual void DeleteThis() { delete this; }

    virtual int NumSubs() { return 0; }
    virtual Animatable* SubAnim(int) { return nullptr; }
    virtual MSTR SubAnimName(int) { return MSTR(); }
    virtual BOOL IsAnimated() { return FALSE; }

    virtual void BeginEditParams(IObjParam*, ULONG /*flags*/, Animatable* /*prev*/) {}
    virtual void EndEditParams(IObjParam*, ULONG /*flags*/, Animatable* /*next*/) {}

    virtual int NumParamBlocks() { return 0; }
    virtual IParamBlock2* GetParamBlock(int) { return nullptr; }
    virtual IParamBlock2* GetParamBlockByID(short) { return nullptr; }
};

class ReferenceMaker : public Animatable {
public:
    // Unlinks from every target still held; targets left without any
    // dependent are deleted as the host would.
    ~ReferenceMaker() override;

    virtual int NumRefs() { return 0; }
    virtual RefTargetHandle GetReference(int) { return nullptr; }

    // Unlinks the old target of slot which, stores the new one through
    // SetReference and links it when the slot took it. An old target left
    // without dependents is deleted when delOld is set.
    RefResult ReplaceReference(int which, RefTargetHandle newtarg, BOOL delOld = TRUE);
    RefResult DeleteReference(int which) { return ReplaceReference(which, nullptr); }
    RefResult DeleteAllRefsFromMe();

    virtual RefResult NotifyRefChanged(const Interval& /*changeInt*/, RefTargetHandle /*hTarget*/,
                                       PartID& /*partID*/, RefMessage /*message*/,
                                       BOOL /*propagate*/) {
        return REF_SUCCEED;
    }

    virtual IOResult Save(ISave*) { return IO_OK; }
    virtual IOResult Load(ILoad*) { return IO_OK; }
    virtual int RenderBegin(TimeValue, ULONG /*flags*/ = 0) { return 0; }
    virtual int RenderEnd(TimeValue) { return 0; }
    virtual void RescaleWorldUnits(float) {}

    virtual bool IsRefTarget() { return false; }

protected:
    // Stores a target in a slot; called only by the reference system.
    virtual void SetReference(int, RefTargetHandle) {}

private:
    friend class ReferenceTarget;
    void ForgetLink(ReferenceTarget* target);

    // One entry per slot link, so the destructor can unlink without virtual calls.
    std::vector<ReferenceTarget*> links_;
};

class ReferenceTarget : public ReferenceMaker {
public:
    // Clears every slot that still holds this target, without messages.
    ~ReferenceTarget() override;

    bool IsRefTarget() override { return true; }
    virtual ReferenceTarget* Clone(RemapDir&) { return nullptr; }
    // The host's part of every Clone: records to as the clone of from in
    // remap, so the rest of the operation finds it.
    virtual void BaseClone(ReferenceTarget* from, ReferenceTarget* to, RemapDir& remap);

    // Delivers a message to every dependent; a dependent that answers
    // REF_SUCCEED passes it on to its own dependents when propagate is set
    // (never a deletion, which concerns the direct holders only).
    RefResult NotifyDependents(const Interval& changeInt, PartID partID, RefMessage message,
                               BOOL propagate = TRUE);

    // The makers that hold this target, each once.
    std::vector<ReferenceMaker*> GetDependents() const;
    bool HasDependents() const { return !dependents_.Empty(); }

    // Sends REFMSG_TARGET_DELETED to the dependents, then clears every slot
    // that held this target. The host calls it before it deletes a target.
    void NotifyTargetDeleted();

    // Whether the host deletes this target once nothing references it.
    virtual bool IsAutoDeletable() { return true; }
    void MaybeAutoDelete();

private:
    friend class ReferenceMaker;
    void ClearSlotsOf(ReferenceMaker* maker);

    // Counts the targets alive, which HostApp::LiveReferenceTargets answers.
    struct Counted {
        Counted();
        Counted(const Counted&);
        Counted& operator=(const Counted&) = default;
        ~Counted();
    };

    // One entry per slot link.
    HoleList<ReferenceMaker> dependents_;
    bool notifying_ = false;
    Counted counted_;
};
