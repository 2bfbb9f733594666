/*
 * A geometry object that also acts as the renderer's render object: GetInterface hands out its own
 * render-object part, and newRenderInstance makes a VRayInstancerInstance for each render. Its one
 * reference, slot 0, holds the parameter block the class descriptor builds in the constructor.
 * Model nodes and instance records are stored as given and handed back as copies.
 */
#include "instancer/Glimwell.h"

#include <utility>

#include "instancer/GlimwellClassDesc.h"
#include "instancer/GlimwellCreateCallBack.h"
#include "instancer/GlimwellResources.h"
#include "instancer/VRayInstancerInstance.h"

namespace Cobblane {

namespace {

// LoadGlimwellString may yield null, which becomes an empty string rather than a string built from
// a null pointer.
MSTR StringOrEmpty(int id) {
    const wchar_t* text = LoadGlimwellString(id);
    return text ? MSTR(text) : MSTR();
}

}  // namespace

Glimwell::Glimwell() { GetGlimwellClassDesc()->MakeAutoParamBlocks(this); }

void Glimwell::GetClassName(MSTR& s) { s = StringOrEmpty(3); }

void* Glimwell::GetInterface(ULONG id) {
    if (id == VUtils::I_VRENDEROBJECT) return static_cast<VUtils::VRenderObject*>(this);
    return GeomObject::GetInterface(id);
}

void Glimwell::ReleaseInterface(ULONG id, void* i) {
    // The render-object part is the object itself: nothing to release.
    if (id == VUtils::I_VRENDEROBJECT) return;
    GeomObject::ReleaseInterface(id, i);
}

MSTR Glimwell::SubAnimName(int) { return StringOrEmpty(4); }

// The dynamic_cast gives null when no parameter block is referenced, as after the block was
// deleted.
IParamBlock2* Glimwell::GetParamBlock(int) { return dynamic_cast<IParamBlock2*>(parameters_); }

IParamBlock2* Glimwell::GetParamBlockByID(short id) {
    IParamBlock2* block = GetParamBlock(0);
    return block && block->ID() == id ? block : nullptr;
}

ReferenceTarget* Glimwell::Clone(RemapDir& remap) {
    auto* clone = new Glimwell();
    // ReplaceReference on slot 0 comes back through SetReference, which stores the cloned block in
    // the clone's parameters_.
    clone->ReplaceReference(0, remap.CloneRef(parameters_));
    BaseClone(this, clone, remap);
    return clone;
}

void Glimwell::BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) {
    GetGlimwellClassDesc()->BeginEditParams(ip, this, flags, prev);
}

void Glimwell::EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) {
    GetGlimwellClassDesc()->EndEditParams(ip, this, flags, next);
}

CreateMouseCallBack* Glimwell::GetCreateMouseCallBack() {
    GlimwellCreateCallBack& callback = GlimwellCreateCallBack::Get();
    // One shared callback serves every object, so each call points it at this one.
    callback.SetObject(this);
    return &callback;
}

RefResult Glimwell::NotifyRefChanged(const Interval&, RefTargetHandle hTarget, PartID&,
                                     RefMessage message, BOOL) {
    // Forgets the deleted block so that GetParamBlock returns null instead of a dangling pointer.
    if (message == REFMSG_TARGET_DELETED && hTarget && hTarget == parameters_)
        parameters_ = nullptr;
    return REF_SUCCEED;
}

void Glimwell::SetReference(int i, RefTargetHandle target) {
    if (i == 0) parameters_ = target;
}

const MCHAR* Glimwell::GetObjectName() { return LoadGlimwellString(3); }

void Glimwell::InitNodeName(MSTR& s) { s = StringOrEmpty(3); }

Mesh* Glimwell::GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) {
    // The mesh is a member the object owns, so the caller must not delete it.
    needDelete = FALSE;
    return &renderMesh_;
}

std::vector<INode*> Glimwell::CopyModelNodes() { return modelNodes_; }

std::vector<InstanceRecord> Glimwell::CopyInstances() { return instances_; }

int Glimwell::init(const ObjectState& os, INode* node, VUtils::VRayCore* core) {
    VUtils::VRenderObject::init(os, node, core);
    return 1;
}

VUtils::VRenderInstance* Glimwell::newRenderInstance(INode* node, VUtils::VRayCore* core,
                                                     int renderID) {
    // The nothrow form returns null when allocation fails instead of throwing.
    return new (std::nothrow) VRayInstancerInstance(this, node, core, renderID);
}

void Glimwell::deleteRenderInstance(VUtils::VRenderInstance* inst) { delete inst; }

bool Glimwell::SetModelNodes(const std::vector<INode*>& nodes) {
    modelNodes_ = nodes;
    return true;
}

bool Glimwell::SetInstances(const std::vector<InstanceRecord>& instances) {
    instances_ = instances;
    return true;
}

bool Glimwell::SetInstances(std::vector<InstanceRecord>&& instances) {
    instances_ = std::move(instances);
    return true;
}

}  // namespace Cobblane
