/*
 * Checks that saving the scene and reopening it in a fresh session brings the scatter object back
 * unchanged. A Snapshot is taken before saving and again after the reload, and Compare names the
 * first field that differs. The object and terrain node names are read first, because CloseSession
 * ends the old scene. The reloaded nodes are then found again by those names.
 */
#include "SceneReload.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/StoredForms.h"
#include "host/scene_io.h"
#include "settings/TextUtilities.h"

namespace demo {

namespace {

// What must come back: groups by position, samples in their stored form,
// render records by model node name.
struct Snapshot {
    // Holds the encoded stored form of each group's samples, one entry per group. Every per-group
    // vector here is filled in the same loop, so they all have the same length.
    std::vector<std::vector<uint8_t>> samples;
    std::vector<std::vector<int32_t>> displayOrders;
    bool deletionPending = false;
    std::vector<std::vector<bool>> keepBits;  // per group position; empty without an entry
    size_t undoSteps = 0;
    std::map<int32_t, bool> deletedTriangles;
    std::vector<std::wstring> renderModels;  // model node name of each render record
    std::vector<float> renderTransforms;     // twelve floats per render record
    size_t sampleCount = 0;
};

// Reads the groups in list order, so groups are compared by position. Reading the render records
// is bracketed by RenderBegin and RenderEnd on the object at the current time.
Snapshot Take(Cobblane::Tessmoor& object) {
    Snapshot s;
    for (const Cobblane::GroupEntry& entry : object.groups) {
        s.samples.push_back(DistributionLibrary::EncodeSamples(entry->samples));
        s.displayOrders.push_back(entry->displayOrder);
        auto bits = object.deletion.keepBits.find(entry.id);
        s.keepBits.push_back(bits == object.deletion.keepBits.end() ? std::vector<bool>()
                                                                     : bits->second);
        s.sampleCount += entry->samples.size();
    }
    s.deletionPending = object.deletion.deletionPending;
    s.undoSteps = object.deletion.undoStack.size();
    s.deletedTriangles = object.deletion.deletedTriangles;

    // The hand-off as a renderer sees it between render begin and end.
    const TimeValue t = GetCOREInterface()->GetTime();
    object.RenderBegin(t);
    const Cobblane::RenderInstanceRecord* records = object.GetInstances();
    for (uint64_t i = 0; i < object.GetInstanceCount(); ++i) {
        // A record without a node is stored as an empty name, so the name list keeps one entry per
        // record and lines up with the transforms.
        s.renderModels.push_back(records[i].node ? records[i].node->GetName() : L"");
        for (int r = 0; r < 4; ++r) {
            const Point3 row = records[i].transform.GetRow(r);
            s.renderTransforms.insert(s.renderTransforms.end(), {row.x, row.y, row.z});
        }
    }
    object.RenderEnd(t);
    return s;
}

// The first difference, or empty when there is none.
std::string Compare(const Snapshot& a, const Snapshot& b) {
    // The group count is checked first; once it matches, every per-group vector can be indexed by
    // g in both snapshots. Groups are numbered from 1 in the message.
    if (a.samples.size() != b.samples.size()) return "the number of groups";
    for (size_t g = 0; g < a.samples.size(); ++g) {
        if (a.samples[g] != b.samples[g]) return "the samples of group " + std::to_string(g + 1);
        if (a.displayOrders[g] != b.displayOrders[g])
            return "the display order of group " + std::to_string(g + 1);
        if (a.keepBits[g] != b.keepBits[g])
            return "the kept samples of group " + std::to_string(g + 1);
    }
    if (a.deletionPending != b.deletionPending) return "the pending deletion";
    if (a.undoSteps != b.undoSteps) return "the undo steps";
    if (a.deletedTriangles != b.deletedTriangles) return "the deleted triangles";
    if (a.renderModels != b.renderModels) return "the render records' models";
    // Transforms are compared as exact floats, without any tolerance.
    if (a.renderTransforms != b.renderTransforms) return "the render records' transforms";
    return "";
}

}  // namespace

bool SaveAndReload(HostSession& session) {
    const std::wstring objectName = session.objectNode->GetName();
    const std::wstring terrainName = session.terrain.node->GetName();
    const Snapshot before = Take(*session.object);

    // The process id in the file name keeps demo runs that overlap from writing the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("cobblane_demo_" + std::to_string(getpid()) + ".cbl"))
                                 .string();
    std::printf("\nSaving the scene to %s\n", path.c_str());
    if (!HostApp::SaveSceneFile(path)) {
        std::printf("The scene could not be saved\n");
        return false;
    }

    // A fresh session: nothing of the old scene or module stays.
    CloseSession(session);
    // The module is loaded again before the file is read, in the same order as at host start.
    if (!LoadModules(session)) return false;
    const bool whole = HostApp::LoadSceneFile(path);
    Interface* core = GetCOREInterface();
    session.objectNode = core->GetINodeByName(objectName.c_str());
    session.terrain.node = core->GetINodeByName(terrainName.c_str());
    Object* shown = session.objectNode ? session.objectNode->GetObjectRef() : nullptr;
    // Fails when the load was partial, the object node is not found, or its object is not a
    // Tessmoor. session.object is then set to null.
    if (!whole || !shown || shown->ClassID() != Cobblane::TESSMOOR_CLASS_ID()) {
        std::printf("The scene file did not load %s\n", whole ? "its scatter object" : "whole");
        session.object = nullptr;
        return false;
    }
    session.object = static_cast<Cobblane::Tessmoor*>(shown);

    const Snapshot after = Take(*session.object);
    const std::string difference = Compare(before, after);
    if (!difference.empty()) {
        std::printf("Reloaded into a fresh session: FAULT, %s differ\n", difference.c_str());
        return false;
    }
    std::printf("Reloaded into a fresh session: ok, %zu samples in %zu groups, the deletion "
                "state (%s, %zu undo steps) and %zu render records are the same\n",
                after.sampleCount, after.samples.size(),
                after.deletionPending ? "pending" : "none pending", after.undoSteps,
                after.renderModels.size());
    return true;
}

}  // namespace demo
