// What Generate and its job share with the object.
#pragma once

#include <memory>

#include "engine/DartAlgorithm.h"
#include "engine/Mesh.h"
#include "object/AlgorithmWorkerThread.h"
#include "object/GenerationOptions.h"

namespace Cobblane {

struct GenerationState {
    GenerationOptions options;
    // Set while a generation runs, a preset replaces the groups or a model
    // mesh is re-read.
    bool busy = false;
    // Set by the first generation whose result was taken.
    bool hasResult = false;
    // The target mesh of the last generation, in the target's object space.
    DistributionLibrary::Mesh distributionMesh;
    // The engine of the running generation; the job borrows it. Made for
    // each run and dropped with its job, so that its grids and buffers do not
    // stay with the object after the run.
    std::unique_ptr<DistributionLibrary::DartAlgorithm> algorithm;
    // The running generation; Generate makes it, applying its result ends it.
    std::unique_ptr<AlgorithmWorkerThread> job;
};

}  // namespace Cobblane
