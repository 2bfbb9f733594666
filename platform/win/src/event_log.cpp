/*
 * Keeps one shared event list in Win().events, guarded by Win().lock. Each public function takes
 * that lock, then records, copies, filters or counts events. ResetEventLog also clears
 * Win().answers.
 */
#include "win/event_log.h"

#include "win_state.h"

// The caller must already hold Win().lock. std::mutex is not recursive, so RecordEvent locks once
// and calls this rather than a locking version.
void RecordLocked(WinStandIn::Event event) { Win().events.push_back(std::move(event)); }

namespace WinStandIn {

void RecordEvent(const Event& event) {
    std::lock_guard<std::mutex> guard(Win().lock);
    RecordLocked(event);
}

std::vector<Event> Events() {
    std::lock_guard<std::mutex> guard(Win().lock);
    return Win().events;
}

std::vector<Event> Events(EventKind kind) {
    std::lock_guard<std::mutex> guard(Win().lock);
    std::vector<Event> out;
    for (const Event& e : Win().events)
        if (e.kind == kind) out.push_back(e);
    return out;
}

size_t EventCount(EventKind kind) {
    std::lock_guard<std::mutex> guard(Win().lock);
    size_t n = 0;
    // The comparison adds as 0 or 1, so n counts only the matching events.
    for (const Event& e : Win().events) n += e.kind == kind;
    return n;
}

size_t MessageCount(HWND window, UINT message) {
    std::lock_guard<std::mutex> guard(Win().lock);
    size_t n = 0;
    for (const Event& e : Win().events)
        n += e.kind == EventKind::Message && e.window == window && e.message == message;
    return n;
}

void ResetEventLog() {
    std::lock_guard<std::mutex> guard(Win().lock);
    Win().events.clear();
    Win().answers.clear();
}

}  // namespace WinStandIn
