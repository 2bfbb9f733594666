/*
 * Mirrors the progress dialog on each turn of its modal loop. It notes a timestamp whenever the
 * group text changes, passes the overall bar's position, range and status text to a ProgressBar,
 * and then lets ScriptedUser perform the scripted action. GroupSeconds turns the recorded start
 * times and the finish time into one duration per group.
 */
#include "DialogWatcher.h"

#include "settings/TextUtilities.h"
#include "ui/GeneratingProgressDlg.h"
#include "win_api.h"

namespace demo {

namespace {

std::string ControlText(HWND dialog, int id) {
    wchar_t text[256] = {};
    // Texts longer than 255 wide characters come back cut off.
    GetDlgItemTextW(dialog, id, text, 256);
    return Cobblane::WideToUtf8(text);
}

}  // namespace

DialogWatcher::DialogWatcher(std::FILE* out) : bar_(out) {}

bool DialogWatcher::Act(HWND modalWindow) {
    const std::string group = ControlText(modalWindow, Cobblane::IDC_GROUP_TEXT);
    // Only a change counts, so the many calls made while one group runs record one start. An empty
    // text starts no group.
    if (group != groupText_) {
        groupText_ = group;
        if (group == "Generation finished") {
            finished_ = Clock::now();
            hasFinished_ = true;
        } else if (!group.empty()) {
            groupStarts_.push_back(Clock::now());
        }
    }
    HWND overall = GetDlgItem(modalWindow, Cobblane::IDC_OVERALL_BAR);
    const int position = static_cast<int>(SendMessageW(overall, PBM_GETPOS, 0, 0));
    // With wParam FALSE, PBM_GETRANGE returns the range's high limit.
    const int range = static_cast<int>(SendMessageW(overall, PBM_GETRANGE, FALSE, 0));
    bar_.Show(group, position, range, ControlText(modalWindow, Cobblane::IDC_STATUS_TEXT));
    return Driver::ScriptedUser::Act(modalWindow);
}

std::vector<double> DialogWatcher::GroupSeconds() const {
    std::vector<double> seconds;
    for (size_t i = 0; i < groupStarts_.size(); ++i) {
        // Each group ends where the next begins, and the last ends at "Generation finished".
        // Example: starts at 0 s and 2 s, finished at 5 s, give 2 and 3. Without a finish, the
        // last group gets 0.
        const Clock::time_point end = i + 1 < groupStarts_.size() ? groupStarts_[i + 1]
                                      : hasFinished_                ? finished_
                                                                    : groupStarts_[i];
        seconds.push_back(std::chrono::duration<double>(end - groupStarts_[i]).count());
    }
    return seconds;
}

}  // namespace demo
