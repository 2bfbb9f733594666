/*
 * Drives the instancer's render life cycle: renderBegin fetches a render object per model node,
 * frameBegin turns each usable instance record into a sub render instance made by that model's
 * render object, and frameEnd and renderEnd hand them back and release what this instance owns.
 * Two MultiThreadedFor helpers hold the per-index create and delete steps, so one body serves the
 * threaded and the serial path. The object transform and its double-precision inverse, set each
 * frame, answer every shading query that maps between world and object space, including the planar
 * UVW.
 */
#include "instancer/VRayInstancerInstance.h"

#include <cmath>

#include "instancer/Glimwell.h"

namespace Cobblane {

// Creates sub instance i for the frame: the placement goes into the parent
// transform's slot of the creating thread, where the new instance reads it.
class CallRenderBeginFrameBegin : public VUtils::MultiThreadedFor {
public:
    CallRenderBeginFrameBegin(VRayInstancerInstance& owner, TimeValue t, VUtils::VRayCore* core,
                              VRayInstancerParentTM& parentTM,
                              VUtils::RenderGlobalContext2* context, INode* node)
        : owner_(owner), t_(t), core_(core), parentTM_(parentTM), context_(context), node_(node) {}

    // A source without a render object, or a creation that returns null, leaves sub.instance null,
    // which compileGeometry and the delete step skip.
    void process(int i, int threadIndex) override {
        VRayInstancerInstance::SubInstance& sub = owner_.subInstances_[static_cast<size_t>(i)];
        VUtils::VRenderObject* source =
            owner_.sources_[static_cast<size_t>(sub.modelIndex)].renderObject;
        if (!source) return;
        parentTM_.SetTransform(sub.open, sub.close, sub.moving, threadIndex);
        VUtils::VRenderInstance* made =
            source->newRenderInstance(owner_.sources_[static_cast<size_t>(sub.modelIndex)].node,
                                      core_, 1);
        if (!made) return;
        // The new instance is registered under the instancer's node, then begun for render and
        // frame, and its instance ID is the record's position.
        if (context_) context_->registerRenderInstance(made, node_);
        made->renderBegin(t_, core_);
        made->frameBegin(t_, core_);
        made->setInstanceID(sub.ordinal);
        sub.instance = made;
    }

private:
    VRayInstancerInstance& owner_;
    TimeValue t_;
    VUtils::VRayCore* core_;
    VRayInstancerParentTM& parentTM_;
    VUtils::RenderGlobalContext2* context_;
    INode* node_;
};

// Ends and hands back sub instance i to the render object that made it.
class DeleteInstancesCb : public VUtils::MultiThreadedFor {
public:
    DeleteInstancesCb(VRayInstancerInstance& owner, VUtils::VRayCore* core)
        : owner_(owner), core_(core) {}

    // The pointer is cleared before the end calls, so the sub instance never names an instance
    // being torn down; deletion goes through the render object the instance reports.
    void process(int i, int) override {
        VRayInstancerInstance::SubInstance& sub = owner_.subInstances_[static_cast<size_t>(i)];
        VUtils::VRenderInstance* inst = sub.instance;
        if (!inst) return;
        sub.instance = nullptr;
        inst->frameEnd(core_);
        inst->renderEnd(core_);
        inst->getRenderObject()->deleteRenderInstance(inst);
    }

private:
    VRayInstancerInstance& owner_;
    VUtils::VRayCore* core_;
};

namespace {

// The three axis vectors become rows 0 to 2, and the double-precision offset becomes row 3,
// narrowed to float.
Matrix3 ToMatrix3(const VUtils::TraceTransform& tm) {
    Matrix3 out;
    for (int i = 0; i < 3; ++i) out.SetRow(i, Point3(tm.m.f[i].x, tm.m.f[i].y, tm.m.f[i].z));
    out.SetRow(3, Point3(static_cast<float>(tm.offs.x), static_cast<float>(tm.offs.y),
                         static_cast<float>(tm.offs.z)));
    return out;
}

VUtils::Vector ToVector(const Point3& p) { return {p.x, p.y, p.z}; }

// The reverse layout: rows 0 to 2 become the axes and row 3 the offset.
VUtils::Transform ToTransform(const Matrix3& tm) {
    return {{ToVector(tm.GetRow(0)), ToVector(tm.GetRow(1)), ToVector(tm.GetRow(2))},
            ToVector(tm.GetRow(3))};
}

VUtils::Vector ToVector(const VUtils::TracePoint& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

}  // namespace

VUtils::Transform InverseObjectTransform(const VUtils::Transform& tm) {
    // Row r of column c.
    double a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a[r][c] = tm.m.f[c][r];
    double inv[3][3];
    // The quotient inv / det is the inverse; for a uniform scale by 2, det is 8 and each diagonal
    // entry of the result is 0.5.
    const double det = Adjugate3(a, inv);
    VUtils::Matrix m = VUtils::Matrix::identity();
    if (det != 0.0 && std::isfinite(det)) {
        bool finite = true;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const float v = static_cast<float>(inv[r][c] / det);
                finite = finite && std::isfinite(v);
                m.f[c][r] = v;
            }
        // One non-finite entry discards the whole quotient, not only that entry.
        if (!finite) m = VUtils::Matrix::identity();
    }
    // For scale 2 with offset (2, 0, 0) the inverse offset is (-1, 0, 0), so the point (2, 0, 0)
    // maps back to the origin.
    VUtils::Vector offs = -(m * tm.offs);
    // Even with a finite m, a huge offset can overflow; it is then zeroed.
    if (!std::isfinite(offs.x) || !std::isfinite(offs.y) || !std::isfinite(offs.z))
        offs = VUtils::Vector();
    return {m, offs};
}

VRayInstancerInstance::VRayInstancerInstance(Glimwell* object, INode* node,
                                             VUtils::VRayCore* core, int renderID)
    : object_(object) {
    // The model nodes are copied now, so a later hand-off to the object does not change this
    // instance's models.
    init(object, node, core, renderID);
    for (INode* model : object->CopyModelNodes()) sources_.push_back({model, nullptr, 0});
}

VRayInstancerInstance::~VRayInstancerInstance() {
    // Sub instances go back to their render objects before those objects may be deleted; the
    // reverse order would hand instances to freed objects.
    DeleteSubInstances(getCore());
    ReleaseSources(getCore());
}

void VRayInstancerInstance::renderBegin(TimeValue t, VUtils::VRayCore* core) {
    VUtils::VRenderInstance::renderBegin(t, core);
    // A render begun twice lets go of what the first one took.
    DeleteSubInstances(core);
    ReleaseSources(core);
    VUtils::RenderGlobalContext2* context = VUtils::getRenderGlobalContext2();
    for (SourceEntry& source : sources_) {
        // A missing node, or one that evaluates to nothing, has no render object.
        if (!source.node || !context) continue;
        const ObjectState os = source.node->EvalWorldState(t, TRUE);
        if (!os.obj) continue;
        // The context fills keptElsewhere; a nonzero value means ReleaseSources must not delete
        // this render object.
        source.renderObject = context->getRenderObject(source.node, os, source.keptElsewhere);
        if (source.renderObject) source.renderObject->renderBegin(t, core);
    }
}

void VRayInstancerInstance::frameBegin(TimeValue t, VUtils::VRayCore* core) {
    VUtils::VRenderInstance::frameBegin(t, core);
    // A frame begun without the last one's end drops the last one's copies first.
    DeleteSubInstances(core);

    INode* node = GetINode();
    objToWorld = node ? node->GetObjTMAfterWSM(t) : Matrix3();
    if (core) {
        const VUtils::ViewParams& view = core->getViewParams();
        // The camera matrices are computed only when there is a core.
        camToObj = ToMatrix3(view.camToWorld) * Inverse(objToWorld);
        objToCam = objToWorld * ToMatrix3(view.worldToCam);
    }
    objectTransform_ = ToTransform(objToWorld);
    // The inverse is computed once per frame, so each shading query reuses it.
    inverseObjectTransform_ = Cobblane::InverseObjectTransform(objectTransform_);
    // The host reads the instance's own geometry from renderMesh_, which stays empty.
    mesh = &renderMesh_;

    for (SourceEntry& source : sources_)
        if (source.renderObject) source.renderObject->frameBegin(t, core);
    // Without models there is nothing to make, so the parent transform is not set up.
    if (sources_.empty()) return;

    // There is one placement slot per render thread, and a single slot without a core.
    parentTM_.Reset(core ? core->getNumThreads() : 1,
                    core ? core->getThreadIndexProvider() : nullptr);
    // The parent transform stays on the core only while the sub instances are made.
    if (core) core->addExtension(&parentTM_);
    BuildInstanceList();
    CreateSubInstances(t, core);
    if (core) core->removeExtension(&parentTM_);
}

void VRayInstancerInstance::compileGeometry(VUtils::VRayCore* core) {
    // Failed creations are null and skipped.
    for (SubInstance& sub : subInstances_)
        if (sub.instance) sub.instance->compileGeometry(core);
}

void VRayInstancerInstance::frameEnd(VUtils::VRayCore* core) {
    VUtils::VRenderInstance::frameEnd(core);
    // Models end their frame before the sub instances they made are ended and deleted.
    for (SourceEntry& source : sources_)
        if (source.renderObject) source.renderObject->frameEnd(core);
    DeleteSubInstances(core);
}

void VRayInstancerInstance::renderEnd(VUtils::VRayCore* core) {
    VUtils::VRenderInstance::renderEnd(core);
    DeleteSubInstances(core);
    ReleaseSources(core);
    // The constructor is the only place that fills sources_, so after this the instance has no
    // models for a later render.
    sources_.clear();
}

void VRayInstancerInstance::BuildInstanceList() {
    // Read where they lie: a frame's copy of a million records would be
    // tens of megabytes for nothing.
    const std::vector<InstanceRecord>& records = object_->Instances();
    // This appends to the list that DeleteSubInstances emptied at frame begin.
    subInstances_.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        // The twelve floats only: the flags word is the sender's business.
        const VUtils::Transform tm = ToTransform(records[i].transform);
        // Open and close are the same transform with moving 0, so each copy is static in the
        // frame. The ordinal stays the record index even past skipped records: with records of
        // model 1 then model 0, where model 1 lacks a render object, the one sub instance gets
        // ordinal 1.
        AddSubInstance(tm, tm, 0, static_cast<int>(i), records[i].modelIndex);
    }
}

void VRayInstancerInstance::AddSubInstance(const VUtils::Transform& open,
                                           const VUtils::Transform& close, int moving,
                                           int ordinal, int modelIndex) {
    // Records naming a negative or out-of-range model, or a model without a render object, are
    // dropped.
    if (modelIndex < 0 || static_cast<size_t>(modelIndex) >= sources_.size() ||
        !sources_[static_cast<size_t>(modelIndex)].renderObject)
        return;
    SubInstance sub;
    sub.modelIndex = modelIndex;
    sub.ordinal = ordinal;
    sub.open = open;
    sub.close = close;
    sub.moving = moving;
    subInstances_.push_back(sub);
}

void VRayInstancerInstance::CreateSubInstances(TimeValue t, VUtils::VRayCore* core) {
    CallRenderBeginFrameBegin create(*this, t, core, parentTM_, VUtils::getRenderGlobalContext2(),
                                     GetINode());
    const int count = static_cast<int>(subInstances_.size());
    // A large frame is made on all render threads; each placement goes to
    // the slot of the thread that creates the instance, the slot its
    // frameBegin reads. A smaller one is made in record order on the calling
    // thread: threads would save only milliseconds there.
    if (core && core->getNumThreads() > 1 && count >= kParallelCreation) {
        // Each index writes only its own sub instance and its thread's placement slot, so the
        // threads share no writes.
        create.run(count, *core);
        return;
    }
    VUtils::ThreadIndexProvider* provider = core ? core->getThreadIndexProvider() : nullptr;
    // The index is -1 when none is known; SetTransform gets it as the slot.
    const int threadIndex = provider ? provider->getThreadIndex() : -1;
    for (int i = 0; i < count; ++i) create.process(i, threadIndex);
}

void VRayInstancerInstance::DeleteSubInstances(VUtils::VRayCore* core) {
    DeleteInstancesCb release(*this, core);
    // The loop runs serially on the calling thread; the delete step ignores the thread index.
    for (size_t i = 0; i < subInstances_.size(); ++i) release.process(static_cast<int>(i), 0);
    subInstances_.clear();
}

void VRayInstancerInstance::ReleaseSources(VUtils::VRayCore* core) {
    for (SourceEntry& source : sources_) {
        if (!source.renderObject) continue;
        source.renderObject->renderEnd(core);
        if (source.keptElsewhere == 0) delete source.renderObject;
        source.renderObject = nullptr;
        // Resetting the entry makes a second release, from renderBegin or the destructor, skip it.
        source.keptElsewhere = 0;
    }
}

void* VRayInstancerInstance::queryInterface(uint32_t id) {
    switch (id) {
        // Each known ID is cast to its base, so the pointer is adjusted to that base's part of the
        // object. Other IDs go to the bases in turn, and the first non-null answer wins.
        case VUtils::EXT_BSDF:
            return static_cast<VUtils::BSDFInterface*>(this);
        case VUtils::EXT_SHADE_DATA:
            return static_cast<VUtils::DefaultVRayShadeData*>(this);
        case VUtils::EXT_SHADE_INSTANCE:
            return static_cast<VUtils::DefaultVRayShadeInstance*>(this);
        case VUtils::EXT_OBJECT_SHADE_INSTANCE:
            return static_cast<VUtils::ObjectShadeInstance*>(this);
        default:
            break;
    }
    if (void* found = VUtils::Shadeable::queryInterface(id)) return found;
    if (void* found = VUtils::DefaultVRayShadeData::queryInterface(id)) return found;
    return VUtils::ObjectShadeInstance::queryInterface(id);
}

VUtils::Vector VRayInstancerInstance::getUVWcoords(const VUtils::VRayContext& rc, int) {
    // UVW is planar: the object-space hit point scaled by 0.01, so a hit at object point (250, 0,
    // 100) gives UVW (2.5, 0, 1), whatever the channel.
    return inverseObjectTransform_.point(ToVector(rc.hitPoint)) * 0.01f;
}

void VRayInstancerInstance::getUVWderivs(const VUtils::VRayContext& rc, int,
                                         VUtils::Vector derivs[2]) {
    // Only the 3x3 part maps the screen derivatives, with the same 0.01 scale, so they match the
    // coordinates.
    derivs[0] = (inverseObjectTransform_.m * rc.dPdx) * 0.01f;
    derivs[1] = (inverseObjectTransform_.m * rc.dPdy) * 0.01f;
}

void VRayInstancerInstance::getUVWbases(const VUtils::VRayContext&, int,
                                        VUtils::Vector bases[3]) {
    // The bases are the object's axes normalized, whatever the hit, so scale is dropped.
    for (int i = 0; i < 3; ++i) bases[i] = VUtils::normalize(objectTransform_.m.f[i]);
}

VUtils::Vector VRayInstancerInstance::getUVWnormal(const VUtils::VRayContext&, int) {
    // The normal is the object's third axis, normalized.
    return VUtils::normalize(objectTransform_.m.f[2]);
}

VUtils::Vector VRayInstancerInstance::getObjectPoint(const VUtils::VRayContext& rc) {
    return inverseObjectTransform_.point(ToVector(rc.hitPoint));
}

VUtils::Vector VRayInstancerInstance::worldToObjectVec(const VUtils::VRayContext&,
                                                       const VUtils::Vector& v) {
    // Vectors use only the 3x3 part; points also add the offset.
    return inverseObjectTransform_.m * v;
}

VUtils::Vector VRayInstancerInstance::objectToWorldVec(const VUtils::VRayContext&,
                                                       const VUtils::Vector& v) {
    return objectTransform_.m * v;
}

VUtils::Vector VRayInstancerInstance::worldToObjectPt(const VUtils::VRayContext&,
                                                      const VUtils::Vector& p) {
    return inverseObjectTransform_.point(p);
}

VUtils::Vector VRayInstancerInstance::objectToWorldPt(const VUtils::VRayContext&,
                                                      const VUtils::Vector& p) {
    return objectTransform_.point(p);
}

VUtils::BSDFSampler* VRayInstancerInstance::newBSDF(const VUtils::VRayContext& rc, int flags) {
    // Without a render material from the node's material, no scattering function is made.
    VUtils::VRenderMtl* mtl = VUtils::getVRenderMtl(getMaterial());
    return mtl ? mtl->newBSDF(rc, flags) : nullptr;
}

void VRayInstancerInstance::deleteBSDF(const VUtils::VRayContext& rc, VUtils::BSDFSampler* bsdf) {
    // The BSDF goes back to the material that made it; without one, nothing is done.
    if (VUtils::VRenderMtl* mtl = VUtils::getVRenderMtl(getMaterial())) mtl->deleteBSDF(rc, bsdf);
}

}  // namespace Cobblane
