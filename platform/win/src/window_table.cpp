/*
 * Owns the global window table: a vector of slots, each holding a record and a generation counter,
 * plus a free list of slots for reuse. A handle encodes both the slot and the generation, so
 * FindWindowRecord rejects handles to removed windows. Add, find and remove, QueueOf and
 * ScreenRectLocked take no lock themselves; the callers shown here hold Win().lock around them.
 * The WinStandIn functions lock and copy data out for tests.
 */
#include "win/window_table.h"

#include <algorithm>

#include "win_state.h"

namespace {

// A handle is the slot number (plus one) and the slot's generation: a slot
// that is reused gets a new generation, so an old handle stays invalid.
HWND MakeHandle(uint32_t slot, uint32_t generation) {
    // Slot 0 with generation 1 gives 0x100000010. The low four bits are always zero, and the low
    // word is never zero.
    return reinterpret_cast<HWND>((static_cast<uintptr_t>(generation) << 32) |
                                  (static_cast<uintptr_t>(slot + 1) << 4));
}

}  // namespace

WinState& Win() {
    // The state is allocated once and never deleted, so it remains usable during static
    // destruction.
    static WinState* state = new WinState;
    return *state;
}

WindowRecord* FindWindowRecord(HWND window) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(window);
    const uintptr_t low = value & 0xFFFFFFFFu;
    // Rejects null and any value that MakeHandle could not have produced.
    if (low == 0 || (low & 0xF) != 0) return nullptr;
    // Reverses MakeHandle: a low word of 0x10 gives slot 0.
    const size_t slot = (low >> 4) - 1;
    const uint32_t generation = static_cast<uint32_t>(value >> 32);
    auto& windows = Win().windows;
    // A handle from an earlier use of the slot fails here, because its generation differs.
    if (slot >= windows.size() || windows[slot].generation != generation) return nullptr;
    return windows[slot].record.get();
}

WindowRecord* AddWindowRecord(std::unique_ptr<WindowRecord> record) {
    WinState& s = Win();
    uint32_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(s.windows.size());
        s.windows.emplace_back();
    }
    WindowSlot& entry = s.windows[slot];
    // The generation advances before the handle is made, so a reused slot never issues an old
    // handle again.
    ++entry.generation;
    record->handle = MakeHandle(slot, entry.generation);
    entry.record = std::move(record);
    // Records marked application are left out of liveWindows, both here and in RemoveWindowRecord.
    if (!entry.record->application) ++s.liveWindows;
    return entry.record.get();
}

void RemoveWindowRecord(HWND window) {
    WinState& s = Win();
    WindowRecord* record = FindWindowRecord(window);
    if (!record) return;
    // Unlinks the window from its parent's list of children, if that parent still exists.
    if (WindowRecord* parent = FindWindowRecord(record->parent)) {
        auto& c = parent->children;
        for (auto it = c.begin(); it != c.end(); ++it)
            if (*it == window) {
                c.erase(it);
                break;
            }
    }
    if (!record->application) --s.liveWindows;
    // This decoding is valid because FindWindowRecord has already accepted the handle.
    const size_t slot = ((reinterpret_cast<uintptr_t>(window) & 0xFFFFFFFFu) >> 4) - 1;
    s.windows[slot].record.reset();
    // The generation moves on now, so the handle is invalid even before reuse.
    ++s.windows[slot].generation;
    s.freeSlots.push_back(static_cast<uint32_t>(slot));
}

std::shared_ptr<ThreadQueue> QueueOf(std::thread::id thread) {
    // operator[] inserts an empty pointer for a new thread, which is then filled with a fresh
    // queue.
    auto& queue = Win().queues[thread];
    if (!queue) queue = std::make_shared<ThreadQueue>();
    return queue;
}

RECT ScreenRectLocked(const WindowRecord& record) {
    RECT r = record.rect;
    const WindowRecord* at = &record;
    // Adds each parent's origin up the WS_CHILD chain. A child at (5, 5, 15, 15) inside a
    // top-level window at (100, 100) gives (105, 105, 115, 115).
    while (at->style & WS_CHILD) {
        const WindowRecord* parent = FindWindowRecord(at->parent);
        if (!parent) break;
        r.left += parent->rect.left;
        r.right += parent->rect.left;
        r.top += parent->rect.top;
        r.bottom += parent->rect.top;
        at = parent;
    }
    return r;
}

namespace WinStandIn {

bool ReadWindow(HWND window, WindowState& state) {
    std::lock_guard<std::mutex> guard(Win().lock);
    const WindowRecord* r = FindWindowRecord(window);
    if (!r) return false;
    state = WindowState{};
    state.handle = r->handle;
    state.parent = r->parent;
    state.className = r->className;
    state.id = r->id;
    state.text = r->text;
    state.style = r->style;
    state.enabled = r->enabled;
    state.visible = r->visible;
    state.rect = ScreenRectLocked(*r);
    state.templateId = r->templateId;
    state.check = r->check;
    state.image = r->image;
    state.rangeMin = r->progress.min;
    state.rangeMax = r->progress.max;
    state.position = r->progress.position;
    state.step = r->progress.step;
    state.children = r->children;
    state.verticalScroll = r->vertical.shown;
    state.scrollMin = r->vertical.min;
    state.scrollMax = r->vertical.max;
    state.scrollPage = r->vertical.page;
    state.scrollPosition = r->vertical.position;
    // Focus is looked up for the window's own thread, not the caller's.
    auto focus = Win().focus.find(r->thread);
    state.focused = focus != Win().focus.end() && focus->second == window;
    for (const ToolRecord& t : r->tools) state.tools.push_back(t.text);
    state.items = r->items;
    state.selection = r->selection;
    state.font = r->font;
    return true;
}

std::vector<HWND> TopLevelWindows() {
    std::lock_guard<std::mutex> guard(Win().lock);
    std::vector<const WindowRecord*> found;
    for (const WindowSlot& slot : Win().windows)
        if (slot.record && !slot.record->parent) found.push_back(slot.record.get());
    std::sort(found.begin(), found.end(),
              [](const WindowRecord* a, const WindowRecord* b) { return a->serial < b->serial; });
    std::vector<HWND> out;
    for (const WindowRecord* r : found) out.push_back(r->handle);
    return out;
}

size_t LiveWindows() {
    std::lock_guard<std::mutex> guard(Win().lock);
    return Win().liveWindows;
}

}  // namespace WinStandIn
