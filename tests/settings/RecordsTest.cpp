/*
 * Unit tests for the settings records: Group, Preset, LibrarySet, the PluginConfig reset and the
 * configuration text table. A Group built from an explicit GroupDefaults{} does not depend on the
 * process-wide configuration. A default-constructed Group copies PluginConfig::Get().groupDefaults
 * at the moment it is built, so the default-construction test changes that shared object and
 * restores it. The copy tests fill every field with non-default values, so a field that is dropped
 * or shared shows up as a failed expectation.
 */
#include <gtest/gtest.h>

#include "settings/Group.h"
#include "settings/PluginConfig.h"
#include "settings/Preset.h"

namespace Cobblane {
namespace {

// Builds a group whose state fields (frozen, visible, lastLoadedList, maxRadius) and result fields
// (samples, displayOrder) all differ from the defaults. Sample i gets scale 1 + i and triangle i.
// The display order runs backwards, so for count 4 it is {3, 2, 1, 0}.
Group MakeGroupWithSamples(int count) {
    Group group(GroupDefaults{});
    group.name = L"rocks";
    group.frozen = true;
    group.visible = false;
    group.lastLoadedList = 2;
    group.maxRadius = 3.5;
    for (int i = 0; i < count; ++i) {
        DistributionLibrary::Sample sample;
        sample.scale = 1.0 + i;
        sample.triangle = i;
        group.samples.push_back(sample);
        group.displayOrder.push_back(count - 1 - i);
    }
    ModelSet set(L"Boulders", L"thumb.png", L"icon.png");
    set.enabled = true;
    ModelEntry model;
    model.name = L"boulder01";
    set.models.push_back(model);
    // One enabled set holding one model in the PreloadedSets list gives the copy tests nested
    // vectors to check for sharing.
    group.modelSets[PreloadedSets].push_back(set);
    // Mask texture with use and invert both set, in slot 2 named "moss".
    group.maskTexture = {true, true, TextureSlot(2, L"moss")};
    return group;
}

TEST(Group, DefaultConstructionTakesTheConfigurationDefaultsOfThatMoment) {
    PluginConfig& config = PluginConfig::Get();
    // Saved so the defaults can be put back before any expectation runs; later tests expect a
    // default Group to carry the built-in values.
    const GroupDefaults saved = config.groupDefaults;

    // These built-in values hold only while no earlier test has left the process-wide defaults
    // changed.
    const Group builtIn;
    EXPECT_EQ(builtIn.minScale, 1.0f);
    EXPECT_EQ(builtIn.maxScale, 1.0f);
    EXPECT_EQ(builtIn.minDistance, 1.0f);
    EXPECT_EQ(builtIn.maxDistance, 1.0f);
    EXPECT_TRUE(builtIn.useLimit);
    EXPECT_EQ(builtIn.limit, 50000);
    EXPECT_EQ(builtIn.seed, 0);
    EXPECT_TRUE(builtIn.randomOrientation);
    EXPECT_EQ(builtIn.direction, DistributionLibrary::Point3D(0, 0, 1));
    EXPECT_EQ(builtIn.varianceLeft, 0.0);
    EXPECT_EQ(builtIn.varianceRight, 0.0);
    EXPECT_TRUE(builtIn.enabled);
    EXPECT_TRUE(builtIn.visible);
    EXPECT_FALSE(builtIn.frozen);
    EXPECT_EQ(builtIn.lastLoadedList, -1);
    EXPECT_EQ(builtIn.maskTexture.slot.id, -1);
    EXPECT_FALSE(builtIn.distanceTexture.use);

    // The double 0.1 is not exactly representable, so the expectation below compares against 0.1f
    // rather than 0.1.
    config.groupDefaults.minScale = 0.1;  // narrowed to float
    config.groupDefaults.maxDistance = 12.5;
    config.groupDefaults.useLimit = false;
    config.groupDefaults.limit = 7;
    config.groupDefaults.seed = -3;
    config.groupDefaults.randomOrientation = false;
    config.groupDefaults.direction = {0.1f, 1.0f, 0.0f};  // widened to double
    config.groupDefaults.varianceLeft = 0.25;
    config.groupDefaults.varianceRight = 0.75;
    // Built while the changed defaults are in place. The restore on the next line runs before any
    // expectation, so a failure cannot leave the shared defaults altered.
    const Group configured;
    config.groupDefaults = saved;

    EXPECT_EQ(configured.minScale, 0.1f);
    EXPECT_EQ(configured.maxDistance, 12.5f);
    EXPECT_FALSE(configured.useLimit);
    EXPECT_EQ(configured.limit, 7);
    EXPECT_EQ(configured.seed, -3);
    EXPECT_FALSE(configured.randomOrientation);
    // Widening 0.1f to double does not give 0.1, so x is compared with the widened float.
    EXPECT_EQ(configured.direction.x, static_cast<double>(0.1f));
    EXPECT_EQ(configured.direction.y, 1.0);
    EXPECT_EQ(configured.varianceLeft, 0.25);
    EXPECT_EQ(configured.varianceRight, 0.75);
}

// Mutating the copy and then reading the source proves that model sets and samples are not shared
// between the two.
TEST(Group, CopyIsDeepAndKeepsEveryField) {
    const Group source = MakeGroupWithSamples(10);
    Group copy(source);
    ASSERT_EQ(copy.samples.size(), 10u);
    ASSERT_EQ(copy.displayOrder.size(), 10u);
    // Sample 9 has scale 1 + 9 = 10, and displayOrder[0] is 10 - 1 - 0 = 9.
    EXPECT_EQ(copy.samples[9].scale, 10.0);
    EXPECT_EQ(copy.displayOrder[0], 9);
    EXPECT_TRUE(copy.frozen);
    EXPECT_FALSE(copy.visible);
    EXPECT_EQ(copy.lastLoadedList, 2);
    EXPECT_EQ(copy.maxRadius, 3.5);
    EXPECT_EQ(copy.name, L"rocks");
    EXPECT_EQ(copy.maskTexture.slot.name, L"moss");

    copy.modelSets[PreloadedSets][0].models[0].name = L"changed";
    copy.samples[0].scale = 99.0;
    EXPECT_EQ(source.modelSets[PreloadedSets][0].models[0].name, L"boulder01");
    EXPECT_EQ(source.samples[0].scale, 1.0);
}

// CopyGroupSettings is expected to take over enabled, model sets, textures, scale, distance,
// limit, seed and orientation. It must leave the destination's name, frozen, visible,
// lastLoadedList, samples, displayOrder and maxRadius untouched.
TEST(Group, CopyGroupSettingsLeavesIdentityStateAndResults) {
    // Every setting of the source differs from the destination's, so a
    // setting left behind shows.
    Group source = MakeGroupWithSamples(4);
    source.minScale = 0.5f;
    source.maxScale = 2.5f;
    source.minDistance = 3.0f;
    source.maxDistance = 4.0f;
    source.limit = 12;
    source.useLimit = false;
    source.seed = 99;
    source.scaleTexture = {true, false, TextureSlot(1, L"bark")};
    source.distanceTexture = {true, true, TextureSlot(4, L"sand")};
    source.randomOrientation = false;
    source.direction = {0.0, 1.0, 0.0};
    source.varianceLeft = 0.25;
    source.varianceRight = 0.75;
    ModelSet layer(L"Ferns", L"", L"");
    layer.enabled = true;
    source.modelSets[LayerObjects].push_back(layer);
    // The destination keeps default state, while the source's state was changed by
    // MakeGroupWithSamples. A state field wrongly copied therefore changes value.
    Group destination(GroupDefaults{});
    destination.name = L"trees";
    destination.samples.resize(2);
    destination.displayOrder = {1, 0};
    destination.maxRadius = 0.5;
    destination.enabled = false;

    CopyGroupSettings(destination, source);

    EXPECT_EQ(destination.name, L"trees");
    EXPECT_FALSE(destination.frozen);
    EXPECT_TRUE(destination.visible);
    EXPECT_EQ(destination.lastLoadedList, -1);
    EXPECT_EQ(destination.samples.size(), 2u);
    EXPECT_EQ(destination.displayOrder, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(destination.maxRadius, 0.5);
    // Settings are taken over.
    EXPECT_TRUE(destination.enabled);
    ASSERT_EQ(destination.modelSets[PreloadedSets].size(), 1u);
    EXPECT_EQ(destination.modelSets[PreloadedSets][0].models[0].name, L"boulder01");
    EXPECT_TRUE(destination.maskTexture.use);
    EXPECT_TRUE(destination.maskTexture.invert);
    EXPECT_EQ(destination.maskTexture.slot.id, 2);
    EXPECT_EQ(destination.maskTexture.slot.name, L"moss");
    ASSERT_EQ(destination.modelSets[LayerObjects].size(), 1u);
    EXPECT_EQ(destination.modelSets[LayerObjects][0].name, L"Ferns");
    EXPECT_EQ(destination.minScale, 0.5f);
    EXPECT_EQ(destination.maxScale, 2.5f);
    EXPECT_EQ(destination.minDistance, 3.0f);
    EXPECT_EQ(destination.maxDistance, 4.0f);
    EXPECT_EQ(destination.limit, 12);
    EXPECT_FALSE(destination.useLimit);
    EXPECT_EQ(destination.seed, 99);
    EXPECT_TRUE(destination.scaleTexture.use);
    EXPECT_FALSE(destination.scaleTexture.invert);
    EXPECT_EQ(destination.scaleTexture.slot.id, 1);
    EXPECT_EQ(destination.scaleTexture.slot.name, L"bark");
    EXPECT_TRUE(destination.distanceTexture.invert);
    EXPECT_EQ(destination.distanceTexture.slot.id, 4);
    EXPECT_EQ(destination.distanceTexture.slot.name, L"sand");
    EXPECT_FALSE(destination.randomOrientation);
    EXPECT_EQ(destination.direction, DistributionLibrary::Point3D(0, 1, 0));
    EXPECT_EQ(destination.varianceLeft, 0.25);
    EXPECT_EQ(destination.varianceRight, 0.75);

    // Onto itself nothing changes.
    Group self = MakeGroupWithSamples(1);
    // Copying a group onto itself must keep its model sets. This fails if the destination is
    // cleared before the source is read.
    CopyGroupSettings(self, self);
    ASSERT_EQ(self.modelSets[PreloadedSets].size(), 1u);
    EXPECT_EQ(self.modelSets[PreloadedSets][0].name, L"Boulders");
}

// Preset holds its groups as unique_ptr. Copying and assignment must clone each group into new
// storage and keep null entries null; moving and growing a vector of presets must keep the groups.
TEST(Preset, CopiesAndAssignmentsOwnSeparateGroups) {
    Preset original;
    original.name = L"Forest.xml";
    original.convexHull = false;
    original.groups.push_back(std::make_unique<Group>(MakeGroupWithSamples(3)));
    // The null entry in the middle checks that copying keeps it as null at index 1 instead of
    // skipping or dereferencing it.
    original.groups.push_back(nullptr);
    original.groups.push_back(std::make_unique<Group>(MakeGroupWithSamples(1)));

    Preset copy(original);
    ASSERT_EQ(copy.groups.size(), 3u);
    EXPECT_EQ(copy.name, L"Forest.xml");
    EXPECT_FALSE(copy.convexHull);
    // multithread was never set on the original, so true here is its default carried across by the
    // copy.
    EXPECT_TRUE(copy.multithread);
    EXPECT_EQ(copy.groups[1], nullptr);
    EXPECT_NE(copy.groups[0].get(), original.groups[0].get());
    EXPECT_EQ(copy.groups[0]->samples.size(), 3u);
    copy.groups[0]->name = L"changed";
    EXPECT_EQ(original.groups[0]->name, L"rocks");

    Preset assigned;
    // The one group present before the assignment must be replaced rather than appended to, which
    // is why the size is exactly 3 afterwards.
    assigned.groups.push_back(std::make_unique<Group>(GroupDefaults{}));
    assigned = original;
    ASSERT_EQ(assigned.groups.size(), 3u);
    EXPECT_NE(assigned.groups[2].get(), original.groups[2].get());
    assigned = assigned;  // self-assignment keeps the groups
    ASSERT_EQ(assigned.groups.size(), 3u);
    EXPECT_EQ(assigned.groups[2]->samples.size(), 1u);

    Preset moved(std::move(assigned));
    EXPECT_EQ(moved.groups.size(), 3u);

    // Presets held by value in a growing list keep their groups.
    std::vector<Preset> list;
    // Twenty pushes force the vector to reallocate several times, copying or moving the presets it
    // already holds.
    for (int i = 0; i < 20; ++i) list.push_back(original);
    EXPECT_EQ(list[0].groups[0]->samples.size(), 3u);
}

// AddModel stores each model name paired with the set's scene file path, which is the second
// constructor argument. An empty name is accepted as is.
TEST(LibrarySet, AddModelPairsTheNameWithTheSetsScenePath) {
    LibrarySet set(L"Rocks", L"C:\\lib\\rocks.max", L"C:\\lib/t.png", L"C:\\lib\\i.png");
    EXPECT_TRUE(set.models.empty());
    set.AddModel(L"boulder01");
    set.AddModel(L"");
    ASSERT_EQ(set.models.size(), 2u);
    EXPECT_EQ(set.models[0],
              std::make_pair(std::wstring(L"boulder01"), std::wstring(L"C:\\lib\\rocks.max")));
    EXPECT_EQ(set.models[1].first, L"");
}

// ResetConfiguration does nothing unless loaded is set. When it is set, it clears loaded and the
// library sets but keeps installDir, presets, the viewport shape and the group defaults.
TEST(PluginConfig, ResetEmptiesTheLibraryOnlyWhenLoaded) {
    // A local instance, so the process-wide configuration is not touched.
    PluginConfig config;
    config.installDir = L"C:\\install\\";
    config.librarySets.emplace_back(L"Rocks", L"a", L"b", L"c");
    config.presets.emplace_back();
    config.viewportShape.vertices.emplace_back(1.0f, 2.0f, 3.0f);
    config.groupDefaults.seed = 5;

    config.ResetConfiguration();  // not loaded: nothing changes
    EXPECT_EQ(config.librarySets.size(), 1u);

    config.loaded = true;
    config.ResetConfiguration();
    EXPECT_FALSE(config.loaded);
    EXPECT_TRUE(config.librarySets.empty());
    EXPECT_EQ(config.installDir, L"C:\\install\\");
    EXPECT_EQ(config.presets.size(), 1u);
    EXPECT_EQ(config.viewportShape.vertices.size(), 1u);
    EXPECT_EQ(config.groupDefaults.seed, 5);
}

// Samples entries spread along the ConfigText enumeration, so an insertion or reordering in the
// table shows as a mismatch. Case matters, as in "scaleTexture" next to the all-lowercase entries.
TEST(PluginConfig, TextTableKeepsItsOrder) {
    EXPECT_STREQ(Text(ConfigText::Plugin), L"plugin");
    EXPECT_STREQ(Text(ConfigText::GroupNonFrozen), L"groupnonfrozen");
    EXPECT_STREQ(Text(ConfigText::ViewportShapeFile), L"viewportshapefile");
    EXPECT_STREQ(Text(ConfigText::GenericSetIcon), L"generic_set_icon");
    EXPECT_STREQ(Text(ConfigText::ScaleTexture), L"scaleTexture");
    EXPECT_STREQ(Text(ConfigText::Direction), L"direction");
    EXPECT_STREQ(Text(ConfigText::LoadedModelsLayerSuffix), L" - loaded models");
    EXPECT_STREQ(Text(ConfigText::CollisionSuffix), L"_cbcollision");
}

}  // namespace
}  // namespace Cobblane
