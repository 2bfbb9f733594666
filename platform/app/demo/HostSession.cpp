/*
 * Carries the demo session through its steps up to generation and its report. It loads the two
 * plug-in modules and builds the scene, then creates and edits the scatter object. Next it chooses
 * a preset, sets up three groups through the Groups and Active Group Parameters rollouts,
 * generates under a DialogWatcher and reports copies, times and spacing per group. Every step
 * reads and fills the same HostSession: modules, object and node, terrain, editing flag and group
 * timings. The rollout steps work through controls of the rollouts that EditObject opens.
 * CloseSession ends editing and resets the scene before it releases the modules.
 */
#include "HostSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>

#include "DialogWatcher.h"
#include "ModelSelection.h"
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

// The layer is made by BuildScene and named again by the grass plan's model choice, which looks
// for the Grass model on it.
const wchar_t kModelLayer[] = L"Demo models";

// The preset the user chooses, and the Presets, Generate rollouts' controls.
const wchar_t kPreset[] = L"Rocky Slope.xml";
// Control ids of the Presets list and of the Generate rollout's thread choice and button.
constexpr int kPresetList = 1001;
constexpr int kSingleThread = 1082, kMultiThread = 1083, kGenerateButton = 1038;

// The Active Group Parameters rollout's controls that the user changes.
constexpr int kTitle = 1072, kMaskUse = 1061, kMaskCombo = 1055, kMaskInvert = 1109;
constexpr int kMinScale = 1490, kMaxScale = 1501, kMinDistance = 1491, kMaxDistance = 1503;
constexpr int kUseLimit = 1057, kLimit = 1492, kSeed = 1493;

// A group as the user sets it up, or the preset's, taken as it comes.
struct GroupPlan {
    const wchar_t* name;
    bool fromPreset;
    float minDistance, maxDistance, minScale, maxScale;
    int32_t limit, seed;
    bool mask, invertMask;
    ModelChoice models;
};

// The order Trees, Rocks, Grass is the group order SetGroups checks by index. On the small scene
// the typed limits become 40 and 2000. An empty model list, as for Trees, accepts whichever models
// of the set are ticked.
const GroupPlan kPlans[] = {
    {L"Trees", false, 9.0f, 12.0f, 0.8f, 1.2f, 400, 3, false, false,
     {Cobblane::PreloadedSets, L"Trees", {}}},
    {L"Rocks", true, 0, 0, 0, 0, 0, 0, false, false, {}},
    {L"Grass", false, 0.8f, 1.2f, 0.8f, 1.2f, 20000, 7, true, true,
     {Cobblane::LayerObjects, kModelLayer, {L"Grass"}}},
};

// Only ticked model sets are printed, and within them only ticked models.
void Describe(const Cobblane::Group& group) {
    std::printf("  %-6s distance %.1f-%.1f, scale %.1f-%.1f, limit %d",
                Cobblane::WideToUtf8(group.name).c_str(), group.minDistance, group.maxDistance,
                group.minScale, group.maxScale, group.limit);
    if (group.maskTexture.use)
        std::printf(", mask%s", group.maskTexture.invert ? " inverted" : "");
    std::printf(", models");
    for (const auto& sets : group.modelSets)
        for (const Cobblane::ModelSet& set : sets) {
            if (!set.enabled) continue;
            std::printf(" \"%s\" (", Cobblane::WideToUtf8(set.name).c_str());
            const char* separator = "";
            for (const Cobblane::ModelEntry& model : set.models)
                if (model.enabled) {
                    std::printf("%s%s", separator, Cobblane::WideToUtf8(model.name).c_str());
                    separator = ", ";
                }
            std::printf(")");
        }
    std::printf("\n");
}

// What the group holds otherwise than the user typed and chose, as text;
// empty when it holds all of it.
std::string Mismatch(const Cobblane::Group& group, const GroupPlan& plan, int32_t limit,
                     const std::wstring& maskTexture) {
    // Messages are formatted into this buffer; snprintf cuts anything longer than 199 characters.
    char text[200];
    const struct {
        const char* name;
        float held, typed;
    } values[] = {{"minimum distance", group.minDistance, plan.minDistance},
                  {"maximum distance", group.maxDistance, plan.maxDistance},
                  {"minimum scale", group.minScale, plan.minScale},
                  {"maximum scale", group.maxScale, plan.maxScale}};
    // Floats are compared exactly, which holds because Number types each value with %g. For
    // example, 0.8f is typed as "0.8" and should read back as the same float.
    for (const auto& value : values)
        if (value.held != value.typed) {
            std::snprintf(text, sizeof text, "%s %g instead of %g", value.name, value.held,
                          value.typed);
            return text;
        }
    // The limit must be on and equal the limit passed in, which is already divided by 10 on the
    // small scene.
    if (!group.useLimit || group.limit != limit || group.seed != plan.seed) {
        std::snprintf(text, sizeof text, "limit %d%s and seed %d instead of %d (on) and %d",
                      group.limit, group.useLimit ? " (on)" : " (off)", group.seed, limit, plan.seed);
        return text;
    }
    const Cobblane::TextureBlock& mask = group.maskTexture;
    // The mask's invert flag and slot name matter only when the plan uses a mask; otherwise the
    // mask must be off.
    if (mask.use != plan.mask ||
        (plan.mask && (mask.invert != plan.invertMask || mask.slot.name != maskTexture)))
        return "another mask rule than the one chosen";

    const ModelChoice& choice = plan.models;
    const std::string chosenSet = "the set \"" + Cobblane::WideToUtf8(choice.set) + "\"";
    size_t ticked = 0;
    // Any ticked set of another type or name is reported before the rest is checked. The chosen
    // set must be ticked exactly once, with at least one ticked model, and when the plan names
    // models, exactly those.
    for (size_t type = 0; type < group.modelSets.size(); ++type)
        for (const Cobblane::ModelSet& set : group.modelSets[type]) {
            if (!set.enabled) continue;
            if (type != static_cast<size_t>(choice.type) || set.name != choice.set)
                return "the set \"" + Cobblane::WideToUtf8(set.name) + "\" ticked as well";
            ++ticked;
            std::vector<std::wstring> models;
            for (const Cobblane::ModelEntry& model : set.models)
                if (model.enabled) models.push_back(model.name);
            std::vector<std::wstring> wanted = choice.models;
            std::sort(models.begin(), models.end());
            std::sort(wanted.begin(), wanted.end());
            if (models.empty() || (!wanted.empty() && models != wanted))
                return "other models of " + chosenSet + " than those ticked";
        }
    if (ticked != 1) return chosenSet + " not ticked";
    return "";
}

// %g gives the short form, so 9.0f is typed as "9" and 1.2f as "1.2".
std::wstring Number(float value) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%g", static_cast<double>(value));
    return text;
}

}  // namespace

// The install directory is set before either load. The Tessmoor module must load before Glimwell
// is tried, and the Glimwell description is printed only when it is non-null and non-empty.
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
    // Both scenes have cells 1 unit wide: 60 / 60 and 200 / 200. The small terrain's area is 0.09
    // of the large one, the tenth SetGroups scales limits by.
    const double size = session.small ? 60 : 200, amplitude = session.small ? 3 : 8;
    const int quads = session.small ? 60 : 200;
    session.terrain = MakeTerrain(size, quads, amplitude);
    // The models stand at x equal to the terrain's size.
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
    // A null instance means the host created no object for the Tessmoor class id.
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
    // The preset is chosen by its text in the list.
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
    // SetGroups builds on exactly this: one preset group named "Rocks".
    if (groups.size() != 1 || groups[0]->name != L"Rocks") {
        std::printf("FAULT: the preset holds one group \"Rocks\"\n");
        return false;
    }
    return true;
}

namespace {

// Clicks the name of row index in the group list: its group becomes active.
bool SelectRow(HWND list, size_t index) {
    // Rows are the list's CustEdit children; the click lands 5 pixels right and down from the
    // row's top-left.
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
    // The new group is taken to be the last row; it is selected and then renamed by typing over
    // its name.
    return !names.empty() && SelectRow(list, names.size() - 1) && TypeOver(names.back(), name);
}

// Clicks the row that shows the name; true once the Active Group Parameters
// rollout's title shows it too.
bool ActivateRow(HWND list, HWND parameters, const std::wstring& name) {
    const std::vector<HWND> names = ChildrenOfClass(list, L"CustEdit");
    for (size_t i = 0; i < names.size(); ++i)
        if (TextOf(names[i]) == name && SelectRow(list, i) &&
            TextOf(GetDlgItem(parameters, kTitle)) == name)
            return true;
    std::printf("A click on the row \"%s\" did not make it the active group\n",
                Cobblane::WideToUtf8(name).c_str());
    return false;
}

// Types the plan's values into the Active Group Parameters rollout, ticks
// "Limit" and sets the mask rule, choosing the mask texture by its name.
bool TypeParameters(HWND page, const GroupPlan& plan, int32_t limit,
                    const std::wstring& maskTexture) {
    // The limit is the one passed in, not plan.limit, so the small scene types the reduced count.
    const struct {
        int edit;
        std::wstring text;
    } values[] = {{kMinDistance, Number(plan.minDistance)}, {kMaxDistance, Number(plan.maxDistance)},
                  {kMinScale, Number(plan.minScale)},       {kMaxScale, Number(plan.maxScale)},
                  {kLimit, std::to_wstring(limit)},         {kSeed, std::to_wstring(plan.seed)}};
    for (const auto& value : values)
        if (!TypeOver(GetDlgItem(page, value.edit), value.text)) {
            std::printf("The edit %d of Active Group Parameters takes no typing\n", value.edit);
            return false;
        }
    // Limit is always ticked; the mask combo and invert box are touched only when the plan uses a
    // mask.
    bool ok = SetChecked(GetDlgItem(page, kUseLimit), true) &&
              SetChecked(GetDlgItem(page, kMaskUse), plan.mask);
    if (ok && plan.mask)
        ok = Driver::Select(GetDlgItem(page, kMaskCombo), maskTexture) &&
             SetChecked(GetDlgItem(page, kMaskInvert), plan.invertMask);
    if (!ok)
        std::printf("Active Group Parameters did not take the limit and mask rule of \"%s\"\n",
                    Cobblane::WideToUtf8(plan.name).c_str());
    return ok;
}

}  // namespace

bool SetGroups(HostSession& session) {
    // Trees above the preset's rocks, grass below them: groups go from wide to
    // narrow spacing.
    HWND rollout = RolloutPage(L"Groups");
    HWND parameters = RolloutPage(L"Active Group Parameters");
    // The group list is the Groups rollout's first child window.
    HWND list = rollout ? GetWindow(rollout, GW_CHILD) : nullptr;
    HWND up = rollout ? ChildWithText(rollout, L"Button", L"Up") : nullptr;
    // Trees is added and moved up once so it stands above the preset's Rocks; Grass, added after
    // that, stays below them.
    if (!parameters || !list || !up || !AddGroupNamed(rollout, list, L"Trees") ||
        !Driver::Click(up) || !AddGroupNamed(rollout, list, L"Grass")) {
        std::printf("The Groups rollout did not take the new groups\n");
        return false;
    }
    // On the quick scene's tenth of the area, the rocks get a tenth of the
    // preset's count: the user reads their limit and types a tenth of it.
    int32_t rocksLimit = 0;
    if (session.small) {
        if (!ActivateRow(list, parameters, L"Rocks")) return false;
        HWND limit = GetDlgItem(parameters, kLimit);
        // The limit text is read as a decimal integer and divided by 10 in integer arithmetic; a
        // preset limit of 1505 would become 150.
        rocksLimit = static_cast<int32_t>(std::wcstol(TextOf(limit).c_str(), nullptr, 10)) / 10;
        if (!TypeOver(limit, std::to_wstring(rocksLimit))) {
            std::printf("The rocks' limit takes no typing\n");
            return false;
        }
    }
    for (const GroupPlan& plan : kPlans) {
        if (plan.fromPreset) continue;
        // Each plan's row is made active before its values are typed, so they land in that row's
        // group.
        const int32_t limit = session.small ? plan.limit / 10 : plan.limit;
        if (!ActivateRow(list, parameters, plan.name) ||
            !TypeParameters(parameters, plan, limit, session.terrain.maskSlotName) ||
            !ChooseModels(plan.models))
            return false;
    }
    // The rollout's values reach a group when another row is clicked: the
    // rocks, active again, take the grass's values into its group.
    if (!ActivateRow(list, parameters, L"Rocks")) return false;

    std::printf("Groups, as typed into Active Group Parameters and chosen in Select Models:\n");
    const auto& groups = session.object->groups;
    for (size_t i = 0; i < std::size(kPlans); ++i) {
        const GroupPlan& plan = kPlans[i];
        // Groups are matched to plans by position, so any other order fails here.
        if (i >= groups.size() || groups[i]->name != plan.name) {
            std::printf("FAULT: the groups do not stand in the order Trees, Rocks, Grass\n");
            return false;
        }
        const Cobblane::Group& group = *groups[i];
        Describe(group);
        std::string wrong;
        if (!plan.fromPreset)
            wrong = Mismatch(group, plan, session.small ? plan.limit / 10 : plan.limit,
                             session.terrain.maskSlotName);
        else if (session.small && group.limit != rocksLimit)
            wrong = "limit " + std::to_string(group.limit) + " instead of " + std::to_string(rocksLimit);
        if (!wrong.empty()) {
            std::printf("FAULT: the group \"%s\" holds %s\n", Cobblane::WideToUtf8(plan.name).c_str(),
                        wrong.c_str());
            return false;
        }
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
    // The script waits on the progress dialog until OK is enabled, then presses it.
    user.OnDialog(Cobblane::IDD_GENERATING_PROGRESS)
        .WaitUntilEnabled(IDOK)
        .Click(IDOK);
    Driver::Click(generate);
    user.Done();
    // Every message box is printed here, whatever its caption.
    for (const WinStandIn::MessageBoxRecord& box : WinStandIn::MessageBoxes())
        std::printf("Message box \"%s\": %s\n", Cobblane::WideToUtf8(box.caption).c_str(),
                    Cobblane::WideToUtf8(box.text).c_str());
    // The step counts only when the script ran to its end and the object holds a result. Its group
    // timings are kept for ReportGroups.
    if (!user.Finished() || !session.object->generation.hasResult) {
        std::printf("The run was not taken: %s\n", user.Pending().c_str());
        return false;
    }
    session.groupSeconds = user.GroupSeconds();
    return true;
}

bool EditObject(HostSession& session) {
    // If no rollout page appears, the editing is closed again at once and session.editing stays
    // false.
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
    // The flag lets EndEdit run twice, as CloseSession may, while ending the editing only once.
    if (session.editing) session.object->EndEditParams(GetIObjParam(), 0, nullptr);
    session.editing = false;
    return true;
}

bool ReportGroups(const HostSession& session) {
    std::printf("\n%-6s %9s %9s  %s\n", "group", "copies", "time", "spacing");
    // sofar collects every group's copies so far. Each group's minimum distance is then checked
    // over all of them, trees and rocks together when the rocks are checked.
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
        // A group with no recorded timing reports 0 ms.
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
    // Only spacing violations fail the report; a group with no copies does not.
    return faults == 0;
}

void CloseSession(HostSession& session) {
    EndEdit(session);
    // The scene's objects run the module's code: they go first.
    HostApp::ResetScene();
    // The object and node pointers are cleared after the scene reset, and the module handles are
    // released last.
    session.object = nullptr;
    session.objectNode = nullptr;
    session.module.reset();
    session.instancer.reset();
}

}  // namespace demo
