// Feeds arbitrary bytes to the scatter object's Load as the body of its scene
// chunk. Beyond the sanitizers' findings, a load must leave the reader's
// nesting in step and the object consistent and saveable: display orders are
// permutations, samples name model records, keep bits and undo steps name
// groups and samples that exist, library slots stay within the entries read,
// the stored distribution mesh's triangles name its own vertices.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/scene_file.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

const Cobblane::Group* GroupOf(const Cobblane::Tessmoor& object, Cobblane::GroupId id) {
    for (const auto& entry : object.groups)
        if (entry.id == id) return entry.get();
    return nullptr;
}

void CheckObject(Cobblane::Tessmoor& object, size_t inputSize) {
    for (const auto& entry : object.groups) {
        const Cobblane::Group& group = *entry;
        const size_t n = group.samples.size();
        Require(group.displayOrder.size() == n);
        std::vector<bool> seen(n, false);
        for (int32_t i : group.displayOrder) {
            Require(i >= 0 && static_cast<size_t>(i) < n && !seen[static_cast<size_t>(i)]);
            seen[static_cast<size_t>(i)] = true;
        }
        for (const auto& sample : group.samples)
            Require(sample.model >= 0 &&
                    static_cast<size_t>(sample.model) < object.models.records.size());
    }
    Require(object.models.footprints.size() == object.models.records.size());
    for (const auto& [id, bits] : object.deletion.keepBits) {
        const Cobblane::Group* group = GroupOf(object, id);
        Require(group && bits.size() == group->samples.size());
    }
    for (const auto& step : object.deletion.undoStack) {
        for (const auto& [id, sample] : step.deletedSamples) {
            const Cobblane::Group* group = GroupOf(object, id);
            Require(group && sample >= 0 && static_cast<size_t>(sample) < group->samples.size());
        }
        for (Cobblane::GroupId id : step.frozenGroups) Require(GroupOf(object, id) != nullptr);
    }
    const auto& surface = object.generation.distributionMesh;
    for (const auto& triangle : surface.triangles) Require(surface.hasValidCorners(triangle));
    // Every library slot is below the number of entries, each of which took
    // at least a chunk header of the input.
    Require(object.models.libraryMap.size() <= inputSize / HostApp::kChunkHeaderBytes);
    for (const auto& [key, slot] : object.models.libraryMap)
        Require(slot >= 0 && static_cast<size_t>(slot) < object.models.libraryMap.size());

    HostApp::ChunkSave save;
    Require(object.Save(&save) == IO_OK);
    Require(save.Balanced());
}

}  // namespace

// A library for the entries to resolve against, as the seeds were written with.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto& sets = Cobblane::PluginConfig::Get().librarySets;
    sets.emplace_back(L"Rocks", L"rocks.max", L"", L"");
    sets.back().AddModel(L"rock0");
    sets.back().AddModel(L"rock1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* object = new Cobblane::Tessmoor(true);
    HostApp::ChunkLoad load(data, size);
    object->Load(&load);
    Require(load.OpenDepth() == 0);
    CheckObject(*object, size);
    object->DeleteThis();
    return 0;
}
