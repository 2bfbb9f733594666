// The renderer's side of a host material: it shades hits and makes the
// scattering function of a hit.
#pragma once

#include <cstdint>

#include "host_sdk.h"
#include "render/shading.h"

namespace VUtils {

// What a material's scattering function is to the caller: a handle it gives back.
class BSDFSampler {
public:
    virtual ~BSDFSampler();
};

// Host materials offer it under this interface number.
constexpr ULONG I_VRENDERMTL = 0x4D4C5452;

class VRenderMtl {
public:
    virtual ~VRenderMtl();
    virtual void shade(VRayContext& rc, int flags) = 0;
    // The material's scattering function at the hit; given back to deleteBSDF.
    virtual BSDFSampler* newBSDF(const VRayContext& rc, int flags) = 0;
    virtual void deleteBSDF(const VRayContext& rc, BSDFSampler* bsdf) = 0;
};

// The renderer's side of mtl; null for no material or one that offers none.
VRenderMtl* getVRenderMtl(Mtl* mtl);

}  // namespace VUtils
