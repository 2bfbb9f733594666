// Process-wide tables of the Windows stand-in, shared by its source files.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win/win_system.h"
#include "win/window_class.h"

struct ModuleRecord {
    std::string name;
    std::map<UINT, std::wstring> strings;
    bool threadCallsDisabled = false;
};

struct WindowClassRecord {
    WNDCLASSEXW wc;
    std::wstring name;
    ATOM atom;
};

struct WinState {
    std::recursive_mutex lock;
    std::vector<std::unique_ptr<ModuleRecord>> modules;
    std::vector<WindowClassRecord> classes;
    ATOM nextAtom = 0xC000;
    std::map<HGDIOBJ, COLORREF> brushes;
    std::vector<WinStandIn::MessageBoxRecord> messageBoxes;
    std::deque<int> answers;
};

// Never destroyed: modules may call in while the process exits.
WinState& Win();
// The record behind a module handle; null for an unknown one. Lock held by the caller.
ModuleRecord* FindModule(HINSTANCE module);
