// Single controls out of a rollout's window dump, for tests that compare
// what the user sees of one control at a time.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "WindowDump.h"
#include "win/event_log.h"
#include "win/window_table.h"
#include "win_api.h"

// The dump line of the page's control with that id, trimmed of its indent;
// empty when there is none.
inline std::string ControlLine(HWND page, int id) {
    std::istringstream lines(Driver::DumpWindowTree(page));
    const std::string key = " id " + std::to_string(id) + " ";
    for (std::string line; std::getline(lines, line);)
        if (line.find(key) != std::string::npos) return line.substr(line.find_first_not_of(' '));
    return "";
}

// The dump line without position and size, which the templates fix.
inline std::string ControlState(HWND page, int id) {
    std::string line = ControlLine(page, id);
    const size_t at = line.find(" at ");
    const size_t state =
        line.find(" enabled") != std::string::npos ? line.find(" enabled") : line.find(" disabled");
    if (at != std::string::npos && state != std::string::npos) line.erase(at, state - at);
    return line;
}

// The tooltip texts added for a page's controls since the event log's last
// reset, in the order they were added.
inline std::vector<std::wstring> PageTooltips(HWND page) {
    std::vector<std::wstring> tips;
    for (const WinStandIn::Event& e : WinStandIn::Events(WinStandIn::EventKind::Message)) {
        WinStandIn::WindowState s;
        if (e.message == TTM_ADDTOOLW && WinStandIn::ReadWindow(e.window, s) &&
            GetWindow(e.window, GW_OWNER) == page)
            tips.insert(tips.end(), s.tools.begin(), s.tools.end());
    }
    return tips;
}
