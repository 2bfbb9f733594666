// The instancer's scene object: it receives the scatter object's hand-off at
// render start and gives the renderer its render object, whose render
// instances place one copy of a model per instance record.
#pragma once

#include <vector>

#include "object/CommonRenderInterface.h"
#include "host_sdk.h"
#include "render_sdk.h"

namespace Cobblane {

class Glimwell : public GeomObject, public VUtils::VRenderObject, public CommonRenderInterface {
public:
    // Asks the class descriptor for the automatic parameter blocks; the
    // class declares none, so none is made.
    Glimwell();
    // Also what deleting through the render-object part runs.
    ~Glimwell() override = default;

    // Identity.
    void DeleteThis() override { delete this; }
    void GetClassName(MSTR& s) override;
    SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
    Class_ID ClassID() override { return GLIMWELL_CLASS_ID(); }
    // The render-object part under its interface number; the host's answers otherwise.
    void* GetInterface(ULONG id) override;
    void ReleaseInterface(ULONG id, void* i) override;
    using GeomObject::GetInterface;

    // One sub-animatable and one parameter block slot (reference 0), whatever
    // the index. The object makes no block, so the slot holds one only when
    // the host sets reference 0.
    int NumSubs() override { return 1; }
    Animatable* SubAnim(int) override { return parameters_; }
    MSTR SubAnimName(int) override;
    int NumParamBlocks() override { return 1; }
    IParamBlock2* GetParamBlock(int) override;
    // The block in the slot when its ID is id; null otherwise.
    IParamBlock2* GetParamBlockByID(short id) override;

    // A new object whose parameter slot holds the remap's clone of this
    // object's; the hand-off is not copied, so the clone renders nothing.
    ReferenceTarget* Clone(RemapDir& remap) override;

    // The class descriptor takes part in the object's edit.
    void BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) override;
    void EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) override;
    // The creation callback, which places the object at the first point.
    CreateMouseCallBack* GetCreateMouseCallBack() override;
    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int i) override { return i == 0 ? parameters_ : nullptr; }
    // Clears the slot when its target is deleted; success for every message.
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message, BOOL propagate) override;
    // Nothing is stored with the scene.
    IOResult Save(ISave*) override { return IO_OK; }
    IOResult Load(ILoad*) override { return IO_OK; }

    // Invisible in the viewports: no hit, no drawing, no box, no conversion.
    int HitTest(TimeValue, INode*, int, int, int, IPoint2*, ViewExp*) override { return 0; }
    int Display(TimeValue, INode*, ViewExp*, int) override { return 0; }
    void Snap(TimeValue, INode*, SnapInfo*, IPoint2*, ViewExp*) override {}
    void GetWorldBoundBox(TimeValue, INode*, ViewExp*, Box3&) override {}
    void GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3&) override {}
    const MCHAR* GetObjectName() override;
    void InitNodeName(MSTR& s) override;
    BOOL HasUVW() override { return TRUE; }
    void SetGenUVW(BOOL) override { HasUVW(); }
    int IntersectRay(TimeValue, Ray&, float&, Point3&) override { return 0; }
    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    void GetDeformBBox(TimeValue, Box3&, Matrix3* = nullptr, BOOL = FALSE) override {}
    int CanConvertToType(Class_ID) override { return 0; }
    Object* ConvertToType(TimeValue, Class_ID) override { return nullptr; }
    Interval ObjectValidity(TimeValue) override { return FOREVER; }
    // Its own mesh is always empty: the render instances carry the copies.
    Mesh* GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) override;

    // The last hand-off, copied for the caller.
    virtual std::vector<INode*> CopyModelNodes();
    virtual std::vector<InstanceRecord> CopyInstances();
    // The last hand-off's records themselves, which each frame reads.
    const std::vector<InstanceRecord>& Instances() const { return instances_; }

    // Render-object part.
    int init(const ObjectState& os, INode* node, VUtils::VRayCore* core) override;
    // A new render instance of this object for node; null when the heap yields nothing.
    VUtils::VRenderInstance* newRenderInstance(INode* node, VUtils::VRayCore* core,
                                               int renderID) override;
    void deleteRenderInstance(VUtils::VRenderInstance* inst) override;

    // The hand-off: the first two copy what they are given, the third keeps it.
    bool SetModelNodes(const std::vector<INode*>& nodes) override;
    bool SetInstances(const std::vector<InstanceRecord>& instances) override;
    bool SetInstances(std::vector<InstanceRecord>&& instances) override;

protected:
    void SetReference(int i, RefTargetHandle target) override;

private:
    ReferenceTarget* parameters_ = nullptr;
    Mesh renderMesh_;
    std::vector<INode*> modelNodes_;
    std::vector<InstanceRecord> instances_;
};

}  // namespace Cobblane
