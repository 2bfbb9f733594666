// The deletion tools decide with the ray index as they would testing the
// target face by face: on a rolling ground seen from high and low, the area,
// brush and click tools delete exactly the copies that the mesh's own face
// test gives, but for copies whose ray meets the ground only within rounding,
// which are named.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GrazingRays.h"
#include "fixtures/ModelShapes.h"
#include "ObjectFixtures.h"
#include "host/host_app.h"
#include "object/Tessmoor.h"

using namespace Cobblane;

namespace {

constexpr int kCopies = 2000;
constexpr int kGroups = 2;

struct Ground {
    const char* name;
    float size;    // across
    float centre;  // its middle's x and y
    float hills;   // 0 for a flat ground
};

float Hill(float x, float y) {
    return 10.0f * (std::sin(x / 60.0f) * std::cos(y / 45.0f) + 0.5f * std::sin((x + y) / 23.0f));
}

// A rolling ground of 2 * quads^2 triangles.
INode* RollingGround(const Ground& ground, int quads) {
    TriObject* tri = CreateNewTriObject();
    fixtures::setGridMesh(tri->mesh, quads, [&](int x, int y) {
        const float px = ground.centre + ground.size * (static_cast<float>(x) / quads - 0.5f);
        const float py = ground.centre + ground.size * (static_cast<float>(y) / quads - 0.5f);
        return Point3(px, py, ground.hills * Hill(px, py));
    });
    return GetCOREInterface()->CreateObjectNode(tri);
}

class DeletionDecisionsTest : public ::testing::TestWithParam<Ground> {
protected:
    void SetUp() override {
        HostApp::ResetScene();
        object = new Tessmoor(false);
        GetCOREInterface()->CreateObjectNode(object);
        const Ground& ground = GetParam();
        object->ReplaceReference(Tessmoor::TARGET_REF, RollingGround(ground, 100));
        object->models.records.resize(1);
        // Copies 4 units wide and 8 tall, turned at random.
        object->models.records[0].mesh = UnitBox();
        while (object->groups.size() < kGroups) object->AddGroup();
        const Mesh& mesh = object->target.mesh;
        const double lo = ground.centre - ground.size / 2, hi = ground.centre + ground.size / 2;
        object->generation.distributionMesh.boxMin = {lo, lo, -20};
        object->generation.distributionMesh.boxMax = {hi, hi, 20};
        // Each copy stands on a point of a triangle of the ground.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> face(0, mesh.getNumFaces() - 1);
        std::uniform_real_distribution<float> weight(0.0f, 1.0f);
        samples.resize(kGroups);
        for (int i = 0; i < kCopies; ++i) {
            const Face& f = mesh.getFace(face(random));
            float u = weight(random), v = weight(random);
            if (u + v > 1.0f) u = 1.0f - u, v = 1.0f - v;
            const Point3 a = mesh.getVert(static_cast<int>(f.v[0]));
            const Point3 p = a + (mesh.getVert(static_cast<int>(f.v[1])) - a) * u +
                             (mesh.getVert(static_cast<int>(f.v[2])) - a) * v;
            DistributionLibrary::Sample s;
            s.scale = 1.0;
            // Turned about the vertical, so the click's box test meets turned boxes.
            const double turn = 6.283 * weight(random);
            s.transform.setRow(0, {4.0 * std::cos(turn), 4.0 * std::sin(turn), 0.0});
            s.transform.setRow(1, {-4.0 * std::sin(turn), 4.0 * std::cos(turn), 0.0});
            s.transform.setRow(2, {0.0, 0.0, 8.0});
            s.transform.setRow(3, {p.x, p.y, p.z});
            s.triangle = i;
            samples[static_cast<size_t>(i % kGroups)].push_back(s);
        }
    }
    void TearDown() override { HostApp::ResetScene(); }

    // Every copy back, the view looking at the ground's middle from 1500
    // units away at the elevation, a pending deletion open.
    void Reset(float elevation) {
        object->deletion = DeletionState();
        for (int g = 0; g < kGroups; ++g) {
            Group& group = *object->groups[static_cast<size_t>(g)];
            group.samples = samples[static_cast<size_t>(g)];
            group.frozen = false;
            group.displayOrder.resize(group.samples.size());
            for (size_t j = 0; j < group.displayOrder.size(); ++j)
                group.displayOrder[j] = static_cast<int32_t>(j);
        }
        const float c = GetParam().centre;
        const float angle = elevation * 3.14159265f / 180.0f;
        const Point3 middle(c, c, 0.0f);
        const Point3 eye = middle + Point3(0.0f, -std::cos(angle), std::sin(angle)) * 1500.0f;
        view.SetPerspective(CameraLookAt(eye, middle, {0, 0, 1}), 1.0f);
        object->BeginSampleDeletion();
    }

    std::set<std::pair<int, int>> Deleted() const {
        std::set<std::pair<int, int>> deleted;
        for (int g = 0; g < kGroups; ++g)
            for (size_t j = 0; j < samples[static_cast<size_t>(g)].size(); ++j)
                if (!object->IsSamplePresent(object->groups[static_cast<size_t>(g)].id, j))
                    deleted.insert({g, static_cast<int>(j)});
        return deleted;
    }

    Point3 Position(int g, int j) const {
        const auto t = DistributionLibrary::translation(samples[static_cast<size_t>(g)][static_cast<size_t>(j)].transform);
        return Point3(static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.z));
    }

    // The occlusion test with the mesh's own face test, as the tools made
    // it before the index; the ground's node stands untransformed.
    struct Occlusion {
        Ray ray;
        bool hit;
        float at;
        Point3 normal;
        bool hidden;
    };
    Occlusion FaceByFace(const Point3& from, const Point3& position) const {
        Occlusion o;
        o.ray.p = from;
        o.ray.dir = position - from;
        o.hit = object->target.mesh.IntersectRay(o.ray, o.at, o.normal);
        o.hidden = false;
        if (!o.hit) return o;
        const Point3 toHit = o.ray.p + o.ray.dir * o.at - o.ray.p;
        o.hidden = DotProd(toHit, o.ray.dir) > 0.0f &&
                   (position - from).Length() - 0.01 > static_cast<double>(toHit.Length());
        return o;
    }

    // Expects the copies deleted to be those that the tool selects and the
    // face-by-face test does not hide; a copy may differ only where its ray
    // meets the ground within rounding.
    void ExpectTheSameDecisions(const std::set<std::pair<int, int>>& selected,
                                const std::set<std::pair<int, int>>& deleted, const Point3& eye,
                                const std::string& what) {
        int kept = 0, grazing = 0;
        for (const auto& [g, j] : selected) {
            const Occlusion o = FaceByFace(eye, Position(g, j));
            kept += !o.hidden;
            if (o.hidden != (deleted.count({g, j}) > 0)) continue;
            float at = 0.0f;
            const bool indexed = object->deletion.targetIndex->IntersectRay(o.ray, at);
            EXPECT_TRUE(
                grazing::Grazes(object->target.mesh, o.ray, o.hit, o.at, o.normal, indexed, at))
                << what << ": copy " << j << " of group " << g << " at (" << Position(g, j).x
                << ", " << Position(g, j).y << ", " << Position(g, j).z << ") is "
                << (o.hidden ? "hidden" : "seen") << " face by face (" << (o.hit ? o.at : -1.0f)
                << ") but not with the index (" << (indexed ? at : -1.0f) << ")";
            ++grazing;
        }
        for (const auto& copy : deleted) EXPECT_TRUE(selected.count(copy)) << what;
        EXPECT_GT(kept, 0) << what << ": nothing to compare";
        if (grazing > 0) std::cout << what << ": " << grazing << " copies graze the ground\n";
    }

    // The view's ray through a random copy's middle, or through a random
    // pixel one time in four.
    Ray RayAtACopy(std::mt19937& random) {
        std::uniform_int_distribution<int> group(0, kGroups - 1), any(0, 3);
        const int g = group(random);
        std::uniform_int_distribution<int> copy(0, static_cast<int>(samples[static_cast<size_t>(g)].size()) - 1);
        double x = std::uniform_real_distribution<double>(0.0, 640.0)(random);
        double y = std::uniform_real_distribution<double>(0.0, 480.0)(random), depth = 0.0;
        if (any(random) != 0) view.WorldToScreen(Position(g, copy(random)) + Point3(0, 0, 4), x, y, depth);
        Ray ray;
        view.MapScreenToWorldRay(static_cast<float>(x), static_cast<float>(y), ray);
        return ray;
    }

    std::vector<std::vector<DistributionLibrary::Sample>> samples;
    Tessmoor* object = nullptr;
    ViewExp view;
};

// The elevations of the view above the ground, in degrees.
const float kElevations[] = {90.0f, 30.0f, 10.0f, 3.0f};

std::string Named(float elevation) {
    return "at " + std::to_string(static_cast<int>(elevation)) + " degrees";
}

// The left half of the view, dragged as one rectangle.
TEST_P(DeletionDecisionsTest, AreaDeletesWhatTheFaceByFaceTestSees) {
    for (float elevation : kElevations) {
        Reset(elevation);
        Ray r[4];
        view.MapScreenToWorldRay(0, 0, r[0]);
        view.MapScreenToWorldRay(0, 480, r[1]);
        view.MapScreenToWorldRay(320, 480, r[2]);
        view.MapScreenToWorldRay(320, 0, r[3]);
        SelectionVolume volume;
        volume.origin = r[0].p;
        for (int i = 0; i < 4; ++i)
            volume.planes.push_back(
                {r[0].p, -Normalize(CrossProd(Normalize(r[i].dir), Normalize(r[(i + 1) % 4].dir)))});
        // What the rectangle holds: the tool without a target hides nothing.
        INode* target = object->target.node;
        object->target.node = nullptr;
        ASSERT_TRUE(object->DeleteSamplesInVolume(volume));
        object->target.node = target;
        const auto selected = Deleted();
        Reset(elevation);
        ASSERT_TRUE(object->DeleteSamplesInVolume(volume));
        ExpectTheSameDecisions(selected, Deleted(), volume.origin, Named(elevation));
    }
}

// A stroke of 100 moves over copies here and there, brush size 10.
TEST_P(DeletionDecisionsTest, BrushDeletesWhatTheFaceByFaceTestSees) {
    for (float elevation : kElevations) {
        auto stroke = [&] {
            object->RebuildSampleGrid(10.0);
            std::mt19937 random(5);
            for (int move = 0; move < 100; ++move)
                ASSERT_TRUE(object->DeleteSamplesByBrush(RayAtACopy(random), 10.0));
        };
        Reset(elevation);
        INode* target = object->target.node;
        object->target.node = nullptr;
        stroke();
        object->target.node = target;
        const auto selected = Deleted();
        Reset(elevation);
        stroke();
        Ray ray;
        view.MapScreenToWorldRay(0, 0, ray);
        ExpectTheSameDecisions(selected, Deleted(), ray.p, Named(elevation));
    }
}

// Clicks on copies and beside them, each compared with the copy that the click
// would take testing every copy's mesh and the ground face by face.
TEST_P(DeletionDecisionsTest, ClickTakesTheCopyTheFaceByFaceTestTakes) {
    const Mesh& model = object->models.records[0].mesh;
    for (float elevation : kElevations) {
        Reset(elevation);
        std::mt19937 random(11);
        int taken = 0;
        for (int click = 0; click < 150; ++click) {
            const Ray ray = RayAtACopy(random);
            // The nearest present copy whose model the ray hits.
            std::pair<int, int> best{-1, -1};
            double bestDistance = std::numeric_limits<double>::max();
            for (int g = 0; g < kGroups; ++g)
                for (size_t j = 0; j < samples[static_cast<size_t>(g)].size(); ++j) {
                    if (!object->IsSamplePresent(object->groups[static_cast<size_t>(g)].id, j)) continue;
                    const auto& m = samples[static_cast<size_t>(g)][j].transform.m;
                    Matrix3 w;
                    for (int r = 0; r < 4; ++r)
                        for (int c = 0; c < 3; ++c) w.m[r][c] = static_cast<float>(m[r][c]);
                    const Matrix3 inverse = Inverse(w);
                    Ray local;
                    local.p = inverse.PointTransform(ray.p);
                    local.dir = inverse.VectorTransform(ray.dir);
                    float at = 0.0f;
                    Point3 normal;
                    if (!model.IntersectRay(local, at, normal)) continue;
                    const Point3 toHit = w.PointTransform(local.p + local.dir * at) - ray.p;
                    if (DotProd(toHit, ray.dir) > 0.0f && toHit.Length() < bestDistance) {
                        bestDistance = toHit.Length();
                        best = {g, static_cast<int>(j)};
                    }
                }
            Ray toward = ray;
            float at = 0.0f;
            Point3 normal;
            bool inFront = false;
            const bool hit = object->target.mesh.IntersectRay(toward, at, normal);
            if (hit) {
                const Point3 toHit = ray.dir * at;
                inFront = DotProd(toHit, ray.dir) > 0.0f && bestDistance > toHit.Length();
            }
            const auto before = Deleted();
            ASSERT_TRUE(object->DeleteNearestSample(ray));
            auto after = Deleted();
            for (const auto& copy : before) after.erase(copy);
            const std::set<std::pair<int, int>> expected =
                best.first >= 0 && !inFront ? std::set<std::pair<int, int>>{best}
                                            : std::set<std::pair<int, int>>{};
            taken += !expected.empty();
            if (after == expected) continue;
            float indexAt = 0.0f;
            const bool indexed = object->deletion.targetIndex->IntersectRay(ray, indexAt);
            EXPECT_TRUE(
                grazing::Grazes(object->target.mesh, ray, hit, at, normal, indexed, indexAt))
                << Named(elevation) << ", click " << click << ": face by face takes "
                << expected.size() << " copies, the tool " << after.size();
        }
        EXPECT_GT(taken, 0) << Named(elevation) << ": no click took a copy";
    }
}

// Faces that the view sees without area: one whose plane holds the view's
// ray, which runs 4.76 units beside it, and one whose corners, floats far
// from the origin, collapsed onto a vertical line that the ray passes 2^-9
// below. The face-by-face test hides no copy behind either; nor must the
// tools, whose occlusion rays here are these very rays.
TEST(DeletionDecisionsEdgeOnTest, ToolsDeleteWhatTheFaceByFaceTestSeesPastFacesWithoutArea) {
    const float lineX = 0x1.388006p+13f, lineY = -0x1.387ff8p+12f;
    const Point3 collapsedEye(0x1.38800cp+13f, -0x1.388002p+12f, 0x1.38800cp+13f);
    struct Case {
        const char* name;
        Point3 eye;
        Point3 copy;
    };
    const Case cases[] = {
        {"a view in a face's plane, beside the face", {-15, -14, 42}, {5, 6, -2}},
        {"a view just past a face whose corners collapsed onto a line", collapsedEye,
         collapsedEye + Point3(-6, 5, -14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostApp::ResetScene();
        auto* object = new Tessmoor(false);
        GetCOREInterface()->CreateObjectNode(object);
        TriObject* tri = CreateNewTriObject();
        Mesh& mesh = tri->mesh;
        mesh.setNumVerts(6);
        mesh.setVert(0, -6, -7, 7);
        mesh.setVert(1, -1, -2, -4);
        mesh.setVert(2, 2, 2, -3);
        mesh.setVert(3, lineX, lineY, 0x1.388002p+13f);
        mesh.setVert(4, lineX, lineY, 0x1.388008p+13f);
        mesh.setVert(5, lineX, lineY, 0x1.388006p+13f);
        mesh.setNumFaces(2);
        mesh.getFace(0).setVerts(0, 1, 2);
        mesh.getFace(1).setVerts(3, 4, 5);
        object->ReplaceReference(Tessmoor::TARGET_REF, GetCOREInterface()->CreateObjectNode(tri));
        object->models.records.resize(1);
        object->models.records[0].mesh = UnitBox();
        object->generation.distributionMesh.boxMin = {c.copy.x - 4.0, c.copy.y - 4.0,
                                                      c.copy.z - 4.0};
        object->generation.distributionMesh.boxMax = {c.copy.x + 4.0, c.copy.y + 4.0,
                                                      c.copy.z + 4.0};
        Group& group = *object->groups[0];
        auto reset = [&] {
            object->deletion = DeletionState();
            group.samples = {ScaledAt(0, c.copy.x, c.copy.y, c.copy.z)};
            group.displayOrder = {0};
            group.frozen = false;
            object->BeginSampleDeletion();
        };
        auto deleted = [&] { return !object->IsSamplePresent(object->groups[0].id, 0); };

        Ray toCopy;
        toCopy.p = c.eye;
        toCopy.dir = c.copy - c.eye;
        // The face-by-face decisions: the occlusion test's, and the click's,
        // which compares the target's hit with the copy's model's.
        float at = 0.0f;
        Point3 normal;
        const bool targetHit = object->target.mesh.IntersectRay(toCopy, at, normal);
        const double length = toCopy.dir.Length();
        const bool hidden = targetHit && length - 0.01 > double{at} * length;
        Ray local = toCopy;
        local.p = toCopy.p - c.copy;
        float modelAt = 0.0f;
        ASSERT_TRUE(UnitBox().IntersectRay(local, modelAt, normal));
        const bool inFront = targetHit && modelAt > at;

        // The area tool: a narrow frustum from the eye around the copy.
        reset();
        const Point3 along = Normalize(toCopy.dir);
        const Point3 side = Normalize(CrossProd(along, Point3(0, 0, 1)));
        const Point3 up = CrossProd(side, along);
        SelectionVolume volume;
        volume.origin = c.eye;
        for (const Point3& edge : {side, -side, up, -up})
            volume.planes.push_back({c.eye, along * 0.2f + edge});
        ASSERT_TRUE(object->DeleteSamplesInVolume(volume));
        EXPECT_EQ(deleted(), !hidden) << "area";

        // The brush, one stroke position on the ray through the copy.
        reset();
        ASSERT_TRUE(object->RebuildSampleGrid(2.0));
        ASSERT_TRUE(object->DeleteSamplesByBrush(toCopy, 2.0));
        EXPECT_EQ(deleted(), !hidden) << "brush";

        // A click on the copy.
        reset();
        ASSERT_TRUE(object->DeleteNearestSample(toCopy));
        EXPECT_EQ(deleted(), !inFront) << "click";
    }
    HostApp::ResetScene();
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, DeletionDecisionsTest,
    ::testing::Values(Ground{"flat", 1000.0f, 0.0f, 0.0f}, Ground{"rolling", 1000.0f, 0.0f, 1.0f},
                      Ground{"far", 10000.0f, 10000.0f, 1.0f}),
    [](const ::testing::TestParamInfo<Ground>& info) { return std::string(info.param.name); });

}  // namespace
