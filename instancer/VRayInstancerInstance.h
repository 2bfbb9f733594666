// The render instance of the instancer's node. At render begin it takes the
// render object of every model node; at each frame begin it creates one sub
// render instance per usable instance record, placed by the record's
// transform through a parent transform installed on the core while they are
// made; at frame end it deletes them; at render end it releases the model
// render objects it owns. Its own geometry is empty. The sub instances of a
// large frame are made on all render threads; everything else runs in
// series on the calling thread.
#pragma once

#include <vector>

#include "instancer/VRayInstancerParentTM.h"
#include "host_sdk.h"
#include "render_sdk.h"

namespace Cobblane {

class Glimwell;

class VRayInstancerInstance : public VUtils::VRenderInstance,
                              public VUtils::Shadeable,
                              public VUtils::DefaultVRayShadeData,
                              public VUtils::ObjectShadeInstance,
                              public VUtils::GeometryGenerator,
                              public VUtils::BSDFInterface {
public:
    // One model of the hand-off.
    struct SourceEntry {
        INode* node = nullptr;
        VUtils::VRenderObject* renderObject = nullptr;  // null until render begin
        int keptElsewhere = 0;                           // 0: this instance deletes it
    };
    // One copy of the current frame.
    struct SubInstance {
        VUtils::VRenderInstance* instance = nullptr;  // owned by its source's render object
        int modelIndex = -1;
        int ordinal = -1;  // the record's position in the instance vector; the instance ID
        VUtils::Transform open;
        VUtils::Transform close;
        int moving = 0;
    };

    // Takes the model nodes of object as they are now.
    VRayInstancerInstance(Glimwell* object, INode* node, VUtils::VRayCore* core, int renderID);
    // Deletes sub instances still alive and releases the render objects still owned.
    ~VRayInstancerInstance() override;

    // Render life cycle.
    void renderBegin(TimeValue t, VUtils::VRayCore* core) override;
    void frameBegin(TimeValue t, VUtils::VRayCore* core) override;
    void compileGeometry(VUtils::VRayCore* core) override;
    void frameEnd(VUtils::VRayCore* core) override;
    void renderEnd(VUtils::VRayCore* core) override;

    // What the frame holds, for the renderer's callbacks and for inspection.
    const std::vector<SourceEntry>& Sources() const { return sources_; }
    const std::vector<SubInstance>& SubInstances() const { return subInstances_; }
    const VUtils::Transform& ObjectTransform() const { return objectTransform_; }
    const VUtils::Transform& InverseObjectTransform() const { return inverseObjectTransform_; }

    // Host render-instance answers: the instance's own mesh is empty.
    Interval MeshValidity() override { return FOREVER; }
    Point3 GetFaceNormal(int) override { return Point3(0, 0, 1); }
    Point3 GetFaceVertNormal(int, int) override { return Point3(0, 0, 1); }
    void GetFaceVertNormals(int, Point3[3]) override {}
    Point3 GetCamVert(int) override { return Point3(); }
    void GetObjVerts(int, Point3[3]) override {}
    void GetCamVerts(int, Point3[3]) override {}

    // Every part answers the same query.
    PluginBase* getPlugin() override { return nullptr; }
    void* queryInterface(uint32_t id) override;

    // Shading.
    void shade(VUtils::VRayContext& rc) override { fullShade(rc, 0); }
    int shadeFlags(const VUtils::VRayContext&) override { return 0; }
    VUtils::Vector getUVWcoords(const VUtils::VRayContext& rc, int channel) override;
    void getUVWderivs(const VUtils::VRayContext& rc, int channel, VUtils::Vector derivs[2]) override;
    void getUVWbases(const VUtils::VRayContext& rc, int channel, VUtils::Vector bases[3]) override;
    VUtils::Vector getUVWnormal(const VUtils::VRayContext& rc, int channel) override;
    int getSurfaceFlags(const VUtils::VRayContext&) override { return 0; }
    int getSurfaceRenderID(const VUtils::VRayContext&) override { return getRenderID(); }
    int getObjectID(const VUtils::VRayContext&) override { return getInstanceID(); }
    int getGBufID(const VUtils::VRayContext&) override { return 0; }
    VUtils::TracePoint getHitPoint(const VUtils::VRayContext& rc) override { return rc.hitPoint; }
    VUtils::Vector getNormal(const VUtils::VRayContext& rc) override { return rc.normal; }
    VUtils::Vector getGeomNormal(const VUtils::VRayContext& rc) override { return rc.geomNormal; }
    VUtils::Vector getOrigNormal(const VUtils::VRayContext& rc) override { return rc.origNormal; }
    VUtils::Vector getObjectPoint(const VUtils::VRayContext& rc) override;
    VUtils::Vector worldToObjectVec(const VUtils::VRayContext& rc, const VUtils::Vector& v) override;
    VUtils::Vector objectToWorldVec(const VUtils::VRayContext& rc, const VUtils::Vector& v) override;
    VUtils::Vector worldToObjectPt(const VUtils::VRayContext& rc, const VUtils::Vector& p) override;
    VUtils::Vector objectToWorldPt(const VUtils::VRayContext& rc, const VUtils::Vector& p) override;
    VUtils::Vector getVelocity(const VUtils::VRayContext&) override { return VUtils::Vector(); }
    VUtils::TracePoint getHitPointDouble(const VUtils::VRayContext& rc) override {
        return rc.hitPoint;
    }
    VUtils::Shadeable* getShadeable() override { return this; }
    VUtils::ShadeData* getShadeData() override { return this; }
    VUtils::ShadeInstance* getShadeInstance() override { return this; }
    VUtils::VRenderInstance* getRenderInstance() override { return this; }
    void* getLightSource() override { return nullptr; }
    void compile() override {}
    void clear() override {}
    // The scattering function of the node's material; null without one.
    VUtils::BSDFSampler* newBSDF(const VUtils::VRayContext& rc, int flags) override;
    void deleteBSDF(const VUtils::VRayContext& rc, VUtils::BSDFSampler* bsdf) override;

    // Frames with at least this many sub instances make them on all render threads.
    static constexpr int kParallelCreation = 16384;

private:
    friend class CallRenderBeginFrameBegin;
    friend class DeleteInstancesCb;

    // Appends the records whose model has a render object to the sub instances.
    void BuildInstanceList();
    void AddSubInstance(const VUtils::Transform& open, const VUtils::Transform& close, int moving,
                        int ordinal, int modelIndex);
    void CreateSubInstances(TimeValue t, VUtils::VRayCore* core);
    void DeleteSubInstances(VUtils::VRayCore* core);
    // renderEnd on every render object held, deleting those this instance owns.
    void ReleaseSources(VUtils::VRayCore* core);

    VUtils::Transform objectTransform_ = VUtils::Transform::identity();
    VUtils::Transform inverseObjectTransform_ = VUtils::Transform::identity();
    Mesh renderMesh_;
    std::vector<SourceEntry> sources_;
    Glimwell* object_;
    std::vector<SubInstance> subInstances_;
    VRayInstancerParentTM parentTM_;
};

// The inverse of an object transform, computed in double precision; a
// singular or non-finite 3x3 part gives the identity, so the result stays finite.
VUtils::Transform InverseObjectTransform(const VUtils::Transform& tm);

}  // namespace Cobblane
