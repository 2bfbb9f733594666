// The parts through which the renderer shades a hit on a render instance:
// what it knows of the hit, and the interfaces it queries by number.
#pragma once

#include <cstdint>

#include "render/transform.h"

class PluginBase;

namespace VUtils {

class BSDFSampler;
class VRenderInstance;

// One hit: the point in world space and the vectors at it.
struct VRayContext {
    TracePoint hitPoint;
    Vector normal;       // shading normal
    Vector geomNormal;   // the face's own normal
    Vector origNormal;   // the normal before bump
    Vector dPdx, dPdy;   // the hit point's screen derivatives
    int faceIndex = -1;
};

// Interface numbers the renderer asks shadeable things for.
constexpr uint32_t EXT_BSDF = 0x77770020;
constexpr uint32_t EXT_SHADE_DATA = 0xFFFF0002;
constexpr uint32_t EXT_SHADE_INSTANCE = 0xFFFF0001;
constexpr uint32_t EXT_OBJECT_SHADE_INSTANCE = 0x77915061;

// Every part belongs to a plug-in.
class PluginInterface {
public:
    virtual ~PluginInterface();
    virtual PluginBase* getPlugin() = 0;
    // Another part by interface number; null when not offered.
    virtual void* queryInterface(uint32_t /*id*/) { return nullptr; }
};

class Shadeable : public PluginInterface {
public:
    ~Shadeable() override;
    virtual void shade(VRayContext& rc) = 0;
    virtual int shadeFlags(const VRayContext& rc) = 0;
};

class ShadeData : public PluginInterface {
public:
    ~ShadeData() override;
};

class VRayShadeData : public ShadeData {
public:
    ~VRayShadeData() override;
    virtual Vector getUVWcoords(const VRayContext& rc, int channel) = 0;
    virtual void getUVWderivs(const VRayContext& rc, int channel, Vector derivs[2]) = 0;
    virtual void getUVWbases(const VRayContext& rc, int channel, Vector bases[3]) = 0;
    virtual Vector getUVWnormal(const VRayContext& rc, int channel) = 0;
    virtual int getSurfaceFlags(const VRayContext& rc) = 0;
};

class DefaultVRayShadeData : public VRayShadeData {
public:
    ~DefaultVRayShadeData() override;
    virtual int getSurfaceRenderID(const VRayContext& rc) = 0;
    virtual int getObjectID(const VRayContext& rc) = 0;
    virtual int getGBufID(const VRayContext& rc) = 0;
};

class ShadeInstance : public PluginInterface {
public:
    ~ShadeInstance() override;
};

class VRayShadeInstance : public ShadeInstance {
public:
    ~VRayShadeInstance() override;
    virtual TracePoint getHitPoint(const VRayContext& rc) = 0;
    virtual Vector getNormal(const VRayContext& rc) = 0;
    virtual Vector getGeomNormal(const VRayContext& rc) = 0;
    virtual Vector getOrigNormal(const VRayContext& rc) = 0;
};

class DefaultVRayShadeInstance : public VRayShadeInstance {
public:
    ~DefaultVRayShadeInstance() override;
};

// Between the world and the instance's object space.
class ObjectShadeInstance : public DefaultVRayShadeInstance {
public:
    ~ObjectShadeInstance() override;
    virtual Vector getObjectPoint(const VRayContext& rc) = 0;
    virtual Vector worldToObjectVec(const VRayContext& rc, const Vector& v) = 0;
    virtual Vector objectToWorldVec(const VRayContext& rc, const Vector& v) = 0;
    virtual Vector worldToObjectPt(const VRayContext& rc, const Vector& p) = 0;
    virtual Vector objectToWorldPt(const VRayContext& rc, const Vector& p) = 0;
    virtual Vector getVelocity(const VRayContext& rc) = 0;
    virtual TracePoint getHitPointDouble(const VRayContext& rc) = 0;
};

// How the renderer reaches the parts of generated geometry.
class GeometryGenerator : public PluginInterface {
public:
    ~GeometryGenerator() override;
    virtual Shadeable* getShadeable() = 0;
    virtual ShadeData* getShadeData() = 0;
    virtual ShadeInstance* getShadeInstance() = 0;
    virtual VRenderInstance* getRenderInstance() = 0;
    virtual void* getLightSource() = 0;
    virtual void compile() = 0;
    virtual void clear() = 0;
};

// The surface's scattering function at a hit, made and released per hit.
class BSDFInterface : public PluginInterface {
public:
    ~BSDFInterface() override;
    virtual BSDFSampler* newBSDF(const VRayContext& rc, int flags) = 0;
    virtual void deleteBSDF(const VRayContext& rc, BSDFSampler* bsdf) = 0;
};

}  // namespace VUtils
