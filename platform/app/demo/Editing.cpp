/*
 * Drives the Convert / Export rollout through its controls and checks each result against the
 * scatter object's own data. ConvertToMeshes sets the grouping boxes and presses the conversion.
 * It counts the triangle-mesh nodes that appear under the scene root after the existing children
 * and compares their faces with the model faces of every counted copy. ExportMatrices answers the
 * file dialog through a ScriptedUser, then compares the file's non-empty lines with the number of
 * counted copies. ForEachCopy defines which copies count for both.
 */
#include "Editing.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "PanelUser.h"
#include "ScriptedUser.h"
#include "UserActions.h"
#include "settings/TextUtilities.h"
#include "win/event_log.h"
#include "win/win_system.h"

namespace demo {

namespace {

const wchar_t kRollout[] = L"Convert / Export";
// Control ids of the Convert / Export rollout's buttons and grouping check boxes.
constexpr int kToMesh = 1039, kExport = 1041, kByGroups = 1107, kByModels = 1108;

// Copies of visible groups whose model index names a record: the ones
// conversion and export write. Conversion commits pending deletions, so after
// it every sample counts.
template <typename Visit>
void ForEachCopy(const Cobblane::Tessmoor& object, Visit visit) {
    for (const auto& entry : object.groups) {
        if (!entry->visible) continue;
        // A sample is skipped when its model index is negative or past the model records, since it
        // has no mesh to count.
        for (const auto& sample : entry->samples)
            if (sample.model >= 0 &&
                static_cast<size_t>(sample.model) < object.models.records.size())
                visit(static_cast<size_t>(sample.model));
    }
}

// The error boxes the command showed.
void PrintErrorBoxes() {
    for (const WinStandIn::MessageBoxRecord& box : WinStandIn::MessageBoxes())
        if (box.caption == L"Error")
            std::printf("Message box \"%s\": %s\n", Cobblane::WideToUtf8(box.caption).c_str(),
                    Cobblane::WideToUtf8(box.text).c_str());
}

}  // namespace

bool ConvertToMeshes(HostSession& session) {
    if (!OpenRollout(kRollout)) return false;
    HWND byGroups = RolloutControl(kRollout, kByGroups);
    HWND byModels = RolloutControl(kRollout, kByModels);
    HWND toMesh = RolloutControl(kRollout, kToMesh);
    // By Groups on and By Models off should give one mesh per group, which the return value checks
    // against groups.size().
    if (!toMesh || !SetChecked(byGroups, true) || !SetChecked(byModels, false)) return false;
    Interface* core = GetCOREInterface();
    INode* root = core->GetRootNode();
    // Children from this index on are taken as the nodes the conversion added.
    const int nodesBefore = root->NumberOfChildren();
    WinStandIn::ResetEventLog();
    Driver::Click(toMesh);
    PrintErrorBoxes();

    // Expected counts are read after the click, so they see the object as the conversion left it.
    const Cobblane::Tessmoor& object = *session.object;
    size_t expected = 0;
    ForEachCopy(object, [&](size_t model) {
        expected += static_cast<size_t>(object.models.records[model].mesh.getNumFaces());
    });
    size_t made = 0, faces = 0;
    for (int i = nodesBefore; i < root->NumberOfChildren(); ++i) {
        Object* shown = root->GetChildNode(i)->GetObjectRef();
        // Nodes that are not triangle objects are skipped and count neither as meshes nor faces.
        if (!shown || shown->ClassID() != triObjectClassID()) continue;
        ++made;
        faces += static_cast<size_t>(static_cast<TriObject*>(shown)->GetMesh().getNumFaces());
    }
    std::printf("\nConverted the copies to %zu meshes, one per group: %zu triangles (%s)\n", made,
                faces, faces == expected ? "ok, every copy's" : "FAULT");
    // Both totals must match. For example, three groups holding 1000 copies of a 12-face model
    // need 3 meshes and 12000 triangles.
    return made == object.groups.size() && faces == expected;
}

bool ExportMatrices(HostSession& session) {
    HWND exportButton = RolloutControl(kRollout, kExport);
    if (!exportButton) return false;
    std::error_code failed;
    // The error_code overload keeps a failure to create the folder from throwing.
    std::filesystem::create_directories(session.outputDir, failed);
    const std::filesystem::path path = std::filesystem::absolute(session.outputDir) / "matrices.txt";
    // Whether the file exists is decided before the click, so the script adds the Yes answer only
    // when the replace prompt will appear.
    const bool replacing = std::filesystem::exists(path);
    WinStandIn::ResetEventLog();
    {
        // The scripted user lives only in this block, so its script is done before the file is
        // read.
        Driver::ScriptedUser user;
        user.ChooseFile(path.wstring());
        // The dialog asks before it replaces a file.
        if (replacing) user.AnswerBox(IDYES);
        Driver::Click(exportButton);
        if (!user.Finished()) {
            std::printf("The export asked no file: %s\n", user.Pending().c_str());
            return false;
        }
    }
    PrintErrorBoxes();
    size_t expected = 0;
    // One line is expected per counted copy.
    ForEachCopy(*session.object, [&](size_t) { ++expected; });
    std::ifstream in(path);
    size_t lines = 0;
    // Empty lines, such as a trailing one, are not counted.
    for (std::string line; std::getline(in, line);) lines += line.empty() ? 0 : 1;
    std::printf("Exported %zu matrices -> %s%s (%s)\n", lines, path.c_str(),
                replacing ? ", replacing the earlier file" : "",
                lines == expected ? "ok, one per copy" : "FAULT");
    return lines == expected;
}

}  // namespace demo
