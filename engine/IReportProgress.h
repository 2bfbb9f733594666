// Where the engine reports how far a group has come.
#pragma once

#include <cstdint>

namespace DistributionLibrary {

class IReportProgress {
public:
    virtual ~IReportProgress() = default;
    // Samples accepted so far in the group; called at every multiple of 10,
    // never twice at once.
    virtual void Report(int32_t placed) = 0;
    // Once per Prepare, with the expected sample count.
    virtual void Start(int32_t expected) = 0;
    // Once per Commit, with the samples accepted in the group.
    virtual void Finish(int32_t placed) = 0;
};

}  // namespace DistributionLibrary
