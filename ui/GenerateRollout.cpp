/*
 * Runs the Generate rollout: two pairs of plain radio buttons kept exclusive by hand, a
 * collision-proxy check box, a try-limit spinner and the Generate button. The dialog handle and
 * the spinner are kept in one static GenerateControls from WM_INITDIALOG to WM_DESTROY.
 * ReadGenerateControls and ShowGenerateOptions use that state to move the options between the
 * controls and the edited object. Generate reads the controls, hands their values to the object,
 * commits deletions and then starts the generation. It does nothing when no object is edited or
 * the spinner could not be obtained.
 */
#include "ui/GenerateRollout.h"

#include "host_sdk.h"
#include "ui/DialogProcHolders.h"
#include "ui/IScatterObject.h"
#include "ui/RolloutFramework.h"

namespace Cobblane {

namespace {

constexpr int kConvexHull = 1080;
constexpr int kSphere = 1081;
constexpr int kSingleThread = 1082;
constexpr int kMultiThread = 1083;
constexpr int kCollisionObjects = 1109;
constexpr int kTryLimitEdit = 1113;
constexpr int kTryLimitSpinner = 1114;
constexpr int kGenerate = 1038;

// Null members mean the rollout is closed; WM_DESTROY sets both back to null.
struct GenerateControls {
    HWND dialog = nullptr;
    ISpinnerControl* tryLimit = nullptr;
};

// An object, not a pointer: it goes with the module when the host unloads it.
GenerateControls& Controls() {
    static GenerateControls controls;
    return controls;
}

IScatterObject* Edited() { return theGenerateDialogProc.GetScatterObject(); }

bool Ticked(int id) { return IsTicked(Controls().dialog, id); }
void Tick(int id, bool ticked) { SetTicked(Controls().dialog, id, ticked); }

// The radio buttons are plain ones: each pair is kept exclusive here.
void Choose(int chosen, int other) {
    Tick(chosen, true);
    Tick(other, false);
}

void InitDialog(HWND dialog) {
    GenerateControls& c = Controls();
    c.dialog = dialog;
    struct Tip {
        int id;
        const wchar_t* text;
    };
    const Tip tips[] = {
        {kGenerate, L"Generate distribution. Notice, this might take long time"},
        {kConvexHull, L"Use convex hull as approximation of models"},
        {kSphere, L"Use bounding sphere as approximation of models"},
        {kSingleThread, L"Compute the distribution for the whole area on one core"},
        {kMultiThread,
         L"Compute the distribution on disjoint areas in parallel and then combine the results"},
        {kCollisionObjects,
         L"Use node with suffix _cbcollision for collisions instead of chosen model"},
    };
    for (const Tip& tip : tips) AddTooltip(dialog, GetDlgItem(dialog, tip.id), tip.text);
    // The spinner may be null; ReadGenerateControls then returns false, and Generate does nothing.
    c.tryLimit = GetISpinner(GetDlgItem(dialog, kTryLimitSpinner));
    if (c.tryLimit) {
        // The spinner drives the edit control as an integer in 0..100000 and starts at 5000, until
        // the object's own value replaces it below.
        c.tryLimit->SetLimits(0, 100000, FALSE);
        c.tryLimit->SetScale(1.0f);
        c.tryLimit->LinkToEdit(GetDlgItem(dialog, kTryLimitEdit), EDITTYPE_INT);
        c.tryLimit->SetValue(5000, FALSE);
        c.tryLimit->SetTooltip(true,
                               L"Maximum number of random tries before Group is considered full. "
                               L"High values may prolog calculation significantly.");
    }
    // Overwrites the template's radio states and the 5000 default with the edited object's
    // options; with no object they stay as they are.
    ShowGenerateOptions(Edited());
}

void Generate() {
    IScatterObject* object = Edited();
    bool convexHull, multithread, useCollisionObjects;
    int tryLimit;
    // Both an edited object and a spinner are needed, otherwise the button does nothing.
    if (!object || !ReadGenerateControls(convexHull, multithread, useCollisionObjects, tryLimit))
        return;
    // The options are pushed before CommitDeletions and Generate, so the run uses what the
    // controls show.
    object->SetGenerationOptions(convexHull, multithread, useCollisionObjects, tryLimit);
    object->CommitDeletions();
    object->Generate(false);
}

void Command(WORD id) {
    switch (id) {
        case kGenerate:
            Generate();
            break;
        case kConvexHull:
            Choose(kConvexHull, kSphere);
            break;
        case kSphere:
            Choose(kSphere, kConvexHull);
            break;
        case kSingleThread:
            Choose(kSingleThread, kMultiThread);
            break;
        case kMultiThread:
            Choose(kMultiThread, kSingleThread);
            break;
        default:
            break;
    }
}

}  // namespace

bool ReadGenerateControls(bool& convexHull, bool& multithread, bool& useCollisionObjects,
                          int& tryLimit) {
    const GenerateControls& c = Controls();
    // Without an edited object or a spinner, all four outputs are cleared, so a caller never reads
    // uninitialised values.
    if (!Edited() || !c.tryLimit) {
        convexHull = multithread = useCollisionObjects = false;
        tryLimit = 0;
        return false;
    }
    // Only the convex-hull and multi-thread buttons are read: if neither button of a pair is
    // ticked, the result is sphere or single thread.
    convexHull = Ticked(kConvexHull);
    multithread = Ticked(kMultiThread);
    useCollisionObjects = Ticked(kCollisionObjects);
    tryLimit = c.tryLimit->GetIVal();
    return true;
}

void ShowGenerateOptions(IScatterObject* object) {
    GenerateControls& c = Controls();
    if (!object || !c.dialog) return;
    bool convexHull, multithread, useCollisionObjects;
    int tryLimit;
    object->GetGenerationOptions(convexHull, multithread, useCollisionObjects, tryLimit);
    // E.g. convexHull false gives Choose(kSphere, kConvexHull): sphere ticked and hull cleared;
    // the thread pair works the same way.
    Choose(convexHull ? kConvexHull : kSphere, convexHull ? kSphere : kConvexHull);
    Choose(multithread ? kMultiThread : kSingleThread, multithread ? kSingleThread : kMultiThread);
    Tick(kCollisionObjects, useCollisionObjects);
    // Unlike the 5000 default set at opening, this value is set with the notify flag TRUE.
    if (c.tryLimit) c.tryLimit->SetValue(tryLimit, TRUE);
}

INT_PTR CALLBACK GenerateRolloutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitDialog(dialog);
            return TRUE;
        case WM_COMMAND:
            Command(LOWORD(wParam));
            return TRUE;
        case WM_DESTROY: {
            GenerateControls& c = Controls();
            // Clearing the pointer makes ReadGenerateControls return false once the rollout is
            // gone.
            if (c.tryLimit) ReleaseISpinner(c.tryLimit);
            c.tryLimit = nullptr;
            c.dialog = nullptr;
            return TRUE;
        }
        default:
            return ForwardRolloutMouse(dialog, message, wParam, lParam) ? TRUE : FALSE;
    }
}

}  // namespace Cobblane
