// The generation job: one per Generate. It holds private copies of everything
// a run needs, drives the engine group by group on its own worker thread,
// writes the new samples into its copies of the groups and reports progress
// to the modal progress dialog, which starts it and can cancel it.
#pragma once

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_real_distribution.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>
#include <vector>

#include "object/BitmapTextureSource.h"
#include "engine/DistributionParameters.h"
#include "engine/IAlgorithm.h"
#include "engine/Mesh.h"
#include "engine/ModelFootprint.h"
#include "host_sdk.h"
#include "object/GenerationOptions.h"
#include "object/ModelRecord.h"
#include "object/ReportProgressGui.h"
#include "settings/Group.h"
#include "ui/IGenerationJob.h"
#include "win_api.h"

namespace Cobblane {

// Final: a job is deleted as this class (the generation state owns it), never
// through IGenerationJob, whose destructor is protected.
class AlgorithmWorkerThread final : public IGenerationJob {
public:
    AlgorithmWorkerThread();
    // Joins the worker if it still runs; the dialog has returned by then.
    ~AlgorithmWorkerThread();
    AlgorithmWorkerThread(const AlgorithmWorkerThread&) = delete;
    AlgorithmWorkerThread& operator=(const AlgorithmWorkerThread&) = delete;

    // Borrows the target node and the algorithm; takes the rest as its own.
    // UI thread: copies the texture rules' bitmaps and map channels from the
    // target, one per (sub-texmap, invert) that an enabled, unfrozen group uses.
    void SetInputs(INode* target, DistributionLibrary::IAlgorithm* algorithm,
                   DistributionLibrary::Mesh mesh, GenerationOptions options,
                   std::vector<ModelRecord> records,
                   std::vector<DistributionLibrary::ModelFootprint> footprints,
                   std::map<ModelKey, int32_t> modelMap, std::vector<std::unique_ptr<Group>> groups,
                   const Matrix3& inverseTargetTM, bool onlyDeletedAreas,
                   std::map<int32_t, bool> deletedTriangles);

    // UI thread, before Start: the dialog's OK button and the dialog for the
    // job, the four progress controls for its reporter.
    void SetControls(HWND okButton, HWND dialog, HWND statusText, HWND groupText, HWND groupBar,
                     HWND overallBar) override;
    ReportProgressGui& Progress() { return progress; }

    // UI thread: hands the algorithm the progress reporter, clears its cancel
    // flag and starts the worker. A job starts once.
    void Start() override;
    // UI thread, the dialog's Cancel and close box: stops a running run, ends
    // the dialog of a finished one, and does nothing while the worker is in
    // its final step. Never blocks.
    void CancelOrClose() override;
    // Waits for the worker to end; nothing when it never started.
    void Join();
    // True once the run has ended without a cancel: its result may be taken.
    bool Finished() const override;

    // Worker thread: the run.
    void Run();
    // Fills the algorithm's parameters for group; false when the group has no
    // usable model.
    bool PrepareGroup(const Group& group);
    // The group's two-level model choice over the run's footprints; false
    // when no enabled set has an enabled model that the model map knows.
    bool BuildModelTables(const Group& group, DistributionLibrary::ModelChoice& table) const;

    // The run's copies, for the generation command to take after the dialog.
    const std::vector<std::unique_ptr<Group>>& Groups() const { return groups; }
    const DistributionLibrary::Mesh& GetMesh() const { return mesh; }
    const std::vector<ModelRecord>& Records() const { return records; }
    const std::vector<DistributionLibrary::ModelFootprint>& Footprints() const {
        return footprints;
    }
    // Moves the run's groups, mesh, records and footprints out, for a job
    // that is deleted next; the job keeps empty lists.
    void TakeResult(std::vector<std::unique_ptr<Group>>& groupsOut,
                    DistributionLibrary::Mesh& meshOut, std::vector<ModelRecord>& recordsOut,
                    std::vector<DistributionLibrary::ModelFootprint>& footprintsOut);

private:
    // One loaded texture per (sub-texmap, invert) that a generated group uses.
    using TextureKey = std::pair<int32_t, bool>;

    static void ThreadEntry(AlgorithmWorkerThread* job);
    void LoadTextureSources();
    // The loaded source for a texture rule; null when it is off or did not load.
    DistributionLibrary::ITextureSource* TextureFor(const TextureBlock& block) const;
    // Pass 1: clears, keeps or erases each group's samples and hands the kept
    // ones to the engine as obstacles; returns the number of groups to generate.
    int32_t ClearOrKeepSamples();
    // A random permutation of 0..count-1 from the job's generator.
    void DrawDisplayOrder(size_t count, std::vector<int32_t>& order);
    // The last step of Run, serialised with CancelOrClose by the job mutex.
    void EndRun();
    bool Cancelled() const;

    HWND okButton = nullptr;
    HWND dialog = nullptr;
    INode* target = nullptr;
    DistributionLibrary::IAlgorithm* algorithm = nullptr;
    DistributionLibrary::Mesh mesh;
    GenerationOptions options;
    std::vector<ModelRecord> records;
    std::vector<DistributionLibrary::ModelFootprint> footprints;
    std::map<ModelKey, int32_t> modelMap;
    std::vector<std::unique_ptr<Group>> groups;
    Matrix3 inverseTargetTM;
    std::map<int32_t, bool> deletedTriangles;
    bool onlyDeletedAreas = false;
    std::map<TextureKey, std::unique_ptr<BitmapTextureSource>> textures;
    ReportProgressGui progress;
    // Serialises CancelOrClose with the final step; taken before jobLock.
    std::mutex jobMutex;
    // Guards running, cancel and finished.
    mutable std::shared_mutex jobLock;
    bool running = false;
    bool cancel = false;
    bool finished = false;
    std::thread worker;
    boost::random::mt19937 generator{0u};
    boost::random::uniform_real_distribution<double> uniform{0.0, 1.0};
};

}  // namespace Cobblane
