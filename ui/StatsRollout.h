// The "Statistics" rollout: a table with one row per group of the edited
// object, its name and its number of present samples.
#pragma once

#include "win_api.h"

namespace Cobblane {

// Its dialog procedure is StatsRolloutProc (RolloutList.h).

// The table's window procedure: scrolling by its bar and, while the bar
// shows, by the wheel.
LRESULT CALLBACK StatsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes every cell again from the object's groups; without an object only
// the header stays. Nothing while the rollout is closed.
void RebuildStatisticsTable();
// Writes the count cells again, leaving names and rows as they are.
void UpdateStatisticsTableCounts();

// The table's pixel metrics, scaled for the screen when the rollout opens.
struct StatisticsMetrics {
    int rowHeight;
    int countWidth;
    int gap;
};
StatisticsMetrics CurrentStatisticsMetrics();

}  // namespace Cobblane
