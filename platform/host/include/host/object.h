// The host's object hierarchy, from the base object down to the simple object
// that builds one mesh.
#pragma once

#include "host/box3.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/object_display.h"
#include "host/reference.h"
#include "host/tab.h"

class INode;
class Object;
class ViewExp;
class SnapInfo;
class IPoint2;
class CreateMouseCallBack;

// The renderer's view while it asks objects for render meshes; objects that
// ignore the view only pass it on.
class View {
public:
    virtual ~View() = default;
};

// What evaluating a node's pipeline yields.
class ObjectState {
public:
    ObjectState() = default;
    explicit ObjectState(Object* o) : obj(o) {}
    Object* obj = nullptr;
};

class BaseObject : public ReferenceTarget {
public:
    virtual int HitTest(TimeValue, INode*, int /*type*/, int /*crossing*/, int /*flags*/, IPoint2*,
                        ViewExp*) {
        return 0;
    }
    virtual int Display(TimeValue, INode*, ViewExp*, int /*flags*/) { return 0; }
    virtual void Snap(TimeValue, INode*, SnapInfo*, IPoint2*, ViewExp*) {}
    virtual void GetWorldBoundBox(TimeValue, INode*, ViewExp*, Box3& box) { box.Init(); }
    virtual void GetLocalBoundBox(TimeValue, INode*, ViewExp*, Box3& box) { box.Init(); }
    virtual CreateMouseCallBack* GetCreateMouseCallBack() { return nullptr; }
    virtual const MCHAR* GetObjectName() { return L""; }
    // The name a new node showing this object gets.
    virtual void InitNodeName(MSTR& s) { s = GetObjectName(); }

    virtual unsigned long GetObjectDisplayRequirement() const { return 0; }
    virtual bool PrepareDisplay(const MaxSDK::Graphics::UpdateDisplayContext&) { return false; }
    virtual bool UpdatePerNodeItems(const MaxSDK::Graphics::UpdateDisplayContext&,
                                    MaxSDK::Graphics::UpdateNodeContext&,
                                    MaxSDK::Graphics::IRenderItemContainer&) {
        return false;
    }
    virtual bool UpdatePerViewItems(const MaxSDK::Graphics::UpdateDisplayContext&,
                                    MaxSDK::Graphics::UpdateNodeContext&,
                                    MaxSDK::Graphics::UpdateViewContext&,
                                    MaxSDK::Graphics::IRenderItemContainer&) {
        return false;
    }
};

class Object : public BaseObject {
public:
    virtual ObjectState Eval(TimeValue t) = 0;
    virtual Interval ObjectValidity(TimeValue) { return FOREVER; }
    virtual int CanConvertToType(Class_ID obtype) { return obtype == ClassID(); }
    // This object itself for its own class; a new object the caller deletes otherwise.
    virtual Object* ConvertToType(TimeValue, Class_ID obtype) {
        return obtype == ClassID() ? this : nullptr;
    }
    virtual void GetCollapseTypes(Tab<Class_ID>&, Tab<MSTR*>&) {}
    virtual int IntersectRay(TimeValue, Ray&, float& /*at*/, Point3& /*norm*/) { return 0; }
    virtual void GetDeformBBox(TimeValue, Box3& box, Matrix3* = nullptr, BOOL /*useSel*/ = FALSE) {
        box.Init();
    }
    virtual BOOL HasUVW() { return FALSE; }
    virtual void SetGenUVW(BOOL) {}
};

class GeomObject : public Object {
public:
    SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
    // The mesh to render; needDelete tells whether the caller deletes it.
    virtual Mesh* GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) {
        needDelete = FALSE;
        return nullptr;
    }
    virtual int NumberOfRenderMeshes() { return 0; }
    virtual Mesh* GetMultipleRenderMesh(TimeValue, INode*, View&, BOOL& needDelete,
                                        int /*meshNumber*/) {
        needDelete = FALSE;
        return nullptr;
    }
    virtual void GetMultipleRenderMeshTM(TimeValue, INode*, View&, int /*meshNumber*/,
                                         Matrix3& meshTM, Interval& meshTMValid) {
        meshTM.IdentityMatrix();
        meshTMValid = FOREVER;
    }
};

// An object that builds one mesh, valid over ivalid.
class SimpleObject2 : public GeomObject {
public:
    Mesh mesh;
    Interval ivalid;

    virtual void BuildMesh(TimeValue t) = 0;
    // Rebuilds the mesh when t lies outside its validity.
    void UpdateMesh(TimeValue t) {
        if (!ivalid.InInterval(t)) BuildMesh(t);
    }

    ObjectState Eval(TimeValue t) override {
        UpdateMesh(t);
        return ObjectState(this);
    }
    Interval ObjectValidity(TimeValue t) override {
        UpdateMesh(t);
        return ivalid;
    }
    int CanConvertToType(Class_ID obtype) override {
        return obtype == ClassID() || obtype == triObjectClassID();
    }
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;
    Mesh* GetRenderMesh(TimeValue t, INode*, View&, BOOL& needDelete) override {
        UpdateMesh(t);
        needDelete = FALSE;
        return &mesh;
    }
    void GetLocalBoundBox(TimeValue t, INode*, ViewExp*, Box3& box) override;
    void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
};
