// A terminal progress bar fed by the engine's progress reports.
#pragma once

#include <cstdio>
#include <string>

#include "IReportProgress.h"

namespace demo {

class ProgressBar : public DistributionLibrary::IReportProgress {
public:
    // Redraws in place when `out` is a terminal; otherwise draws only the
    // finished line, so that logs stay readable.
    explicit ProgressBar(std::FILE* out);

    // The caption shown before the bar for the next group.
    void SetCaption(std::string caption) { caption_ = std::move(caption); }

    void Start(int32_t expected) override;
    void Report(int32_t placed) override;
    void Finish(int32_t placed) override;

private:
    void draw(int32_t placed, bool done);

    std::FILE* out_;
    bool interactive_;
    std::string caption_;
    int32_t expected_ = 0;
    int lastFilled_ = -1;
};

}  // namespace demo
