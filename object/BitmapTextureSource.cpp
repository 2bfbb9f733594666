/*
 * Samples a bitmap texture from the engine's threads without touching the host. Load runs on the
 * UI thread: it copies the texture map channel's vertices and faces from the node's mesh and
 * reduces the bitmap to one grey value per pixel. ValueAt then maps a point, given as a triangle
 * and barycentric u, v, to texture coordinates and looks up the pixel through PixelIndex. It reads
 * only those copies.
 */
#include "object/BitmapTextureSource.h"

#include "object/NodeHelpers.h"

namespace Cobblane {

namespace {

// The pixel index that coordinate c (in [0, 1] inside the bitmap) names among
// size pixels: (int)((double)((float)(size - 1) * c) + 0.5), truncated toward
// zero. False when that falls outside, and for non-finite c, which never
// reaches the conversion.
bool PixelIndex(float c, int size, int& index) {
    // Rounds to the nearest pixel centre: for size 4 and c = 0.5, 3 × 0.5 + 0.5 = 2.0 gives pixel
    // 2. A slightly negative c, such as -0.2, gives -0.1, which still truncates to pixel 0.
    const double at = static_cast<double>(static_cast<float>(size - 1) * c) + 0.5;
    // NaN fails both comparisons, so it is rejected here; for size 0 every c fails one test or the
    // next, so grey_ is never indexed.
    if (!(at > -1.0 && at < static_cast<double>(size))) return false;
    index = static_cast<int>(at);
    return index < size;
}

}  // namespace

bool BitmapTextureSource::Load(INode* node, int index, bool invert) {
    // The state is cleared first, so a failed Load leaves a source whose reads are all 0.
    invert_ = invert;
    textureVerts_.clear();
    textureFaces_.clear();
    width_ = height_ = 0;
    grey_.clear();

    Mtl* material = node ? node->GetMtl() : nullptr;
    if (!material || index < 0 || index >= material->NumSubTexmaps()) return false;
    Texmap* texture = material->GetSubTexmap(index);
    if (!texture || texture->ClassID() != Class_ID(BMTEX_CLASS_ID, 0)) return false;
    auto* bitmapTexture = static_cast<BitmapTex*>(texture);
    const TimeValue t = GetCOREInterface()->GetTime();
    Bitmap* bitmap = bitmapTexture->GetBitmap(t);
    if (!bitmap) return false;

    Mesh mesh;
    if (!GetNodeMesh(node, mesh, t)) return false;
    const int channel = bitmapTexture->GetMapChannel();
    if (!mesh.mapSupport(channel)) return false;
    const Point3* verts = mesh.mapVerts(channel);
    const TVFace* faces = mesh.mapFaces(channel);
    if (verts) textureVerts_.assign(verts, verts + mesh.getNumMapVerts(channel));
    // The map has one texture face per mesh face, so a triangle index chooses its texture face
    // directly.
    if (faces) textureFaces_.assign(faces, faces + mesh.getNumFaces());

    if (bitmap->HasStorage()) {
        width_ = bitmap->Width();
        height_ = bitmap->Height();
        grey_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        std::vector<BMM_Color_fl> row(static_cast<size_t>(width_));
        for (int y = 0; y < height_; ++y) {
            bitmap->GetLinearPixels(0, y, width_, row.data());
            for (int x = 0; x < width_; ++x) {
                const BMM_Color_fl& c = row[static_cast<size_t>(x)];
                grey_[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                      static_cast<size_t>(x)] = (c.r + c.g + c.b) / 3.0f;
            }
        }
    }
    return true;
}

float BitmapTextureSource::ValueAt(int32_t triangle, float u, float v) {
    float value = 0.0f;
    if (triangle >= 0 && static_cast<size_t>(triangle) < textureFaces_.size()) {
        const TVFace& face = textureFaces_[static_cast<size_t>(triangle)];
        const size_t verts = textureVerts_.size();
        if (face.t[0] < verts && face.t[1] < verts && face.t[2] < verts) {
            const Point3& t0 = textureVerts_[face.t[0]];
            const Point3& t1 = textureVerts_[face.t[1]];
            const Point3& t2 = textureVerts_[face.t[2]];
            // u and v weight the second and third texture vertices, and the first gets the rest.
            const float w0 = 1.0f - u - v;
            const float s = w0 * t0.x + u * t1.x + v * t2.x;
            const float t = w0 * t0.y + u * t1.y + v * t2.y;
            int x = 0;
            int y = 0;
            // Rows are stored from the top while t grows upward, hence 1 - t.
            if (PixelIndex(s, width_, x) && PixelIndex(1.0f - t, height_, y))
                value = grey_[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                              static_cast<size_t>(x)];
        }
    }
    return invert_ ? 1.0f - value : value;
}

}  // namespace Cobblane
