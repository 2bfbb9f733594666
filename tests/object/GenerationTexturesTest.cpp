// The generation job reads a group's texture rules from the target's
// material: a mask keeps the engine off the black part of a bitmap.
#include <gtest/gtest.h>

#include <memory>

#include "engine/DartAlgorithm.h"
#include "fixtures/Footprints.h"
#include "host/host_app.h"
#include "object/AlgorithmWorkerThread.h"
#include "object/Tessmoor.h"

using namespace Cobblane;

namespace {

constexpr int kSlot = 2;
constexpr float kSize = 20.0f;

class GenerationTexturesTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (obj) obj->DeleteThis();
        HostApp::ResetScene();
    }

    // A kSize square (two faces) whose texture coordinates span the bitmap on
    // the given channel, with a material that shows a 2 x 1 bitmap, black on
    // the left and white on the right, in sub-texmap kSlot.
    INode* MaskedTarget(int channel) {
        TriObject* tri = CreateNewTriObject();
        Mesh& mesh = tri->mesh;
        mesh.setNumVerts(4);
        const Point3 corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i) mesh.setVert(i, corners[i] * kSize);
        mesh.setNumFaces(2);
        mesh.getFace(0).setVerts(0, 1, 2);
        mesh.getFace(1).setVerts(0, 2, 3);
        mesh.setMapSupport(channel);
        mesh.setNumMapVerts(channel, 4);
        for (int i = 0; i < 4; ++i) mesh.mapVerts(channel)[i] = corners[i];
        mesh.mapFaces(channel)[0].setTVerts(0, 1, 2);
        mesh.mapFaces(channel)[1].setTVerts(0, 2, 3);

        auto bitmap = std::make_unique<Bitmap>(2, 1);
        const BMM_Color_fl pixels[] = {{0, 0, 0, 1}, {1, 1, 1, 1}};
        bitmap->PutPixels(0, 0, 2, pixels);
        auto* texture = new BitmapTex;
        texture->SetBitmap(std::move(bitmap));
        texture->SetMapChannel(channel);
        StdMat* material = NewDefaultStdMat();
        material->SetSubTexmap(kSlot, texture);
        INode* node = GetCOREInterface()->CreateObjectNode(tri);
        node->SetMtl(material);
        return node;
    }

    // Runs one group over the target on this thread and returns its samples.
    std::vector<DistributionLibrary::Sample> Generate(INode* target, const TextureBlock& mask) {
        obj = new Tessmoor(false);
        obj->ReplaceReference(Tessmoor::TARGET_REF, target);
        DistributionLibrary::Mesh mesh;
        obj->BuildDistributionMesh(mesh);

        auto group = std::make_unique<Group>(GroupDefaults());
        group->useLimit = false;
        group->minScale = group->maxScale = 1.0f;
        group->minDistance = group->maxDistance = 1.0f;
        group->maskTexture = mask;
        ModelSet set;
        set.enabled = true;
        set.probability = 1.0f;
        set.models.resize(1);
        group->modelSets[PreloadedSets] = {set};
        std::vector<std::unique_ptr<Group>> groups;
        groups.push_back(std::move(group));

        GenerationOptions options;
        options.multithread = false;
        options.tryLimit = 300;
        DistributionLibrary::DartAlgorithm algorithm;
        AlgorithmWorkerThread job;
        job.SetInputs(target, &algorithm, std::move(mesh), options, std::vector<ModelRecord>(1),
                      {fixtures::makeSquareFootprint(0.25)}, {{ModelKey{0, 0, 0}, 0}},
                      std::move(groups), Matrix3(), false, {});
        // Nothing may reach the host from the run: the target goes first.
        GetCOREInterface()->DeleteNode(target);
        job.Run();
        return job.Groups()[0]->samples;
    }

    Tessmoor* obj = nullptr;
};

}  // namespace

TEST_F(GenerationTexturesTest, MaskKeepsSamplesOffTheBlackHalf) {
    enum Side { Both, Right, Left };
    struct Case {
        const char* name;
        int channel;
        bool use, invert;
        int32_t slot;
        Side expected;
    };
    const Case cases[] = {
        {"no mask", 1, false, false, kSlot, Both},
        {"mask", 1, true, false, kSlot, Right},
        {"inverted mask", 1, true, true, kSlot, Left},
        {"mask on a hidden map channel", -1, true, false, kSlot, Right},
        // A rule whose texture does not load is not used.
        {"mask on an empty slot", 1, true, false, kSlot + 1, Both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureBlock mask;
        mask.use = c.use;
        mask.invert = c.invert;
        mask.slot = TextureSlot(c.slot, L"Diffuse");
        const std::vector<DistributionLibrary::Sample> samples =
            Generate(MaskedTarget(c.channel), mask);
        ASSERT_GT(samples.size(), 50u);
        size_t left = 0, right = 0;
        for (const DistributionLibrary::Sample& s : samples) {
            const double x = s.transform.row(3).x;
            // Pixel columns meet at the middle; a sample that near it may
            // fall to either side of the rounding.
            if (x < kSize / 2 - 0.01) ++left;
            if (x > kSize / 2 + 0.01) ++right;
        }
        EXPECT_EQ(left > 0, c.expected != Right) << left << " on the left";
        EXPECT_EQ(right > 0, c.expected != Left) << right << " on the right";
        obj->DeleteThis();
        obj = nullptr;
        HostApp::ResetScene();
    }
}
