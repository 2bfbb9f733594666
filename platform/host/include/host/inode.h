// A scene node: a named, placed instance of an object in the node tree. The
// scene owns its nodes; the core interface creates and deletes them.
#pragma once

#include <vector>

#include "host/hole_list.h"
#include "host/matrix3.h"
#include "host/mtl.h"
#include "host/object.h"
#include "host/quat.h"
#include "host/tab.h"

class ILayer;

class INode : public ReferenceTarget {
public:
    // Slots: the object the node shows and its material.
    enum { OBJECT_REF = 0, MATERIAL_REF = 1 };

    SClass_ID SuperClassID() override { return BASENODE_CLASS_ID; }
    bool IsAutoDeletable() override { return false; }
    int NumRefs() override { return 2; }
    RefTargetHandle GetReference(int i) override;

    const MCHAR* GetName() const { return name_.c_str(); }
    // Tells the dependents with REFMSG_NODE_NAMECHANGE.
    void SetName(const MSTR& name);
    ULONG GetHandle() const { return handle_; }
    bool IsRootNode() const { return parent_ == nullptr; }

    // The node transform, without the object offset.
    Matrix3 GetNodeTM(TimeValue t, Interval* valid = nullptr);
    // Tells the dependents with REFMSG_CHANGE, so they evaluate the node again.
    void SetNodeTM(TimeValue t, const Matrix3& tm);

    // Object space to world at t: the object offset, then the node transform.
    Matrix3 GetObjectTM(TimeValue t, Interval* valid = nullptr);
    // The same after space warps; the scene has none, so it is the object transform.
    Matrix3 GetObjTMAfterWSM(TimeValue t, Interval* valid = nullptr) { return GetObjectTM(t, valid); }

    Point3 GetObjOffsetPos() const { return offsetPos_; }
    void SetObjOffsetPos(const Point3& p) { offsetPos_ = p; }
    Quat GetObjOffsetRot() const { return offsetRot_; }
    void SetObjOffsetRot(const Quat& q) { offsetRot_ = q; }
    ScaleValue GetObjOffsetScale() const { return offsetScale_; }
    void SetObjOffsetScale(const ScaleValue& s) { offsetScale_ = s; }

    Object* GetObjectRef() { return object_; }
    void SetObjectRef(Object* obj) { ReplaceReference(OBJECT_REF, obj); }
    // The pipeline's result at time t: the object itself, evaluated. A hidden
    // node yields an empty state unless evalHidden is set.
    const ObjectState& EvalWorldState(TimeValue t, BOOL evalHidden = TRUE);

    Mtl* GetMtl() { return material_; }
    void SetMtl(Mtl* m) { ReplaceReference(MATERIAL_REF, m); }
    DWORD GetWireColor() const { return wireColor_; }
    // Tells the dependents with REFMSG_NODE_WIRECOLOR_CHANGED.
    void SetWireColor(DWORD colour);

    BOOL IsHidden() const { return hidden_; }
    void Hide(BOOL hide) { hidden_ = hide; }
    BOOL IsAnimated() override { return animated_; }
    void SetAnimated(BOOL animated) { animated_ = animated; }

    ILayer* GetLayer() const { return layer_; }

    // Answers REFMSG_GET_NODE_HANDLE from its object; passes other messages on.
    RefResult NotifyRefChanged(const Interval& changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message, BOOL propagate) override;

    INode* GetParentNode() { return parent_; }
    int NumberOfChildren() const { return static_cast<int>(children_.Size()); }
    INode* GetChildNode(int i) { return children_.At(static_cast<size_t>(i)); }
    // Re-parents child under this node (out of its old parent).
    void AttachChild(INode* child);

protected:
    void SetReference(int i, RefTargetHandle target) override;

private:
    friend class Interface;
    friend class ILayer;
    INode(ULONG handle, const MSTR& name) : name_(name), handle_(handle) {}
    ~INode() override;
    void DetachFromParent();

    MSTR name_;
    ULONG handle_;
    Matrix3 nodeTM_;
    Point3 offsetPos_;
    Quat offsetRot_;
    ScaleValue offsetScale_;
    Object* object_ = nullptr;
    Mtl* material_ = nullptr;
    ObjectState state_;
    DWORD wireColor_ = 0;
    BOOL hidden_ = FALSE;
    BOOL animated_ = FALSE;
    ILayer* layer_ = nullptr;
    INode* parent_ = nullptr;
    HoleList<INode> children_;
};

using INodeTab = Tab<INode*>;
