#include "HostSession.h"

#include <chrono>
#include <cstdio>

#include "DialogWatcher.h"
#include "SpacingCheck.h"
#include "host/host_app.h"
#include "host/host_ui.h"
#include "settings/TextUtilities.h"
#include "ui/GeneratingProgressDlg.h"
#include "win/event_log.h"
#include "win/user_input.h"
#include "win/win_system.h"

namespace demo {

namespace {

const wchar_t kModelLayer[] = L"Demo models";

// Where a group's models come from: a library set of the install folder, or
// one model of the model layer.
struct GroupPlan {
    const wchar_t* name;
    const wchar_t* librarySet;  // null: layerModel of the model layer
    const wchar_t* layerModel;
    float minDistance, maxDistance, minScale, maxScale;
    int32_t limit, seed;
    bool mask, invertMask;
};

const GroupPlan kPlans[] = {
    {L"Trees", L"Trees", nullptr, 9.0f, 12.0f, 0.8f, 1.2f, 400, 3, false, false},
    {L"Rocks", nullptr, L"Rock", 2.5f, 4.0f, 0.6f, 1.4f, 3000, 5, true, false},
    {L"Grass", nullptr, L"Grass", 0.8f, 1.2f, 0.8f, 1.2f, 20000, 7, true, true},
};

void Describe(const Cobblane::Group& group) {
    std::printf("  %-6s distance %.1f-%.1f, scale %.1f-%.1f, limit %d",
                Cobblane::WideToUtf8(group.name).c_str(), group.minDistance, group.maxDistance,
                group.minScale, group.maxScale, group.limit);
    if (group.maskTexture.use)
        std::printf(", mask%s", group.maskTexture.invert ? " inverted" : "");
    std::printf("\n");
}

}  // namespace

bool LoadModules(HostSession& session) {
    SetTessmoorInstallDir(COBBLANE_INSTALL_DIR);
    std::string error;
    session.module = PluginModule::Load(TESSMOOR_MODULE, error);
    if (!session.module) {
        std::printf("Cannot load the Tessmoor module: %s\n", error.c_str());
        return false;
    }
    std::printf("Loaded %s: \"%s\"\n", TESSMOOR_MODULE,
                Cobblane::WideToUtf8(session.module->Description()).c_str());
    session.instancer = PluginModule::Load(GLIMWELL_MODULE, error);
    if (!session.instancer) {
        std::printf("Cannot load the Glimwell module: %s\n", error.c_str());
        return false;
    }
    const wchar_t* description = session.instancer->Description();
    std::printf("Loaded %s", GLIMWELL_MODULE);
    if (description && *description)
        std::printf(": \"%s\"", Cobblane::WideToUtf8(description).c_str());
    std::printf("\n");
    return true;
}

bool BuildScene(HostSession& session) {
    const double size = session.small ? 60 : 200, amplitude = session.small ? 3 : 8;
    const int quads = session.small ? 60 : 200;
    session.terrain = MakeTerrain(size, quads, amplitude);
    MakeModelLayer(kModelLayer, size);
    std::printf("Scene: terrain %.0f x %.0f with hills of +-%.0f (%d triangles), a patch mask "
                "on its material, models Rock and Grass on layer \"%s\"\n",
                size, size, amplitude, 2 * quads * quads, Cobblane::WideToUtf8(kModelLayer).c_str());
    return true;
}

bool CreateScatterObject(HostSession& session) {
    Interface* core = GetCOREInterface();
    auto* made = static_cast<Animatable*>(
        core->CreateInstance(GEOMOBJECT_CLASS_ID, Cobblane::TESSMOOR_CLASS_ID()));
    if (made == nullptr) {
        std::printf("The host has no scatter object class\n");
        return false;
    }
    session.object = static_cast<Cobblane::Tessmoor*>(made);
    session.objectNode = core->CreateObjectNode(session.object);
    session.object->ReplaceReference(Cobblane::Tessmoor::TARGET_REF, session.terrain.node);
    const Cobblane::GenerationOptions& options = session.object->generation.options;
    session.object->SetGenerationOptions(options.convexHull, session.multithread,
                                         options.useCollisionObjects, options.tryLimit);
    std::printf("Created scatter object \"%s\" on target \"%s\" (%s)\n",
                Cobblane::WideToUtf8(session.objectNode->GetName()).c_str(),
                Cobblane::WideToUtf8(session.terrain.node->GetName()).c_str(),
                session.multithread ? "parallel areas" : "single thread");
    return true;
}

bool SetGroups(HostSession& session) {
    Cobblane::Tessmoor& object = *session.object;
    std::printf("Groups:\n");
    for (size_t i = 0; i < std::size(kPlans); ++i) {
        const GroupPlan& plan = kPlans[i];
        Cobblane::Group* group = i == 0 ? object.ActiveGroup() : object.AddGroup();
        if (group == nullptr && i == 0 && !object.groups.empty()) group = object.groups[0].get();
        if (group == nullptr) {
            std::printf("The scatter object has no group to set\n");
            return false;
        }
        group->name = plan.name;
        group->minDistance = plan.minDistance;
        group->maxDistance = plan.maxDistance;
        group->minScale = plan.minScale;
        group->maxScale = plan.maxScale;
        group->useLimit = true;
        group->limit = session.small ? plan.limit / 10 : plan.limit;
        group->seed = plan.seed;
        group->maskTexture.use = plan.mask;
        group->maskTexture.invert = plan.invertMask;
        group->maskTexture.slot =
            Cobblane::TextureSlot(session.terrain.maskSlot, session.terrain.maskSlotName);

        if (plan.librarySet != nullptr) {
            bool found = false;
            for (Cobblane::ModelSet& set : group->modelSets[Cobblane::PreloadedSets])
                if (set.name == plan.librarySet) set.enabled = found = true;
            if (!found) {
                std::printf("The install folder's library has no set \"%s\"\n",
                            Cobblane::WideToUtf8(plan.librarySet).c_str());
                return false;
            }
        } else {
            // As the model dialog leaves it: the layer's set with one model chosen.
            Cobblane::ModelSet set(kModelLayer, L"", L"");
            set.enabled = true;
            set.probability = 1.0f;
            Cobblane::ModelEntry model;
            model.name = plan.layerModel;
            model.probability = 1.0f;
            set.models.push_back(model);
            group->modelSets[Cobblane::LayerObjects] = {set};
        }
        Describe(*group);
    }
    return true;
}

bool Generate(HostSession& session) {
    std::printf("Generating:\n");
    WinStandIn::ResetEventLog();
    // A host never gives up on a dialog; this one waits long for a slow run.
    WinStandIn::SetWatchdogTimeout(std::chrono::minutes(10));
    DialogWatcher user(stdout);
    user.OnDialog(Cobblane::IDD_GENERATING_PROGRESS)
        .WaitUntilEnabled(IDOK)
        .Click(IDOK);
    session.object->Generate(false);
    user.Done();
    for (const WinStandIn::MessageBoxRecord& box : WinStandIn::MessageBoxes())
        std::printf("Message box \"%s\": %s\n", Cobblane::WideToUtf8(box.caption).c_str(),
                    Cobblane::WideToUtf8(box.text).c_str());
    if (!user.Finished() || !session.object->generation.hasResult) {
        std::printf("The run was not taken: %s\n", user.Pending().c_str());
        return false;
    }
    session.groupSeconds = user.GroupSeconds();
    return true;
}

bool EditObject(HostSession& session) {
    session.object->BeginEditParams(GetIObjParam(), 0, nullptr);
    const std::vector<HostApp::RollupPage> pages = HostApp::RollupPages();
    if (pages.empty()) {
        std::printf("Editing the object opened no rollout\n");
        session.object->EndEditParams(GetIObjParam(), 0, nullptr);
        return false;
    }
    session.editing = true;
    std::printf("\nEditing \"%s\": the command panel holds", 
                Cobblane::WideToUtf8(session.objectNode->GetName()).c_str());
    for (size_t i = 0; i < pages.size(); ++i)
        std::printf("%s \"%s\"%s", i == 0 ? "" : ",", Cobblane::WideToUtf8(pages[i].title).c_str(),
                    pages[i].closed ? " (closed)" : "");
    std::printf("\n");
    return true;
}

bool EndEdit(HostSession& session) {
    if (session.editing) session.object->EndEditParams(GetIObjParam(), 0, nullptr);
    session.editing = false;
    return true;
}

bool ReportGroups(const HostSession& session) {
    std::printf("\n%-6s %9s %9s  %s\n", "group", "copies", "time", "spacing");
    std::vector<DistributionLibrary::Sample> sofar;
    size_t total = 0, faults = 0;
    double seconds = 0;
    const auto& groups = session.object->groups;
    for (size_t i = 0; i < groups.size(); ++i) {
        const Cobblane::Group& group = *groups[i];
        sofar.insert(sofar.end(), group.samples.begin(), group.samples.end());
        // Groups go from wide to narrow spacing, so every pair so far must
        // keep this group's distance.
        const fixtures::SpacingReport report = fixtures::checkSpacing(sofar, group.minDistance);
        const double time = i < session.groupSeconds.size() ? session.groupSeconds[i] : 0.0;
        total += group.samples.size();
        seconds += time;
        faults += report.violations;
        std::printf("%-6s %9zu %7.0fms  ", Cobblane::WideToUtf8(group.name).c_str(),
                    group.samples.size(), time * 1000);
        if (report.violations == 0)
            std::printf("ok: every copy at least %.2f from every other\n", group.minDistance);
        else
            std::printf("FAULT: %zu pairs closer than %.2f\n", report.violations,
                        group.minDistance);
    }
    std::printf("%-6s %9zu %7.0fms\n", "total", total, seconds * 1000);
    return faults == 0;
}

void CloseSession(HostSession& session) {
    EndEdit(session);
    // The scene's objects run the module's code: they go first.
    HostApp::ResetScene();
    session.object = nullptr;
    session.objectNode = nullptr;
    session.module.reset();
    session.instancer.reset();
}

}  // namespace demo
