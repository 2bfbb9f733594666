// The user at the progress dialog: follows a script (press OK once it is
// enabled) and, each time the dialog's modal loop turns to the user, copies
// the dialog's texts and overall bar to the terminal and notes when each
// group began and when the run finished.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ProgressBar.h"
#include "ScriptedUser.h"

namespace demo {

class DialogWatcher : public Driver::ScriptedUser {
public:
    explicit DialogWatcher(std::FILE* out);

    bool Act(HWND modalWindow) override;

    // Seconds each generated group took, in the order the dialog showed them
    // (from one group text to the next, the last to "Generation finished").
    std::vector<double> GroupSeconds() const;
    // Draws the final state of the bar as a finished line.
    void Done() { bar_.Done(); }

private:
    using Clock = std::chrono::steady_clock;
    ProgressBar bar_;
    std::string groupText_;
    std::vector<Clock::time_point> groupStarts_;
    Clock::time_point finished_{};
    bool hasFinished_ = false;
};

}  // namespace demo
