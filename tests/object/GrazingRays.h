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

// Points and vectors in double, so that the checks add no rounding of their own.
struct Vec {
    double x, y, z;
};
inline Vec Wide(const Point3& p) { return {p.x, p.y, p.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec a) { return std::sqrt(Dot(a, a)); }

// The point at parameter at along the ray.
inline Vec PointAt(const Ray& ray, float at) { return Wide(ray.p) + Wide(ray.dir) * at; }

// How far off its face a hit at parameter at may be placed by rounding: a
// few units of a float's rounding of the coordinates involved.
inline double Rounding(const Ray& ray, float at) {
    const Vec p = Wide(ray.p), along = Wide(ray.dir) * at;
    const double magnitude = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) +
                             std::max({std::fabs(along.x), std::fabs(along.y), std::fabs(along.z)});
    return 1e-5 + std::ldexp(magnitude, -21);
}

inline double SegmentDistance(Vec a, Vec b, Vec p) {
    const Vec ab = b - a;
    const double length = Dot(ab, ab);
    const double along = length > 0.0 ? std::clamp(Dot(p - a, ab) / length, 0.0, 1.0) : 0.0;
    return Length(a + ab * along - p);
}

// The distance from p to the triangle abc (to its edges when it has no area).
inline double FaceDistance(Vec a, Vec b, Vec c, Vec p) {
    const Vec normal = Cross(b - a, c - a);
    const double area = Dot(normal, normal);
    if (area > 0.0) {
        // Inside the prism over the face: the distance to its plane.
        const bool inside = Dot(Cross(b - a, p - a), normal) >= 0.0 &&
                            Dot(Cross(c - b, p - b), normal) >= 0.0 &&
                            Dot(Cross(a - c, p - c), normal) >= 0.0;
        if (inside) return std::fabs(Dot(p - a, normal)) / std::sqrt(area);
    }
    return std::min({SegmentDistance(a, b, p), SegmentDistance(b, c, p), SegmentDistance(c, a, p)});
}

// Calls visit(a, b, c) for every face whose corners exist.
template <typename Visit>
void ForEachFace(const Mesh& mesh, Visit visit) {
    const auto count = static_cast<uint32_t>(mesh.getNumVerts());
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.getFace(f);
        if (face.v[0] >= count || face.v[1] >= count || face.v[2] >= count) continue;
        visit(Wide(mesh.getVert(static_cast<int>(face.v[0]))),
              Wide(mesh.getVert(static_cast<int>(face.v[1]))),
              Wide(mesh.getVert(static_cast<int>(face.v[2]))));
    }
}

// Whether the point lies within rounding of a face with area (where the
// ray can meet the surface; a face whose corners lie on a line it cannot).
inline bool OnTheSurface(const Mesh& mesh, const Vec& point, double rounding) {
    bool on = false;
    ForEachFace(mesh, [&](Vec a, Vec b, Vec c) {
        const Vec normal = Cross(b - a, c - a);
        on = on || (Dot(normal, normal) > 0.0 && FaceDistance(a, b, c, point) <= rounding);
    });
    return on;
}

// Whether the point lies within rounding of a face whose plane the ray runs
// along within rounding, or that has no area: faces that a face test
// decides by rounding alone.
inline bool OnAFaceDecidedByRounding(const Mesh& mesh, const Ray& ray, const Vec& point,
                                     double rounding) {
    const Vec along = Wide(ray.dir) * (1.0 / Length(Wide(ray.dir)));
    bool found = false;
    ForEachFace(mesh, [&](Vec a, Vec b, Vec c) {
        if (found) return;
        const Vec normal = Cross(b - a, c - a);
        const double scale = Length(b - a) * Length(c - a);
        const bool noArea = !(Length(normal) > 1e-6 * scale);
        found = (noArea || std::fabs(Dot(normal, along)) < 1e-6 * Length(normal)) &&
                FaceDistance(a, b, c, point) <= rounding;
    });
    return found;
}

// Whether the point lies within rounding of an edge: of any edge, or only of
// one of the surface's outline as the ray sees it (an edge of one face, or of
// two faces turned to opposite sides of the ray), where the ray can only
// touch the surface.
inline bool NearAnEdge(const Mesh& mesh, const Ray& ray, const Vec& point, double rounding,
                       bool outlineOnly) {
    std::map<std::pair<uint32_t, uint32_t>, std::vector<double>> sides;
    const auto count = static_cast<uint32_t>(mesh.getNumVerts());
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        const Face& face = mesh.getFace(f);
        if (face.v[0] >= count || face.v[1] >= count || face.v[2] >= count) continue;
        const Vec a = Wide(mesh.getVert(static_cast<int>(face.v[0])));
        const Vec b = Wide(mesh.getVert(static_cast<int>(face.v[1])));
        const Vec c = Wide(mesh.getVert(static_cast<int>(face.v[2])));
        const double side = Dot(Cross(b - a, c - a), Wide(ray.dir));
        for (int k = 0; k < 3; ++k) {
            const uint32_t from = face.v[k], to = face.v[(k + 1) % 3];
            // A face's winding walks a shared edge the other way in its neighbour.
            sides[{std::min(from, to), std::max(from, to)}].push_back(from < to ? side : -side);
        }
    }
    for (const auto& [edge, faces] : sides) {
        if (outlineOnly && faces.size() == 2 && faces[0] * faces[1] < 0.0) continue;
        if (SegmentDistance(Wide(mesh.getVert(static_cast<int>(edge.first))),
                            Wide(mesh.getVert(static_cast<int>(edge.second))), point) <= rounding)
            return true;
    }
    return false;
}

// Whether the index and the mesh's test, disagreeing on a ray, do so only
// where rounding decides: hit and at are the mesh test's answer (normal its
// face's), indexed and indexAt the index's. A hit of the index off every face
// never is. The nearer answer must lie where the other test may rightly pass
// by: the mesh's on a face along the ray or of no area, or on the outline;
// the index's on an edge or a vertex (through which the mesh's test may slip
// to a farther face), or on a face along the ray or of no area.
inline bool Grazes(const Mesh& mesh, const Ray& ray, bool hit, float at, const Point3& normal,
                   bool indexed, float indexAt) {
    const Vec indexPoint = PointAt(ray, indexAt);
    const double indexRounding = Rounding(ray, indexAt);
    if (indexed && !OnTheSurface(mesh, indexPoint, indexRounding)) return false;
    if (indexed && (!hit || indexAt < at))
        return NearAnEdge(mesh, ray, indexPoint, indexRounding, false) ||
               OnAFaceDecidedByRounding(mesh, ray, indexPoint, indexRounding);
    if (!hit) return false;
    const Vec meshPoint = PointAt(ray, at);
    const double meshRounding = Rounding(ray, at);
    return std::fabs(DotProd(normal, ray.dir)) / ray.dir.Length() < 1e-6 ||
           OnAFaceDecidedByRounding(mesh, ray, meshPoint, meshRounding) ||
           NearAnEdge(mesh, ray, meshPoint, meshRounding, true);
}

}  // namespace grazing
