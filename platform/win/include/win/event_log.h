// One ordered log of everything the stand-ins record, for tests and the
// host application (not part of the Windows surface plug-in code sees).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "win/types.h"

namespace WinStandIn {

enum class EventKind {
    MessageBox,    // caption, text, flags, window = owner
    Message,       // a message reached a window procedure: window, message, wParam, lParam
    DialogOpened,  // window, id = template id
    DialogEnded,   // window, id = template id, result
    Redraw,        // the host redrew its views
    Invalidated,   // a window is due to be painted again: window
    NodeCreated,   // node, text = node name
    NodeDeleted,   // node, text = node name
};

struct Event {
    EventKind kind = EventKind::Message;
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // The message came from another thread (sent or posted).
    bool fromOtherThread = false;
    bool posted = false;
    int id = 0;
    INT_PTR result = 0;
    ULONG node = 0;
    UINT flags = 0;
    // WM_SETTEXT's text, a message box's text, a node's name.
    std::wstring text;
    std::wstring caption;
};

void RecordEvent(const Event& event);
// A copy of the log, in the order the events happened.
std::vector<Event> Events();
std::vector<Event> Events(EventKind kind);
size_t EventCount(EventKind kind);
// Messages that reached one window, optionally of one message number only.
size_t MessageCount(HWND window, UINT message);
// Empties the log and drops queued message-box answers.
void ResetEventLog();

}  // namespace WinStandIn
