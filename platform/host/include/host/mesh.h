// Host triangle mesh: vertices in float, faces of three vertex indices with a
// smoothing group, edge visibility and a material ID. A mesh is its own
// viewport display: asked for the mesh-display interface it answers itself.
#pragma once

#include <cstdint>
#include <vector>

#include "host/point3.h"
#include "host/render_items.h"
#include "host/types.h"

class GraphicsWindow;
class HitRegion;
class ISave;
class ILoad;
class Material;

using MtlID = uint16_t;

class Face {
public:
    uint32_t v[3] = {0, 0, 0};
    DWORD smGroup = 0;
    // Bits 0 to 2: edge visibility of edges v0-v1, v1-v2, v2-v0. High 16 bits:
    // the material ID.
    DWORD flags = 0;

    void setVerts(uint32_t a, uint32_t b, uint32_t c) {
        v[0] = a;
        v[1] = b;
        v[2] = c;
    }
    void setSmGroup(DWORD group) { smGroup = group; }
    DWORD getSmGroup() const { return smGroup; }
    void setEdgeVisFlags(int va, int vb, int vc) {
        flags = (flags & ~7u) | (va ? 1u : 0u) | (vb ? 2u : 0u) | (vc ? 4u : 0u);
    }
    int getEdgeVis(int edge) const { return (flags >> edge) & 1u ? 1 : 0; }
    void setMatID(MtlID id) { flags = (flags & 0xFFFFu) | (static_cast<DWORD>(id) << 16); }
    MtlID getMatID() const { return static_cast<MtlID>(flags >> 16); }
};

// Texture vertex indices of one face in a map channel.
class TVFace {
public:
    uint32_t t[3] = {0, 0, 0};
    void setTVerts(uint32_t a, uint32_t b, uint32_t c) {
        t[0] = a;
        t[1] = b;
        t[2] = c;
    }
};

// One map channel: its texture vertices and one texture face per mesh face.
class MeshMap {
public:
    bool supported = false;
    std::vector<Point3> tv;
    std::vector<TVFace> tf;
};

constexpr int MAP_SHADING = -1;
constexpr int MAP_ALPHA = -2;
constexpr int NUM_HIDDENMAPS = 2;

class Mesh : public MaxSDK::Graphics::IMeshDisplay2 {
public:
    int getNumVerts() const { return static_cast<int>(vertices_.size()); }
    // Grows or shrinks the vertex array; new vertices are at the origin.
    bool setNumVerts(int n);
    const Point3& getVert(int i) const { return vertices_[static_cast<size_t>(i)]; }
    Point3& getVert(int i) { return vertices_[static_cast<size_t>(i)]; }
    void setVert(int i, const Point3& p) { vertices_[static_cast<size_t>(i)] = p; }
    void setVert(int i, float x, float y, float z) { setVert(i, Point3(x, y, z)); }
    // The float vertex array, getNumVerts() long (null when empty).
    const Point3* verts() const { return vertices_.empty() ? nullptr : vertices_.data(); }

    int getNumFaces() const { return static_cast<int>(faces_.size()); }
    bool setNumFaces(int n);
    const Face& getFace(int i) const { return faces_[static_cast<size_t>(i)]; }
    Face& getFace(int i) { return faces_[static_cast<size_t>(i)]; }

    // Vertices and faces (corners, smoothing groups, edge visibility and
    // material IDs) as chunks inside the chunk the caller opened.
    IOResult Save(ISave* isave);
    // Reads what Save wrote. A damaged mesh (a partial record, a face naming
    // a vertex that is not there) leaves this mesh as it was: IO_ERROR.
    IOResult Load(ILoad* iload);

    // Map channels: 0 is vertex colour, 1 and up texture coordinates; the
    // hidden channels MAP_SHADING (-1) and MAP_ALPHA (-2) take the same calls.
    int getNumMaps() const { return static_cast<int>(maps_.size()); }
    // A channel the mesh does not have is not supported.
    BOOL mapSupport(int mp) const;
    // Turning a channel on gives it one texture face per mesh face; turning
    // it off drops its vertices and faces.
    void setMapSupport(int mp, BOOL support = TRUE);
    int getNumMapVerts(int mp) const;
    void setNumMapVerts(int mp, int n);
    Point3* mapVerts(int mp);
    TVFace* mapFaces(int mp);
    const Point3* mapVerts(int mp) const;
    const TVFace* mapFaces(int mp) const;

    // The nearest face hit by the ray, either side: at is the ray parameter
    // (hit = p + dir * at, at >= 0), norm the face's unit normal. False for a
    // miss, a zero direction or no faces; faces with an index outside the
    // vertex array are skipped.
    BOOL IntersectRay(const Ray& ray, float& at, Point3& norm) const;

    // True when a face, seen through gw's transform and view, meets the hit
    // region: a point region within its pick distance of the face; a crossing
    // rectangle overlapping it; a window rectangle holding every face whole.
    // Faces at or behind a perspective eye are not hit. The stand-in stops at
    // the first hit either way and sets gw's hit code; no material is used.
    BOOL select(GraphicsWindow* gw, Material* ma, HitRegion* hr, int abortOnHit = FALSE,
                int numMat = 1);

    // Viewport display. The mesh answers the mesh-display interface unless a
    // test took it away; it makes a surface item, and an edge overlay when
    // the context asks, and nothing when it has no faces.
    BaseInterface* GetInterface(Interface_ID id) override;
    bool PrepareDisplay(const MaxSDK::Graphics::GenerateMeshRenderItemsContext& context) override;
    bool GetRenderItems(const MaxSDK::Graphics::GenerateMeshRenderItemsContext& context,
                        MaxSDK::Graphics::UpdateNodeContext& nodeContext,
                        MaxSDK::Graphics::IRenderItemContainer& targetRenderItemContainer) override;

    // Failures a test can inject into the display: no interface at all, or
    // item generation that fails.
    enum class DisplayFailure { None, NoInterface, ItemsFail };
    void SetDisplayFailure(DisplayFailure failure) { displayFailure_ = failure; }
    // How often PrepareDisplay ran on this mesh (copied with it).
    int DisplayPreparations() const { return displayPreparations_; }

private:
    // The channel's map, null for a channel outside both lists.
    MeshMap* MapAt(int mp);
    const MeshMap* MapAt(int mp) const;

    std::vector<Point3> vertices_;
    std::vector<Face> faces_;
    std::vector<MeshMap> maps_;
    // Channel -1 - i.
    MeshMap hiddenMaps_[NUM_HIDDENMAPS];
    DisplayFailure displayFailure_ = DisplayFailure::None;
    int displayPreparations_ = 0;
};
