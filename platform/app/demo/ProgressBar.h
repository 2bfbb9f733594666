// The terminal's copy of the progress dialog: one line with the dialog's
// group text, its overall bar and its status text.
#pragma once

#include <cstdio>
#include <string>

namespace demo {

class ProgressBar {
public:
    // Redraws in place when `out` is a terminal; otherwise writes only the
    // finished line, so that logs stay readable.
    explicit ProgressBar(std::FILE* out);

    // The dialog as it stands: position of the overall bar in [0, range].
    void Show(const std::string& group, int position, int range, const std::string& status);
    // Draws the last state as a finished line.
    void Done();

private:
    void Draw();

    std::FILE* out_;
    bool interactive_;
    std::string group_, status_;
    int position_ = 0, range_ = 100;
    std::string lastLine_;
};

}  // namespace demo
