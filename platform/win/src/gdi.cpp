#include "win/gdi.h"

#include <memory>

#include "win_state.h"

namespace {

// Brushes are identified by the address of a heap byte that lives as long as they do.
struct BrushTag {
    char byte;
};

}  // namespace

HBRUSH CreateSolidBrush(COLORREF colour) {
    std::lock_guard<std::mutex> guard(Win().lock);
    HGDIOBJ handle = new BrushTag{0};
    Win().brushes[handle] = colour;
    return reinterpret_cast<HBRUSH>(handle);
}

BOOL DeleteObject(HGDIOBJ object) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = Win().brushes.find(object);
    if (it == Win().brushes.end()) return FALSE;
    Win().brushes.erase(it);
    delete static_cast<BrushTag*>(object);
    return TRUE;
}

namespace WinStandIn {

size_t LiveGdiObjects() {
    std::lock_guard<std::mutex> guard(Win().lock);
    return Win().brushes.size();
}

COLORREF BrushColour(HBRUSH brush) {
    std::lock_guard<std::mutex> guard(Win().lock);
    auto it = Win().brushes.find(brush);
    return it == Win().brushes.end() ? 0 : it->second;
}

}  // namespace WinStandIn
