/*
 * Answers system queries from the shared state or from fixed values, and lets the caller set that
 * state through the WinStandIn functions. The tick count moves only when AdvanceClock is called,
 * so time passes only when the caller says so.
 */
#include "win/system_info.h"

#include "win/user_input.h"
#include "win_state.h"

DWORD GetTickCount() {
    std::lock_guard<std::mutex> guard(Win().lock);
    return Win().tickCount;
}

// Fixed at 500 ms; nothing changes it.
UINT GetDoubleClickTime() { return 500; }

BOOL SystemParametersInfoW(UINT action, UINT, void* param, UINT) {
    // Only the wheel-lines query is answered; every other action returns FALSE.
    if (action != SPI_GETWHEELSCROLLLINES || !param) return FALSE;
    std::lock_guard<std::mutex> guard(Win().lock);
    // SetWheelScrollLines with available false makes this query fail.
    if (!Win().wheelLinesAvailable) return FALSE;
    *static_cast<UINT*>(param) = Win().wheelScrollLines;
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
        // A fixed 1920x1080 screen, the same size CreateApplicationWindow uses. Unknown metrics
        // read 0.
        case SM_CXSCREEN:
            return 1920;
        case SM_CYSCREEN:
            return 1080;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return 17;
        default:
            return 0;
    }
}

namespace WinStandIn {

void AdvanceClock(DWORD milliseconds) {
    std::lock_guard<std::mutex> guard(Win().lock);
    Win().tickCount += milliseconds;  // wraps as the real count does
}

void SetPixelsPerInch(int pixelsPerInch) {
    std::lock_guard<std::mutex> guard(Win().lock);
    Win().pixelsPerInch = pixelsPerInch;
}

void SetWheelScrollLines(UINT lines, bool available) {
    std::lock_guard<std::mutex> guard(Win().lock);
    Win().wheelScrollLines = lines;
    Win().wheelLinesAvailable = available;
}

}  // namespace WinStandIn
