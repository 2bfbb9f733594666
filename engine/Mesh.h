// The target mesh the engine scatters over, in the target's object space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Point3D.h"

namespace DistributionLibrary {

struct Vertex {
    double x = 0.0, y = 0.0, z = 0.0;

    Vertex() = default;
    Vertex(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    Vertex(const Vertex&) = default;
    Vertex& operator=(const Vertex&) = default;
    virtual ~Vertex() = default;

    Point3D position() const { return {x, y, z}; }
};

struct Triangle {
    // Corner indices into the mesh's vertices, in winding order.
    int32_t vertex[3] = {-1, -1, -1};
    // 0.5 * |(c0 - c1) x (c0 - c2)|, filled by the mesh builder.
    double area = 0.0;
    // Edge neighbours; -1 for none. Stored and loaded as they are, never filled.
    int32_t neighbour[3] = {-1, -1, -1};
    // Unit normal, filled by the mesh builder; the engine does not read it.
    Point3D normal;
    // Only enabled triangles receive samples.
    bool enabled = true;

    Triangle() = default;
    Triangle(int32_t v0, int32_t v1, int32_t v2) : vertex{v0, v1, v2} {}
    Triangle(const Triangle&) = default;
    Triangle& operator=(const Triangle&) = default;
    virtual ~Triangle() = default;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    Point3D boxMin;
    Point3D boxMax;

    Mesh() = default;
    Mesh(const Mesh&) = default;
    Mesh(Mesh&&) = default;
    Mesh& operator=(const Mesh&) = default;
    Mesh& operator=(Mesh&&) = default;
    virtual ~Mesh() = default;

    Point3D extent() const { return boxMax - boxMin; }
    // Whether all three corner indices of triangle t lie inside the vertex vector.
    bool hasValidCorners(const Triangle& t) const;
};

// 0.5 * |(c0 - c1) x (c0 - c2)|.
double TriangleArea(const Point3D& c0, const Point3D& c1, const Point3D& c2);
// normalized(cross(normalized(c1 - c0), normalized(c2 - c0))).
Point3D TriangleNormal(const Point3D& c0, const Point3D& c1, const Point3D& c2);

}  // namespace DistributionLibrary
