#include "ProgressBar.h"

#include <unistd.h>

#include <algorithm>

namespace demo {

namespace {
const int kWidth = 40;
}

ProgressBar::ProgressBar(std::FILE* out) : out_(out), interactive_(isatty(fileno(out)) != 0) {}

void ProgressBar::Start(int32_t expected) {
    expected_ = std::max(expected, 0);
    lastFilled_ = -1;
    if (interactive_) draw(0, false);
}

void ProgressBar::Report(int32_t placed) {
    if (interactive_) draw(placed, false);
}

void ProgressBar::Finish(int32_t placed) {
    draw(placed, true);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void ProgressBar::draw(int32_t placed, bool done) {
    // The expected count is an estimate: a group may place more than it, so the
    // bar stays just short of full until the group is finished.
    int filled = kWidth;
    if (!done) {
        const double share = expected_ > 0 ? static_cast<double>(placed) / expected_ : 0.0;
        filled = std::min(kWidth - 1, static_cast<int>(share * kWidth));
    }
    if (filled == lastFilled_ && !done) return;
    lastFilled_ = filled;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '.');
    char tail[32] = "";
    if (!done) std::snprintf(tail, sizeof tail, " of ~%d", expected_);
    // The tail is padded so that a shorter line overwrites a longer one.
    std::fprintf(out_, "\r  %-6s [%s] %8d placed%-16s", caption_.c_str(), bar.c_str(), placed,
                 tail);
    std::fflush(out_);
}

}  // namespace demo
