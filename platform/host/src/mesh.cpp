/*
 * Stores a triangle mesh as vertex and face vectors plus map channels, each channel holding
 * texture vertices and texture faces. Channel numbers 0 and up index a visible list that grows on
 * demand, and negative numbers name a fixed set of hidden channels. While a channel is supported,
 * its texture-face count follows the face count; an unsupported channel reports no data.
 * IntersectRay returns the nearest face hit along a ray.
 */
#include "host/mesh.h"

#include <cmath>
#include <limits>

bool Mesh::setNumVerts(int n) {
    if (n < 0) return false;
    vertices_.resize(static_cast<size_t>(n));
    return true;
}

// Every supported channel, visible or hidden, is resized too, so each keeps one texture face per
// face.
bool Mesh::setNumFaces(int n) {
    if (n < 0) return false;
    faces_.resize(static_cast<size_t>(n));
    for (MeshMap& map : maps_)
        if (map.supported) map.tf.resize(static_cast<size_t>(n));
    for (MeshMap& map : hiddenMaps_)
        if (map.supported) map.tf.resize(static_cast<size_t>(n));
    return true;
}

MeshMap* Mesh::MapAt(int mp) {
    return const_cast<MeshMap*>(static_cast<const Mesh*>(this)->MapAt(mp));
}

const MeshMap* Mesh::MapAt(int mp) const {
    // -1 maps to hidden slot 0, -2 to slot 1, and so on down to -NUM_HIDDENMAPS. Anything lower,
    // or at or past the visible count, gives null.
    if (mp < 0) return mp >= -NUM_HIDDENMAPS ? &hiddenMaps_[-1 - mp] : nullptr;
    return mp < getNumMaps() ? &maps_[static_cast<size_t>(mp)] : nullptr;
}

BOOL Mesh::mapSupport(int mp) const {
    const MeshMap* map = MapAt(mp);
    return map != nullptr && map->supported;
}

// Supporting a channel past the end grows the visible list to reach it; for example, channel 5 on
// a mesh with 2 channels makes 6 entries, with the new ones unsupported. Turning a channel off
// resets it to a default MeshMap, dropping its data, and does not shrink the list.
void Mesh::setMapSupport(int mp, BOOL support) {
    if (mp >= getNumMaps()) {
        if (!support) return;
        maps_.resize(static_cast<size_t>(mp) + 1);
    }
    MeshMap* map = MapAt(mp);
    if (map == nullptr) return;
    if (support) {
        map->supported = true;
        map->tf.resize(faces_.size());
    } else {
        *map = MeshMap();
    }
}

int Mesh::getNumMapVerts(int mp) const {
    return mapSupport(mp) ? static_cast<int>(MapAt(mp)->tv.size()) : 0;
}

void Mesh::setNumMapVerts(int mp, int n) {
    // Has no effect for unsupported channels or negative counts.
    if (mapSupport(mp) && n >= 0) MapAt(mp)->tv.resize(static_cast<size_t>(n));
}

// Null for an unsupported or empty channel, so callers must check before indexing.
Point3* Mesh::mapVerts(int mp) {
    if (!mapSupport(mp)) return nullptr;
    auto& tv = MapAt(mp)->tv;
    return tv.empty() ? nullptr : tv.data();
}

TVFace* Mesh::mapFaces(int mp) {
    if (!mapSupport(mp)) return nullptr;
    auto& tf = MapAt(mp)->tf;
    return tf.empty() ? nullptr : tf.data();
}

const Point3* Mesh::mapVerts(int mp) const { return const_cast<Mesh*>(this)->mapVerts(mp); }

const TVFace* Mesh::mapFaces(int mp) const { return const_cast<Mesh*>(this)->mapFaces(mp); }

// Runs a Möller–Trumbore test on each face whose three indices are in range. u and v are
// barycentric coordinates that must fall inside the triangle, and t is the parameter along dir.
BOOL Mesh::IntersectRay(const Ray& ray, float& at, Point3& norm) const {
    // Double precision inside, so that rays through shared edges and long
    // rays from distant cameras do not slip between faces.
    struct V {
        double x, y, z;
    };
    auto sub = [](V a, V b) { return V{a.x - b.x, a.y - b.y, a.z - b.z}; };
    auto cross = [](V a, V b) {
        return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    auto dot = [](V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    auto wide = [](const Point3& p) { return V{p.x, p.y, p.z}; };

    const V origin = wide(ray.p);
    const V dir = wide(ray.dir);
    // A zero direction can hit nothing.
    if (dot(dir, dir) == 0.0) return FALSE;
    const uint32_t count = static_cast<uint32_t>(vertices_.size());
    double best = std::numeric_limits<double>::infinity();
    V bestNormal{0, 0, 0};
    for (const Face& f : faces_) {
        if (f.v[0] >= count || f.v[1] >= count || f.v[2] >= count) continue;
        const V a = wide(vertices_[f.v[0]]);
        const V e1 = sub(wide(vertices_[f.v[1]]), a);
        const V e2 = sub(wide(vertices_[f.v[2]]), a);
        const V h = cross(dir, e2);
        const double det = dot(e1, h);
        // A zero determinant means the ray is parallel to the face's plane or the face is
        // degenerate.
        if (det == 0.0 || !std::isfinite(det)) continue;
        const double inv = 1.0 / det;
        const V s = sub(origin, a);
        const double u = dot(s, h) * inv;
        if (u < 0.0 || u > 1.0) continue;
        const V q = cross(s, e1);
        const double v = dot(dir, q) * inv;
        if (v < 0.0 || u + v > 1.0) continue;
        const double t = dot(e2, q) * inv;
        // Hits behind the origin are skipped, and t >= best keeps the earlier face on a tie.
        if (t < 0.0 || t >= best) continue;
        best = t;
        bestNormal = cross(e1, e2);
    }
    if (!std::isfinite(best)) return FALSE;
    at = static_cast<float>(best);
    // The normal is e1 x e2 normalized, so the side it points to follows the face's vertex order,
    // not the ray.
    const double len = std::sqrt(dot(bestNormal, bestNormal));
    norm = len > 0.0 ? Point3(static_cast<float>(bestNormal.x / len),
                              static_cast<float>(bestNormal.y / len),
                              static_cast<float>(bestNormal.z / len))
                     : Point3();
    return TRUE;
}
