/*
 * Gives the renderer's base classes their default behaviour: init stores the object state, node
 * and core, lifecycle hooks do nothing unless overridden, and fullShade passes shading to the
 * node's material when it offers the VRenderMtl interface. The material is taken from the node
 * once, in VRenderInstance::init, so a material changed later is not seen.
 */
#include "render/render_object.h"

#include "render/multithreaded_for.h"
#include "render/render_mtl.h"

namespace VUtils {

VRenderObject::~VRenderObject() = default;

int VRenderObject::init(const ObjectState& os, INode* node, VRayCore* core) {
    os_ = os;
    node_ = node;
    core_ = core;
    // Always reports success.
    return 1;
}

void VRenderObject::renderBegin(TimeValue, VRayCore*) {}
void VRenderObject::renderEnd(VRayCore*) {}
void VRenderObject::frameBegin(TimeValue, VRayCore*) {}
void VRenderObject::frameEnd(VRayCore*) {}

VRenderInstance::~VRenderInstance() = default;

void VRenderInstance::init(VRenderObject* renderObject, INode* node, VRayCore* core, int renderID) {
    renderObject_ = renderObject;
    inode = node;
    core_ = core;
    renderID_ = renderID;
    // Without a node there is no material, so fullShade does nothing.
    material_ = node ? node->GetMtl() : nullptr;
}

void VRenderInstance::renderBegin(TimeValue, VRayCore*) {}
void VRenderInstance::frameBegin(TimeValue, VRayCore*) {}
void VRenderInstance::compileGeometry(VRayCore*) {}
void VRenderInstance::frameEnd(VRayCore*) {}
void VRenderInstance::renderEnd(VRayCore*) {}

void VRenderInstance::fullShade(VRayContext& rc, int flags) {
    if (VRenderMtl* mtl = getVRenderMtl(material_)) mtl->shade(rc, flags);
}

MultiThreadedFor::~MultiThreadedFor() = default;
BSDFSampler::~BSDFSampler() = default;
VRenderMtl::~VRenderMtl() = default;
PluginInterface::~PluginInterface() = default;
Shadeable::~Shadeable() = default;
ShadeData::~ShadeData() = default;
VRayShadeData::~VRayShadeData() = default;
DefaultVRayShadeData::~DefaultVRayShadeData() = default;
ShadeInstance::~ShadeInstance() = default;
VRayShadeInstance::~VRayShadeInstance() = default;
DefaultVRayShadeInstance::~DefaultVRayShadeInstance() = default;
ObjectShadeInstance::~ObjectShadeInstance() = default;
GeometryGenerator::~GeometryGenerator() = default;
BSDFInterface::~BSDFInterface() = default;

VRenderMtl* getVRenderMtl(Mtl* mtl) {
    // Null for a null material or one without the I_VRENDERMTL interface.
    return mtl ? static_cast<VRenderMtl*>(mtl->GetInterface(I_VRENDERMTL)) : nullptr;
}

}  // namespace VUtils
