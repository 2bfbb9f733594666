/*
 * Scatters each planned group over the terrain in turn on one algorithm object. Its parameters are
 * reset before each group, so no setting carries over from the previous group. Samples of all
 * groups gather in one list, so each group's spacing check also counts pairs with copies from
 * earlier groups.
 */
#include "ScatterScene.h"

#include <chrono>

#include "EngineRuns.h"
#include "ProgressBar.h"
#include "SpacingCheck.h"

using namespace DistributionLibrary;

namespace demo {

// Fields follow GroupPlan's order: name, model index, min and max distance, min and max scale,
// convex hull, masked, limit and seed. Only grass follows the patch mask and is capped at 20000
// copies.
std::vector<GroupPlan> builtInGroups() {
    return {
        {"rocks", 0, 3.0, 6.0, 0.8, 2.0, true, false, 1000000, 101},
        {"trees", 1, 1.0, 3.0, 0.6, 1.2, true, false, 1000000, 202},
        {"grass", 2, 0.2, 0.4, 0.6, 1.4, true, true, 20000, 303},
    };
}

std::vector<GroupOutcome> scatter(IAlgorithm& algorithm, const DistributionLibrary::Mesh& terrain,
                                  const std::vector<BuiltInModel>& models,
                                  const std::vector<GroupPlan>& groups, bool multithread,
                                  std::FILE* out) {
    std::vector<ModelFootprint> table;
    for (const BuiltInModel& m : models) table.push_back(m.footprint);
    fixtures::PatternTexture patches(terrain, 40.0);
    ProgressBar bar(out);

    algorithm.SetMesh(&terrain);
    algorithm.SetProgress(&bar);
    algorithm.ClearCancel();
    // Before the first group, the mesh and progress target are set, any earlier cancel is cleared
    // and the algorithm is reset. After the last group, the obstacles and the mesh are cleared
    // again.
    algorithm.Reset();

    std::vector<GroupOutcome> outcomes;
    std::vector<Sample> everything;
    for (const GroupPlan& g : groups) {
        DistributionParameters& p = algorithm.parameters;
        p = DistributionParameters();
        p.seed = g.seed;
        p.tryLimit = 5000;
        p.randomOrientation = true;
        p.models = fixtures::makeModelChoice(table, {{{{g.model, 1.0}}, 1.0}});
        p.minDistance = g.minDistance;
        p.maxDistance = g.maxDistance;
        p.minScale = g.minScale;
        p.maxScale = g.maxScale;
        p.convexHull = g.convexHull;
        p.mask = g.masked ? &patches : nullptr;
        p.limit = g.limit;
        p.multithread = multithread;
        bar.SetCaption(g.name);

        const auto start = std::chrono::steady_clock::now();
        GroupOutcome outcome{g.name, fixtures::runGroup(algorithm), 0, 0};
        outcome.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        // Appends this group's samples before the check, so the minimum distance of the group just
        // placed is applied to every copy so far.
        everything.insert(everything.end(), outcome.samples.begin(), outcome.samples.end());
        const fixtures::SpacingReport report = fixtures::checkSpacing(everything, g.minDistance);
        outcome.tooClose = report.violations + report.nonFinite;
        outcomes.push_back(std::move(outcome));
    }
    algorithm.ClearObstacles();
    algorithm.SetMesh(nullptr);
    return outcomes;
}

}  // namespace demo
