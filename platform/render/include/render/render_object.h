// Render objects and their render instances: a render object stands for one
// scene object for the length of a render and makes one render instance per
// node that shows it.
#pragma once

#include "host_sdk.h"
#include "render/core.h"
#include "render/shading.h"

namespace VUtils {

class VRenderInstance;

// Objects offer their render object under this interface number.
constexpr ULONG I_VRENDEROBJECT = 0x20122002;

class VRenderObject {
public:
    virtual ~VRenderObject();
    // Keeps the object state, the node and the core; 1.
    virtual int init(const ObjectState& os, INode* node, VRayCore* core);
    // A new render instance for node; null when none can be made.
    virtual VRenderInstance* newRenderInstance(INode* node, VRayCore* core, int renderID) = 0;
    // Takes back an instance that this object made.
    virtual void deleteRenderInstance(VRenderInstance* inst) = 0;
    virtual void renderBegin(TimeValue t, VRayCore* core);
    virtual void renderEnd(VRayCore* core);
    virtual void frameBegin(TimeValue t, VRayCore* core);
    virtual void frameEnd(VRayCore* core);

    INode* getNode() const { return node_; }
    VRayCore* getCore() const { return core_; }
    const ObjectState& getObjectState() const { return os_; }

private:
    ObjectState os_;
    INode* node_ = nullptr;
    VRayCore* core_ = nullptr;
};

class VRenderInstance : public RenderInstance {
public:
    ~VRenderInstance() override;
    // Keeps the render object that made this instance, the node, the core and
    // the render ID; takes the node's material.
    void init(VRenderObject* renderObject, INode* node, VRayCore* core, int renderID);

    virtual void renderBegin(TimeValue t, VRayCore* core);
    virtual void frameBegin(TimeValue t, VRayCore* core);
    virtual void compileGeometry(VRayCore* core);
    virtual void frameEnd(VRayCore* core);
    virtual void renderEnd(VRayCore* core);

    // Shades the hit with the node's material, when it has one the renderer knows.
    void fullShade(VRayContext& rc, int flags);

    void setInstanceID(int id) { instanceID_ = id; }
    int getInstanceID() const { return instanceID_; }
    int getRenderID() const { return renderID_; }
    VRenderObject* getRenderObject() const { return renderObject_; }
    VRayCore* getCore() const { return core_; }
    Mtl* getMaterial() const { return material_; }

private:
    VRenderObject* renderObject_ = nullptr;
    VRayCore* core_ = nullptr;
    Mtl* material_ = nullptr;
    int renderID_ = -1;
    int instanceID_ = -1;
};

}  // namespace VUtils
