// What a renderer makes of one scene node for one render: its mesh, its
// transforms and the node it came from. Renderers derive their own.
#pragma once

#include "host/heap.h"
#include "host/inode.h"
#include "host/interval.h"
#include "host/matrix3.h"
#include "host/mesh.h"

class RenderInstance : public MaxHeapOperators {
public:
    virtual ~RenderInstance() = default;

    virtual Interval MeshValidity() { return FOREVER; }
    virtual INode* GetINode() { return inode; }
    // The node's evaluated object; null without a node or object.
    virtual Object* GetEvalObject() { return inode ? inode->GetObjectRef() : nullptr; }
    // The node's material; null without a node.
    virtual Mtl* GetMtl(int /*faceNum*/) { return inode ? inode->GetMtl() : nullptr; }

    virtual Point3 GetFaceNormal(int faceNum) = 0;
    virtual Point3 GetFaceVertNormal(int faceNum, int vertNum) = 0;
    virtual void GetFaceVertNormals(int faceNum, Point3 n[3]) = 0;
    virtual Point3 GetCamVert(int vertNum) = 0;
    virtual void GetObjVerts(int faceNum, Point3 v[3]) = 0;
    virtual void GetCamVerts(int faceNum, Point3 v[3]) = 0;

    Mesh* mesh = nullptr;
    INode* inode = nullptr;
    Matrix3 objToWorld;
    Matrix3 objToCam;
    Matrix3 camToObj;
};
