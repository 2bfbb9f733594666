/*
 * Adds the plugin's rollouts from one table of dialog resource id, title, procedure and open or
 * closed flag, and later deletes them in a second fixed order. Each page handle is stored at the
 * index of its table row, so the table's row order must match RolloutPage. The About rollout's
 * procedure also lives here; it only forwards mouse messages and reports a few messages as
 * handled.
 */
#include "ui/RolloutList.h"

#include "ui/DisplayRollout.h"
#include "ui/DropsSelectRollout.h"
#include "ui/ExportRollout.h"
#include "ui/GenerateRollout.h"
#include "ui/GroupRollout.h"
#include "ui/ModuleInstance.h"
#include "ui/PresetRollout.h"
#include "ui/RolloutFramework.h"
#include "ui/TargetRollout.h"

namespace Cobblane {

namespace {

struct RolloutSpec {
    WORD dialog;
    const wchar_t* title;
    DLGPROC proc;
    DWORD flags;
};

constexpr DWORD kOpen = 0;
constexpr DWORD kClosed = APPENDROLL_CLOSED;

// Row i's handle lands in pages[i], so each row must sit at the position of its RolloutPage value.
const RolloutSpec kRollouts[kRolloutCount] = {
    {121, L"About", AboutRolloutProc, kClosed},
    {113, L"Target Mesh", TargetRolloutProc, kOpen},
    {106, L"Presets", PresetRolloutProc, kOpen},
    {102, L"Groups", GroupRolloutProc, kOpen},
    {105, L"Select Models", DropsSelectRolloutProc, kOpen},
    {103, L"Active Group Parameters", ParametersRolloutProc, kOpen},
    {114, L"Generate", GenerateRolloutProc, kOpen},
    {118, L"Display", DisplayRolloutProc, kClosed},
    {117, L"Statistics", StatsRolloutProc, kClosed},
    {115, L"Modify Group Distribution", DeleteModelsRolloutProc, kClosed},
    {116, L"Convert / Export", ExportRolloutProc, kClosed},
};

// Presets, Groups, Active Group Parameters and Select Models go first, then the rest in their add
// order; each page appears exactly once.
constexpr RolloutPage kDeleteOrder[kRolloutCount] = {
    kPresetsPage, kGroupsPage,      kParametersPage, kSelectModelsPage, kAboutPage, kTargetPage,
    kGeneratePage, kDisplayPage, kStatisticsPage, kModifyPage,       kExportPage};

}  // namespace

void AddRollouts(IObjParam* ip, HINSTANCE module, RolloutPages& pages) {
    // The module is recorded before any page is added, the same module each page's dialog resource
    // comes from.
    SetRolloutModule(module);
    for (int i = 0; i < kRolloutCount; ++i) {
        const RolloutSpec& r = kRollouts[i];
        pages[static_cast<size_t>(i)] = ip->AddRollupPage(
            module, MAKEINTRESOURCEW(r.dialog), r.proc, r.title, 0, r.flags, ROLLUP_CAT_STANDARD);
    }
}

void DeleteRollouts(IObjParam* ip, RolloutPages& pages) {
    for (RolloutPage page : kDeleteOrder) {
        HWND& handle = pages[static_cast<size_t>(page)];
        // Null handles, from a page that failed to open or was already deleted, are skipped, and
        // clearing each makes a repeated call do nothing.
        if (handle) ip->DeleteRollupPage(handle);
        handle = nullptr;
    }
}

INT_PTR CALLBACK AboutRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardRolloutMouse(dialog, message, wParam, lParam)) return TRUE;
    // These three messages count as handled; every other message returns false for default dialog
    // handling.
    return message == WM_INITDIALOG || message == WM_DESTROY || message == WM_COMMAND;
}

}  // namespace Cobblane
