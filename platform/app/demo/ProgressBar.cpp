/*
 * Keeps the latest dialog state and draws it as one carriage-return line with a 40-column bar.
 * Show redraws only on a terminal, while Done always draws once and ends the line.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <algorithm>

namespace demo {

namespace {
const int kWidth = 40;
}

ProgressBar::ProgressBar(std::FILE* out) : out_(out), interactive_(isatty(fileno(out)) != 0) {}

void ProgressBar::Show(const std::string& group, int position, int range,
                       const std::string& status) {
    group_ = group;
    status_ = status;
    position_ = position;
    range_ = range;
    if (interactive_) Draw();
}

void ProgressBar::Done() {
    Draw();
    std::fputc('\n', out_);
    std::fflush(out_);
}

void ProgressBar::Draw() {
    // A range of zero or less counts as 1 so the divisions hold, and the position is clamped into
    // it. For example, position 25 of range 100 fills 10 of the 40 cells and shows 25%.
    const int range = std::max(range_, 1);
    const int filled = std::clamp(position_, 0, range) * kWidth / range;
    std::string line = "  " + group_ + " [" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(kWidth - filled), ' ') + "] " +
                       std::to_string(std::clamp(position_, 0, range) * 100 / range) + "%  " +
                       status_;
    if (line == lastLine_) return;
    // Clear what a longer previous line left behind.
    const size_t clear = lastLine_.size() > line.size() ? lastLine_.size() - line.size() : 0;
    std::fprintf(out_, "\r%s%s", line.c_str(), std::string(clear, ' ').c_str());
    std::fflush(out_);
    lastLine_ = std::move(line);
}

}  // namespace demo
