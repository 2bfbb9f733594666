// Host triangle mesh: vertices in float, faces of three vertex indices.
#pragma once

#include <cstdint>
#include <vector>

#include "host/point3.h"
#include "host/types.h"

class ISave;
class ILoad;

using MtlID = uint16_t;

class Face {
public:
    uint32_t v[3] = {0, 0, 0};
    // The high 16 bits hold the face's material ID.
    DWORD flags = 0;
    MtlID getMatID() const { return static_cast<MtlID>(flags >> 16); }
    void setMatID(MtlID id) { flags = (flags & 0xFFFFu) | (static_cast<DWORD>(id) << 16); }
    void setVerts(uint32_t a, uint32_t b, uint32_t c) {
        v[0] = a;
        v[1] = b;
        v[2] = c;
    }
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

class Mesh {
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

    // Vertices and faces as chunks inside the chunk the caller opened.
    IOResult Save(ISave* isave);
    // Reads what Save wrote. A damaged mesh (a partial record, a face naming
    // a vertex that is not there) leaves this mesh as it was: IO_ERROR.
    IOResult Load(ILoad* iload);

    // Map channels: 0 is vertex colour, 1 and up texture coordinates.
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

    // The nearest face hit by the ray, either side: at is the ray parameter
    // (hit = p + dir * at, at >= 0), norm the face's unit normal. False for a
    // miss, a zero direction or no faces; faces with an index outside the
    // vertex array are skipped.
    BOOL IntersectRay(const Ray& ray, float& at, Point3& norm) const;

private:
    std::vector<Point3> vertices_;
    std::vector<Face> faces_;
    std::vector<MeshMap> maps_;
};
