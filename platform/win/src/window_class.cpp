/*
 * Keeps a registry of window classes in the shared Win() state, keyed by class name together with
 * the module handle, so the same name may be registered once per module. Registration copies the
 * caller's WNDCLASSEXW and hands out an atom taken from a running counter. Lookup returns the
 * stored structure, and removal also deletes the class background brush. Every function takes
 * Win().lock around its access to the class list.
 */
#include "win/window_class.h"

#include <algorithm>

#include "win/gdi.h"
#include "win_state.h"

namespace {

std::vector<WindowClassRecord>::iterator FindClass(LPCWSTR name, HINSTANCE module) {
    auto& classes = Win().classes;
    return std::find_if(classes.begin(), classes.end(), [&](const WindowClassRecord& r) {
        return r.wc.hInstance == module && r.name == name;
    });
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    // Rejects a null struct, a cbSize other than sizeof(WNDCLASSEXW), and a null or empty class
    // name, all with atom 0.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || !*wc->lpszClassName)
        return 0;
    std::lock_guard<std::mutex> guard(Win().lock);
    // A second registration of the same name in the same module fails with 0; the first record is
    // kept.
    if (FindClass(wc->lpszClassName, wc->hInstance) != Win().classes.end()) return 0;
    WindowClassRecord record{*wc, wc->lpszClassName, Win().nextAtom++};
    record.wc.lpszClassName = nullptr;  // the stored name is the owned copy
    // The record keeps no pointer into the caller's strings, so the caller's struct may go away
    // after this call.
    record.wc.lpszMenuName = nullptr;
    Win().classes.push_back(record);
    return record.atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE module) {
    if (!className) return FALSE;
    std::unique_lock<std::mutex> guard(Win().lock);
    auto it = FindClass(className, module);
    if (it == Win().classes.end()) return FALSE;
    const HBRUSH brush = it->wc.hbrBackground;
    Win().classes.erase(it);
    // The brush is deleted only after the lock is released, so DeleteObject never runs while the
    // window state is locked.
    guard.unlock();
    if (brush) DeleteObject(brush);
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE module, LPCWSTR className, WNDCLASSEXW* wc) {
    if (!className || !wc) return FALSE;
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = FindClass(className, module);
    if (it == Win().classes.end()) return FALSE;
    *wc = it->wc;
    // The returned name pointer is the caller's own argument, and the stored menu name is always
    // null.
    wc->lpszClassName = className;
    return TRUE;
}

namespace WinStandIn {

std::vector<std::wstring> WindowClasses(HINSTANCE module) {
    std::lock_guard<std::mutex> guard(Win().lock);
    std::vector<std::wstring> names;
    for (const WindowClassRecord& r : Win().classes)
        if (r.wc.hInstance == module) names.push_back(r.name);
    return names;
}

}  // namespace WinStandIn
