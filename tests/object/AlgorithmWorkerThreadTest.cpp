/*
 * Checks the job that runs a distribution engine over a list of groups, using a FakeAlgorithm that
 * records its calls and parameters and hands back a set number of samples for each generated
 * group. Each test builds groups with NewGroup, Set and Model and gathers them with the footprints
 * and model map in JobInputs. GiveInputs must pass everything to the job before Run, PrepareGroup
 * or BuildModelTables is called. Results are read back through job.Groups() and the fake's
 * recorded state. The cases cover which samples a run keeps, the engine call order, the seeded
 * display orders, the engine parameters and which models enter a group's tables.
 */
#include "object/AlgorithmWorkerThread.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FakeAlgorithm.h"

using namespace Cobblane;
using DistributionLibrary::ModelChoice;
using DistributionLibrary::ModelFootprint;
using DistributionLibrary::Point3D;
using DistributionLibrary::Sample;

namespace {

ModelFootprint Footprint(double outer, double inner) {
    ModelFootprint f;
    f.outerRadius = outer;
    f.innerRadius = inner;
    return f;
}

// Builds a model set from its enabled flag, weight and models. The weight is a float, and the
// tests feed it zero and NaN to see which sets drop out.
ModelSet Set(bool enabled, float probability, std::vector<ModelEntry> models) {
    ModelSet set;
    set.enabled = enabled;
    set.probability = probability;
    set.models = std::move(models);
    return set;
}

// A model entry carries only its flag and weight. The footprint it uses comes from the job's model
// map, keyed by where the entry sits.
ModelEntry Model(bool enabled, float probability) {
    ModelEntry m;
    m.enabled = enabled;
    m.probability = probability;
    return m;
}

// A group with one library set of one model, which the model map knows as
// model 0.
std::unique_ptr<Group> NewGroup(const wchar_t* name, bool enabled = true, bool frozen = false) {
    // Starts from GroupDefaults and turns the limit off, so PrepareGroup gives the engine its
    // no-limit value unless a case sets useLimit again. The one enabled set of weight 1, with its
    // one model, lets the group be prepared with the default JobInputs.
    auto group = std::make_unique<Group>(GroupDefaults());
    group->name = name;
    group->enabled = enabled;
    group->frozen = frozen;
    group->useLimit = false;
    group->modelSets[PreloadedSets].push_back(Set(true, 1.0f, {Model(true, 1.0f)}));
    return group;
}

// Only the triangle of each sample is set, since the tests that use this decide what a run keeps
// by comparing triangles with deletedTriangles.
std::vector<Sample> SamplesOn(std::vector<int32_t> triangles) {
    std::vector<Sample> samples;
    for (int32_t t : triangles) {
        Sample s;
        s.triangle = t;
        samples.push_back(s);
    }
    return samples;
}

// Defaults match NewGroup: one footprint (outer 2, inner 1) and a model map sending key {0, 0, 0},
// the first model of the first library set, to that footprint, so a default group can be prepared.
struct JobInputs {
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<ModelFootprint> footprints{Footprint(2.0, 1.0)};
    std::map<ModelKey, int32_t> modelMap{{ModelKey{0, 0, 0}, 0}};
    Matrix3 inverseTargetTM;
    GenerationOptions options;
    bool onlyDeletedAreas = false;
    std::map<int32_t, bool> deletedTriangles;
};

// Takes the inputs by value so every container can be moved into SetInputs. The records are
// default entries, one per footprint, so both lists have the same length.
void GiveInputs(AlgorithmWorkerThread& job, FakeAlgorithm& algorithm, JobInputs inputs) {
    std::vector<ModelRecord> records(inputs.footprints.size());
    job.SetInputs(nullptr, &algorithm, DistributionLibrary::Mesh(), inputs.options,
                  std::move(records), std::move(inputs.footprints), std::move(inputs.modelMap),
                  std::move(inputs.groups), inputs.inverseTargetTM, inputs.onlyDeletedAreas,
                  std::move(inputs.deletedTriangles));
}

}  // namespace

// What pass 1 leaves in each kind of group, in a Generate run and in a run
// that regenerates deleted areas, with the engine giving nothing.
TEST(GenerationJob, FirstPassClearsKeepsOrErasesSamplesByGroupState) {
    // A case sets the group's enabled and frozen flags and the run kind. It then gives the
    // triangles left, the order and radius expected when the group is not generated, whether the
    // engine got one batch of obstacles, and whether the group was prepared.
    struct Case {
        const char* name;
        bool enabled, frozen, onlyDeletedAreas;
        std::vector<int32_t> expectedTriangles;
        std::vector<int32_t> expectedOrder;
        double expectedRadius;
        bool obstacles, generated;
    };
    // Samples on triangles 0, 1, 2, 1, 3; triangles 1 and 3 were deleted from.
    const Case cases[] = {
        {"disabled, Generate", false, false, false, {}, {}, 0.0, false, false},
        {"disabled, regenerate", false, false, true, {}, {}, 0.0, false, false},
        {"disabled and frozen", false, true, true, {}, {}, 0.0, false, false},
        {"frozen, Generate", true, true, false, {0, 1, 2, 1, 3}, {4, 3, 2, 1, 0}, 7.0, true, false},
        {"frozen, regenerate", true, true, true, {0, 1, 2, 1, 3}, {4, 3, 2, 1, 0}, 7.0, true, false},
        {"unfrozen, Generate", true, false, false, {}, {}, 0.0, false, true},
        {"unfrozen, regenerate", true, false, true, {0, 2}, {1, 0}, 7.0, true, true},
    };
    // Trace for unfrozen, regenerate: of the samples on 0, 1, 2, 1, 3, those on triangles 1 and 3
    // go. That leaves two samples, on 0 and 2, which enter the obstacles with radius 7. Triangle 3
    // maps to false yet its sample still goes, so a triangle counts as deleted by being in the
    // map. Frozen groups keep all five, disabled groups keep none, and an unfrozen Generate run
    // clears its group.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobInputs inputs;
        auto group = NewGroup(L"G", c.enabled, c.frozen);
        group->samples = SamplesOn({0, 1, 2, 1, 3});
        group->displayOrder = {4, 3, 2, 1, 0};
        group->maxRadius = 7.0;
        inputs.groups.push_back(std::move(group));
        inputs.onlyDeletedAreas = c.onlyDeletedAreas;
        inputs.deletedTriangles = {{1, true}, {3, false}};
        FakeAlgorithm algorithm;
        AlgorithmWorkerThread job;
        GiveInputs(job, algorithm, std::move(inputs));
        // The fake has no counts, so it gives no samples: every sample left comes from pass 1.
        job.Run();

        const Group& result = *job.Groups()[0];
        std::vector<int32_t> triangles;
        for (const Sample& s : result.samples) triangles.push_back(s.triangle);
        EXPECT_EQ(triangles, c.expectedTriangles);
        // A generated group's order is drawn anew over its samples.
        if (!c.generated) {
            EXPECT_EQ(result.displayOrder, c.expectedOrder);
        }
        EXPECT_EQ(result.displayOrder.size(), result.samples.size());
        // A generated group's radius is at least 0.5 here, so the unfrozen Generate case ends at
        // 0.5 from a cleared 0, and the regenerate case stays at 7. Other groups keep what pass 1
        // left.
        EXPECT_EQ(result.maxRadius, c.generated ? std::max(c.expectedRadius, 0.5) : c.expectedRadius);
        // ASSERT ends the case before obstacles[0] is read when the number of batches differs.
        ASSERT_EQ(algorithm.obstacles.size(), c.obstacles ? 1u : 0u);
        if (c.obstacles) {
            EXPECT_EQ(algorithm.obstacles[0].count, c.expectedTriangles.size());
            EXPECT_EQ(algorithm.obstacles[0].radius, 7.0);
        }
        // Only an enabled, unfrozen group reaches Prepare; frozen and disabled ones stop after
        // pass 1.
        EXPECT_EQ(algorithm.prepared.size(), c.generated ? 1u : 0u);
    }
}

// The order in which the job drives the engine, and that it leaves the
// algorithm without its mesh.
TEST(GenerationJob, DrivesTheEngineGroupByGroupAfterTheObstacles) {
    JobInputs inputs;
    // Groups A, frozen F with one sample on triangle 5, disabled Off, and B, in that order.
    inputs.groups.push_back(NewGroup(L"A"));
    auto frozen = NewGroup(L"F", true, true);
    frozen->samples = SamplesOn({5});
    inputs.groups.push_back(std::move(frozen));
    inputs.groups.push_back(NewGroup(L"Off", false));
    inputs.groups.push_back(NewGroup(L"B"));
    FakeAlgorithm algorithm;
    // Counts are used one per generated group, in order: A gets 3 and B gets 4, while F keeps its
    // one sample and Off is skipped.
    algorithm.counts = {3, 4};
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, std::move(inputs));
    job.Run();

    // Reset comes first. Then one AddObstacles carries the frozen group's kept sample before any
    // group is prepared. Prepare, Compute and Commit follow for A and again for B, and
    // ClearObstacles comes last.
    const std::vector<std::string> expected = {"Reset",   "AddObstacles", "Prepare", "Compute",
                                               "Commit",  "Prepare",      "Compute", "Commit",
                                               "ClearObstacles"};
    EXPECT_EQ(algorithm.calls, expected);
    // The mesh handed to the algorithm during the run is taken back by the end, leaving it null.
    EXPECT_EQ(algorithm.MeshSet(), nullptr);
    EXPECT_EQ(job.Groups()[0]->samples.size(), 3u);
    EXPECT_EQ(job.Groups()[1]->samples.size(), 1u);
    EXPECT_EQ(job.Groups()[3]->samples.size(), 4u);
    EXPECT_TRUE(job.Finished());
}

// A regenerated group's new samples follow the ones it kept, and its order is
// drawn over all of them.
TEST(GenerationJob, RegenerateAppendsToTheKeptSamples) {
    JobInputs inputs;
    auto group = NewGroup(L"G");
    // Triangle 9 is deleted, so only the sample on 8 stays, at index 0.
    group->samples = SamplesOn({9, 8, 9});
    group->displayOrder = {2, 1, 0};
    inputs.groups.push_back(std::move(group));
    inputs.onlyDeletedAreas = true;
    inputs.deletedTriangles = {{9, true}};
    FakeAlgorithm algorithm;
    // The fake adds two samples, here on triangles 0 and 1, which go after the kept one to make
    // three.
    algorithm.counts = {2};
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, std::move(inputs));
    job.Run();

    const Group& result = *job.Groups()[0];
    ASSERT_EQ(result.samples.size(), 3u);
    EXPECT_EQ(result.samples[0].triangle, 8);
    EXPECT_EQ(result.samples[1].triangle, 0);
    EXPECT_EQ(result.samples[2].triangle, 1);
    // The order is drawn anew, so the test checks only that it is a permutation of 0, 1 and 2.
    std::vector<int32_t> sorted = result.displayOrder;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int32_t>{0, 1, 2}));
}

// A group that cannot be prepared after an erasure keeps an order that names
// only the samples left, in the order it had.
TEST(GenerationJob, UnpreparedRegeneratedGroupKeepsOnlyValidOrderEntries) {
    JobInputs inputs;
    auto group = NewGroup(L"G");
    group->samples = SamplesOn({0, 1, 0, 1, 0});
    // Samples on triangles 0, 1, 0, 1, 0 lose the two on triangle 1, leaving three. Of the old
    // order 4, 0, 3, 2, 1, the entries 4 and 3 no longer name a sample and drop out, giving 0, 2,
    // 1.
    group->displayOrder = {4, 0, 3, 2, 1};
    // With its only set disabled the group has no usable model, so PrepareGroup fails and the
    // group never reaches the engine.
    group->modelSets[PreloadedSets][0].enabled = false;
    inputs.groups.push_back(std::move(group));
    inputs.onlyDeletedAreas = true;
    inputs.deletedTriangles = {{1, true}};
    FakeAlgorithm algorithm;
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, std::move(inputs));
    job.Run();

    const Group& result = *job.Groups()[0];
    EXPECT_EQ(result.samples.size(), 3u);
    EXPECT_EQ(result.displayOrder, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_TRUE(algorithm.prepared.empty());
}

// The order of each generated group comes from the job's generator, seeded 0
// and carried from group to group. The figures were drawn by an independent
// Mersenne twister over the literal work list.
TEST(GenerationJob, DisplayOrdersFollowTheJobsGeneratorSeededZero) {
    JobInputs inputs;
    inputs.groups.push_back(NewGroup(L"A"));
    inputs.groups.push_back(NewGroup(L"Frozen", true, true));
    inputs.groups.push_back(NewGroup(L"B"));
    inputs.groups.push_back(NewGroup(L"C"));
    inputs.groups.push_back(NewGroup(L"D"));
    FakeAlgorithm algorithm;
    // The frozen group takes no count and its order stays empty, so 10, 5, 1 and 12 go to A, B, C
    // and D in turn. Each group draws from the same generator after the group before it.
    algorithm.counts = {10, 5, 1, 12};
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, std::move(inputs));
    job.Run();

    EXPECT_EQ(job.Groups()[0]->displayOrder,
              (std::vector<int32_t>{5, 6, 7, 8, 3, 9, 2, 4, 0, 1}));
    EXPECT_TRUE(job.Groups()[1]->displayOrder.empty());
    EXPECT_EQ(job.Groups()[2]->displayOrder, (std::vector<int32_t>{3, 1, 2, 0, 4}));
    EXPECT_EQ(job.Groups()[3]->displayOrder, (std::vector<int32_t>{0}));
    EXPECT_EQ(job.Groups()[4]->displayOrder,
              (std::vector<int32_t>{11, 2, 4, 6, 9, 8, 5, 3, 7, 1, 10, 0}));
}

// The fast pick of the j-th remaining index gives the same permutation as
// removing from the middle of a list, over counts of many sizes.
TEST(GenerationJob, LargeDisplayOrdersMatchTheLiteralWorkList) {
    // Counts of several sizes, including 0. A count of 0 adds no samples and uses no draws, so the
    // next group's expected order starts where the last nonempty group stopped.
    const std::deque<int32_t> counts = {1000, 2, 4097, 0, 33};
    JobInputs inputs;
    for (size_t i = 0; i < counts.size(); ++i) inputs.groups.push_back(NewGroup(L"G"));
    FakeAlgorithm algorithm;
    algorithm.counts = counts;
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, std::move(inputs));
    job.Run();

    // The expected orders come from one mt19937 seeded 0 and one uniform distribution on [0, 1),
    // carried across all groups as the job carries its own.
    boost::random::mt19937 generator(0u);
    boost::random::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (size_t g = 0; g < counts.size(); ++g) {
        SCOPED_TRACE(g);
        std::vector<int32_t> work(static_cast<size_t>(counts[g]));
        for (size_t i = 0; i < work.size(); ++i) work[i] = static_cast<int32_t>(i);
        std::vector<int32_t> expected;
        while (!work.empty()) {
            // j is the floor of u times the items left; u is below 1, so j stays below the size.
            // With four left and u 0.6, j is 2 and the third remaining index is taken.
            const auto j = static_cast<size_t>(uniform(generator) * static_cast<double>(work.size()));
            expected.push_back(work[j]);
            // Erasing from the middle shifts the later indices down. This is the slow pick that
            // the job's faster one must match, draw for draw.
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(j));
        }
        EXPECT_EQ(job.Groups()[g]->displayOrder, expected);
    }
}

// The parameters PrepareGroup gives the engine for one group.
TEST(GenerationJob, PrepareGroupFillsTheParameters) {
    // The inverse target transform turns +X to +Y and moves far away: only
    // the turn may reach the alignment.
    Matrix3 turnAndMove(Point3(0, 1, 0), Point3(-1, 0, 0), Point3(0, 0, 1), Point3(50, 60, 70));
    // Each case edits the group, gives the inverse target transform, and checks the engine
    // parameters that PrepareGroup fills from them.
    struct Case {
        const char* name;
        void (*edit)(Group&);
        Matrix3 inverse;
        void (*check)(const DistributionLibrary::DistributionParameters&);
    };
    const Case cases[] = {
        {"ranges ordered as given",
         [](Group& g) {
             g.minScale = 0.5f;
             g.maxScale = 2.0f;
             g.minDistance = 1.0f;
             g.maxDistance = 4.0f;
             g.seed = 77;
         },
         Matrix3(),
         [](const DistributionLibrary::DistributionParameters& p) {
             EXPECT_EQ(p.minScale, 0.5);
             EXPECT_EQ(p.maxScale, 2.0);
             EXPECT_EQ(p.minDistance, 1.0);
             EXPECT_EQ(p.maxDistance, 4.0);
             EXPECT_EQ(p.seed, 77);
         }},
        {"reversed ranges exchanged",
         [](Group& g) {
             g.minScale = 3.0f;
             g.maxScale = 1.0f;
             g.minDistance = 0.3f;
             g.maxDistance = 0.1f;
         },
         Matrix3(),
         [](const DistributionLibrary::DistributionParameters& p) {
             EXPECT_EQ(p.minScale, 1.0);
             EXPECT_EQ(p.maxScale, 3.0);
             // Reversed ranges are swapped. 0.1f and 0.3f widen to double, so the expected values
             // are those floats widened, not 0.1 and 0.3.
             EXPECT_EQ(p.minDistance, static_cast<double>(0.1f));
             EXPECT_EQ(p.maxDistance, static_cast<double>(0.3f));
         }},
        {"limit off",
         [](Group& g) {
             g.useLimit = false;
             g.limit = 5;
         },
         Matrix3(), [](const DistributionLibrary::DistributionParameters& p) { EXPECT_EQ(p.limit, 1000000); }},
        {"limit less the kept samples",
         [](Group& g) {
             g.useLimit = true;
             g.limit = 100;
             // 120 kept samples against a limit of 100 leave 100 - 120 = -20 for the engine.
             g.samples.resize(120);
         },
         Matrix3(), [](const DistributionLibrary::DistributionParameters& p) { EXPECT_EQ(p.limit, -20); }},
        {"lowest limit less kept samples stays in range",
         [](Group& g) {
             g.useLimit = true;
             // INT32_MIN less 3 kept samples would pass below the int32 range; the expected limit
             // stays at INT32_MIN.
             g.limit = std::numeric_limits<int32_t>::min();
             g.samples.resize(3);
         },
         Matrix3(),
         [](const DistributionLibrary::DistributionParameters& p) {
             EXPECT_EQ(p.limit, std::numeric_limits<int32_t>::min());
         }},
        {"random orientation",
         [](Group& g) {
             g.randomOrientation = true;
             g.direction = Point3D(1, 0, 0);
             g.varianceLeft = 0.2;
         },
         turnAndMove,
         [](const DistributionLibrary::DistributionParameters& p) {
             // With random orientation the alignment is +Z and both variances are 1, whatever
             // direction, variance or transform the group holds.
             EXPECT_TRUE(p.randomOrientation);
             EXPECT_EQ(p.alignment, Point3D(0, 0, 1));
             EXPECT_EQ(p.variance[0], 1.0);
             EXPECT_EQ(p.variance[1], 1.0);
         }},
        {"direction into object space",
         [](Group& g) {
             g.randomOrientation = false;
             g.direction = Point3D(3, 0, 0);
             g.varianceLeft = 0.25;
             g.varianceRight = 0.75;
         },
         turnAndMove,
         [](const DistributionLibrary::DistributionParameters& p) {
             EXPECT_FALSE(p.randomOrientation);
             // The turn takes (3, 0, 0) to (0, 3, 0), which is made unit. The move by (50, 60, 70)
             // does not touch a direction.
             EXPECT_EQ(p.alignment, Point3D(0, 1, 0));
             EXPECT_EQ(p.variance[0], 0.25);
             EXPECT_EQ(p.variance[1], 0.75);
         }},
        {"direction through a scaling transform is unit",
         [](Group& g) {
             g.randomOrientation = false;
             g.direction = Point3D(0, 0, 1);
         },
         Matrix3(Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 4), Point3(0, 0, 0)),
         [](const DistributionLibrary::DistributionParameters& p) {
             // Scaling Z by 4 takes (0, 0, 1) to (0, 0, 4), which is made unit again as (0, 0, 1).
             EXPECT_EQ(p.alignment, Point3D(0, 0, 1));
         }},
        {"zero direction",
         [](Group& g) {
             g.randomOrientation = false;
             g.direction = Point3D(0, 0, 0);
         },
         turnAndMove,
         [](const DistributionLibrary::DistributionParameters& p) {
             EXPECT_FALSE(p.randomOrientation);
             // A zero direction is passed through as zero rather than made unit.
             EXPECT_EQ(p.alignment, Point3D(0, 0, 0));
         }},
        {"texture rules whose textures do not load",
         [](Group& g) {
             g.maskTexture.use = true;
             g.scaleTexture.use = true;
             g.distanceTexture.use = true;
         },
         Matrix3(),
         [](const DistributionLibrary::DistributionParameters& p) {
             // The rules are on, but no texture loads for them, so each pointer is null and
             // PrepareGroup still succeeds.
             EXPECT_EQ(p.mask, nullptr);
             EXPECT_EQ(p.scaleTexture, nullptr);
             EXPECT_EQ(p.distanceTexture, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobInputs inputs;
        // Options the job must pass through unchanged to every group's parameters.
        inputs.options.convexHull = true;
        inputs.options.multithread = true;
        inputs.options.tryLimit = 321;
        inputs.inverseTargetTM = c.inverse;
        auto group = NewGroup(L"G");
        c.edit(*group);
        // A copy taken before the move lets the end of the case see that reversed ranges were
        // swapped only in the parameters.
        const Group stored = *group;
        inputs.groups.push_back(std::move(group));
        FakeAlgorithm algorithm;
        AlgorithmWorkerThread job;
        GiveInputs(job, algorithm, std::move(inputs));
        // PrepareGroup is called on its own, without Run, and writes into the fake's parameters.
        ASSERT_TRUE(job.PrepareGroup(*job.Groups()[0]));
        c.check(algorithm.parameters);
        EXPECT_TRUE(algorithm.parameters.convexHull);
        EXPECT_TRUE(algorithm.parameters.multithread);
        EXPECT_EQ(algorithm.parameters.tryLimit, 321);
        EXPECT_EQ(algorithm.parameters.models.sets.size(), 1u);
        // The group itself is left as the user set it.
        EXPECT_EQ(job.Groups()[0]->minScale, stored.minScale);
        EXPECT_EQ(job.Groups()[0]->maxScale, stored.maxScale);
    }
}

// Which sets and models enter a group's model choice, with their weights and
// the radii over the models entered.
TEST(GenerationJob, ModelTablesTakeEnabledWeightedMappedModels) {
    JobInputs inputs;
    inputs.footprints = {Footprint(1.0, 0.5), Footprint(4.0, 0.25), Footprint(9.0, 0.1),
                         Footprint(2.0, 1.5)};
    // Keys read as (set kind, set index, model index), with kinds in the order PreloadedSets,
    // NamedSelections, LayerObjects, ContainerNodes. So {0, 1, 0} is library set 1's model, {1, 0,
    // 1} the second named selection model, {2, 0, 0} the layer model mapped to 7, past the four
    // footprints, and {3, 1, 0} the unweighted container model.
    inputs.modelMap = {{ModelKey{0, 0, 0}, 0}, {ModelKey{0, 0, 1}, 1}, {ModelKey{0, 0, 2}, 2},
                       {ModelKey{0, 1, 0}, 2}, {ModelKey{1, 0, 0}, 3}, {ModelKey{1, 0, 1}, 2},
                       {ModelKey{2, 0, 0}, 7}, {ModelKey{3, 1, 0}, 1}};
    auto group = NewGroup(L"G");
    auto& sets = group->modelSets;
    // Library set 0: model 2 is disabled, so its large radius stays out.
    sets[PreloadedSets][0] = Set(true, 0.25f, {Model(true, 1.0f), Model(true, 3.0f), Model(false, 1.0f)});
    // Library set 1 is off.
    sets[PreloadedSets].push_back(Set(false, 1.0f, {Model(true, 1.0f)}));
    // A named selection set: model 1 has no weight, model 2 is not mapped.
    sets[NamedSelections].push_back(Set(true, 0.75f, {Model(true, 2.0f), Model(true, 0.0f), Model(true, 1.0f)}));
    // A layer set whose only model maps past the footprints.
    sets[LayerObjects].push_back(Set(true, 1.0f, {Model(true, 1.0f)}));
    // Container set 0 has no weight; set 1 has only an unweighted model.
    sets[ContainerNodes].push_back(Set(true, 0.0f, {Model(true, 1.0f)}));
    sets[ContainerNodes].push_back(Set(true, 1.0f, {Model(true, -1.0f)}));
    inputs.groups.push_back(std::move(group));
    FakeAlgorithm algorithm;
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, std::move(inputs));

    ModelChoice table;
    ASSERT_TRUE(job.BuildModelTables(*job.Groups()[0], table));
    // All four footprints are copied; only the models entered decide the radii.
    EXPECT_EQ(table.footprints.size(), 4u);
    ASSERT_EQ(table.sets.size(), 2u);
    // Library set 0 enters models 0 and 1 with weights 1 and 3, normalized to 0.25 and 0.75.
    EXPECT_EQ(table.sets[0].models, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(table.sets[0].distribution.probabilities(), (std::vector<double>{0.25, 0.75}));
    // The named selection set keeps only model 0, mapped to 3. Model 1 has weight 0 and model 2
    // has no key.
    EXPECT_EQ(table.sets[1].models, (std::vector<int32_t>{3}));
    // Only two sets enter, weighted 0.25 and 0.75 as given. The off set drops out, as do the layer
    // set with its unknown footprint and both container sets.
    EXPECT_EQ(table.setDistribution.probabilities(), (std::vector<double>{0.25, 0.75}));
    // Radii over footprints 0, 1 and 3: outers 1, 4 and 2 give 4, and inners 0.5, 0.25 and 1.5
    // give 0.25. The disabled model's outer 9 is left out.
    EXPECT_EQ(table.maxOuterRadius, 4.0);
    EXPECT_EQ(table.minInnerRadius, 0.25);
}

TEST(GenerationJob, ModelTablesFailWithoutAUsableModel) {
    // Each edit leaves the default group with no set or model that may enter its tables.
    struct Case {
        const char* name;
        void (*edit)(Group&);
    };
    const Case cases[] = {
        {"no sets", [](Group& g) { g.modelSets[PreloadedSets].clear(); }},
        {"set disabled", [](Group& g) { g.modelSets[PreloadedSets][0].enabled = false; }},
        {"set weight 0", [](Group& g) { g.modelSets[PreloadedSets][0].probability = 0.0f; }},
        {"set weight NaN", [](Group& g) { g.modelSets[PreloadedSets][0].probability = NAN; }},
        {"model disabled", [](Group& g) { g.modelSets[PreloadedSets][0].models[0].enabled = false; }},
        {"model weight infinite",
         [](Group& g) { g.modelSets[PreloadedSets][0].models[0].probability = INFINITY; }},
        {"model not mapped", [](Group& g) { g.modelSets[PreloadedSets][0].models.push_back(Model(true, 1.0f));
                                            // A second, enabled model sits at key {0, 0, 1}, which
                                            // the default map lacks, and the first is disabled, so
                                            // no model is left.
                                            g.modelSets[PreloadedSets][0].models[0].enabled = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobInputs inputs;
        auto group = NewGroup(L"G");
        c.edit(*group);
        inputs.groups.push_back(std::move(group));
        FakeAlgorithm algorithm;
        AlgorithmWorkerThread job;
        GiveInputs(job, algorithm, std::move(inputs));
        ModelChoice table;
        // Building the table fails, and PrepareGroup fails as well.
        EXPECT_FALSE(job.BuildModelTables(*job.Groups()[0], table));
        EXPECT_FALSE(job.PrepareGroup(*job.Groups()[0]));
        // The run skips such a group and goes on with the next.
        job.Run();
        EXPECT_TRUE(algorithm.prepared.empty());
        EXPECT_TRUE(job.Groups()[0]->samples.empty());
    }
}
