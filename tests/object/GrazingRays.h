// Where a ray meets a mesh only within rounding: the cases in which the
// deletion tools' ray index and the mesh's own face test may decide apart.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "host_sdk.h"

namespace grazing {

inline Point3 Corner(const Mesh& mesh, const Face& face, int c) {
    return mesh.getVert(static_cast<int>(face.v[c]));
}

// Whether the ray runs within rounding of the plane of a face whose box holds
// the point.
inline bool GrazesAFaceAt(const Mesh& mesh, const Ray& ray, const Point3& point) {
    const Point3 along = Normalize(ray.dir);
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.getFace(f);
        if (face.v[0] >= static_cast<uint32_t>(mesh.getNumVerts()) ||
            face.v[1] >= static_cast<uint32_t>(mesh.getNumVerts()) ||
            face.v[2] >= static_cast<uint32_t>(mesh.getNumVerts()))
            continue;
        const Point3 a = Corner(mesh, face, 0), b = Corner(mesh, face, 1), c = Corner(mesh, face, 2);
        const Point3 normal = CrossProd(b - a, c - a);
        if (!(normal.Length() > 0.0f) || std::fabs(DotProd(Normalize(normal), along)) >= 1e-6f)
            continue;
        bool inside = true;
        for (int axis = 0; axis < 3; ++axis)
            inside = inside && point[axis] >= std::min({a[axis], b[axis], c[axis]}) - 1e-3f &&
                     point[axis] <= std::max({a[axis], b[axis], c[axis]}) + 1e-3f;
        if (inside) return true;
    }
    return false;
}

// Whether the point lies within rounding of an edge: of any edge, or only of
// one of the surface's outline as the ray sees it (an edge of one face, or of
// two faces turned to opposite sides of the ray), where the ray can only
// touch the surface.
inline bool NearAnEdge(const Mesh& mesh, const Ray& ray, const Point3& point, bool outlineOnly) {
    std::map<std::pair<uint32_t, uint32_t>, std::vector<float>> sides;
    const auto count = static_cast<uint32_t>(mesh.getNumVerts());
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.getFace(f);
        if (face.v[0] >= count || face.v[1] >= count || face.v[2] >= count) continue;
        const Point3 a = Corner(mesh, face, 0), b = Corner(mesh, face, 1), c = Corner(mesh, face, 2);
        const float side = DotProd(CrossProd(b - a, c - a), ray.dir);
        for (int k = 0; k < 3; ++k) {
            const uint32_t from = face.v[k], to = face.v[(k + 1) % 3];
            // A face's winding walks a shared edge the other way in its neighbour.
            sides[{std::min(from, to), std::max(from, to)}].push_back(from < to ? side : -side);
        }
    }
    for (const auto& [edge, faces] : sides) {
        if (outlineOnly && faces.size() == 2 && faces[0] * faces[1] < 0.0f) continue;
        const Point3 a = mesh.getVert(static_cast<int>(edge.first));
        const Point3 b = mesh.getVert(static_cast<int>(edge.second));
        const float along =
            std::clamp(DotProd(point - a, b - a) / (b - a).LengthSquared(), 0.0f, 1.0f);
        if ((a + (b - a) * along - point).Length() < 1e-4f) return true;
    }
    return false;
}

// Whether a ray on which the index and the mesh's test disagree meets the
// mesh only within rounding. hit and at are the mesh test's answer, indexed
// and indexAt the index's.
inline bool Grazes(const Mesh& mesh, const Ray& ray, bool hit, float at, const Point3& normal,
                   float indexAt) {
    const double length = ray.dir.Length();
    const Point3 point = ray.p + ray.dir * (hit ? at : indexAt);
    // Where the mesh's test misses, it may also have slipped between two
    // faces through their shared edge.
    return (hit ? std::fabs(DotProd(normal, ray.dir)) / length < 1e-6
                : GrazesAFaceAt(mesh, ray, point)) ||
           NearAnEdge(mesh, ray, point, hit);
}

}  // namespace grazing
