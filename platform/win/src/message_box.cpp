/*
 * Records each message box as an event, then takes its answer from AskUserForAnswer when that
 * returns nonzero, else from the answers queued by QueueMessageBoxAnswer in order, else from a
 * default based on the button set.
 */
#include "win/message_box.h"

#include "win_state.h"

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // Null caption and text are replaced first, so the recorded event always holds strings.
    const WinStandIn::MessageBoxRecord box{owner, caption ? caption : L"Error", text ? text : L"",
                                           type};
    {
        std::lock_guard<std::mutex> guard(Win().lock);
        WinStandIn::Event event;
        event.kind = WinStandIn::EventKind::MessageBox;
        event.window = owner;
        event.caption = box.caption;
        event.text = box.text;
        event.flags = type;
        RecordLocked(std::move(event));
    }
    // Called with the lock released; zero means no answer and falls through.
    if (const int answer = AskUserForAnswer(box)) return answer;
    std::lock_guard<std::mutex> guard(Win().lock);
    if (!Win().answers.empty()) {
        const int answer = Win().answers.front();
        Win().answers.pop_front();
        return answer;
    }
    // The low four bits pick the button set: MB_YESNO gets IDYES, anything else IDOK.
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

namespace WinStandIn {

std::vector<MessageBoxRecord> MessageBoxes() {
    std::vector<MessageBoxRecord> boxes;
    // Rebuilt from the recorded MessageBox events.
    for (const Event& e : Events(EventKind::MessageBox))
        boxes.push_back({e.window, e.caption, e.text, e.flags});
    return boxes;
}

void QueueMessageBoxAnswer(int answer) {
    std::lock_guard<std::mutex> guard(Win().lock);
    Win().answers.push_back(answer);
}

}  // namespace WinStandIn
