#include "HostSession.h"

#include <chrono>
#include <cstdio>

#include "DialogWatcher.h"
#include "PanelUser.h"
#include "ViewportPicture.h"
#include "UserActions.h"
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

// The preset the user chooses, and the Presets, Generate rollouts' controls.
const wchar_t kPreset[] = L"Rocky Slope.xml";
constexpr int kPresetList = 1001;
constexpr int kSingleThread = 1082, kMultiThread = 1083, kGenerateButton = 1038;

// Where a group's models come from: the preset, a library set of the install
// folder, or one model of the model layer.
struct GroupPlan {
    const wchar_t* name;
    bool fromPreset;
    const wchar_t* librarySet;  // null: layerModel of the model layer
    const wchar_t* layerModel;
    float minDistance, maxDistance, minScale, maxScale;
    int32_t limit, seed;
    bool mask, invertMask;
};

const GroupPlan kPlans[] = {
    {L"Trees", false, L"Trees", nullptr, 9.0f, 12.0f, 0.8f, 1.2f, 400, 3, false, false},
    {L"Rocks", true, nullptr, nullptr, 0, 0, 0, 0, 0, 0, false, false},
    {L"Grass", false, nullptr, L"Grass", 0.8f, 1.2f, 0.8f, 1.2f, 20000, 7, true, true},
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
    // The host draws the new node in its viewport, which has the object build
    // its mesh (until then its target cannot be picked).
    const TimeValue now = core->GetTime();
    Picture::DrawTopView(Picture::RenderMeshWorldBox(session.terrain.node, now), 64, now);
    std::printf("Created scatter object \"%s\"\n",
                Cobblane::WideToUtf8(session.objectNode->GetName()).c_str());
    return true;
}

bool ChoosePreset(HostSession& session) {
    HWND presets = RolloutControl(L"Presets", kPresetList);
    if (!presets || !Driver::Select(presets, kPreset)) {
        std::printf("The Presets rollout offers no preset \"%s\"\n",
                    Cobblane::WideToUtf8(kPreset).c_str());
        return false;
    }
    const auto& groups = session.object->groups;
    std::printf("Chose the preset \"%s\": %zu group%s", Cobblane::WideToUtf8(kPreset).c_str(),
                groups.size(), groups.size() == 1 ? "" : "s");
    for (const auto& group : groups) std::printf(" \"%s\"", Cobblane::WideToUtf8(group->name).c_str());
    std::printf("\n");
    if (groups.size() != 1 || groups[0]->name != L"Rocks") {
        std::printf("FAULT: the preset holds one group \"Rocks\"\n");
        return false;
    }
    return true;
}

namespace {

// Clicks the name of row index in the group list: its group becomes active.
bool SelectRow(HWND list, size_t index) {
    const std::vector<HWND> names = ChildrenOfClass(list, L"CustEdit");
    if (index >= names.size()) return false;
    POINT at = TopLeftIn(list, names[index]);
    at.x += 5;
    at.y += 5;
    return Driver::ClickAt(list, at);
}

// Presses Add and types the new group's name over the one it was given.
bool AddGroupNamed(HWND rollout, HWND list, const wchar_t* name) {
    HWND add = ChildWithText(rollout, L"Button", L"Add");
    if (!add || !Driver::Click(add)) return false;
    const std::vector<HWND> names = ChildrenOfClass(list, L"CustEdit");
    if (names.empty() || !SelectRow(list, names.size() - 1)) return false;
    const int length = GetWindowTextLengthW(names.back());
    return Driver::Type(names.back(), std::wstring(static_cast<size_t>(length), L'\b') + name + L"\r");
}

}  // namespace

bool SetGroups(HostSession& session) {
    Cobblane::Tessmoor& object = *session.object;
    // Trees above the preset's rocks, grass below them: groups go from wide to
    // narrow spacing.
    HWND rollout = RolloutPage(L"Groups");
    HWND list = rollout ? GetWindow(rollout, GW_CHILD) : nullptr;
    HWND up = rollout ? ChildWithText(rollout, L"Button", L"Up") : nullptr;
    if (!list || !up || !AddGroupNamed(rollout, list, L"Trees") || !Driver::Click(up) ||
        !AddGroupNamed(rollout, list, L"Grass")) {
        std::printf("The Groups rollout did not take the new groups\n");
        return false;
    }
    // The Active Group Parameters rollout stores its controls into the active
    // group, so the values set here go to groups while they are not active:
    // the rocks first (a tenth of the count on the quick scene's tenth of the
    // area), then, with the rocks made active, the others.
    size_t rocksRow = object.groups.size();
    for (size_t i = 0; i < object.groups.size(); ++i)
        if (object.groups[i]->name == L"Rocks") rocksRow = i;
    if (rocksRow == object.groups.size()) {
        std::printf("The preset's rocks are gone\n");
        return false;
    }
    if (session.small) object.groups[rocksRow]->limit /= 10;
    if (!SelectRow(list, rocksRow) || object.ActiveGroupIndex() != static_cast<int>(rocksRow)) {
        std::printf("A click on the rocks did not make them the active group\n");
        return false;
    }
    std::printf("Groups:\n");
    for (const GroupPlan& plan : kPlans) {
        Cobblane::Group* group = nullptr;
        for (const auto& entry : object.groups)
            if (entry->name == plan.name) group = entry.get();
        if (group == nullptr) {
            std::printf("The scatter object has no group \"%s\"\n",
                        Cobblane::WideToUtf8(plan.name).c_str());
            return false;
        }
        if (plan.fromPreset) {
            Describe(*group);
            continue;
        }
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
    for (size_t i = 0; i < std::size(kPlans); ++i)
        if (i >= object.groups.size() || object.groups[i]->name != kPlans[i].name) {
            std::printf("FAULT: the groups do not stand in the order Trees, Rocks, Grass\n");
            return false;
        }
    return true;
}

bool Generate(HostSession& session) {
    // The threading choice reaches the object when Generate is pressed.
    HWND threads = RolloutControl(L"Generate", session.multithread ? kMultiThread : kSingleThread);
    HWND generate = RolloutControl(L"Generate", kGenerateButton);
    if (!threads || !generate || !Driver::Click(threads)) return false;
    std::printf("Generating (%s):\n", session.multithread ? "parallel areas" : "single thread");
    WinStandIn::ResetEventLog();
    // A host never gives up on a dialog; this one waits long for a slow run.
    WinStandIn::SetWatchdogTimeout(std::chrono::minutes(10));
    DialogWatcher user(stdout);
    user.OnDialog(Cobblane::IDD_GENERATING_PROGRESS)
        .WaitUntilEnabled(IDOK)
        .Click(IDOK);
    Driver::Click(generate);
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
    std::printf("Editing \"%s\": the command panel holds",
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
