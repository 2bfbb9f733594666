/*
 * Builds and keeps up the statistics table, a child window of class TessmoorStatsDialogProcClass
 * that fills the rollout dialog and holds a header row plus one row of two CustStatus cells per
 * group. All state lives in one function-local static reached through Rollout(), which the dialog
 * procedure, the table's window procedure and the public rebuild and update calls share.
 * WM_INITDIALOG scales the metrics, creates the table and builds it. WM_DESTROY destroys the cells
 * and releases their interfaces. Counts come from the scatter object's CountGroupSamples for each
 * group index.
 */
#include "ui/StatsRollout.h"

#include <string>
#include <vector>

#include "host_sdk.h"
#include "ui/DialogProcHolders.h"
#include "ui/IScatterObject.h"
#include "ui/ModuleInstance.h"
#include "ui/RolloutFramework.h"
#include "ui/RolloutList.h"
#include "settings/Group.h"

namespace Cobblane {

namespace {

// The default extended style: left-aligned, left-to-right.
constexpr DWORD kExLeft = 0;

// One table row: its two cell windows and the status interfaces taken from them. A null interface
// is skipped on release.
struct StatsRow {
    HWND nameCell = nullptr;
    HWND countCell = nullptr;
    ICustStatus* name = nullptr;
    ICustStatus* count = nullptr;
};

struct Cell {
    HWND window = nullptr;
    ICustStatus* status = nullptr;
};

// The rollout's state; the table and its cells exist while it is open.
struct StatsRollout {
    // Null while the rollout is closed. RebuildStatisticsTable checks this to decide whether to do
    // anything.
    HWND table = nullptr;
    Cell headerName;
    Cell headerCount;
    std::vector<StatsRow> rows;
    // True when the rows overflow the table's client height. The wheel scrolls only while this
    // holds.
    bool scrollShown = false;
    int scrollPosition = 0;
    WheelState wheel;
    // Unscaled row height, count column width and gap. OpenTable replaces them with DPI-scaled
    // values.
    StatisticsMetrics metrics{16, 70, 4};
};

StatsRollout& Rollout() {
    static StatsRollout rollout;
    return rollout;
}

// Creates one CustStatus child of the table. windowText becomes the window's caption and shown is
// what the interface displays, so a count cell carries its group's name as caption but shows the
// number. If no interface is obtained, status stays null and no text is set.
HWND MakeCell(const std::wstring& windowText, const std::wstring& shown, int x, int y, int width,
              int height, ICustStatus*& status) {
    HWND cell = CreateWindowExW(kExLeft, L"CustStatus", windowText.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width, height,
                                Rollout().table, nullptr, RolloutModule(), nullptr);
    status = GetICustStatus(cell);
    if (status) status->SetText(shown.c_str());
    return cell;
}

void ReleaseCell(Cell& cell) {
    if (cell.window) DestroyWindow(cell.window);
    if (cell.status) ReleaseICustStatus(cell.status);
    // Resetting the cell makes a second release do nothing.
    cell = Cell();
}

// Header cells are not touched here; CloseTable and the rebuild release them separately.
void ClearStatisticsRows() {
    for (StatsRow& row : Rollout().rows) {
        DestroyWindow(row.nameCell);
        DestroyWindow(row.countCell);
        if (row.name) ReleaseICustStatus(row.name);
        if (row.count) ReleaseICustStatus(row.count);
    }
    Rollout().rows.clear();
}

std::wstring CountText(IScatterObject* object, int index) {
    return std::to_wstring(object->CountGroupSamples(index));
}

void OpenTable(HWND dialog) {
    StatsRollout& r = Rollout();
    // The metrics are scaled before the table exists because RebuildStatisticsTable reads them for
    // its layout.
    r.metrics = {ScaleForDpi(dialog, 16), ScaleForDpi(dialog, 70), ScaleForDpi(dialog, 4)};
    RECT client{};
    GetClientRect(dialog, &client);
    r.table = CreateWindowExW(kExLeft, L"TessmoorStatsDialogProcClass", L"",
                              WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, client.right - client.left,
                              client.bottom - client.top, dialog, nullptr, RolloutModule(), nullptr);
    RebuildStatisticsTable();
}

// The header cells go with the rollout too, so that the next opening does
// not find interfaces of windows already gone.
void CloseTable() {
    StatsRollout& r = Rollout();
    ClearStatisticsRows();
    ReleaseCell(r.headerName);
    ReleaseCell(r.headerCount);
    // The table window is a child of the dialog being destroyed, so only the pointer is cleared.
    // That turns later rebuilds into no-ops until the next opening.
    r.table = nullptr;
    r.scrollShown = false;
    r.scrollPosition = 0;
}

}  // namespace

INT_PTR CALLBACK StatsRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OpenTable(dialog);
            return TRUE;
        case WM_DESTROY:
            CloseTable();
            return TRUE;
        case WM_COMMAND:
            return TRUE;
        default:
            return ForwardRolloutMouse(dialog, message, wParam, lParam) ? TRUE : FALSE;
    }
}

LRESULT CALLBACK StatsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    StatsRollout& r = Rollout();
    // The scroll bar is handled whenever it sends, but the wheel only while the bar shows. Every
    // message still reaches DefWindowProcW.
    if (message == WM_VSCROLL) HandleVScroll(window, wParam, r.scrollPosition);
    if (message == WM_MOUSEWHEEL && r.scrollShown)
        HandleMouseWheel(window, static_cast<short>(HIWORD(wParam)), r.scrollPosition, r.wheel);
    return DefWindowProcW(window, message, wParam, lParam);
}

void RebuildStatisticsTable() {
    StatsRollout& r = Rollout();
    if (!r.table) return;
    ClearStatisticsRows();
    // Clears the previous bar before deciding whether the new rows need one.
    SCROLLINFO reset{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    SetScrollInfo(r.table, SB_VERT, &reset, FALSE);
    r.scrollShown = false;
    IScatterObject* object = theStatsDialogProc.GetScatterObject();
    if (!object) return;

    const int groups = object->GroupCount();
    RECT client{};
    GetClientRect(r.table, &client);
    const int clientWidth = client.right - client.left;
    const int clientHeight = client.bottom - client.top;
    const StatisticsMetrics& m = r.metrics;
    // Example: 10 groups at row height 16 need 160 pixels, so with a client height of 150 the bar
    // shows.
    r.scrollShown = groups * m.rowHeight > clientHeight;
    // Example: client width 200, no bar, gap 4 and count width 70 give a name width of 126 and a
    // count column at x 130.
    const int nameWidth = clientWidth - (r.scrollShown ? GetSystemMetrics(SM_CXVSCROLL) : 0) -
                          m.gap - m.countWidth;
    const int countX = nameWidth + m.gap;

    // The header is recreated on each rebuild because its widths depend on whether the bar shows.
    ReleaseCell(r.headerName);
    ReleaseCell(r.headerCount);
    r.headerName.window =
        MakeCell(L"GROUP", L"GROUP", 0, 0, nameWidth, m.rowHeight, r.headerName.status);
    r.headerCount.window = MakeCell(L"# MODELS", L"# MODELS", countX, 0, m.countWidth,
                                    m.rowHeight, r.headerCount.status);

    int y = m.rowHeight;
    for (int i = 0; i < groups; ++i) {
        const Group* group = object->GroupAt(i);
        // A null group gets an empty name instead of being skipped, so row index stays equal to
        // group index, which UpdateStatisticsTableCounts relies on.
        const std::wstring name = group ? group->name : std::wstring();
        StatsRow row;
        row.nameCell = MakeCell(name, name, 0, y, nameWidth, m.rowHeight, row.name);
        row.countCell =
            MakeCell(name, CountText(object, i), countX, y, m.countWidth, m.rowHeight, row.count);
        r.rows.push_back(row);
        y += m.rowHeight;
    }

    // The bar's position is the table's offset, so both start at 0; the
    // range ends at the last row's last pixel.
    if (r.scrollShown) {
        // Example: 10 groups at 16 pixels leave y at 176, so the range is 0 to 175 with a page of
        // the client height.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, y - 1,
                        static_cast<UINT>(clientHeight), 0, 0};
        SetScrollInfo(r.table, SB_VERT, &info, TRUE);
    }
    r.scrollPosition = 0;
}

void UpdateStatisticsTableCounts() {
    StatsRollout& r = Rollout();
    IScatterObject* object = theStatsDialogProc.GetScatterObject();
    if (!object) return;
    const int groups = object->GroupCount();
    // Stops at the shorter of the group count and the row count. Groups added since the last
    // rebuild get no count until the table is rebuilt.
    for (int j = 0; j < groups && static_cast<size_t>(j) < r.rows.size(); ++j)
        if (ICustStatus* count = r.rows[static_cast<size_t>(j)].count)
            count->SetText(CountText(object, j).c_str());
}

// Returns a copy; before the first opening it holds the unscaled defaults.
StatisticsMetrics CurrentStatisticsMetrics() { return Rollout().metrics; }

}  // namespace Cobblane
