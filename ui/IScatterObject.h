// What the rollouts may ask of the scatter object they edit. The scatter
// object implements it; the rollouts know nothing else of it, so ui/ builds
// without object/.
#pragma once

namespace Cobblane {

struct Group;
class IGenerationJob;

class IScatterObject {
public:
    // The active group, null when the active index names none.
    virtual Group* ActiveGroup() = 0;
    // The Generate rollout's options, passed to every later generation.
    virtual void SetGenerationOptions(bool convexHull, bool multithread, bool useCollisionObjects,
                                      int tryLimit) = 0;
    // The Convert / Export rollout's grouping flags.
    virtual void SetExportFlags(bool groupByGroups, bool groupByInstances) = 0;
    // Appends a new group from the defaults and returns it.
    virtual Group* AddGroup() = 0;
    // The Generate button (false) and the regenerate button (true).
    virtual void Generate(bool onlyDeletedAreas) = 0;
    // The running generation, null between generations.
    virtual IGenerationJob* GenerationJob() = 0;

protected:
    ~IScatterObject() = default;
};

}  // namespace Cobblane
