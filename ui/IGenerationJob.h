// What the progress dialog asks of the generation job it runs. The job
// implements it, so the dialog knows nothing else of the scatter object.
#pragma once

#include "win_api.h"

namespace Cobblane {

// Sent by the job's worker to end the dialog with result 0 after a cancel.
constexpr UINT WM_GENERATION_CANCELLED = WM_USER + 1;

class IGenerationJob {
public:
    // UI thread, before Start: the dialog's OK button and the dialog itself,
    // then the controls the job's progress reporter writes to.
    virtual void SetControls(HWND okButton, HWND dialog, HWND statusText, HWND groupText,
                             HWND groupBar, HWND overallBar) = 0;
    // Starts the worker.
    virtual void Start() = 0;
    // Cancel and the close box: stops a running run, ends the dialog of a
    // finished one, and does nothing while the worker is in its final step.
    virtual void CancelOrClose() = 0;
    // True once the run has ended without a cancel.
    virtual bool Finished() const = 0;

protected:
    ~IGenerationJob() = default;
};

}  // namespace Cobblane
