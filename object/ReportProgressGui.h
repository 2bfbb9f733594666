// Shows a generation's progress in the progress dialog: a text line for the
// run (which group of how many), a status line (the group's name and count,
// at the end the total), a bar for the current group and one for the run.
#pragma once

#include <cstdint>
#include <string>

#include "engine/IReportProgress.h"
#include "win_api.h"

namespace Cobblane {

class ReportProgressGui : public DistributionLibrary::IReportProgress {
public:
    ReportProgressGui() = default;

    // Borrows the dialog's controls. Without them (null handles) every message
    // goes nowhere and only the counters move.
    void SetControls(HWND statusText, HWND groupText, HWND groupBar, HWND overallBar);
    // The name the status line shows from the next Report or Finish on.
    void SetGroupName(const std::wstring& name);
    // Sets the run bar to 0..100 for n groups and starts its count again.
    void SetGroupCount(int32_t n);
    // Group i (0-based among the generated ones) begins: "Group i+1 / n".
    void SetGroup(int32_t i);
    // The run is over: the total on the status line, "Generation finished".
    void Finished(int64_t total);

    // The engine's calls. Report and Finish step both bars towards the group's
    // share, never past either bar's range; Start sets the group bar to 0..1000.
    void Report(int32_t placed) override;
    void Start(int32_t expected) override;
    void Finish(int32_t placed) override;

private:
    void ShowStatus(int32_t placed);
    // Steps the group bar while its count is below the range and the target.
    void StepGroupBarTo(float target);
    void StepOverallBarTo(float target);
    // The run bar's share of one group; 0 while no group is counted.
    int32_t Share() const;

    HWND statusText = nullptr;
    HWND groupText = nullptr;
    HWND groupBar = nullptr;
    HWND overallBar = nullptr;
    std::wstring groupName;
    int32_t expected = 0;
    int32_t groupSteps = 0;
    int32_t groupCount = 0;
    int32_t groupIndex = 0;
    int32_t overallSteps = 0;
    int32_t overallRange = 100;
    int32_t groupRange = 1000;
};

}  // namespace Cobblane
