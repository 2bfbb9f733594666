/*
 * Creates, destroys and queries windows kept as records in the shared window table, and supplies
 * the built-in Static control's procedure. A class name is looked up first among classes the
 * creating module registered, then in the built-in table, then among any module's classes. Changes
 * that notify the window (enable, show, move or size) run on the window's own thread through
 * RunOnWindowThread: they update the record under the lock, release it, and only then deliver
 * messages, so procedures never run locked. Queries just read the record under the lock. Window
 * longs map fixed indices onto record fields and other indices onto the class's extra bytes.
 */
#include "win/window.h"

#include <algorithm>
#include <cstring>

#include "win/controls.h"
#include "win/window_table.h"
#include "win_state.h"

namespace {

// Filled by ResolveClass with copies of what creation needs from a class.
struct ClassInfo {
    std::wstring name;
    WNDPROC proc;
    int extraBytes;
};

// Only ASCII letters fold, so "button" matches "Button" but other letters must match exactly. b
// must be a non-null, NUL-terminated string.
bool SameName(const std::wstring& a, LPCWSTR b) {
    const size_t n = std::wcslen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y) return false;
    }
    return true;
}

// Declared ahead so the class table below can name it.
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);

// The dialog window's extra bytes: message result, dialog procedure, user value.
constexpr int kDialogExtraBytes = 24;

// HostMainWindow uses DefWindowProcW, so application windows get only default handling.
const ClassInfo kBuiltInClasses[] = {
    {L"Button", ButtonProc, 0},
    {L"Static", StaticProc, 0},
    {L"Edit", EditProc, 0},
    {L"tooltips_class32", ToolTipProc, 0},
    {L"msctls_progress32", ProgressProc, 0},
    {L"ComboBox", ComboBoxProc, 0},
    {L"ListBox", ListBoxProc, 0},
    {L"#32770", DialogWindowProc, kDialogExtraBytes},
    {L"HostMainWindow", DefWindowProcW, 0},
};

// Lock held.
bool ResolveClass(LPCWSTR name, HINSTANCE module, ClassInfo& info) {
    const auto& classes = Win().classes;
    // With false, only classes whose hInstance is the creating module match; with true, any
    // module's class matches.
    auto registered = [&](bool anyModule) {
        for (const WindowClassRecord& r : classes)
            if ((anyModule || r.wc.hInstance == module) && SameName(r.name, name)) {
                info = {r.name, r.wc.lpfnWndProc, r.wc.cbWndExtra};
                return true;
            }
        return false;
    };
    // Because of this order, a module that registers its own "Button" gets it only for windows it
    // creates; other modules still get the built-in class.
    if (registered(false)) return true;
    for (const ClassInfo& c : kBuiltInClasses)
        if (SameName(c.name, name)) {
            info = c;
            return true;
        }
    return registered(true);
}

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP) {
        // A static with SS_NOTIFY tells its parent it was clicked.
        HWND parent = nullptr;
        int id = 0;
        {
            std::lock_guard<std::mutex> guard(Win().lock);
            const WindowRecord* r = FindWindowRecord(window);
            // Only statics with SS_NOTIFY report the click; others swallow it and return 0.
            if (r && (r->style & SS_NOTIFY)) {
                parent = r->parent;
                id = r->id;
            }
        }
        // Sent after the lock is released, because the parent's procedure may call back in.
        if (parent)
            SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), STN_CLICKED),
                         reinterpret_cast<LPARAM>(window));
        return 0;
    }
    if (message != STM_SETICON && message != STM_SETIMAGE)
        return DefWindowProcW(window, message, wParam, lParam);
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* r = FindWindowRecord(window);
    if (!r) return 0;
    const HANDLE previous = r->image;
    r->image =
        reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
    return reinterpret_cast<LRESULT>(previous);
}

// CW_USEDEFAULT places the window at 0 and, used for width or height, makes that size 0.
LONG Coordinate(int value) { return value == CW_USEDEFAULT ? 0 : value; }

DWORD StyleOf(const WindowRecord& r) {
    // The visible and enabled fields decide, so the WS_VISIBLE and WS_DISABLED bits are rebuilt
    // from them instead of being read from the stored style.
    DWORD style = r.style & ~(WS_VISIBLE | WS_DISABLED);
    if (r.visible) style |= WS_VISIBLE;
    if (!r.enabled) style |= WS_DISABLED;
    return style;
}

// Reads or writes a pointer-sized value in the extra bytes; false when it
// does not fit.
bool ExtraSlot(WindowRecord& r, int index, LONG_PTR*& slot) {
    // There must be room for a whole LONG_PTR at index. With 24 extra bytes and an 8-byte
    // LONG_PTR, index 16 fits and 17 does not; negative indices always fail.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > r.extra.size()) return false;
    slot = reinterpret_cast<LONG_PTR*>(r.extra.data() + index);
    return true;
}

}  // namespace

// Changes the z-order for SetWindowPos.
BOOL SetWindowPosOrder(HWND window, HWND insertAfter);

HWND CreateWindowInternal(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                          int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                          LPVOID param, bool application,
                          const std::function<void(WindowRecord&)>& setUp) {
    if (!className) return nullptr;
    HWND handle;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        ClassInfo info;
        // An unknown class fails before any record exists.
        if (!ResolveClass(className, instance, info)) return nullptr;
        WindowRecord* parentRecord = FindWindowRecord(parent);
        // A parent handle that is not a live window fails. A WS_CHILD window must have a parent; a
        // popup may have none.
        if (parent && !parentRecord) return nullptr;
        if ((style & WS_CHILD) && !parentRecord) return nullptr;
        auto record = std::make_unique<WindowRecord>();
        record->thread = std::this_thread::get_id();
        record->parent = parent;
        // For a child, the menu argument carries the control id; for a popup it is ignored and id
        // stays 0.
        record->id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<intptr_t>(menu)) : 0;
        record->className = info.name;
        record->module = instance;
        record->proc = info.proc;
        record->text = windowName ? windowName : L"";
        record->style = style;
        record->exStyle = exStyle;
        record->enabled = !(style & WS_DISABLED);
        record->visible = (style & WS_VISIBLE) != 0;
        record->rect = {Coordinate(x), Coordinate(y), Coordinate(x) + Coordinate(width),
                        Coordinate(y) + Coordinate(height)};
        // Extra bytes come from the class and start zeroed; a negative cbWndExtra gives none.
        record->extra.assign(static_cast<size_t>(std::max(info.extraBytes, 0)), 0);
        record->application = application;
        record->serial = Win().nextSerial++;
        // setUp runs before the record is added, so even WM_NCCREATE already sees the dialog
        // fields.
        if (setUp) setUp(*record);
        WindowRecord* added = AddWindowRecord(std::move(record));
        handle = added->handle;
        // Only children are listed in their parent; owned popups are found later by scanning
        // parent fields.
        if (style & WS_CHILD) parentRecord->children.push_back(handle);
    }
    // The initializer follows CREATESTRUCTW's field order: lpCreateParams, hInstance, hMenu,
    // hwndParent, cy, cx, y, x, style, lpszName, lpszClass, dwExStyle.
    CREATESTRUCTW cs{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    // WM_NCCREATE returning 0, or WM_CREATE returning -1, aborts creation. The window is
    // destroyed, which delivers WM_DESTROY and WM_NCDESTROY, and the caller gets null.
    if (!Deliver(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        Deliver(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // Ancestors hear WM_CREATE only after creation has succeeded.
    if (style & WS_CHILD) NotifyParents(handle, WM_CREATE, 0);
    return handle;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    // The public entry never makes an application window and has no setUp.
    return CreateWindowInternal(exStyle, className, windowName, style, x, y, width, height, parent,
                                menu, instance, param, false, nullptr);
}

BOOL DestroyWindow(HWND window) {
    std::vector<HWND> children, owned;
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        WindowRecord* record = FindWindowRecord(window);
        // Returns FALSE for a dead window and for a call from another thread. It also does so for
        // a window already being destroyed, which stops re-entry from a WM_DESTROY handler.
        if (!record || record->destroying || record->thread != std::this_thread::get_id())
            return FALSE;
        record->destroying = true;
        // A dialog whose modal loop still runs ends with it.
        if (record->isDialog && !record->ended) {
            record->ended = true;
            // A result of -1 tells the modal loop that it ended by destruction.
            record->result = -1;
        }
        // Children and owned popups are collected under the lock, because destroying them runs
        // procedures that can change the tables.
        children = record->children;
        for (const WindowSlot& slot : Win().windows)
            if (slot.record && slot.record->parent == window && !(slot.record->style & WS_CHILD))
                owned.push_back(slot.record->handle);
    }
    // Ancestors are told first, then the window gets WM_DESTROY, then its children and owned
    // popups go, and WM_NCDESTROY comes last. The handle stays valid throughout.
    NotifyParents(window, WM_DESTROY, 0);
    Deliver(window, WM_DESTROY, 0, 0);
    for (HWND child : children) DestroyWindow(child);
    for (HWND popup : owned) DestroyWindow(popup);
    Deliver(window, WM_NCDESTROY, 0, 0);
    std::lock_guard<std::mutex> guard(Win().lock);
    // The handle becomes invalid only here.
    RemoveWindowRecord(window);
    // Focus is cleared for this thread only. operator[] adds a null entry for a thread that had
    // none.
    HWND& focus = Win().focus[std::this_thread::get_id()];
    if (focus == window) focus = nullptr;
    return TRUE;
}

BOOL IsWindow(HWND window) {
    std::lock_guard<std::mutex> guard(Win().lock);
    return FindWindowRecord(window) != nullptr;
}

HWND GetParent(HWND window) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(window);
    return record ? record->parent : nullptr;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    // Runs on the window's thread so that WM_ENABLE arrives there.
    return static_cast<BOOL>(RunOnWindowThread(window, [window, enable]() -> LRESULT {
        bool wasDisabled;
        {
            std::lock_guard<std::mutex> guard(Win().lock);
            WindowRecord* record = FindWindowRecord(window);
            if (!record) return FALSE;
            wasDisabled = !record->enabled;
            record->enabled = enable != FALSE;
        }
        // wasDisabled equal to enable means the state actually flips; only then is WM_ENABLE sent.
        if (wasDisabled == (enable != FALSE)) Deliver(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
        // Returns nonzero if the window was disabled before the call, and FALSE for a dead window.
        return wasDisabled;
    }));
}

BOOL IsWindowEnabled(HWND window) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(window);
    return record && record->enabled;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    // Goes through WM_SETTEXT so the window procedure decides what is stored. Null text sets an
    // empty string.
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) != 0;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int maxChars) {
    // A null buffer or a size below 1 returns 0 without writing. Otherwise the buffer always ends
    // up NUL-terminated, even for a dead window.
    if (!buffer || maxChars <= 0) return 0;
    buffer[0] = L'\0';
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(window);
    if (!record) return 0;
    // Text is cut to maxChars - 1 characters: "Hello" with maxChars 3 copies "He" and returns 2.
    const size_t n = std::min(record->text.size(), static_cast<size_t>(maxChars - 1));
    std::copy_n(record->text.data(), n, buffer);
    buffer[n] = L'\0';
    return static_cast<int>(n);
}

int GetWindowTextLengthW(HWND window) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(window);
    return record ? static_cast<int>(record->text.size()) : 0;
}

BOOL ShowWindow(HWND window, int command) {
    return static_cast<BOOL>(RunOnWindowThread(window, [window, command]() -> LRESULT {
        // Every command except SW_HIDE shows the window; no minimized or maximized state is kept.
        const bool show = command != SW_HIDE;
        bool wasVisible;
        {
            std::lock_guard<std::mutex> guard(Win().lock);
            WindowRecord* record = FindWindowRecord(window);
            if (!record) return FALSE;
            wasVisible = record->visible;
            record->visible = show;
        }
        if (wasVisible != show) Deliver(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // Returns the previous visibility.
        return wasVisible;
    }));
}

BOOL IsWindowVisible(HWND window) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(window);
    // A window counts as visible only if it and each parent up to the first non-child window are
    // visible; owners are not checked.
    while (record && record->visible) {
        if (!(record->style & WS_CHILD)) return TRUE;
        record = FindWindowRecord(record->parent);
    }
    return FALSE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!rect) return FALSE;
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(window);
    if (!record) return FALSE;
    *rect = ScreenRectLocked(*record);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!rect) return FALSE;
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* record = FindWindowRecord(window);
    if (!record) return FALSE;
    *rect = {0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return static_cast<BOOL>(RunOnWindowThread(window, [=]() -> LRESULT {
        bool moved, sized;
        RECT r;
        {
            std::lock_guard<std::mutex> guard(Win().lock);
            WindowRecord* record = FindWindowRecord(window);
            if (!record) return FALSE;
            r = record->rect;
            // SWP_NOSIZE keeps the current size and SWP_NOMOVE the current position. For a rect of
            // {10,10,110,60}, SWP_NOMOVE with 200x100 gives {10,10,210,110}: sized but not moved.
            const LONG w = (flags & SWP_NOSIZE) ? r.right - r.left : width;
            const LONG h = (flags & SWP_NOSIZE) ? r.bottom - r.top : height;
            const LONG left = (flags & SWP_NOMOVE) ? r.left : x;
            const LONG top = (flags & SWP_NOMOVE) ? r.top : y;
            moved = left != r.left || top != r.top;
            sized = w != r.right - r.left || h != r.bottom - r.top;
            r = {left, top, left + w, top + h};
            record->rect = r;
        }
        // Z-order and show or hide changes come after the rectangle is stored and before WM_MOVE
        // and WM_SIZE.
        if (!(flags & SWP_NOZORDER)) SetWindowPosOrder(window, insertAfter);
        if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOW);
        if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
        if (moved)
            Deliver(window, WM_MOVE, 0,
                    MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
        if (sized)
            Deliver(window, WM_SIZE, 0,
                    MAKELPARAM(static_cast<WORD>(r.right - r.left),
                               static_cast<WORD>(r.bottom - r.top)));
        // TRUE for a live window; the lambda and RunOnWindowThread give FALSE or 0 for a dead one.
        return TRUE;
    }));
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    // The repaint flag is ignored, and the z-order never changes.
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* record = FindWindowRecord(window);
    if (!record) return 0;
    switch (index) {
        case GWL_STYLE:
            return static_cast<LONG_PTR>(StyleOf(*record));
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(record->exStyle);
        case GWLP_ID:
            return record->id;
        case GWLP_USERDATA:
            return record->userData;
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(record->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(record->module);
        default: {
            LONG_PTR* slot;
            LONG_PTR value = 0;
            // memcpy is used because the offset into the extra bytes may not be aligned. An index
            // out of range reads 0.
            if (ExtraSlot(*record, index, slot)) std::memcpy(&value, slot, sizeof value);
            return value;
        }
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> guard(Win().lock);
    WindowRecord* record = FindWindowRecord(window);
    if (!record) return 0;
    LONG_PTR old = 0;
    switch (index) {
        case GWL_STYLE:
            old = static_cast<LONG_PTR>(StyleOf(*record));
            // Setting the style also sets visible and enabled from the new bits, without sending
            // WM_SHOWWINDOW or WM_ENABLE.
            record->style = static_cast<DWORD>(value);
            record->visible = (record->style & WS_VISIBLE) != 0;
            record->enabled = !(record->style & WS_DISABLED);
            return old;
        case GWL_EXSTYLE:
            old = static_cast<LONG_PTR>(record->exStyle);
            record->exStyle = static_cast<DWORD>(value);
            return old;
        case GWLP_ID:
            old = record->id;
            record->id = static_cast<int>(value);
            return old;
        case GWLP_USERDATA:
            old = record->userData;
            record->userData = value;
            return old;
        case GWLP_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(record->proc);
            // Later deliveries use the new procedure; the old one is returned so the caller can
            // chain to it.
            record->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        default: {
            LONG_PTR* slot;
            // An index out of range returns 0 and writes nothing.
            if (!ExtraSlot(*record, index, slot)) return 0;
            std::memcpy(&old, slot, sizeof old);
            std::memcpy(slot, &value, sizeof value);
            return old;
        }
    }
}

namespace WinStandIn {

HWND CreateApplicationWindow(const std::wstring& title) {
    // The window covers the 1920x1080 screen that GetSystemMetrics reports, is visible from the
    // start and is marked as an application window.
    return CreateWindowInternal(0, L"HostMainWindow", title.c_str(),
                                WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 1920, 1080, nullptr,
                                nullptr, nullptr, nullptr, true, nullptr);
}

}  // namespace WinStandIn
