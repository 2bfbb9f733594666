// Small meshes, footprints and parameter blocks built in code for the engine
// tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/DistributionParameters.h"
#include "engine/Mesh.h"
#include "engine/ModelFootprint.h"

namespace EngineFixtures {

using namespace DistributionLibrary;
// The host SDK declares a global Mesh too.
using DistributionLibrary::Mesh;

// Fills area, normal and box the way the scatter object does.
inline void FinishMesh(Mesh& mesh) {
    if (mesh.vertices.empty()) return;
    mesh.boxMin = mesh.boxMax = mesh.vertices[0].position();
    for (const Vertex& v : mesh.vertices) {
        mesh.boxMin = {std::min(mesh.boxMin.x, v.x), std::min(mesh.boxMin.y, v.y),
                       std::min(mesh.boxMin.z, v.z)};
        mesh.boxMax = {std::max(mesh.boxMax.x, v.x), std::max(mesh.boxMax.y, v.y),
                       std::max(mesh.boxMax.z, v.z)};
    }
    for (Triangle& t : mesh.triangles) {
        const Point3D c0 = mesh.vertices[t.vertex[0]].position();
        const Point3D c1 = mesh.vertices[t.vertex[1]].position();
        const Point3D c2 = mesh.vertices[t.vertex[2]].position();
        t.area = TriangleArea(c0, c1, c2);
        t.normal = TriangleNormal(c0, c1, c2);
    }
}

// A square of side `size` from the origin, of n x n quads, each split into
// two triangles facing up, at the height height(x) gives.
template <typename Height>
Mesh GridMesh(int n, double size, Height height) {
    Mesh mesh;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = size * i / n;
            mesh.vertices.emplace_back(x, size * j / n, height(x));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            mesh.triangles.emplace_back(a, b, d);
            mesh.triangles.emplace_back(a, d, c);
        }
    FinishMesh(mesh);
    return mesh;
}

// The square in the z = 0 plane.
inline Mesh PlaneGrid(int n, double size) {
    return GridMesh(n, size, [](double) { return 0.0; });
}

// A tent: two slopes meeting along a ridge, so normals vary.
inline Mesh Tent(int n, double size, double height) {
    return GridMesh(n, size,
                    [&](double x) { return height * (1.0 - std::fabs(2.0 * x / size - 1.0)); });
}

// A square footprint of half side h at z 0 and height `height`.
inline ModelFootprint Square(double h, double height = 0.0) {
    ModelFootprint f;
    f.points = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    f.height = height;
    f.outerRadius = std::sqrt(2.0 * h * h + height * height);
    f.innerRadius = h;
    return f;
}

// A long thin footprint along x.
inline ModelFootprint Bar(double halfLength, double halfWidth, double height) {
    ModelFootprint f;
    f.points = {{-halfLength, -halfWidth, 0},
                {halfLength, -halfWidth, 0},
                {halfLength, halfWidth, 0},
                {-halfLength, halfWidth, 0}};
    f.height = height;
    f.outerRadius = std::sqrt(halfLength * halfLength + halfWidth * halfWidth + height * height);
    f.innerRadius = halfWidth;
    return f;
}

// One set over the given models with the given weights; the radii over them.
inline ModelChoice Choice(const std::vector<ModelFootprint>& footprints,
                          const std::vector<int32_t>& models, const std::vector<double>& weights) {
    ModelChoice choice;
    choice.footprints = footprints;
    SetChoice set;
    set.models = models;
    set.distribution = boost::random::discrete_distribution<int>(weights.begin(), weights.end());
    choice.sets.push_back(set);
    const std::vector<double> one = {1.0};
    choice.setDistribution = boost::random::discrete_distribution<int>(one.begin(), one.end());
    for (int32_t m : models) {
        choice.maxOuterRadius = std::max(choice.maxOuterRadius, footprints[m].outerRadius);
        choice.minInnerRadius = std::min(choice.minInnerRadius, footprints[m].innerRadius);
    }
    return choice;
}

inline DistributionParameters Parameters(double distance, const ModelChoice& choice,
                                         int32_t seed = 1) {
    DistributionParameters p;
    p.minDistance = p.maxDistance = distance;
    p.minScale = p.maxScale = 1.0;
    p.limit = 1000000;
    p.seed = seed;
    p.models = choice;
    p.tryLimit = 2000;
    return p;
}

}  // namespace EngineFixtures
