/*
 * These tests check HoleList against Model, a vector whose erase closes each gap at once, through
 * hand-picked removals, a long seeded random run and scene node deletion. ExpectSame compares
 * size, emptiness, each At(i) and Items(). The scene test checks that a parent's children, a
 * layer's nodes and a shared object's dependents keep their remaining order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "host/hole_list.h"
#include "host/host_app.h"
#include "host_sdk.h"

namespace {

// What the list must always equal: a plain vector, erased from in place.
struct Model {
    std::vector<int*> items;
    // Only the first match is removed, and the result reports whether one was found. list.Remove
    // must agree with this.
    bool Remove(int* item) {
        auto it = std::find(items.begin(), items.end(), item);
        if (it == items.end()) return false;
        items.erase(it);
        return true;
    }
};

// The size is checked first so that the At(i) loop stays in range. A failed ASSERT returns only
// from this helper.
void ExpectSame(const HoleList<int>& list, const Model& model, const std::string& when) {
    ASSERT_EQ(list.Size(), model.items.size()) << when;
    EXPECT_EQ(list.Empty(), model.items.empty()) << when;
    for (size_t i = 0; i < model.items.size(); ++i)
        ASSERT_EQ(list.At(i), model.items[i]) << when << ", at " << i;
    EXPECT_EQ(list.Items(), model.items) << when;
}

}  // namespace

TEST(HoleListTest, RemovalsAnywhereKeepTheOrderOfWhatIsLeft) {
    // Only the addresses matter: they serve as four distinct items.
    int values[8] = {};
    int* a = &values[0];
    int* b = &values[1];
    int* c = &values[2];
    int* d = &values[3];
    struct Case {
        const char* name;
        std::vector<int*> appended;
        std::vector<int*> removed;
    } cases[] = {
        {"from the front", {a, b, c, d}, {a, b}},
        {"from the back", {a, b, c, d}, {d, c}},
        {"from the middle", {a, b, c, d}, {b, c}},
        {"middle, then the ends around the hole", {a, b, c, d}, {b, a, d}},
        {"everything", {a, b, c}, {b, a, c}},
        {"the first of a repeated item", {a, b, a, c, a}, {a, a}},
        {"an item that is not there", {a, b}, {c}},
    };
    for (const Case& test : cases) {
        HoleList<int> list;
        Model model;
        for (int* item : test.appended) {
            list.Append(item);
            model.items.push_back(item);
        }
        for (int* item : test.removed) EXPECT_EQ(list.Remove(item), model.Remove(item)) << test.name;
        ExpectSame(list, model, test.name);
        // Contains is also checked for items that were never appended.
        for (int* item : {a, b, c, d})
            EXPECT_EQ(list.Contains(item),
                      std::find(model.items.begin(), model.items.end(), item) != model.items.end())
                << test.name;
        // The list goes on working after the removals.
        list.Append(d);
        // Duplicates are allowed, so d may now appear twice.
        model.items.push_back(d);
        ExpectSame(list, model, std::string(test.name) + ", then an append");
    }
}

// Long mixed runs, with reads by position between them that close the holes
// at unforeseen moments, must agree with the plain vector at every step.
TEST(HoleListTest, LongMixedRunsAgreeWithAPlainVector) {
    std::vector<int> values(64);
    // The fixed seed makes every run take the same 20000 steps.
    std::mt19937 random(5);
    HoleList<int> list;
    Model model;
    for (int step = 0; step < 20000; ++step) {
        // Values 0-4 append, 5-8 remove and 9 reads at a random position, and the read happens
        // only when the list is non-empty.
        const unsigned what = random() % 10;
        int* item = &values[random() % values.size()];
        if (what < 5) {
            list.Append(item);
            model.items.push_back(item);
        } else if (what < 9) {
            ASSERT_EQ(list.Remove(item), model.Remove(item)) << "step " << step;
        } else if (!model.items.empty()) {
            const size_t i = random() % model.items.size();
            ASSERT_EQ(list.At(i), model.items[i]) << "step " << step;
        }
        ASSERT_EQ(list.Size(), model.items.size()) << "step " << step;
        // The size is compared at every step, and a full comparison runs every 997 steps.
        if (step % 997 == 0) ExpectSame(list, model, "step " + std::to_string(step));
    }
    ExpectSame(list, model, "the end");
}

// The scene's lists keep their order when nodes in the middle go.
TEST(HoleListTest, DeletedNodesLeaveTheirParentAndLayerInOrder) {
    Interface* core = GetCOREInterface();
    INode* root = core->GetRootNode();
    auto* layers = static_cast<ILayerManager*>(core->GetCOREInterface(LAYERMANAGER_INTERFACE()));
    ILayer* layer = layers->CreateLayer(L"Kept order");
    ASSERT_NE(layer, nullptr);
    Object* shared = CreateNewTriObject();
    std::vector<INode*> nodes;
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(core->CreateObjectNode(shared));
        layer->AddToLayer(nodes.back());
    }
    // Deleting nodes 1, 3 and 0 in that order leaves 2, 4 and 5 in creation order.
    for (int i : {1, 3, 0}) core->DeleteNode(nodes[static_cast<size_t>(i)], FALSE);
    const std::vector<INode*> left = {nodes[2], nodes[4], nodes[5]};
    ASSERT_EQ(root->NumberOfChildren(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(root->GetChildNode(i), left[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(layer->Nodes(), left);
    std::vector<ReferenceMaker*> holders(left.begin(), left.end());
    // Every node references the shared object, so its dependents must be the surviving nodes in
    // the same order.
    EXPECT_EQ(shared->GetDependents(), holders);
    // This test has no fixture, so it resets the scene itself to drop its layer and nodes.
    HostApp::ResetScene();
}
