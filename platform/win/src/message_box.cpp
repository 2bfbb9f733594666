#include "win/message_box.h"

#include "win_state.h"

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::lock_guard<std::recursive_mutex> guard(Win().lock);
    Win().messageBoxes.push_back({owner, caption ? caption : L"Error", text ? text : L"", type});
    if (!Win().answers.empty()) {
        const int answer = Win().answers.front();
        Win().answers.pop_front();
        return answer;
    }
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

namespace WinStandIn {

std::vector<MessageBoxRecord> MessageBoxes() {
    std::lock_guard<std::recursive_mutex> guard(Win().lock);
    return Win().messageBoxes;
}

void ClearMessageBoxes() {
    std::lock_guard<std::recursive_mutex> guard(Win().lock);
    Win().messageBoxes.clear();
}

void QueueMessageBoxAnswer(int answer) {
    std::lock_guard<std::recursive_mutex> guard(Win().lock);
    Win().answers.push_back(answer);
}

}  // namespace WinStandIn
