// The eleven rollouts of an edited scatter object, added to the host's
// command panel in a fixed order and deleted in another.
#pragma once

#include <array>

#include "host_sdk.h"
#include "win_api.h"

namespace Cobblane {

// Page handles in the order the rollouts are added.
enum RolloutPage {
    kAboutPage,
    kTargetPage,
    kPresetsPage,
    kGroupsPage,
    kSelectModelsPage,
    kParametersPage,
    kGeneratePage,
    kDisplayPage,
    kStatisticsPage,
    kModifyPage,
    kExportPage,
    kRolloutCount
};
using RolloutPages = std::array<HWND, kRolloutCount>;

// Adds the rollouts of the module: About first, closed; the working rollouts
// open; Display, Statistics, Modify Group Distribution and Convert / Export
// closed. Each page's handle (null when it could not open) goes into pages.
void AddRollouts(IObjParam* ip, HINSTANCE module, RolloutPages& pages);
// Deletes every page whose handle is set, Presets first, and clears the handles.
void DeleteRollouts(IObjParam* ip, RolloutPages& pages);

// The dialog procedures of the rollouts that have no file pair of their own.
INT_PTR CALLBACK AboutRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ParametersRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StatsRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DeleteModelsRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Cobblane
