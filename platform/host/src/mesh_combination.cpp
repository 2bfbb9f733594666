/*
 * Merges two meshes: first the vertices and faces of mesh1, then those of mesh2 with its vertex
 * indices shifted, each optionally carried through its matrix. Any channel either input supports
 * is supported in the result. For such a channel, an input that lacks it adds one zero texture
 * vertex shared by all its faces. The result is built in a local mesh and moved in last, so mesh
 * may be one of the inputs.
 */
#include "host/mesh_combination.h"

#include <algorithm>

namespace {

void AppendGeometry(Mesh& out, const Mesh& in, const Matrix3* tm) {
    const int v0 = out.getNumVerts();
    const int f0 = out.getNumFaces();
    out.setNumVerts(v0 + in.getNumVerts());
    for (int i = 0; i < in.getNumVerts(); ++i)
        out.setVert(v0 + i, tm ? in.getVert(i) * *tm : in.getVert(i));
    out.setNumFaces(f0 + in.getNumFaces());
    for (int i = 0; i < in.getNumFaces(); ++i) {
        Face face = in.getFace(i);
        // Indices shift past the vertices already in out; for example, with 4 earlier vertices,
        // face (0,1,2) becomes (4,5,6).
        for (uint32_t& v : face.v) v += static_cast<uint32_t>(v0);
        out.getFace(f0 + i) = face;
    }
}

// Channel mp's texture faces for the faces from first on, taken from in.
void AppendChannel(Mesh& out, const Mesh& in, int mp, int first) {
    // out must already support mp and have all its faces, because texture faces are written in
    // place starting at first.
    const int t0 = out.getNumMapVerts(mp);
    const int faces = in.getNumFaces();
    if (in.mapSupport(mp)) {
        const int count = in.getNumMapVerts(mp);
        out.setNumMapVerts(mp, t0 + count);
        std::copy(in.mapVerts(mp), in.mapVerts(mp) + count, out.mapVerts(mp) + t0);
        const TVFace* from = in.mapFaces(mp);
        TVFace* to = out.mapFaces(mp);
        for (int i = 0; i < faces; ++i)
            for (int k = 0; k < 3; ++k)
                to[first + i].t[k] = from[i].t[k] + static_cast<uint32_t>(t0);
    } else if (faces > 0) {
        // Only an input with faces adds the filler vertex.
        out.setNumMapVerts(mp, t0 + 1);
        out.mapVerts(mp)[t0] = Point3();
        TVFace* to = out.mapFaces(mp);
        for (int i = 0; i < faces; ++i)
            to[first + i].setTVerts(static_cast<uint32_t>(t0), static_cast<uint32_t>(t0),
                                    static_cast<uint32_t>(t0));
    }
}

}  // namespace

void CombineMeshes(Mesh& mesh, const Mesh& mesh1, const Mesh& mesh2, const Matrix3* tm1,
                   const Matrix3* tm2) {
    Mesh out;
    AppendGeometry(out, mesh1, tm1);
    AppendGeometry(out, mesh2, tm2);
    const int channels = std::max(mesh1.getNumMaps(), mesh2.getNumMaps());
    for (int mp = 0; mp < channels; ++mp) {
        if (!mesh1.mapSupport(mp) && !mesh2.mapSupport(mp)) continue;
        out.setMapSupport(mp, TRUE);
        AppendChannel(out, mesh1, mp, 0);
        AppendChannel(out, mesh2, mp, mesh1.getNumFaces());
    }
    mesh = std::move(out);
}
