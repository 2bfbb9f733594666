/*
 * Mirrors the engine's progress calls onto the dialog's two bars by counting PBM_STEPIT steps
 * instead of setting positions, so each bar only moves forward. SetGroupCount and Start set the
 * ranges and zero the counters. Report and Finish turn the placed count into float targets, which
 * StepGroupBarTo and StepOverallBarTo step up to. The run bar's target uses the index from
 * SetGroup and the share from SetGroupCount, so both need to be set before a group's Report or
 * Finish.
 */
#include "object/ReportProgressGui.h"

#include <sstream>

namespace Cobblane {

void ReportProgressGui::SetControls(HWND statusText_, HWND groupText_, HWND groupBar_,
                                    HWND overallBar_) {
    statusText = statusText_;
    groupText = groupText_;
    groupBar = groupBar_;
    overallBar = overallBar_;
}

void ReportProgressGui::SetGroupName(const std::wstring& name) { groupName = name; }

void ReportProgressGui::SetGroupCount(int32_t n) {
    SendMessageW(overallBar, PBM_SETRANGE, 0, MAKELPARAM(0, overallRange));
    SendMessageW(overallBar, PBM_SETSTEP, 1, 0);
    groupCount = n;
    overallSteps = 0;
}

void ReportProgressGui::SetGroup(int32_t i) {
    std::wostringstream text;
    // Widened before adding one so that i at the int32 maximum cannot overflow; i = 0 of 3 groups
    // shows "Group 1 / 3".
    text << L"Group " << static_cast<int64_t>(i) + 1 << L" / " << groupCount;
    SetWindowTextW(groupText, text.str().c_str());
    groupIndex = i;
}

void ReportProgressGui::Finished(int64_t total) {
    std::wostringstream text;
    text << L"Total number of models: " << total;
    SetWindowTextW(statusText, text.str().c_str());
    SetWindowTextW(groupText, L"Generation finished");
}

void ReportProgressGui::Start(int32_t expected_) {
    expected = expected_;
    groupSteps = 0;
    // The position stays: the first step on a bar left full wraps it to its start.
    SendMessageW(groupBar, PBM_SETRANGE, 0, MAKELPARAM(0, groupRange));
    SendMessageW(groupBar, PBM_SETSTEP, 1, 0);
}

void ReportProgressGui::Report(int32_t placed) {
    ShowStatus(placed);
    // Single precision, as the bars always moved: expected 0 makes the share
    // infinite and runs both bars to their ends; 0 of 0 is NaN and moves none.
    const float done = static_cast<float>(placed) / static_cast<float>(expected);
    StepGroupBarTo(done * static_cast<float>(groupRange));
    const int32_t share = Share();
    // Example: 4 groups give a share of 25. In group 2 with 50 of 100 placed, done is 0.5, so the
    // group bar steps to 500 and the run bar to 0.5 * 25 + 50 = 62.5, which is 63 steps.
    StepOverallBarTo(done * static_cast<float>(share) + static_cast<float>(static_cast<int64_t>(groupIndex) * share));
}

void ReportProgressGui::Finish(int32_t placed) {
    ShowStatus(placed);
    StepGroupBarTo(static_cast<float>(groupRange));
    StepOverallBarTo(static_cast<float>(Share() * (static_cast<int64_t>(groupIndex) + 1)));
}

void ReportProgressGui::ShowStatus(int32_t placed) {
    std::wostringstream text;
    text << L"Group " << groupName << L" - Total model count: " << placed;
    SetWindowTextW(statusText, text.str().c_str());
}

void ReportProgressGui::StepGroupBarTo(float target) {
    while (groupSteps < groupRange && target > static_cast<float>(groupSteps)) {
        SendMessageW(groupBar, PBM_STEPIT, 0, 0);
        ++groupSteps;
    }
}

void ReportProgressGui::StepOverallBarTo(float target) {
    while (overallSteps < overallRange && target > static_cast<float>(overallSteps)) {
        SendMessageW(overallBar, PBM_STEPIT, 0, 0);
        ++overallSteps;
    }
}

// Integer division: with 3 groups each gets 33, so after the last Finish the run bar stops at 99
// of 100.
int32_t ReportProgressGui::Share() const { return groupCount > 0 ? overallRange / groupCount : 0; }

}  // namespace Cobblane
