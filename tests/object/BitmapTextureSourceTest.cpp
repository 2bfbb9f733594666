/*
 * Checks that a bitmap texture source copies a node's bitmap at load and reads grey values through
 * a face's barycentric coordinates. The fixture builds a unit-square target of two faces, with map
 * channel 1 spanning the texture square, and a standard material holding a painted bitmap in slot
 * kSlot. At turns texture coordinates into face 0's barycentrics. Tests cover pixel lookup and
 * edges, inversion, faces or texture vertices the map lacks, missing storage, the ways Load fails,
 * and reads after the host objects change or go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "host/host_app.h"
#include "object/BitmapTextureSource.h"

using namespace Cobblane;

namespace {

constexpr int kSlot = 3;

// A texture that is not a bitmap texture.
class Checker : public Texmap {};

using Painter = std::function<BMM_Color_fl(int x, int y)>;

// Equal channels with alpha 1. Since pure red reads as 1/3, a value is the mean of the three
// channels.
BMM_Color_fl Grey(float g) { return BMM_Color_fl{g, g, g, 1.0f}; }

// Public, so that the failure table's makers can build on it.
class BitmapTextureSourceTest : public ::testing::Test {
public:
    // Resetting the scene after each test removes the nodes and materials that Target made.
    void TearDown() override { HostApp::ResetScene(); }

    // A unit square target (two faces) whose map channel 1 spans the texture
    // square, with a standard material showing a width x height bitmap in slot 3.
    INode* Target(int width, int height, const Painter& paint, bool storage = true) {
        TriObject* tri = CreateNewTriObject();
        Mesh& mesh = tri->mesh;
        mesh.setNumVerts(4);
        mesh.setNumFaces(2);
        mesh.getFace(0).setVerts(0, 1, 2);
        mesh.getFace(1).setVerts(0, 2, 3);
        // Map channel 1 gets the square's corners as texture vertices, so each face's texture
        // coordinates equal its positions.
        mesh.setMapSupport(1);
        mesh.setNumMapVerts(1, 4);
        const Point3 corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i) mesh.mapVerts(1)[i] = corners[i];
        mesh.mapFaces(1)[0].setTVerts(0, 1, 2);
        mesh.mapFaces(1)[1].setTVerts(0, 2, 3);

        // Without storage the painting loop does not run, so a null painter is allowed.
        auto bitmap = std::make_unique<Bitmap>(width, height, storage);
        for (int y = 0; storage && y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const BMM_Color_fl c = paint(x, y);
                bitmap->PutPixels(x, y, 1, &c);
            }
        // The texture and material stay in fields so a failure case can swap or empty them after
        // Target returns.
        texture = new BitmapTex;
        texture->SetBitmap(std::move(bitmap));
        material = NewDefaultStdMat();
        material->SetSubTexmap(kSlot, texture);
        INode* node = GetCOREInterface()->CreateObjectNode(tri);
        node->SetMtl(material);
        return node;
    }

    // The value at texture coordinates (s, t) through face 0, whose point
    // (1 - u - v) p0 + u p1 + v p2 has s = u + v, t = v.
    static float At(BitmapTextureSource& source, float s, float t) {
        // Face 0 has texture vertices (0, 0), (1, 0), (1, 1), so u = s - t and v = t. For example,
        // s 0.5 and t 0.5 give u 0 and v 0.5.
        return source.ValueAt(0, s - t, t);
    }

    BitmapTex* texture = nullptr;
    StdMat* material = nullptr;
};

}  // namespace

TEST_F(BitmapTextureSourceTest, ValueIsTheGreyOfThePixelAtTheTextureCoordinates) {
    // Columns are painted x / 255 and rows y / 4, so each read shows which pixel it hit.
    const Painter columns = [](int x, int) { return Grey(static_cast<float>(x) / 255.0f); };
    const Painter rows = [](int, int y) { return Grey(static_cast<float>(y) / 4.0f); };
    const Painter red = [](int, int) { return BMM_Color_fl{1.0f, 0.0f, 0.0f, 1.0f}; };
    const Painter white = [](int, int) { return Grey(1.0f); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int width, height;
        Painter paint;
        bool invert;
        float s, t;
        float expected;
    } cases[] = {
        {"s 0.5 of 256 columns is column 128", 256, 1, columns, false, 0.5f, 0.5f, 128 / 255.0f},
        {"s 0 is the first column", 256, 1, columns, false, 0.0f, 0.0f, 0.0f},
        {"s 1 is the last column", 256, 1, columns, false, 1.0f, 1.0f, 1.0f},
        {"just below 0 rounds into column 0", 256, 1, columns, false, -0.001f, 0.0f, 0.0f},
        {"t 1 is the top row", 1, 5, rows, false, 0.0f, 1.0f, 0.0f},
        {"t 0 is the bottom row", 1, 5, rows, false, 0.0f, 0.0f, 1.0f},
        {"t 0.5 of 5 rows is row 2", 1, 5, rows, false, 0.0f, 0.5f, 0.5f},
        {"right of the bitmap", 256, 1, columns, false, 1.01f, 0.5f, 0.0f},
        {"left of the bitmap", 256, 1, columns, false, -0.01f, 0.0f, 0.0f},
        {"above the bitmap", 1, 5, white, false, 0.0f, 1.5f, 0.0f},
        {"outside, inverted", 1, 5, white, true, 0.0f, -0.5f, 1.0f},
        {"not a number", 4, 4, white, false, nan, 0.0f, 0.0f},
        {"pure red", 4, 4, red, false, 0.5f, 0.5f, 1.0f / 3.0f},
        {"white", 4, 4, white, false, 0.5f, 0.5f, 1.0f},
        {"white, inverted", 4, 4, white, true, 0.5f, 0.5f, 0.0f},
        {"column 128, inverted", 256, 1, columns, true, 0.5f, 0.5f, 1.0f - 128 / 255.0f},
    };
    // Traces: s 0.5 across 256 columns is column 128, and s 1 gives 256, held to the last column
    // 255. t counts from the bottom, so t 1 reads row 0, t 0 row 4 and t 0.5 row 2, each worth y /
    // 4. Points off the bitmap and NaN read 0, or 1 inverted. Inversion gives 1 minus the value.
    for (const Case& c : cases) {
        INode* node = Target(c.width, c.height, c.paint);
        BitmapTextureSource source;
        ASSERT_TRUE(source.Load(node, kSlot, c.invert)) << c.name;
        EXPECT_FLOAT_EQ(At(source, c.s, c.t), c.expected) << c.name;
    }
}

TEST_F(BitmapTextureSourceTest, FacesAndTextureVerticesTheMapLacksReadAsBlack) {
    INode* node = Target(4, 4, [](int, int) { return Grey(1.0f); });
    BitmapTextureSource plain;
    BitmapTextureSource inverted;
    ASSERT_TRUE(plain.Load(node, kSlot, false));
    ASSERT_TRUE(inverted.Load(node, kSlot, true));
    EXPECT_FLOAT_EQ(plain.ValueAt(1, 0.2f, 0.2f), 1.0f) << "the second face is there";
    // A regenerate run's stored mesh can have more faces than the target has now.
    for (int face : {2, 1000, -1}) {
        EXPECT_EQ(plain.ValueAt(face, 0.2f, 0.2f), 0.0f) << face;
        EXPECT_EQ(inverted.ValueAt(face, 0.2f, 0.2f), 1.0f) << face;
    }

    // Face 0's third texture vertex becomes 9, past the four map vertices. The reload is needed
    // because the source reads only what it copied.
    static_cast<TriObject*>(node->GetObjectRef())->mesh.mapFaces(1)[0].setTVerts(0, 1, 9);
    ASSERT_TRUE(plain.Load(node, kSlot, false));
    EXPECT_EQ(plain.ValueAt(0, 0.2f, 0.2f), 0.0f) << "a texture vertex past the map's";
    EXPECT_FLOAT_EQ(plain.ValueAt(1, 0.2f, 0.2f), 1.0f);
}

TEST_F(BitmapTextureSourceTest, ABitmapWithoutStorageReadsAsBlack) {
    // A bitmap with no storage loads but reads 0 everywhere, and 1 inverted.
    INode* node = Target(8, 8, nullptr, false);
    BitmapTextureSource source;
    ASSERT_TRUE(source.Load(node, kSlot, false));
    EXPECT_EQ(At(source, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(At(source, 0.5f, 0.5f), 0.0f);
    ASSERT_TRUE(source.Load(node, kSlot, true));
    EXPECT_EQ(At(source, 0.5f, 0.5f), 1.0f);
}

TEST_F(BitmapTextureSourceTest, LoadFailsWithoutAReadableBitmapOnAChannelOfTheMesh) {
    const Painter white = [](int, int) { return Grey(1.0f); };
    // Each maker returns the node for one way a load can fail. The hidden node still loads, so
    // visibility does not matter.
    struct Case {
        const char* name;
        std::function<INode*(BitmapTextureSourceTest&)> make;
        int slot;
        bool loads;
    } cases[] = {
        {"no node", [](BitmapTextureSourceTest&) -> INode* { return nullptr; }, kSlot, false},
        {"no material",
         [&](BitmapTextureSourceTest& f) {
             INode* n = f.Target(2, 2, white);
             n->SetMtl(nullptr);
             return n;
         },
         kSlot, false},
        {"negative slot", [&](BitmapTextureSourceTest& f) { return f.Target(2, 2, white); }, -1,
         false},
        {"slot past the material's",
         [&](BitmapTextureSourceTest& f) { return f.Target(2, 2, white); }, StdMat::kMapSlots,
         false},
        {"empty slot", [&](BitmapTextureSourceTest& f) { return f.Target(2, 2, white); }, 0, false},
        {"not a bitmap texture",
         [&](BitmapTextureSourceTest& f) {
             INode* n = f.Target(2, 2, white);
             f.material->SetSubTexmap(kSlot, new Checker);
             return n;
         },
         kSlot, false},
        {"no bitmap",
         [&](BitmapTextureSourceTest& f) {
             INode* n = f.Target(2, 2, white);
             f.texture->SetBitmap(nullptr);
             return n;
         },
         kSlot, false},
        {"no geometry",
         [&](BitmapTextureSourceTest& f) {
             INode* n = f.Target(2, 2, white);
             n->SetObjectRef(nullptr);
             return n;
         },
         kSlot, false},
        {"map channel 3 the mesh lacks",
         [&](BitmapTextureSourceTest& f) {
             INode* n = f.Target(2, 2, white);
             f.texture->SetMapChannel(3);
             return n;
         },
         kSlot, false},
        {"hidden node",
         [&](BitmapTextureSourceTest& f) {
             INode* n = f.Target(2, 2, white);
             n->Hide(TRUE);
             return n;
         },
         kSlot, true},
    };
    for (const Case& c : cases) {
        // The scene is reset for each case because a maker alters the fixture's texture or
        // material, which must be the ones its own Target made.
        HostApp::ResetScene();
        INode* node = c.make(*this);
        BitmapTextureSource source;
        EXPECT_EQ(source.Load(node, c.slot, false), c.loads) << c.name;
        // A white bitmap reads 1 when loaded; a failed load leaves nothing and reads 0.
        EXPECT_EQ(At(source, 0.5f, 0.5f), c.loads ? 1.0f : 0.0f) << c.name;
    }
}

TEST_F(BitmapTextureSourceTest, ReadsNeedNoHostObjectOnceLoaded) {
    INode* node = Target(2, 2, [](int x, int) { return Grey(x == 0 ? 0.25f : 0.75f); });
    BitmapTextureSource source;
    ASSERT_TRUE(source.Load(node, kSlot, false));
    // The bitmap and the node change or go while the engine's threads read.
    const BMM_Color_fl black = Grey(0.0f);
    // The host pixel changed is (0, 0), which At(0, 1) reads, yet the source still gives 0.25 from
    // its copy.
    texture->GetBitmap(0)->PutPixels(0, 0, 1, &black);
    GetCOREInterface()->DeleteNode(node);
    EXPECT_FLOAT_EQ(At(source, 0.0f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(At(source, 1.0f, 1.0f), 0.75f);

    // A failed reload forgets what the last load copied.
    EXPECT_FALSE(source.Load(nullptr, kSlot, false));
    // After the failed load, even the point that read 0.75 reads 0.
    EXPECT_EQ(At(source, 1.0f, 1.0f), 0.0f);
}
