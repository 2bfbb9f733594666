/*
 * Builds the demo scene's nodes in the host. MakeTerrain turns a generated heightfield into a host
 * Mesh with texture coordinates on map channel 1. It gives the mesh a standard material whose
 * sub-texmap at kMaskSlot is a bitmap texture filled by PatchMask, and returns the node with that
 * slot and its UI name in a Terrain. MakeModelLayer creates a layer and stands the rock and grass
 * meshes on it in a column at x = besideX. Both build their nodes through MeshNode, which wraps a
 * Mesh in a new TriObject and a scene node.
 */
#include "DemoScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "MeshBuilders.h"
#include "ModelShapes.h"

namespace demo {

namespace {

// The mask is kMaskPixels square; kMaskSlot is the material's sub-texmap index that receives it,
// also handed back as Terrain.maskSlot.
constexpr int kMaskPixels = 256;
constexpr int kMaskSlot = 1;
// Patches across the terrain, in each direction.
constexpr double kPatches = 5.0;

// s and t each run through 2·pi·kPatches across the bitmap, so the sine product repeats kPatches
// times in each direction. Example: at x = y = 12.8, a quarter of one period of 256 / 5 pixels, s
// = t = pi/2, the product is 1 and 0.5 + 2 clamps to white. Products below -0.25 clamp to black.
std::unique_ptr<Bitmap> PatchMask() {
    auto bitmap = std::make_unique<Bitmap>(kMaskPixels, kMaskPixels);
    const double pi = std::acos(-1.0);
    for (int y = 0; y < kMaskPixels; ++y)
        for (int x = 0; x < kMaskPixels; ++x) {
            const double s = 2 * pi * kPatches * x / kMaskPixels;
            const double t = 2 * pi * kPatches * y / kMaskPixels;
            // Soft edges: full white well inside a patch, black well outside.
            const float grey =
                static_cast<float>(std::clamp(0.5 + 2.0 * std::sin(s) * std::sin(t), 0.0, 1.0));
            // Each pixel is written on its own with a one-pixel PutPixels call, opaque.
            const BMM_Color_fl c{grey, grey, grey, 1.0f};
            bitmap->PutPixels(x, y, 1, &c);
        }
    return bitmap;
}

INode* MeshNode(const Mesh& mesh, const wchar_t* name) {
    TriObject* tri = CreateNewTriObject();
    tri->mesh = mesh;
    INode* node = GetCOREInterface()->CreateObjectNode(tri);
    node->SetName(name);
    return node;
}

}  // namespace

Terrain MakeTerrain(double size, int quads, double amplitude) {
    const DistributionLibrary::Mesh field = fixtures::makeHeightfield(size, quads, amplitude);
    Mesh mesh;
    mesh.setNumVerts(static_cast<int>(field.vertices.size()));
    mesh.setNumFaces(static_cast<int>(field.triangles.size()));
    mesh.setMapSupport(1);
    // The channel-1 map has one map vertex per geometric vertex, so each map face can reuse its
    // face's vertex indices.
    mesh.setNumMapVerts(1, mesh.getNumVerts());
    const DistributionLibrary::Point3D extent = field.extent();
    for (int i = 0; i < mesh.getNumVerts(); ++i) {
        const DistributionLibrary::Vertex& v = field.vertices[static_cast<size_t>(i)];
        mesh.setVert(i, static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
        // u and v are the vertex's offset from field.boxMin divided by field.extent(). For
        // example, with boxMin.x -100 and extent.x 200, a vertex at x 0 gets u 0.5.
        mesh.mapVerts(1)[i] = Point3(static_cast<float>((v.x - field.boxMin.x) / extent.x),
                                     static_cast<float>((v.y - field.boxMin.y) / extent.y), 0.0f);
    }
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const DistributionLibrary::Triangle& t = field.triangles[static_cast<size_t>(f)];
        const auto a = static_cast<uint32_t>(t.vertex[0]), b = static_cast<uint32_t>(t.vertex[1]),
                   c = static_cast<uint32_t>(t.vertex[2]);
        mesh.getFace(f).setVerts(a, b, c);
        mesh.mapFaces(1)[f].setTVerts(a, b, c);
    }

    auto* texture = new BitmapTex;
    texture->SetMapName(L"patches.bmp");
    texture->SetBitmap(PatchMask());
    // Channel 1 matches the map channel filled above, so the mask follows the terrain's texture
    // coordinates.
    texture->SetMapChannel(1);
    StdMat* material = NewDefaultStdMat();
    material->SetSubTexmap(kMaskSlot, texture);

    Terrain terrain;
    terrain.node = MeshNode(mesh, L"Terrain");
    terrain.node->SetMtl(material);
    terrain.maskSlot = kMaskSlot;
    // The slot name is read back from the material, because HostSession picks the mask in the
    // rollout's combo by this name and compares it with the group's mask slot.
    terrain.maskSlotName = material->GetSubTexmapSlotName(kMaskSlot);
    return terrain;
}

void MakeModelLayer(const std::wstring& layerName, double besideX) {
    auto* layers = static_cast<ILayerManager*>(GetCOREInterface(LAYERMANAGER_INTERFACE()));
    ILayer* layer = layers->CreateLayer(layerName);
    const struct {
        const wchar_t* name;
        Mesh mesh;
    } models[] = {{L"Rock", fixtures::makeRockMesh()}, {L"Grass", fixtures::makeGrassMesh()}};
    double y = 0;
    for (const auto& model : models) {
        INode* node = MeshNode(model.mesh, model.name);
        // Rock stands at (besideX, 0, 0) and Grass at (besideX, 5, 0); each model moves 5 further
        // along y.
        node->SetNodeTM(0, TransMatrix(Point3(static_cast<float>(besideX), static_cast<float>(y), 0)));
        layer->AddToLayer(node);
        y += 5;
    }
}

}  // namespace demo
