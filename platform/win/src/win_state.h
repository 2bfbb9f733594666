// Process-wide tables of the Windows stand-in, shared by its source files.
//
// One plain mutex guards everything here. It is never held while a window
// or dialog procedure, a scripted user or a watchdog handler runs: callers
// copy what they need, unlock, then call.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dialog_template.h"
#include "win/dialog.h"
#include "win/event_log.h"
#include "win/user_input.h"
#include "win/win_system.h"
#include "win/window_class.h"

struct ModuleRecord {
    std::string name;
    std::map<UINT, std::wstring> strings;
    std::map<UINT, DialogTemplate> dialogs;
    // Cursor files by resource id, as read from the resource script's folder.
    std::map<UINT, std::vector<uint8_t>> cursors;
    // Why the script or a file it names could not be read.
    std::vector<std::string> resourceProblems;
    bool threadCallsDisabled = false;
};

struct WindowClassRecord {
    WNDCLASSEXW wc;
    std::wstring name;
    ATOM atom;
};

// A message sent from another thread, waiting for the owner to serve it.
struct ThreadQueue;
struct SentItem {
    std::function<LRESULT()> call;
    std::shared_ptr<ThreadQueue> replyTo;
    bool taken = false;
    bool done = false;
    LRESULT result = 0;
};

struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool fromOtherThread;
};

struct ThreadQueue {
    std::deque<std::shared_ptr<SentItem>> sent;
    std::deque<PostedMessage> posted;
    // Woken for new items, answers to this thread's sends, and ended dialogs.
    std::condition_variable wake;
};

struct ProgressState {
    int min = 0, max = 100, position = 0, step = 10;
};

struct ScrollState {
    int min = 0, max = 0, page = 0, position = 0, trackPosition = 0;
    bool shown = false;
};

struct ToolRecord {
    UINT flags;
    HWND window;
    UINT_PTR id;
    std::wstring text;
};

struct WindowRecord {
    HWND handle = nullptr;
    std::thread::id thread;
    HWND parent = nullptr;  // parent of a child, owner of a popup
    int id = 0;
    std::wstring className;
    HINSTANCE module = nullptr;
    WNDPROC proc = nullptr;
    std::wstring text;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool enabled = true;
    bool visible = false;
    RECT rect{};  // in the parent's client coordinates for a child, else on screen
    std::vector<BYTE> extra;
    LONG_PTR userData = 0;
    std::vector<HWND> children;
    bool application = false;
    bool destroying = false;
    uint64_t serial = 0;  // creation order
    // Dialogs.
    bool isDialog = false;
    DLGPROC dialogProc = nullptr;
    int templateId = 0;
    int defaultId = IDOK;
    bool ended = false;
    INT_PTR result = 0;
    // Controls.
    int check = 0;
    ProgressState progress;
    ScrollState vertical, horizontal;
    std::vector<ToolRecord> tools;
    bool toolsActive = false;
    HFONT font = nullptr;
    HANDLE image = nullptr;
    // Combo boxes (and list boxes, which keep no selection).
    std::vector<std::wstring> items;
    int selection = -1;
    // Dialogs with a font in their template: the font made for them, deleted
    // with the dialog.
    HFONT templateFont = nullptr;
};

struct WindowSlot {
    uint32_t generation = 0;
    std::unique_ptr<WindowRecord> record;
};

struct WinState {
    std::mutex lock;
    std::vector<std::unique_ptr<ModuleRecord>> modules;
    std::vector<WindowClassRecord> classes;
    ATOM nextAtom = 0xC000;
    std::map<HGDIOBJ, COLORREF> brushes;
    std::deque<int> answers;
    std::vector<WinStandIn::Event> events;

    std::vector<WindowSlot> windows;
    std::vector<uint32_t> freeSlots;
    size_t liveWindows = 0;
    uint64_t nextSerial = 0;
    std::map<std::thread::id, std::shared_ptr<ThreadQueue>> queues;
    std::map<std::thread::id, HWND> focus;
    int pixelsPerInch = 96;
    DWORD tickCount = 0;
    UINT wheelScrollLines = 3;
    bool wheelLinesAvailable = true;

    WinStandIn::ScriptedUser* user = nullptr;
    int userCalls = 0;
    std::condition_variable userIdle;
    std::chrono::milliseconds watchdog{10000};
    std::function<void(const std::string&)> watchdogHandler;
};

// Never destroyed: modules may call in while the process exits.
WinState& Win();
// The record behind a module handle; null for an unknown one. Lock held by the caller.
ModuleRecord* FindModule(HINSTANCE module);
// The record behind a live window handle; null for any other. Lock held.
WindowRecord* FindWindowRecord(HWND window);
// Gives the record a handle and a slot. Lock held.
WindowRecord* AddWindowRecord(std::unique_ptr<WindowRecord> record);
// Frees the slot; the handle is invalid from now on. Lock held.
void RemoveWindowRecord(HWND window);
// The window's rectangle on screen. Lock held.
RECT ScreenRectLocked(const WindowRecord& record);
// The thread's queue, created on first use. Lock held.
std::shared_ptr<ThreadQueue> QueueOf(std::thread::id thread);

// Runs call on the window's thread: directly on that thread, else queued to
// it, waiting (and serving this thread's own incoming sends) until it is
// served or the watchdog fires. Lock not held. Returns call's result, or 0
// for a dead window or a send the watchdog gave up on.
LRESULT RunOnWindowThread(HWND window, std::function<LRESULT()> call);
// Serves one message sent to this thread from another, if any. Lock held by
// lk; released while the message runs.
bool ServeOneSent(std::unique_lock<std::mutex>& lk, ThreadQueue& queue);
// The scripted user's answers; false and 0 without one. Lock not held.
bool AskUserToAct(HWND modalWindow);
int AskUserForAnswer(const WinStandIn::MessageBoxRecord& box);
int AskUserForFile(const WinStandIn::FileDialogRecord& dialog, std::wstring& path);
// Reports a watchdog failure. Lock not held.
void WatchdogFired(const std::string& reason);
// Appends to the event log. Lock held.
void RecordLocked(WinStandIn::Event event);
// Calls the window's procedure on this thread and records the message.
// Lock not held. 0 for a dead window.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                bool fromOtherThread = false, bool posted = false);
// CreateWindowExW with the stand-in's own fields: application windows, and
// setUp to fill a record (a dialog's) before any message reaches it.
HWND CreateWindowInternal(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                          int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                          LPVOID param, bool application,
                          const std::function<void(WindowRecord&)>& setUp);
// The built-in window procedures.
LRESULT CALLBACK DialogWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ToolTipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
// Tells the ancestors of a child (up to one with WS_EX_NOPARENTNOTIFY) about
// an event: WM_CREATE, WM_DESTROY or a button press. Lock not held.
void NotifyParents(HWND child, UINT event, LPARAM lParam);
