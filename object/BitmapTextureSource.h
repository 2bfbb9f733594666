// A texture value for the engine: the grey value of the bitmap behind one
// sub-texmap of the target node's material, at a point of a target triangle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ITextureSource.h"
#include "host_sdk.h"

namespace Cobblane {

class BitmapTextureSource : public DistributionLibrary::ITextureSource {
public:
    // Binds the source to sub-texmap index of the node's material: a bitmap
    // texture with a bitmap, on a map channel the node's triangle mesh has.
    // Copies that channel and the bitmap's pixels, so that later reads touch no
    // host object. False when any of that is missing; the source then reads 0
    // everywhere (1 when inverted). Calls the host: UI thread only.
    bool Load(INode* node, int index, bool invert);

    // The mean of red, green and blue of the pixel at the point's texture
    // coordinates (t = 0 is the bottom row), or 1 minus it when inverted. A
    // pixel outside the bitmap, a face or texture vertex the map does not have,
    // and a bitmap without storage read as black. Reads only the copies, so
    // any number of threads may call it at once.
    float ValueAt(int32_t triangle, float u, float v) override;

private:
    // The map channel's texture vertices and faces.
    std::vector<Point3> textureVerts_;
    std::vector<TVFace> textureFaces_;
    // Bitmap size, 0 by 0 when it has no storage, and each pixel's grey value
    // in rows from the top.
    int width_ = 0;
    int height_ = 0;
    std::vector<float> grey_;
    bool invert_ = false;
};

}  // namespace Cobblane
