// Feeds arbitrary bytes to the scene loader as a sequence of top-level
// chunks. Beyond the sanitizers' findings, a load must leave the reader's
// nesting in step and every loaded group consistent and saveable.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/scene_file.h"
#include "settings/Group.h"
#include "settings/GroupChunks.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckGroup(const Cobblane::Group& group) {
    const size_t n = group.samples.size();
    Require(group.displayOrder.size() == n);
    std::vector<bool> seen(n, false);
    for (int32_t i : group.displayOrder) {
        Require(i >= 0 && static_cast<size_t>(i) < n && !seen[static_cast<size_t>(i)]);
        seen[static_cast<size_t>(i)] = true;
    }
    Require(group.lastLoadedList >= -1 && group.lastLoadedList < 4);

    HostApp::ChunkSave save;
    save.BeginChunk(43);
    Require(Cobblane::SaveGroup(group, &save) == IO_OK);
    save.EndChunk();
    Require(save.Balanced());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HostApp::ChunkLoad load(data, size);
    while (load.OpenChunk() == IO_OK) {
        if (load.CurChunkID() == 43) {
            Cobblane::Group group{Cobblane::GroupDefaults{}};
            Cobblane::LoadGroup(group, &load);
            Require(load.OpenDepth() == 1);
            CheckGroup(group);
        }
        load.CloseChunk();
    }
    Require(load.OpenDepth() == 0);
    return 0;
}
