#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "fixtures/ModelShapes.h"
#include "host/host_app.h"
#include "object/TargetRayIndex.h"
#include "object/Tessmoor.h"
#include "GrazingRays.h"

using namespace Cobblane;

namespace {

constexpr int kQuads = 24;
constexpr float kHalf = 50.0f;

float Height(float x, float y) {
    return 6.0f * std::sin(0.35f * x) * std::cos(0.27f * y) + 3.0f * std::sin(0.9f * x + 0.4f * y);
}

constexpr int kRampQuads = 12;

// v on a grid of step 2^-bits.
float Coarse(float v, int bits) { return std::ldexp(std::round(std::ldexp(v, bits)), -bits); }

// A point of the ramp's plane x + y + z = 160, which floats hold exactly for
// x and y on a coarse grid, while the face test's products still round.
Point3 OnRamp(float x, float y, int bits = 16) {
    const float cx = Coarse(x, bits), cy = Coarse(y, bits);
    return {cx, cy, 160.0f - cx - cy};
}

// A steep, bumpy terrain of kQuads x kQuads quads over [-50, 50]^2, then a
// ramp of kRampQuads x kRampQuads jittered quads beside it, then the faces a damaged or careless
// mesh brings along: a sliver across it, one with collinear corners, one
// naming a missing vertex and one with a corner that is not a number.
Mesh BumpyTerrain(int quads = kQuads) {
    Mesh mesh;
    const int side = quads + 1;
    const int grid = side * side;
    const int rampSide = kRampQuads + 1;
    mesh.setNumVerts(grid + 7 + rampSide * rampSide);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float px = -kHalf + 2 * kHalf * static_cast<float>(x) / static_cast<float>(quads);
            const float py = -kHalf + 2 * kHalf * static_cast<float>(y) / static_cast<float>(quads);
            mesh.setVert(y * side + x, px, py, Height(px, py));
        }
    mesh.setVert(grid, -40, -30, 2);
    mesh.setVert(grid + 1, 40, 30, 2);
    mesh.setVert(grid + 2, 40.0001f, 30, 2.00002f);
    mesh.setVert(grid + 3, -10, 0, 1);
    mesh.setVert(grid + 4, 0, 0, 1);
    mesh.setVert(grid + 5, 10, 0, 1);
    mesh.setVert(grid + 6, 0, std::numeric_limits<float>::quiet_NaN(), 0);
    mesh.setNumFaces(2 * quads * quads + 4 + 2 * kRampQuads * kRampQuads);
    int f = fixtures::setGridFaces(mesh, quads);
    const auto g = static_cast<uint32_t>(grid);
    mesh.getFace(f++).setVerts(g, g + 1, g + 2);
    mesh.getFace(f++).setVerts(g + 3, g + 4, g + 5);
    mesh.getFace(f++).setVerts(g, g + 1, g + 100);
    mesh.getFace(f++).setVerts(g, g + 6, g + 1);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    const uint32_t r0 = g + 7;
    for (int y = 0; y < rampSide; ++y)
        for (int x = 0; x < rampSide; ++x)
            mesh.setVert(static_cast<int>(r0) + y * rampSide + x,
                         OnRamp(60.0f + 2.0f * static_cast<float>(x) + jitter(random),
                                60.0f + 2.0f * static_cast<float>(y) + jitter(random)));
    for (int y = 0; y < kRampQuads; ++y)
        for (int x = 0; x < kRampQuads; ++x) {
            const auto a = r0 + static_cast<uint32_t>(y * rampSide + x);
            const auto s = static_cast<uint32_t>(rampSide);
            mesh.getFace(f++).setVerts(a, a + 1, a + 1 + s);
            mesh.getFace(f++).setVerts(a, a + 1 + s, a + s);
        }
    return mesh;
}

using RayMaker = std::function<Ray(std::mt19937&, const Mesh&)>;

float Uniform(std::mt19937& random, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
}

int AnyOf(std::mt19937& random, int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
}

Ray RayFromTo(const Point3& from, const Point3& to) {
    Ray ray;
    ray.p = from;
    ray.dir = to - from;
    return ray;
}

Point3 Above(std::mt19937& random) {
    return {Uniform(random, -60, 60), Uniform(random, -60, 60), Uniform(random, 15, 80)};
}

// A terrain face (not one of the damaged ones at the end).
const Face& AnyFace(std::mt19937& random, const Mesh& mesh) {
    return mesh.getFace(AnyOf(random, 2 * kQuads * kQuads));
}

Point3 Corner(const Mesh& mesh, const Face& face, int c) {
    return mesh.getVert(static_cast<int>(face.v[c]));
}

struct Family {
    const char* name;
    RayMaker make;
    // Some of its rays must hit, or the family proves nothing.
    bool hits;
};

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"looking down on the terrain",
         [](std::mt19937& r, const Mesh&) {
             return RayFromTo(Above(r), {Uniform(r, -50, 50), Uniform(r, -50, 50), Uniform(r, -8, 8)});
         },
         true},
        {"grazing along the terrain",
         [](std::mt19937& r, const Mesh&) {
             Ray ray;
             ray.p = Point3(-70.0f, Uniform(r, -50, 50), Uniform(r, -9, 9));
             const float slope = std::pow(10.0f, -Uniform(r, 1, 9)) * (AnyOf(r, 2) ? 1.0f : -1.0f);
             ray.dir = Point3(1.0f, Uniform(r, -0.2f, 0.2f), slope);
             return ray;
         },
         true},
        {"lying in a face's plane",
         [](std::mt19937& r, const Mesh& mesh) {
             const Face& face = AnyFace(r, mesh);
             const Point3 a = Corner(mesh, face, 0);
             const Point3 e1 = Corner(mesh, face, 1) - a;
             const Point3 e2 = Corner(mesh, face, 2) - a;
             Ray ray;
             ray.p = a - (e1 + e2) * Uniform(r, 0.1f, 2.0f);
             ray.dir = e1 + e2 * Uniform(r, 0.0f, 1.5f);
             return ray;
         },
         true},
        // Exactly parallel to every ramp face: whether the face test accepts
        // one is decided by its rounding alone.
        {"lying in the ramp's plane",
         [](std::mt19937& r, const Mesh&) {
             Ray ray;
             ray.p = OnRamp(Uniform(r, 55, 90), Uniform(r, 55, 90));
             const float dx = Coarse(Uniform(r, -1, 1), 23), dy = Coarse(Uniform(r, -1, 1), 23);
             ray.dir = Point3(dx, dy, -dx - dy);
             return ray;
         },
         true},
        {"through a vertex",
         [](std::mt19937& r, const Mesh& mesh) {
             const Face& face = AnyFace(r, mesh);
             return RayFromTo(Above(r), Corner(mesh, face, AnyOf(r, 3)));
         },
         true},
        {"through an edge",
         [](std::mt19937& r, const Mesh& mesh) {
             const Face& face = AnyFace(r, mesh);
             const int c = AnyOf(r, 3);
             const Point3 a = Corner(mesh, face, c);
             const Point3 b = Corner(mesh, face, (c + 1) % 3);
             const float along = AnyOf(r, 2) ? 0.5f : Uniform(r, 0, 1);
             return RayFromTo(Above(r), a + (b - a) * along);
         },
         true},
        {"starting on the surface",
         [](std::mt19937& r, const Mesh& mesh) {
             const Face& face = AnyFace(r, mesh);
             const Point3 a = Corner(mesh, face, 0);
             const float u = Uniform(r, 0, 1);
             const float v = Uniform(r, 0, 1 - u);
             Ray ray;
             ray.p = a + (Corner(mesh, face, 1) - a) * u + (Corner(mesh, face, 2) - a) * v;
             ray.dir = Point3(Uniform(r, -1, 1), Uniform(r, -1, 1), Uniform(r, -1, 1));
             return ray;
         },
         true},
        {"to a point 0.01 before or behind the surface, as the occlusion test shoots",
         [](std::mt19937& r, const Mesh& mesh) {
             const Point3 eye = Above(r);
             Ray ray = RayFromTo(eye, {Uniform(r, -45, 45), Uniform(r, -45, 45), -20.0f});
             float at = 0.0f;
             Point3 normal;
             if (!mesh.IntersectRay(ray, at, normal)) return ray;
             const Point3 hit = ray.p + ray.dir * at;
             const Point3 sample = hit + Normalize(ray.dir) * (AnyOf(r, 2) ? 0.01f : -0.01f);
             return RayFromTo(eye, sample);
         },
         true},
        {"along the axes",
         [](std::mt19937& r, const Mesh& mesh) {
             static const Point3 axes[6] = {{0, 0, -1}, {0, 0, 1},  {1, 0, 0},
                                            {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
             Ray ray;
             const Point3 vertex = Corner(mesh, AnyFace(r, mesh), AnyOf(r, 3));
             ray.p = AnyOf(r, 2) ? Point3(vertex.x, vertex.y, 30.0f)
                                 : Point3(Uniform(r, -60, 60), Uniform(r, -60, 60), Uniform(r, -10, 30));
             ray.dir = axes[AnyOf(r, 6)] * Uniform(r, 0.001f, 1000.0f);
             return ray;
         },
         true},
        {"from far away",
         [](std::mt19937& r, const Mesh&) {
             const float far = std::pow(10.0f, Uniform(r, 4, 7));
             const Point3 from(Uniform(r, -1, 1) * far, Uniform(r, -1, 1) * far, Uniform(r, 0.1f, 1) * far);
             return RayFromTo(from, {Uniform(r, -50, 50), Uniform(r, -50, 50), 0.0f});
         },
         true},
        {"not a ray: no direction or a coordinate that is not finite",
         [](std::mt19937& r, const Mesh&) {
             const float nan = std::numeric_limits<float>::quiet_NaN();
             const float inf = std::numeric_limits<float>::infinity();
             Ray ray = RayFromTo(Above(r), {0, 0, 0});
             switch (AnyOf(r, 4)) {
                 case 0: ray.dir = Point3(0, 0, 0); break;
                 case 1: ray.p.x = nan; break;
                 case 2: ray.p.z = inf; break;
                 default: ray.dir.y = -inf; break;
             }
             return ray;
         },
         false},
    };
    return families;
}

// The index and the mesh's own test agree on every ray: both miss, or both
// hit at the same distance but for rounding. They may differ only where the
// ray runs within rounding of the plane of the face either took (where the
// mesh's test can accept a point off its face, or miss a face the ray lies
// in), where it touches the surface's outline within rounding, or where the
// mesh's test slips through an edge between two faces; the count of such
// rays is shown.
TEST(TargetRayIndexTest, AnswersEveryRayAsTheMeshTestDoes) {
    const Mesh mesh = BumpyTerrain();
    const TargetRayIndex index(mesh);
    std::mt19937 random(28);
    for (const Family& family : Families()) {
        int hits = 0, grazing = 0;
        for (int i = 0; i < 1500; ++i) {
            const Ray ray = family.make(random, mesh);
            float expected = -1.0f, at = -2.0f;
            Point3 normal;
            const bool hit = mesh.IntersectRay(ray, expected, normal);
            const bool indexed = index.IntersectRay(ray, at);
            hits += hit;
            const double length = ray.dir.Length();
            const bool same = hit == indexed &&
                              (!hit || std::fabs(double{at} - expected) * length <=
                                           1e-6 * (1.0 + double{expected} * length));
            if (same) continue;
            ASSERT_TRUE(grazing::Grazes(mesh, ray, hit, expected, normal, indexed, at))
                << family.name << ", ray " << i << " from (" << ray.p.x << ", " << ray.p.y << ", "
                << ray.p.z << ") along (" << ray.dir.x << ", " << ray.dir.y << ", " << ray.dir.z
                << "): the mesh's test " << (hit ? "hits at " + std::to_string(expected) : "misses")
                << ", the index " << (indexed ? "hits at " + std::to_string(at) : "misses");
            ++grazing;
        }
        EXPECT_EQ(hits > 0, family.hits) << family.name << ": " << hits << " hits";
        if (grazing > 0)
            std::cout << family.name << ": " << grazing
                      << " rays that graze a face or the outline, or slip through an edge\n";
    }
}

// Rays that the face test decides where the face, seen along the ray, has
// no area or hardly any: the index's answer is exact.
TEST(TargetRayIndexTest, FacesSeenWithoutAreaAreMissedAndThinOnesHitOnTheFace) {
    const float lineX = 0x1.388006p+13f, lineY = -0x1.387ff8p+12f;
    const Point3 collapsed[3] = {{lineX, lineY, 0x1.388002p+13f},
                                 {lineX, lineY, 0x1.388008p+13f},
                                 {lineX, lineY, 0x1.388006p+13f}};
    const Point3 inPlane[3] = {{-6, -7, 7}, {-1, -2, -4}, {2, 2, -3}};
    // A sliver 2^-40 wide in the plane z = x, seen from a million units off.
    const Point3 sliver[3] = {{0, 0, 0}, {1, 0, 1}, {0.5f, 0x1p-40f, 0.5f}};
    struct Case {
        const char* name;
        const Point3* corners;
        Point3 origin, direction;
        bool hit;
        float at;
    };
    const Case cases[] = {
        {"a ray in the face's plane, 4.76 units beside it",
         inPlane,
         {-15, -14, 42},
         {5, 5, -11},
         false,
         0.0f},
        {"a ray in the face's plane, through it",
         inPlane,
         {-7, -7.5f, 13},
         {5, 5, -11},
         false,
         0.0f},
        {"a face whose corners collapsed onto a line, passed 2^-9 below",
         collapsed,
         {0x1.38800cp+13f, -0x1.388002p+12f, 0x1.38800cp+13f},
         {-0x1.8p-9f, 0x1.4p-9f, -0x1.cp-8f},
         false,
         0.0f},
        {"a face whose corners collapsed onto a line, through its middle corner",
         collapsed,
         {lineX + 3, lineY + 4, 0x1.388006p+13f},
         {-3, -4, 0},
         false,
         0.0f},
        {"a sliver crossed at its middle",
         sliver,
         {0.5f - 3e5f, 0x1p-42f, 1e6f},
         {3e5f, 0, -999999.5f},
         true,
         1.0f},
        {"a sliver passed by 2^-42 beside it",
         sliver,
         {0.5f - 3e5f, -0x1p-42f, 1e6f},
         {3e5f, 0, -999999.5f},
         false,
         0.0f},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        mesh.setNumVerts(3);
        for (int k = 0; k < 3; ++k) mesh.setVert(k, c.corners[k]);
        mesh.setNumFaces(1);
        mesh.getFace(0).setVerts(0, 1, 2);
        const TargetRayIndex index(mesh);
        Ray ray;
        ray.p = c.origin;
        ray.dir = c.direction;
        float at = -1.0f;
        EXPECT_EQ(index.IntersectRay(ray, at), c.hit) << c.name << ": at " << at;
        if (c.hit) {
            EXPECT_NEAR(at, c.at, 1e-6f) << c.name;
        }
    }
}

// A steep grid far from the origin whose float corners collapsed, where
// steps of x or y rounded away, into walls and into faces of no area.
Mesh CollapsedGrid() {
    Mesh mesh;
    fixtures::setGridMesh(mesh, 24, [](int x, int y) {
        // Floats step by 1/16 here: steps of 0.05 land on repeated values.
        const double px = 1e6 + 0.05 * x, py = -1e6 + 0.05 * y;
        return Point3(static_cast<float>(px), static_cast<float>(py),
                      static_cast<float>(40.0 * 0.05 * x + 3.0 * std::sin(y)));
    });
    return mesh;
}

// A grid of whole units at a million, on the tilted plane z = x + y - 2e6.
Mesh TiltedGridFarAway() {
    Mesh mesh;
    fixtures::setGridMesh(mesh, 16, [](int x, int y) {
        return Point3(1e6f + static_cast<float>(x), 1e6f + static_cast<float>(y),
                      static_cast<float>(x + y));
    });
    return mesh;
}

// A fan of integer triangles on the plane 2x + 3y + 6z = 0.
Mesh TiltedFan() {
    constexpr int blades = 12;
    Mesh mesh;
    mesh.setNumVerts(blades + 1);
    mesh.setVert(0, 0, 0, 0);
    for (int k = 0; k < blades; ++k) {
        const double angle = 6.283185307179586 * k / blades;
        const int a = 3 * static_cast<int>(std::lround(10 * std::cos(angle)));
        const int b = 2 * static_cast<int>(std::lround(10 * std::sin(angle)));
        mesh.setVert(k + 1, static_cast<float>(a), static_cast<float>(b),
                     static_cast<float>(-(2 * a + 3 * b) / 6));
    }
    mesh.setNumFaces(blades);
    for (int k = 0; k < blades; ++k)
        mesh.getFace(k).setVerts(0, static_cast<uint32_t>(k + 1),
                                 static_cast<uint32_t>((k + 1) % blades + 1));
    return mesh;
}

// Rays in the plane of a face of a collapsed grid, a tilted grid far away
// and a tilted fan, and rays through or just past their corners and edges:
// the index answers as the mesh's test does, but where rounding decides
// that test, and every hit of the index lies on a face with area.
TEST(TargetRayIndexTest, FacesSeenEdgeOnOrWithoutAreaGiveNoPhantomHits) {
    struct Shape {
        const char* name;
        Mesh mesh;
        bool flat;
    };
    const Shape shapes[] = {{"collapsed grid", CollapsedGrid(), false},
                            {"tilted grid far away", TiltedGridFarAway(), true},
                            {"tilted fan", TiltedFan(), true}};
    using ShapeRay =
        std::function<Ray(std::mt19937&, const Mesh&, const Point3& centre, float size)>;
    struct ShapeFamily {
        const char* name;
        ShapeRay make;
        bool inPlane;
    };
    // A corner of a face with area, and that face's edges from it.
    auto anyFace = [](std::mt19937& r, const Mesh& mesh, Point3& a, Point3& e1, Point3& e2) {
        for (;;) {
            const Face& face = mesh.getFace(AnyOf(r, mesh.getNumFaces()));
            a = Corner(mesh, face, 0);
            e1 = Corner(mesh, face, 1) - a;
            e2 = Corner(mesh, face, 2) - a;
            if (CrossProd(e1, e2).LengthSquared() > 0.0f) return;
        }
    };
    auto eye = [](std::mt19937& r, const Point3& centre, float size) {
        return centre + Point3(Uniform(r, -3, 3), Uniform(r, -3, 3), Uniform(r, -3, 3)) * size;
    };
    const ShapeFamily families[] = {
        // Whole multiples of a face's edges, which floats hold exactly here:
        // the ray lies in the face's plane exactly.
        {"lying in a face's plane",
         [&](std::mt19937& r, const Mesh& mesh, const Point3&, float) {
             Point3 a, e1, e2;
             anyFace(r, mesh, a, e1, e2);
             Ray ray;
             ray.p = a + e1 * static_cast<float>(AnyOf(r, 7) - 3) +
                     e2 * static_cast<float>(AnyOf(r, 7) - 3);
             do
                 ray.dir = e1 * static_cast<float>(AnyOf(r, 7) - 3) +
                           e2 * static_cast<float>(AnyOf(r, 7) - 3);
             while (ray.dir.LengthSquared() == 0.0f);
             return ray;
         },
         true},
        {"through a corner",
         [&](std::mt19937& r, const Mesh& mesh, const Point3& centre, float size) {
             return RayFromTo(eye(r, centre, size), mesh.getVert(AnyOf(r, mesh.getNumVerts())));
         },
         false},
        {"a few units of rounding past a corner",
         [&](std::mt19937& r, const Mesh& mesh, const Point3& centre, float size) {
             Point3 to = mesh.getVert(AnyOf(r, mesh.getNumVerts()));
             float& moved = to[AnyOf(r, 3)];
             for (int step = AnyOf(r, 4); step >= 0; --step)
                 moved = std::nextafter(moved, AnyOf(r, 2) ? 1e30f : -1e30f);
             return RayFromTo(eye(r, centre, size), to);
         },
         false},
        {"through the middle of an edge",
         [&](std::mt19937& r, const Mesh& mesh, const Point3& centre, float size) {
             Point3 a, e1, e2;
             anyFace(r, mesh, a, e1, e2);
             return RayFromTo(eye(r, centre, size), a + (AnyOf(r, 2) ? e1 : e2) * 0.5f);
         },
         false},
    };
    int withoutArea = 0;
    for (int f = 0; f < shapes[0].mesh.getNumFaces(); ++f) {
        const Face& face = shapes[0].mesh.getFace(f);
        const Point3 a = Corner(shapes[0].mesh, face, 0);
        withoutArea +=
            CrossProd(Corner(shapes[0].mesh, face, 1) - a, Corner(shapes[0].mesh, face, 2) - a)
                .LengthSquared() == 0.0f;
    }
    ASSERT_GT(withoutArea, 0) << "the collapsed grid has no face without area";
    std::mt19937 random(38);
    for (const Shape& shape : shapes) {
        const Mesh& mesh = shape.mesh;
        const TargetRayIndex index(mesh);
        Point3 lo = mesh.getVert(0), hi = lo;
        for (int v = 1; v < mesh.getNumVerts(); ++v)
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = std::min(lo[axis], mesh.getVert(v)[axis]);
                hi[axis] = std::max(hi[axis], mesh.getVert(v)[axis]);
            }
        const Point3 centre = (lo + hi) * 0.5f;
        const float size = (hi - lo).Length();
        for (const ShapeFamily& family : families) {
            const std::string name = std::string(shape.name) + ", " + family.name;
            int hits = 0, differ = 0;
            for (int i = 0; i < 400; ++i) {
                const Ray ray = family.make(random, mesh, centre, size);
                float expected = -1.0f, at = -2.0f;
                Point3 normal;
                const bool hit = mesh.IntersectRay(ray, expected, normal);
                const bool indexed = index.IntersectRay(ray, at);
                hits += indexed;
                const std::string where =
                    name + ", ray " + std::to_string(i) + ": the mesh's test " +
                    (hit ? "hits at " + std::to_string(expected) : "misses") + ", the index " +
                    (indexed ? "hits at " + std::to_string(at) : "misses");
                if (indexed) {
                    ASSERT_TRUE(grazing::OnTheSurface(mesh, grazing::PointAt(ray, at),
                                                      grazing::Rounding(ray, at)))
                        << where << ", off every face";
                }
                const double length = ray.dir.Length();
                if (hit == indexed && (!hit || std::fabs(double{at} - expected) * length <=
                                                   1e-6 * (1.0 + double{expected} * length)))
                    continue;
                ++differ;
                ASSERT_TRUE(grazing::Grazes(mesh, ray, hit, expected, normal, indexed, at))
                    << where;
            }
            // A flat surface seen edge-on hides nothing.
            if (family.inPlane && shape.flat)
                EXPECT_EQ(hits, 0) << name;
            else
                EXPECT_GT(hits, 0) << name;
            if (differ > 0) std::cout << name << ": " << differ << " rays decided by rounding\n";
        }
    }
}

TEST(TargetRayIndexTest, MeshesWithoutUsableFacesMissEveryRay) {
    Mesh empty;
    Mesh damaged;
    damaged.setNumVerts(2);
    damaged.setNumFaces(1);
    damaged.getFace(0).setVerts(0, 1, 2);
    Ray down = RayFromTo({0, 0, 10}, {0, 0, 0});
    float at = 0.0f;
    EXPECT_FALSE(TargetRayIndex(empty).IntersectRay(down, at));
    EXPECT_FALSE(TargetRayIndex(damaged).IntersectRay(down, at)) << "a face naming a missing vertex";
}

TEST(TargetRayIndexTest, HoldsAtMost64BytesPerFace) {
    const Mesh mesh = BumpyTerrain(160);
    const TargetRayIndex index(mesh);
    EXPECT_LE(index.MemoryBytes(), 64u * static_cast<size_t>(mesh.getNumFaces()));
}

// The deletion tools' index follows the target: a target whose geometry
// moved aside is hit where it is now, not where it was when the index was made.
TEST(TargetRayIndexTest, OcclusionFollowsAChangedTarget) {
    HostApp::ResetScene();
    Interface* core = GetCOREInterface();
    auto* object = new Tessmoor(false);
    core->CreateObjectNode(object);
    TriObject* tri = CreateNewTriObject();
    tri->mesh = fixtures::makeSquareMesh(20);
    INode* ground = core->CreateObjectNode(tri);
    object->ReplaceReference(Tessmoor::TARGET_REF, ground);
    object->BeginSampleDeletion();
    const Ray down = RayFromTo({0, 0, 50}, {0, 0, 0});
    double distance = 0.0;
    ASSERT_TRUE(object->RayHitsTarget(down, distance));
    EXPECT_NEAR(distance, 50.0, 1e-4);

    const Ray aside = RayFromTo({100, 0, 50}, {100, 0, 0});
    EXPECT_FALSE(object->RayHitsTarget(aside, distance));

    for (int i = 0; i < tri->mesh.getNumVerts(); ++i) tri->mesh.getVert(i).x += 100.0f;
    ground->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    ASSERT_TRUE(object->RayHitsTarget(aside, distance));
    EXPECT_NEAR(distance, 50.0, 1e-4);
    EXPECT_FALSE(object->RayHitsTarget(down, distance));
    HostApp::ResetScene();
}

}  // namespace
