/*
 * Exercises the picture code through its public functions: PNG files written, read back or
 * refused; the fixed-size bitmap font; a top view of the scene's meshes and instanced copies; and
 * pictures of window trees with their controls and images. The PNG and font tests share small
 * helpers for temporary paths, a patterned image and a pixel-by-pixel comparison. Viewport tests
 * build nodes through the core interface and rely on the fixture's TearDown to reset the scene.
 * Panel tests get one visible root window per test, whose class SetUp registers and TearDown
 * removes, and add child controls to it before calling DrawWindowTree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "BitmapFont.h"
#include "Image.h"
#include "PanelPicture.h"
#include "PngFile.h"
#include "ViewportPicture.h"
#include "WindowsImageFiles.h"
#include "host/host_app.h"
#include "host_sdk.h"
#include "win/wide_text.h"
#include "win_api.h"

using namespace Picture;
using namespace MaxSDK::Graphics;

namespace {

// Files go in gtest's temporary folder under a fixed prefix, so a name reused in two tests is
// overwritten; each test removes what it writes.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "cobblane_picture_" + name;
}

// Every pixel different from its neighbours, so a shifted or swapped row or
// channel shows.
Image Pattern(int width, int height) {
    // The channels wrap through uint8_t. Pixel (1, 2) is (9, 29, 15). At (63, 128) red is 63 * 7 +
    // 128 = 569, which stores as 57.
    Image image(width, height, Rgb{});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 13 + x * 3),
                             static_cast<uint8_t>((x ^ y) * 5)});
    return image;
}

// An ASSERT inside a helper returns from the helper only, so the first mismatch ends the
// comparison and reports its coordinates, while the calling test goes on marked as failed.
void ExpectSamePixels(const Image& a, const Image& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(a.At(x, y), b.At(x, y)) << "pixel " << x << "," << y;
}

std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a missing file gives an empty vector.
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
    // Truncating matters because the damaged cases reuse one path: a short case must not keep the
    // tail of a longer one written before it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// The sizes are a single pixel, an odd width and a height above 128, so mistakes in row length or
// row order show up.
TEST(PngFileTest, AWrittenPictureReadsBackPixelForPixel) {
    const std::string path = TempPath("pattern.png");
    for (const auto& size : std::vector<std::pair<int, int>>{{1, 1}, {37, 5}, {64, 129}}) {
        const Image drawn = Pattern(size.first, size.second);
        std::string error;
        ASSERT_TRUE(WritePng(path, drawn, error)) << error;
        // The target starts at 3 x 3 in another colour, so the read must replace both its size and
        // every pixel.
        Image read(3, 3, Rgb{1, 2, 3});
        ASSERT_TRUE(ReadPng(path, read, error)) << error;
        ExpectSamePixels(drawn, read);
    }
    std::remove(path.c_str());
}

TEST(PngFileTest, DamagedOrMissingFilesAreRefusedAndLeaveThePictureAlone) {
    const std::string good = TempPath("good.png");
    std::string error;
    ASSERT_TRUE(WritePng(good, Pattern(40, 40), error)) << error;
    const std::vector<char> bytes = FileBytes(good);
    // At least 100 bytes keeps offset 40 and the halfway cut inside the file.
    ASSERT_GT(bytes.size(), 100u);

    std::vector<char> badCrc = bytes;
    // XOR with 0x55 changes the chunk's data but not its stored checksum, and PNG checks the
    // checksum of every chunk.
    badCrc[40] ^= 0x55;  // inside the image data chunk
    struct Case {
        std::string name;
        std::vector<char> bytes;
    };
    // The signature-only case keeps the first 8 bytes, the length of the PNG signature, so the
    // reader sees a valid start and then no chunks.
    const std::vector<Case> cases = {
        {"an empty file", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g', '\n'}},
        {"only the signature", std::vector<char>(bytes.begin(), bytes.begin() + 8)},
        {"cut in the middle", std::vector<char>(bytes.begin(), bytes.begin() + bytes.size() / 2)},
        {"a damaged chunk", badCrc},
    };
    const std::string path = TempPath("damaged.png");
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        // Each read starts from a 2 x 2 image in its own colour. A refused read must leave both
        // its size and its pixels alone, and the reason must name the path.
        Image kept(2, 2, Rgb{9, 8, 7});
        error.clear();
        EXPECT_FALSE(ReadPng(path, kept, error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(kept.Width(), 2) << c.name;
        EXPECT_EQ(kept.At(1, 1), (Rgb{9, 8, 7})) << c.name;
    }
    std::remove(path.c_str());
    std::remove(good.c_str());

    // A missing file takes the same route: it is refused and the picture is untouched.
    Image kept(2, 2, Rgb{9, 8, 7});
    EXPECT_FALSE(ReadPng(TempPath("missing.png"), kept, error));
    EXPECT_EQ(kept.At(0, 0), (Rgb{9, 8, 7}));
}

TEST(PngFileTest, WritingFailsWithAReasonAndLeavesNoFile) {
    std::string error;
    const std::string nowhere = TempPath("no-such-folder/picture.png");
    // The folder does not exist, so opening for writing fails, and the reason must name the full
    // path.
    EXPECT_FALSE(WritePng(nowhere, Pattern(4, 4), error));
    EXPECT_NE(error.find(nowhere), std::string::npos) << error;

    const std::string empty = TempPath("empty.png");
    // An image with no pixels must be refused, and no file may be left at the path.
    EXPECT_FALSE(WritePng(empty, Image(), error));
    EXPECT_FALSE(std::ifstream(empty).good());
}

TEST(BitmapFontTest, EveryPrintableCharacterHasItsOwnGlyph) {
    std::set<std::vector<bool>> seen;
    // 0x21 to 0x7e are the printable ASCII characters after the space. Each glyph's bits, read row
    // by row, go into a set whose insert reports a repeat, and no glyph may be blank.
    for (wchar_t c = 0x21; c <= 0x7e; ++c) {
        std::vector<bool> bits;
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int x = 0; x < kGlyphWidth; ++x) bits.push_back(GlyphPixel(c, x, y));
        EXPECT_TRUE(seen.insert(bits).second) << "glyph of '" << static_cast<char>(c)
                                              << "' repeats another";
        EXPECT_NE(std::count(bits.begin(), bits.end(), true), 0) << static_cast<char>(c);
    }
}

TEST(BitmapFontTest, TextLandsCellByCellAndStopsAtTheClip) {
    const Rgb ink{10, 20, 30}, paper{200, 200, 200};
    // The paper fill gives every pixel not set by a glyph a known colour.
    Image image(40, 12, paper);
    DrawText(image, 3, 2, L"Hi\x00e9", ink);  // the accent is not in the font
    // The expected text replaces the unknown accented letter with '?'.
    const std::wstring shown = L"Hi?";
    // The whole advance of each cell is compared, including the columns past kGlyphWidth, so
    // GlyphPixel must be false there and no ink may fall between characters.
    for (size_t i = 0; i < shown.size(); ++i)
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int x = 0; x < kGlyphAdvance; ++x)
                ASSERT_EQ(image.At(3 + static_cast<int>(i) * kGlyphAdvance + x, 2 + y),
                          GlyphPixel(shown[i], x, y) ? ink : paper)
                    << "character " << i << " at " << x << "," << y;
    // The width is three advances less the one column that would follow the last glyph.
    EXPECT_EQ(TextWidth(L"Hi?"), 3 * kGlyphAdvance - 1);

    Image clipped(40, 12, paper);
    // The clip is one column short of the advance plus glyph width that the second H needs, so
    // that H must be left out entirely rather than drawn in part.
    DrawText(clipped, 0, 0, L"HH", ink, kGlyphAdvance + kGlyphWidth - 1);
    EXPECT_EQ(clipped.At(0, 0), ink) << "the first H fits";
    for (int y = 0; y < 12; ++y)
        for (int x = kGlyphAdvance; x < 40; ++x)
            ASSERT_EQ(clipped.At(x, y), paper) << "no part of the second H at " << x << "," << y;
}

namespace {

// The corners go anticlockwise seen from +z and both triangles keep that order, so the faces point
// up; the two triangles share the 0-2 diagonal.
Mesh Square(float x0, float y0, float x1, float y1, float z) {
    Mesh m;
    m.setNumVerts(4);
    m.setVert(0, x0, y0, z);
    m.setVert(1, x1, y0, z);
    m.setVert(2, x1, y1, z);
    m.setVert(3, x0, y1, z);
    m.setNumFaces(2);
    m.getFace(0).setVerts(0, 1, 2);
    m.getFace(1).setVerts(0, 2, 3);
    return m;
}

// An object that shows one mesh instanced at its transforms, as a scatter
// object shows its copies.
class CopiesObject : public GeomObject {
public:
    // A 2 x 2 square centred on the origin, so each copy reaches one unit either side of its
    // transform's position.
    Mesh copy = Square(-1, -1, 1, 1, 0);
    std::vector<Matrix3> transforms;
    // Counts PrepareDisplay calls; one top view is expected to make exactly one.
    int prepared = 0;

    ObjectState Eval(TimeValue) override { return ObjectState(this); }
    unsigned long GetObjectDisplayRequirement() const override { return 1; }
    // Counts the call and returns true, since the count is positive after the increment.
    bool PrepareDisplay(const UpdateDisplayContext&) override { return ++prepared > 0; }
    // Builds the mesh's ordinary render items, then wraps each one in an instanced item that draws
    // it once per transform. Only the instanced items go into the container, and false is returned
    // if the mesh gives no render items.
    bool UpdatePerNodeItems(const UpdateDisplayContext& context, UpdateNodeContext& node,
                            IRenderItemContainer& container) override {
        GenerateMeshRenderItemsContext generation;
        generation.GenerateDefaultContext(context);
        RenderItemHandleArray made;
        if (!copy.GetRenderItems(generation, node, made)) return false;
        // Each copy is placed in the world through the node, as the host asks.
        Matrix3 world;
        Matrix44ToMaxWorldMatrix(world, node.GetRenderNode().GetWorldMatrix());
        std::vector<Matrix3> placed;
        // Each transform is applied before the node's world matrix. With the node moved 0.5 along
        // x, transforms at (2, 2, 1) and (7, 8, 1) place copies at (2.5, 2, 1) and (7.5, 8, 1).
        for (const Matrix3& tm : transforms) placed.push_back(tm * world);
        const InstanceData data = GenerateInstanceData(placed.data(), placed.size());
        for (size_t i = 0; i < made.GetNumberOfRenderItems(); ++i)
            container.AddRenderItem(GenerateInstanceRenderItem(made.GetRenderItem(i), data));
        // The plain items served only as templates for the instanced ones, so the local array is
        // emptied instead of being passed on.
        made.ClearAllRenderItems();
        return true;
    }
};

class ViewportPictureTest : public ::testing::Test {
protected:
    // Resetting after each test keeps its nodes out of the next test's picture.
    void TearDown() override { HostApp::ResetScene(); }

    // Puts a copy of the mesh into a new tri object and makes a scene node of it.
    INode* AddMesh(const Mesh& mesh) {
        TriObject* tri = CreateNewTriObject();
        tri->GetMesh() = mesh;
        return core->CreateObjectNode(tri);
    }

    // The pixel under a world point of a top view of the 0..10 square, 200
    // pixels wide: the frame is widened by 2% on each side.
    static std::pair<int, int> PixelOf(float x, float y) {
        // The 0..10 frame widened by 0.2 on each side is 10.4 units over 200 pixels, 0.052 per
        // pixel, with world 5 at pixel 100 and y growing upward. (2.5, 2) gives 100 - 48.1 and 100
        // + 57.7, truncated to (51, 157).
        const double perPixel = 10.4 / 200;
        return {static_cast<int>(100 + (x - 5) / perPixel), static_cast<int>(100 - (y - 5) / perPixel)};
    }

    Interface* core = GetCOREInterface();
};

}  // namespace

TEST_F(ViewportPictureTest, TheTopViewShowsTheGroundAndEveryCopyWhereItStands) {
    // The copies come first in the scene: depth, not order, puts them on top.
    auto* copies = new CopiesObject();
    // Two copies of one mesh, raised to z = 1 above the ground at z = 0.
    copies->transforms = {TransMatrix(Point3(2, 2, 1)), TransMatrix(Point3(7, 8, 1))};
    INode* copiesNode = core->CreateObjectNode(copies);
    // The node moves its copies: they stand at the transforms after it.
    copiesNode->SetNodeTM(0, TransMatrix(Point3(0.5f, 0, 0)));
    INode* ground = AddMesh(Square(0, 0, 10, 10, 0));
    // A hidden node over everything must not show.
    AddMesh(Square(0, 0, 10, 10, 5))->Hide(TRUE);

    // The frame is the ground's world box at time 0, flat in z.
    const Box3 frame = RenderMeshWorldBox(ground, 0);
    EXPECT_EQ(frame.pmin, Point3(0, 0, 0));
    EXPECT_EQ(frame.pmax, Point3(10, 10, 0));
    ViewportCounts counts;
    // 200 across on a square frame gives a square picture, and the counts report what was drawn.
    const Image image = DrawTopView(frame, 200, 0, &counts);
    ASSERT_EQ(image.Width(), 200);
    ASSERT_EQ(image.Height(), 200);
    // The hidden node is not counted. The ground is the one mesh node and the copies object the
    // one display node. The triangles are the ground's two plus two for each of the two copies.
    EXPECT_EQ(counts.meshNodes, 1u);
    EXPECT_EQ(counts.displayNodes, 1u);
    EXPECT_EQ(counts.copies, 2u);
    EXPECT_EQ(counts.triangles, 2u + 2u * 2u);
    EXPECT_EQ(copies->prepared, 1);

    // The copy at (2.5, 2) and the ground's centre give the two reference colours that the checks
    // below compare against.
    const Rgb copyColour = image.At(PixelOf(2.5f, 2).first, PixelOf(2.5f, 2).second);
    const Rgb groundColour = image.At(PixelOf(5, 5).first, PixelOf(5, 5).second);
    EXPECT_EQ(image.At(PixelOf(7.5f, 8).first, PixelOf(7.5f, 8).second), copyColour)
        << "both copies come from one mesh";
    EXPECT_NE(copyColour, groundColour);
    EXPECT_NE(groundColour, kBackground);
    // Face up, the ground is lit evenly: a corner shows as its centre does.
    EXPECT_EQ(image.At(PixelOf(0.5f, 9.5f).first, PixelOf(0.5f, 9.5f).second), groundColour);
    // Copies span 2 x 2 around their position, shifted by the node.
    EXPECT_EQ(image.At(PixelOf(1.6f, 1.1f).first, PixelOf(1.6f, 1.1f).second), copyColour);
    // A copy's left edge is at 2.5 - 1 = 1.5, so 1.4 is already ground.
    EXPECT_EQ(image.At(PixelOf(1.4f, 2).first, PixelOf(1.4f, 2).second), groundColour);
    // Copies keep their own colour family: the palette's first is green.
    EXPECT_GT(copyColour.g, copyColour.r);
    // The margin beyond the frame shows the empty viewport.
    EXPECT_EQ(image.At(1, 1), kBackground);
}

// The frame's longer side gets the requested size and the other side keeps the ratio: 30 x 10 at
// 300 gives 300 x 100.
TEST_F(ViewportPictureTest, FramesKeepTheirAspectAndEmptyFramesGiveNoPicture) {
    AddMesh(Square(0, 0, 30, 10, 0));
    const Image wide = DrawTopView(Box3(Point3(0, 0, 0), Point3(30, 10, 0)), 300, 0);
    EXPECT_EQ(wide.Width(), 300);
    EXPECT_EQ(wide.Height(), 100);
    const Image tall = DrawTopView(Box3(Point3(0, 0, 0), Point3(10, 30, 0)), 300, 0);
    EXPECT_EQ(tall.Width(), 100);
    EXPECT_EQ(tall.Height(), 300);

    // An initialised empty box, a box with extent only in z, and a requested size of zero each
    // give an image of width 0.
    Box3 empty;
    empty.Init();
    EXPECT_EQ(DrawTopView(empty, 300, 0).Width(), 0);
    EXPECT_EQ(DrawTopView(Box3(Point3(1, 1, 0), Point3(1, 1, 5)), 300, 0).Width(), 0);
    EXPECT_EQ(DrawTopView(Box3(Point3(0, 0, 0), Point3(10, 10, 0)), 0, 0).Width(), 0);
}

namespace {

class PanelPictureTest : public ::testing::Test {
protected:
    // The class uses the default window procedure, so the root only holds children. It sits at
    // (100, 50) and is 160 x 120.
    void SetUp() override {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"PictureTestPanel";
        RegisterClassExW(&wc);
        root = CreateWindowExW(0, L"PictureTestPanel", L"", WS_VISIBLE, 100, 50, 160, 120, nullptr,
                               nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // Destroying the root destroys the children each test added. The class is then
        // unregistered so the next SetUp can register it again.
        DestroyWindow(root);
        UnregisterClassW(L"PictureTestPanel", nullptr);
    }

    HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
               int id) {
        // For a child window the HMENU argument carries the control's id, which the tests pass as
        // a small integer.
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, root,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                               nullptr);
    }

    HWND root = nullptr;
};

// Whether any pixel of the rectangle has the colour.
bool AnyPixel(const Image& image, int x0, int y0, int x1, int y1, Rgb colour) {
    // The rectangle is half-open: x0 and y0 are included, x1 and y1 are not.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (image.At(x, y) == colour) return true;
    return false;
}

}  // namespace

TEST_F(PanelPictureTest, ControlsShowTheirStateTextAndEnabling) {
    HWND checked = Child(L"Button", L"On", BS_AUTOCHECKBOX, 10, 10, 60, 14, 1);
    Child(L"Button", L"Off", BS_AUTOCHECKBOX, 80, 10, 60, 14, 2);
    HWND radio = Child(L"Button", L"R", BS_AUTORADIOBUTTON, 10, 30, 40, 14, 3);
    HWND progress = Child(PROGRESS_CLASSW, L"", 0, 10, 50, 100, 10, 4);
    HWND greyed = Child(L"Static", L"I", 0, 10, 70, 40, 10, 5);
    HWND hidden = Child(L"Static", L"IIIIII", 0, 60, 70, 60, 10, 6);
    Child(L"Button", L"&Go", BS_DEFPUSHBUTTON, 10, 90, 50, 20, 7);
    SendMessageW(checked, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(progress, PBM_SETRANGE32, 0, 100);
    SendMessageW(progress, PBM_SETPOS, 25, 0);
    EnableWindow(greyed, FALSE);
    ShowWindow(hidden, SW_HIDE);

    // Drawn with the tree's top-left at (5, 5) of a larger picture.
    Image image(170, 130, Rgb{1, 1, 1});
    // The root's 160 x 120 covers pixels 5..164 by 5..124, so (164, 124) is its last pixel and
    // (165, 125) lies outside.
    DrawWindowTree(image, root, 5, 5);
    EXPECT_EQ(image.At(4, 4), (Rgb{1, 1, 1})) << "outside the tree";
    EXPECT_EQ(image.At(5 + 159, 5 + 119), kPanelFace) << "the root's far corner";
    EXPECT_EQ(image.At(5 + 160, 5 + 120), (Rgb{1, 1, 1}));

    // Check marks: the boxes are 11 pixels at the buttons' left, centred.
    const int markTop = 5 + 10 + (14 - 11) / 2;
    EXPECT_TRUE(AnyPixel(image, 5 + 12, markTop + 2, 5 + 19, markTop + 9, kPanelText))
        << "a tick in the checked box";
    EXPECT_FALSE(AnyPixel(image, 5 + 82, markTop + 2, 5 + 89, markTop + 9, kPanelText))
        << "no tick in the unchecked box";
    // The radio's mark top is 30 + (14 - 11) / 2 = 31 within the root, and the dot is sampled 5
    // pixels into the mark, at (20, 41).
    EXPECT_EQ(image.At(5 + 10 + 5, 5 + 30 + 1 + 5), kPanelText) << "the radio's dot";

    // A quarter of the bar filled.
    EXPECT_EQ(image.At(5 + 10 + 20, 5 + 55), kFill);
    EXPECT_EQ(image.At(5 + 10 + 60, 5 + 55), kFieldBack);

    // The disabled "I" is grey; the hidden static draws nothing.
    EXPECT_TRUE(AnyPixel(image, 15, 75, 55, 85, kDisabledText));
    EXPECT_FALSE(AnyPixel(image, 15, 75, 55, 85, kPanelText));
    EXPECT_FALSE(AnyPixel(image, 65, 75, 125, 85, kPanelText));

    // The default button's frame, and "Go" without its accelerator mark.
    EXPECT_EQ(image.At(5 + 10, 5 + 90 + 10), kPanelText);
    // '&Go' must draw as 'Go', centred, starting at 15 + (50 - TextWidth(L"Go")) / 2; only the G's
    // cell is compared.
    const int textX = 5 + 10 + (50 - TextWidth(L"Go")) / 2, textY = 5 + 90 + (20 - kGlyphHeight) / 2;
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            ASSERT_EQ(image.At(textX + x, textY + y) == kPanelText, GlyphPixel(L'G', x, y))
                << x << "," << y;
}

TEST_F(PanelPictureTest, AComboBoxShowsItsSelectedItem) {
    // The items are added but none is selected until CB_SETCURSEL, so the first picture must show
    // no text in the field.
    HWND combo = Child(L"ComboBox", L"", 0, 10, 10, 100, 60, 1);
    for (const wchar_t* item : {L"Box", L"Plane"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // Where the field's text begins: inside the sunken edge, centred in 14 rows.
    const int x = 5 + 10 + 3, y = 5 + 10 + (14 - kGlyphHeight) / 2;
    auto shows = [&](const Image& image, wchar_t first) {
        for (int gy = 0; gy < kGlyphHeight; ++gy)
            for (int gx = 0; gx < kGlyphWidth; ++gx)
                if ((image.At(x + gx, y + gy) == kPanelText) != GlyphPixel(first, gx, gy))
                    return false;
        return true;
    };
    Image none(170, 130, Rgb{});
    DrawWindowTree(none, root, 5, 5);
    EXPECT_FALSE(AnyPixel(none, x, y, x + 60, y + kGlyphHeight, kPanelText)) << "no selection";

    // Index 1 is "Plane", so its first letter must show and that of "Box" must not.
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    Image picked(170, 130, Rgb{});
    DrawWindowTree(picked, root, 5, 5);
    EXPECT_TRUE(shows(picked, L'P'));
    EXPECT_FALSE(shows(picked, L'B'));
}

TEST_F(PanelPictureTest, AListBoxShowsItsItemsRowByRowAsFarAsTheyFit) {
    // Room for two rows: 3 + 10 + 7 = 20 of 24 - 2.
    HWND list = Child(L"ListBox", L"", 0, 10, 10, 100, 24, 1);
    // The first item holds a tab, and the three items are one more than the list can fit.
    for (const wchar_t* item : {L"A\tB", L"C", L"D"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    Image image(170, 130, Rgb{});
    DrawWindowTree(image, root, 5, 5);
    // Text starts 3 pixels inside the list on both axes, so rows begin at y = 18, then 18 +
    // kListRowHeight, and so on.
    const int x = 5 + 10 + 3, y = 5 + 10 + 3;
    auto shows = [&](int cx, int cy, wchar_t c) {
        for (int gy = 0; gy < kGlyphHeight; ++gy)
            for (int gx = 0; gx < kGlyphWidth; ++gx)
                if ((image.At(cx + gx, cy + gy) == kPanelText) != GlyphPixel(c, gx, gy)) return false;
        return true;
    };
    EXPECT_TRUE(shows(x, y, L'A')) << "the first item on the first row";
    // Subtracting the width of B from that of "A B" gives where B starts when the tab is drawn as
    // one space.
    EXPECT_TRUE(shows(x + TextWidth(L"A B") - TextWidth(L"B"), y, L'B')) << "a tab shows as a space";
    EXPECT_TRUE(shows(x, y + kListRowHeight, L'C')) << "the second item on the second row";
    // From the third row's top down to the list's bottom edge, nothing may be drawn in the text
    // colour.
    EXPECT_FALSE(AnyPixel(image, x, y + 2 * kListRowHeight, x + 60, 5 + 10 + 24, kPanelText))
        << "the third item does not fit";
}

namespace {

// The brush a parent gives its statics, as the rollouts' list windows do.
HBRUSH staticBrush = nullptr;

// Answers WM_CTLCOLORSTATIC with the shared brush and passes every other message to the default
// procedure, so statics inside this window paint their background with that brush.
LRESULT CALLBACK BrushingParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(staticBrush);
    return DefWindowProcW(window, message, wParam, lParam);
}

HANDLE LoadIconFile(const std::string& path, int size) {
    // Loads an icon from a file at size x size, converting the UTF-8 path to wide text for the
    // call.
    return LoadImageW(nullptr, WinStandIn::Utf8ToWide(path).c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE);
}

}  // namespace

TEST_F(PanelPictureTest, ImagesAreDrawnFromTheirPixelsWhereTheirControlsShowThem) {
    using namespace TestImages;
    // Red, green; half-covering blue, see-through: 2 x 2, loaded at 4 x 4.
    const std::string iconFile = WriteFile(
        TempPath("icon.bmp"),
        BmpFile(DibHeader(2, -2, 32), "", Rows({{0xFFFF0000u, 0xFF00FF00u}, {0x800000FFu, 0}}, 32)));
    // Loaded at 4 x 4, each of the 2 x 2 source pixels covers 2 x 2 pixels. The negative height in
    // the header makes the rows top-down.
    HANDLE icon = LoadIconFile(iconFile, 4);
    // A text file must still give a handle (the ASSERT below requires it), but one with no pixels
    // to draw.
    HANDLE undecodable = LoadIconFile(WriteFile(TempPath("text.bmp"), "not an image"), 4);
    // A second handle from the same file, destroyed after it is given to a control.
    HANDLE destroyed = LoadIconFile(iconFile, 4);
    ASSERT_TRUE(icon && undecodable && destroyed);
    BITMAPINFO info{};
    // Top-down 2 x 2, 32 bits per pixel, uncompressed.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bitmap && bits);
    // Alpha bytes left zero, as GDI drawing leaves them: a control shows the bitmap whole.
    const uint32_t quad[4] = {0x112233u, 0x445566u, 0x778899u, 0xAABBCCu};
    // Each uint32_t is 0x00RRGGBB, so the first pixel reads as (0x11, 0x22, 0x33) and the fourth,
    // bottom-right, as (0xAA, 0xBB, 0xCC).
    std::copy(quad, quad + 4, static_cast<uint32_t*>(bits));

    // The brush BrushingParent hands to statics; its colour (10, 20, 30) is what the expectations
    // call brush.
    staticBrush = CreateSolidBrush(RGB(10, 20, 30));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = BrushingParent;
    // The class background is a different grey, so the list's own area can be told apart from its
    // statics.
    wc.hbrBackground = CreateSolidBrush(RGB(60, 60, 60));
    wc.lpszClassName = L"PictureTestList";
    ASSERT_TRUE(RegisterClassExW(&wc));
    HWND list = CreateWindowExW(0, L"PictureTestList", L"", WS_CHILD | WS_VISIBLE, 0, 0, 160, 60, root, nullptr,
                                nullptr, nullptr);
    // Inside the list at (10, 10) and 6 x 6, so in the picture it starts at (15, 15), and the 4 x
    // 4 icon leaves a 2-pixel margin.
    HWND iconStatic = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 6, 6, list,
                                      nullptr, nullptr, nullptr);
    SendMessageW(iconStatic, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // With BS_ICON the 12 x 10 button centres the 4 x 4 icon, at 40 + (12 - 4) / 2 = 44 across and
    // 70 + (10 - 4) / 2 = 73 down, and the "Add" label is not drawn.
    HWND button = Child(L"Button", L"Add", BS_ICON, 40, 70, 12, 10, 1);
    SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    HWND bitmapStatic = Child(L"Static", L"", SS_BITMAP, 80, 70, 6, 6, 2);
    SendMessageW(bitmapStatic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    HWND unread = Child(L"Static", L"", SS_ICON, 100, 70, 20, 12, 3);
    SendMessageW(unread, STM_SETICON, reinterpret_cast<WPARAM>(undecodable), 0);
    HWND gone = Child(L"Static", L"", SS_ICON, 130, 70, 20, 12, 4);
    SendMessageW(gone, STM_SETICON, reinterpret_cast<WPARAM>(destroyed), 0);
    // The control still refers to the handle after it is destroyed, so the picture must find that
    // it has no pixels.
    DestroyIcon(static_cast<HICON>(destroyed));

    Image image(170, 130, Rgb{1, 1, 1});
    DrawWindowTree(image, root, 5, 5);
    const Rgb red{255, 0, 0}, green{0, 255, 0}, brush{10, 20, 30};
    // The static: its parent's brush, the icon scaled to 4 x 4 from its top-left,
    // half blue over the brush, the see-through quarter and the margin the brush.
    const int sx = 5 + 10, sy = 5 + 10;
    // The half-blue pixel mixes alpha 128 of 255 over the brush. Blue is 30 * 127 / 255 + 255 *
    // 128 / 255 = 14.9 + 128, about 143, and 10 and 20 roughly halve to 5 and 10.
    const struct {
        int x, y;
        Rgb colour;
        const char* what;
    } expected[] = {
        {sx, sy, red, "top-left"},
        {sx + 1, sy + 1, red, "top-left, scaled"},
        {sx + 2, sy, green, "top-right"},
        {sx + 3, sy + 1, green, "top-right, scaled"},
        {sx + 1, sy + 3, {5, 10, 143}, "half blue over the brush"},
        {sx + 3, sy + 3, brush, "see-through"},
        {sx + 4, sy, brush, "right of the icon"},
        {sx + 5, sy + 5, brush, "the static's far corner"},
        {5 + 100, 5 + 40, {60, 60, 60}, "the list's class background"},
        // The button centres the icon; its see-through quarter shows the button's face.
        {5 + 44, 5 + 73, red, "button icon top-left"},
        {5 + 46, 5 + 74, green, "button icon top-right"},
        {5 + 47, 5 + 76, kPanelFace, "button icon see-through"},
        {5 + 43, 5 + 73, kPanelFace, "button face left of the icon"},
        // The bitmap at its own size from the static's top-left, opaque.
        {5 + 80, 5 + 70, {0x11, 0x22, 0x33}, "bitmap top-left"},
        {5 + 81, 5 + 71, {0xAA, 0xBB, 0xCC}, "bitmap bottom-right"},
        {5 + 82, 5 + 70, kPanelFace, "right of the bitmap"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(image.At(e.x, e.y), e.colour) << e.what << ": " << ToString(image.At(e.x, e.y));
    // A BS_ICON button shows no label, so the text colour must appear nowhere in its area.
    EXPECT_FALSE(AnyPixel(image, 5 + 40, 5 + 70, 5 + 52, 5 + 80, kPanelText)) << "no label under the icon";
    // Images without pixels to read are tiles.
    EXPECT_EQ(image.At(5 + 100 + 2, 5 + 70 + 2), kMissingImage) << "a file that did not decode";
    EXPECT_EQ(image.At(5 + 130 + 2, 5 + 70 + 2), kMissingImage) << "a destroyed icon";

    // The list goes before its class is unregistered; the root and the other children go in
    // TearDown.
    DestroyWindow(list);
    UnregisterClassW(L"PictureTestList", nullptr);
    DestroyIcon(static_cast<HICON>(icon));
    DestroyIcon(static_cast<HICON>(undecodable));
    DeleteObject(bitmap);
    DeleteObject(staticBrush);
}

// With no command panel open the picture is empty, and a handle that names no window must leave
// the target untouched.
TEST(PanelPicture, NoPanelGivesNoPictureAndBadHandlesDrawNothing) {
    EXPECT_EQ(DrawCommandPanel().Width(), 0);
    Image image(10, 10, Rgb{7, 7, 7});
    DrawWindowTree(image, reinterpret_cast<HWND>(static_cast<intptr_t>(0x7777)), 0, 0);
    EXPECT_EQ(image.At(5, 5), (Rgb{7, 7, 7}));
}
