/*
 * Runs one generation off the UI thread. SetInputs and SetControls run on the UI thread, then
 * Start spawns a worker that executes Run, and afterwards the caller reads or takes the copies.
 * Run first clears or keeps each group's samples and registers the kept ones with the engine as
 * obstacles. It then fills the engine's parameters and model tables for each enabled, unfrozen
 * group, computes, stores the results and draws a random display order. The flags running, cancel
 * and finished are shared between the two threads under jobLock. jobMutex keeps CancelOrClose and
 * EndRun from overlapping. Textures are copied from the host before the worker exists, and the
 * worker reads only those copies.
 */
#include "object/AlgorithmWorkerThread.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Cobblane {

using DistributionLibrary::ModelChoice;
using DistributionLibrary::Point3D;
using DistributionLibrary::Sample;
using DistributionLibrary::SetChoice;

namespace {

// Picks the j-th of the indices still in the work list, in increasing order,
// in logarithmic time: one presence bit per index, 64 to a word, and a
// Fenwick tree over the words' counts. The tree is 64 times smaller than one
// over the indices and stays in cache, where a million draws over a tree per
// index waited for memory at every step.
class RemainingIndices {
public:
    // A set bit in words means the index is still present, and tree[i] holds the Fenwick sum of
    // the word counts ending at word i - 1; count 0 leaves words empty and tree one entry long.
    explicit RemainingIndices(size_t count)
        : words((count + 63) / 64, ~uint64_t(0)), tree(words.size() + 1, 0) {
        // Only the low count % 64 bits of the last word are indices: for count 70 the last word
        // gets 6 bits, mask 0x3F.
        if (count % 64 != 0) words.back() = (uint64_t(1) << (count % 64)) - 1;
        for (size_t i = 1; i < tree.size(); ++i) {
            tree[i] += static_cast<uint32_t>(__builtin_popcountll(words[i - 1]));
            // The tree is built in linear time by pushing each finished node into its parent, i
            // plus its lowest set bit (~i + 1 equals -i).
            const size_t parent = i + (i & (~i + 1));
            if (parent < tree.size()) tree[parent] += tree[i];
        }
        // top ends as the largest power of two below tree.size(), the first step of the descent;
        // for tree size 5 it is 4.
        for (top = 1; top * 2 < tree.size(); top *= 2) {
        }
    }

    // Removes and returns the j-th remaining index (0-based).
    size_t Take(size_t j) {
        // Precondition: j is below the number of indices still present, or the bit scan below runs
        // past the word.
        size_t word = 0;
        size_t rest = j;
        // The descent finds the number of whole words whose counts together stay at or below rest;
        // word ends as the 0-based word that holds the j-th index, and rest as its rank inside
        // that word.
        for (size_t step = top; step > 0; step /= 2) {
            const size_t next = word + step;
            if (next < tree.size() && tree[next] <= rest) {
                word = next;
                rest -= tree[next];
            }
        }
        // The removed index's word loses one from every tree node that covers it.
        for (size_t i = word + 1; i < tree.size(); i += i & (~i + 1)) tree[i] -= 1;
        uint64_t& bits = words[word];
        size_t bit = 0;
        // Whole bytes are skipped while they hold no more than rest remaining bits, which keeps
        // the bit-clearing loop below under eight turns.
        for (;; bit += 8) {
            const auto inByte = static_cast<size_t>(__builtin_popcountll((bits >> bit) & 0xFF));
            if (rest < inByte) break;
            rest -= inByte;
        }
        uint64_t left = bits >> bit;
        // Clearing the lowest rest set bits leaves the wanted bit lowest: bits 0b10110 with rest 2
        // become 0b10000, and ctz gives 4.
        for (; rest > 0; --rest) left &= left - 1;
        bit += static_cast<size_t>(__builtin_ctzll(left));
        bits &= ~(uint64_t(1) << bit);
        return word * 64 + bit;
    }

private:
    std::vector<uint64_t> words;
    std::vector<uint32_t> tree;
    size_t top = 1;
};

// A weight the discrete distributions can take: above 0 and finite.
bool UsableWeight(float probability) {
    return probability > 0.0f && std::isfinite(probability);
}

}  // namespace

AlgorithmWorkerThread::AlgorithmWorkerThread() = default;

AlgorithmWorkerThread::~AlgorithmWorkerThread() { Join(); }

void AlgorithmWorkerThread::SetInputs(INode* target_, DistributionLibrary::IAlgorithm* algorithm_,
                                      DistributionLibrary::Mesh mesh_, GenerationOptions options_,
                                      std::vector<ModelRecord> records_,
                                      std::vector<DistributionLibrary::ModelFootprint> footprints_,
                                      std::map<ModelKey, int32_t> modelMap_,
                                      std::vector<std::unique_ptr<Group>> groups_,
                                      const Matrix3& inverseTargetTM_, bool onlyDeletedAreas_,
                                      std::map<int32_t, bool> deletedTriangles_) {
    target = target_;
    algorithm = algorithm_;
    mesh = std::move(mesh_);
    options = options_;
    records = std::move(records_);
    footprints = std::move(footprints_);
    modelMap = std::move(modelMap_);
    groups = std::move(groups_);
    inverseTargetTM = inverseTargetTM_;
    onlyDeletedAreas = onlyDeletedAreas_;
    deletedTriangles = std::move(deletedTriangles_);
    // The worker and the engine's area threads must not call into the host
    // scene: the textures become plain copies here, on the UI thread.
    LoadTextureSources();
}

void AlgorithmWorkerThread::TakeResult(
    std::vector<std::unique_ptr<Group>>& groupsOut, DistributionLibrary::Mesh& meshOut,
    std::vector<ModelRecord>& recordsOut,
    std::vector<DistributionLibrary::ModelFootprint>& footprintsOut) {
    // exchange leaves each member empty, so the job's accessors then return empty lists.
    groupsOut = std::exchange(groups, {});
    meshOut = std::exchange(mesh, {});
    recordsOut = std::exchange(records, {});
    footprintsOut = std::exchange(footprints, {});
}

void AlgorithmWorkerThread::SetControls(HWND okButton_, HWND dialog_, HWND statusText,
                                        HWND groupText, HWND groupBar, HWND overallBar) {
    okButton = okButton_;
    dialog = dialog_;
    progress.SetControls(statusText, groupText, groupBar, overallBar);
}

void AlgorithmWorkerThread::Start() {
    // A second Start while the thread object is still joinable does nothing.
    if (algorithm == nullptr || worker.joinable()) return;
    algorithm->SetProgress(&progress);
    algorithm->ClearCancel();
    {
        // cancel and running are set before the thread exists, so the worker never sees a previous
        // run's flags.
        std::unique_lock<std::shared_mutex> lock(jobLock);
        cancel = false;
        running = true;
    }
    worker = std::thread(ThreadEntry, this);
}

void AlgorithmWorkerThread::ThreadEntry(AlgorithmWorkerThread* job) { job->Run(); }

void AlgorithmWorkerThread::CancelOrClose() {
    if (algorithm == nullptr) return;
    // The worker holds the mutex while it sends the dialog a message that only
    // this thread's modal loop serves: waiting for it here would deadlock.
    std::unique_lock<std::mutex> guard(jobMutex, std::try_to_lock);
    // Failing to get the lock means the worker is inside EndRun, which reports the outcome itself.
    if (!guard.owns_lock()) return;
    bool isRunning;
    {
        std::shared_lock<std::shared_mutex> lock(jobLock);
        isRunning = running;
    }
    // EndRun clears running only while holding jobMutex, which this thread holds, so running
    // cannot change between the read above and the write below.
    if (isRunning) {
        {
            std::unique_lock<std::shared_mutex> lock(jobLock);
            cancel = true;
        }
        algorithm->SetCancel();
    } else {
        // This branch is taken when no run is in progress, either before Start or after EndRun.
        SendMessageW(dialog, WM_GENERATION_CANCELLED, 0, 0);
    }
}

void AlgorithmWorkerThread::Join() {
    if (worker.joinable()) worker.join();
}

bool AlgorithmWorkerThread::Finished() const {
    std::shared_lock<std::shared_mutex> lock(jobLock);
    return finished;
}

bool AlgorithmWorkerThread::Cancelled() const {
    std::shared_lock<std::shared_mutex> lock(jobLock);
    return cancel;
}

void AlgorithmWorkerThread::LoadTextureSources() {
    textures.clear();
    for (const std::unique_ptr<Group>& group : groups) {
        // Disabled and frozen groups are not generated, so their textures are not loaded.
        if (!group->enabled || group->frozen) continue;
        for (const TextureBlock* block :
             {&group->maskTexture, &group->scaleTexture, &group->distanceTexture}) {
            if (!block->use) continue;
            const TextureKey key(block->slot.id, block->invert);
            if (textures.count(key) != 0) continue;
            auto source = std::make_unique<BitmapTextureSource>();
            // A failed load is stored as null: the key is not tried again, and TextureFor returns
            // null for it.
            textures[key] = source->Load(target, block->slot.id, block->invert)
                                ? std::move(source)
                                : nullptr;
        }
    }
}

DistributionLibrary::ITextureSource* AlgorithmWorkerThread::TextureFor(
    const TextureBlock& block) const {
    if (!block.use) return nullptr;
    const auto it = textures.find(TextureKey(block.slot.id, block.invert));
    return it == textures.end() ? nullptr : it->second.get();
}

void AlgorithmWorkerThread::Run() {
    algorithm->SetMesh(&mesh);
    algorithm->Reset();
    // This must come before the group loop: frozen and kept samples have to be obstacles before
    // the first group computes.
    const int32_t generated = ClearOrKeepSamples();
    progress.SetGroupCount(generated);

    // No group after the last one generated reads its copies as obstacles:
    // they move into the group instead of being copied.
    const Group* lastGenerated = nullptr;
    for (const std::unique_ptr<Group>& group : groups)
        if (group->enabled && !group->frozen) lastGenerated = group.get();

    int32_t ordinal = 0;
    int64_t total = 0;
    for (const std::unique_ptr<Group>& group : groups) {
        // A cancel stops before the next group; groups not reached keep what ClearOrKeepSamples
        // left them.
        if (Cancelled()) break;
        if (!group->enabled || group->frozen) continue;
        progress.SetGroupName(group->name);
        progress.SetGroup(ordinal++);
        // A group without a usable model is reported finished with none and never computed.
        if (!PrepareGroup(*group)) {
            progress.Finish(0);
            continue;
        }
        algorithm->Prepare();
        algorithm->Compute();
        std::vector<Sample>& samples = group->samples;
        // The last generated group moves the engine's results out, either replacing an empty list
        // or being appended. Earlier groups copy them with GetResults, which leaves the results in
        // the engine for Commit.
        if (group.get() == lastGenerated && samples.empty()) {
            samples = algorithm->TakeResults();
        } else if (group.get() == lastGenerated) {
            std::vector<Sample> results = algorithm->TakeResults();
            samples.insert(samples.end(), results.begin(), results.end());
        } else {
            const std::vector<Sample>& results = algorithm->GetResults();
            samples.insert(samples.end(), results.begin(), results.end());
        }
        // Kept samples may be larger than the new ones, so the radius only grows.
        group->maxRadius = std::max(group->maxRadius, algorithm->GetLargestRadius());
        // The total counts kept samples as well as new ones.
        total += static_cast<int64_t>(group->samples.size());
        // The order is drawn over all of the group's samples, kept and new, replacing any trimmed
        // order.
        DrawDisplayOrder(group->samples.size(), group->displayOrder);
        algorithm->Commit();
    }

    // After this the engine holds no obstacles and no pointer into the job's mesh, which
    // TakeResult later moves out.
    algorithm->ClearObstacles();
    algorithm->SetMesh(nullptr);
    progress.Finished(total);
    EndRun();
}

int32_t AlgorithmWorkerThread::ClearOrKeepSamples() {
    int32_t generated = 0;
    for (const std::unique_ptr<Group>& group : groups) {
        // Disabled groups lose their samples, even when frozen.
        if (!group->enabled) {
            group->samples.clear();
            group->displayOrder.clear();
            group->maxRadius = 0.0;
        } else if (group->frozen) {
            algorithm->AddObstacles(group->samples, group->maxRadius);
        } else if (onlyDeletedAreas) {
            std::vector<Sample>& samples = group->samples;
            samples.erase(std::remove_if(samples.begin(), samples.end(),
                                         [this](const Sample& s) {
                                             return deletedTriangles.count(s.triangle) != 0;
                                         }),
                          samples.end());
            // The order is drawn anew once the group is generated; until then
            // (a group that cannot be prepared, or a cancelled run) it may name
            // only samples that are left.
            std::vector<int32_t>& order = group->displayOrder;
            const auto count = static_cast<int64_t>(samples.size());
            // Indices are not renumbered, only dropped when they now fall past the end.
            order.erase(std::remove_if(order.begin(), order.end(),
                                       [count](int32_t i) { return i < 0 || i >= count; }),
                        order.end());
            algorithm->AddObstacles(samples, group->maxRadius);
            ++generated;
        } else {
            group->samples.clear();
            group->displayOrder.clear();
            group->maxRadius = 0.0;
            ++generated;
        }
    }
    return generated;
}

void AlgorithmWorkerThread::DrawDisplayOrder(size_t count, std::vector<int32_t>& order) {
    RemainingIndices remaining(count);
    order.clear();
    order.reserve(count);
    // Each step picks uniformly among the k indices still present: with count 3 and u = 0.5, j = 1
    // takes the middle index, then two draws fill the rest. The generator is seeded 0 once per job
    // and carries on from group to group.
    for (size_t k = count; k > 0; --k) {
        const double u = uniform(generator);
        const auto j = static_cast<size_t>(u * static_cast<double>(k));
        order.push_back(static_cast<int32_t>(remaining.Take(j)));
    }
}

void AlgorithmWorkerThread::EndRun() {
    // Held while the dialog is messaged below; CancelOrClose gives up rather than wait for it.
    std::lock_guard<std::mutex> guard(jobMutex);
    bool cancelled;
    {
        std::unique_lock<std::shared_mutex> lock(jobLock);
        running = false;
        cancelled = cancel;
        // Only a run that was not cancelled counts as finished.
        finished = !cancel;
    }
    // Cancel is read before OK is enabled: a click on OK can then only take a
    // run that was not cancelled.
    if (cancelled)
        SendMessageW(dialog, WM_GENERATION_CANCELLED, 0, 0);
    else
        EnableWindow(okButton, TRUE);
}

bool AlgorithmWorkerThread::PrepareGroup(const Group& group) {
    DistributionLibrary::DistributionParameters& parameters = algorithm->parameters;
    parameters.minScale = group.minScale;
    parameters.maxScale = group.maxScale;
    // Bounds given in reverse order are swapped instead of rejected.
    if (parameters.minScale > parameters.maxScale)
        std::swap(parameters.minScale, parameters.maxScale);
    parameters.minDistance = group.minDistance;
    parameters.maxDistance = group.maxDistance;
    if (parameters.minDistance > parameters.maxDistance)
        std::swap(parameters.minDistance, parameters.maxDistance);
    parameters.seed = group.seed;
    parameters.mask = TextureFor(group.maskTexture);
    parameters.scaleTexture = TextureFor(group.scaleTexture);
    parameters.distanceTexture = TextureFor(group.distanceTexture);

    // With a limit of 100 and 30 kept samples, the engine may add 70. When the kept samples exceed
    // the limit, the value goes negative, down to the int32 minimum.
    if (group.useLimit) {
        // A damaged scene may hold any limit: the difference is kept in range.
        const int64_t left =
            static_cast<int64_t>(group.limit) - static_cast<int64_t>(group.samples.size());
        parameters.limit = static_cast<int32_t>(
            std::max<int64_t>(left, std::numeric_limits<int32_t>::min()));
    } else {
        parameters.limit = 1000000;
    }

    if (group.randomOrientation) {
        parameters.randomOrientation = true;
        // Random orientation ignores the user's direction and variances and aligns to object-space
        // up.
        parameters.alignment = Point3D{0.0, 0.0, 1.0};
        parameters.variance[0] = 1.0;
        parameters.variance[1] = 1.0;
    } else {
        parameters.randomOrientation = false;
        // The user's world direction in the target's object space, where the
        // mesh and the samples live.
        const Point3D d = DistributionLibrary::normalized(group.direction);
        Matrix3 rotation = inverseTargetTM;
        // Only the rotation and scale act on a direction, so the translation row is cleared.
        rotation.NoTrans();
        const Point3 p = Point3(static_cast<float>(d.x), static_cast<float>(d.y),
                                static_cast<float>(d.z)) *
                         rotation;
        // The direction is normalised again, since a scaled target transform changes its length.
        parameters.alignment = DistributionLibrary::normalized(Point3D{p.x, p.y, p.z});
        parameters.variance[0] = group.varianceLeft;
        parameters.variance[1] = group.varianceRight;
    }

    ModelChoice table;
    // On failure the parameters are left half filled, but Run then skips Compute for this group.
    if (!BuildModelTables(group, table)) return false;
    parameters.models = std::move(table);
    parameters.convexHull = options.convexHull;
    parameters.multithread = options.multithread;
    parameters.tryLimit = options.tryLimit;
    return true;
}

bool AlgorithmWorkerThread::BuildModelTables(const Group& group, ModelChoice& table) const {
    // The whole footprint list is copied so that the model indices stored in each choice index
    // into it directly.
    table.footprints = footprints;
    table.maxOuterRadius = 0.0;
    // 1e8 is only a start value for the minimum; any successful table replaces it with a real
    // inner radius.
    table.minInnerRadius = 1e8;
    table.sets.clear();
    std::vector<double> setWeights;
    for (int32_t s = 0; s < static_cast<int32_t>(group.modelSets.size()); ++s) {
        const std::vector<ModelSet>& sets = group.modelSets[static_cast<size_t>(s)];
        for (int32_t k = 0; k < static_cast<int32_t>(sets.size()); ++k) {
            const ModelSet& set = sets[static_cast<size_t>(k)];
            if (!set.enabled || !UsableWeight(set.probability)) continue;
            std::vector<double> weights;
            SetChoice choice;
            for (int32_t l = 0; l < static_cast<int32_t>(set.models.size()); ++l) {
                const ModelEntry& model = set.models[static_cast<size_t>(l)];
                if (!model.enabled || !UsableWeight(model.probability)) continue;
                // The key is the set-list index, the set index and the model index, all within
                // this group.
                const auto found = modelMap.find(ModelKey{s, k, l});
                if (found == modelMap.end()) continue;
                const int32_t index = found->second;
                // An index past the run's footprints is skipped, like a missing key.
                if (index < 0 || static_cast<size_t>(index) >= footprints.size()) continue;
                const DistributionLibrary::ModelFootprint& footprint =
                    footprints[static_cast<size_t>(index)];
                // weights and choice.models grow together, so outcome i of the distribution names
                // choice.models[i].
                weights.push_back(model.probability);
                choice.models.push_back(index);
                table.maxOuterRadius = std::max(table.maxOuterRadius, footprint.outerRadius);
                table.minInnerRadius = std::min(table.minInnerRadius, footprint.innerRadius);
            }
            // A set with no usable model is left out entirely, which keeps table.sets and
            // setWeights the same length.
            if (weights.empty()) continue;
            choice.distribution =
                boost::random::discrete_distribution<int>(weights.begin(), weights.end());
            table.sets.push_back(std::move(choice));
            setWeights.push_back(set.probability);
        }
    }
    if (setWeights.empty()) return false;
    table.setDistribution =
        boost::random::discrete_distribution<int>(setWeights.begin(), setWeights.end());
    return true;
}

}  // namespace Cobblane
