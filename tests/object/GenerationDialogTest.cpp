// The generation job behind the real progress dialog, with this test's thread
// as the host's UI thread and a scripted user. Runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "FakeAlgorithm.h"
#include "OneModelJobInputs.h"
#include "ScriptedUser.h"
#include "engine/DartAlgorithm.h"
#include "fixtures/Footprints.h"
#include "fixtures/MeshBuilders.h"
#include "fixtures/SpacingCheck.h"
#include "object/AlgorithmWorkerThread.h"
#include "object/ModuleResources.h"
#include "ui/DialogProcHolders.h"
#include "ui/GeneratingProgressDlg.h"
#include "ui/IScatterObject.h"
#include "win/event_log.h"
#include "win/user_input.h"
#include "win/window_table.h"

using namespace Cobblane;

namespace {

// Only the job matters to the dialog.
class JobHolder : public IScatterObject {
public:
    explicit JobHolder(IGenerationJob* job_) : job(job_) {}
    Group* ActiveGroup() override { return nullptr; }
    void SetGenerationOptions(bool, bool, bool, int) override {}
    void SetExportFlags(bool, bool) override {}
    Group* AddGroup() override { return nullptr; }
    void Generate(bool) override {}
    IGenerationJob* GenerationJob() override { return job; }
    int GroupCount() const override { return 0; }
    Group* GroupAt(int) override { return nullptr; }
    int ActiveGroupIndex() const override { return -1; }
    Group* CloneActiveGroup() override { return nullptr; }
    void MoveActiveGroupUp() override {}
    void MoveActiveGroupDown() override {}
    bool DeleteActiveGroup() override { return false; }
    void RenameActiveGroup(const std::wstring&) override {}
    void SelectGroup(int) override {}
    bool SetGroupFrozen(int, bool) override { return false; }
    void RefreshInstancingNodes(bool) override {}
    bool IsValidTarget(INode*) override { return false; }
    bool SetTarget(INode*) override { return false; }
    const std::vector<TextureSlot>& TextureSlots() const override { return slots; }
    Interval ObjectValidity(TimeValue) override { return FOREVER; }
    bool BeginSampleDeletion() override { return false; }
    bool DeleteSamplesInVolume(const SelectionVolume&) override { return false; }
    bool DeleteNearestSample(const Ray&) override { return false; }
    bool DeleteSamplesByBrush(const Ray&, double) override { return false; }
    bool RebuildSampleGrid(double) override { return false; }
    void ClearSampleGrid() override {}
    bool UndoLastDeletion() override { return false; }
    bool CommitDeletions() override { return false; }
    int CountGroupSamples(int) const override { return 0; }
    INode* TargetNode() override { return nullptr; }
    void GetGenerationOptions(bool&, bool&, bool&, int&) const override {}
    void GetDisplayOptions(bool&, int32_t&, bool&, float&) const override {}
    std::vector<std::wstring> PlaceholderNames() const override { return {}; }
    bool SetDisplayOptions(bool, int32_t, bool, float) override { return false; }
    void GetExportGrouping(bool&, bool&) const override {}
    void ConvertToMesh() override {}
    void ConvertToInstances() override {}
    bool ExportMatrices(const std::wstring&) const override { return false; }
    int PresetIndex() const override { return -1; }
    bool ApplyPresetByIndex(int) override { return false; }
    bool LoadPresetFile(const std::wstring&) override { return false; }
    bool SavePresetFile(const std::wstring&) override { return false; }
    void RefreshAllModelSources() override {}

private:
    IGenerationJob* job;
    std::vector<TextureSlot> slots;
};

// The user at the dialog. The algorithm's gate posts a null message to the
// dialog, so that a loop with nothing to do asks the user again.
class User : public WinStandIn::ScriptedUser {
public:
    User(FakeAlgorithm* algorithm, std::function<bool(HWND)> act_) : act(std::move(act_)) {
        if (algorithm != nullptr)
            algorithm->onGate = [this] {
                if (HWND dialog = window.load()) PostMessageW(dialog, WM_NULL, 0, 0);
            };
        WinStandIn::SetScriptedUser(this);
    }
    ~User() override { WinStandIn::SetScriptedUser(nullptr); }
    bool Act(HWND dialog) override {
        window.store(dialog);
        return act(dialog);
    }
    int AnswerMessageBox(const WinStandIn::MessageBoxRecord&) override { return 0; }

private:
    std::atomic<HWND> window{nullptr};
    std::function<bool(HWND)> act;
};

// Real placements stay short, on quarter-size footprints.
void GiveInputs(AlgorithmWorkerThread& job, DistributionLibrary::IAlgorithm& algorithm,
                std::vector<std::unique_ptr<Group>> groups,
                DistributionLibrary::Mesh mesh = DistributionLibrary::Mesh()) {
    GenerationOptions options;
    options.tryLimit = 200;
    GiveOneModelInputs(job, algorithm, std::move(groups), std::move(mesh), options,
                       fixtures::makeSquareFootprint(0.25));
}

void GiveInputs(AlgorithmWorkerThread& job, DistributionLibrary::IAlgorithm& algorithm,
                int groupCount) {
    GiveInputs(job, algorithm, OneModelGroups(groupCount));
}

// Runs dialog 120 over the job as Generate does, then joins the worker.
INT_PTR RunDialog(AlgorithmWorkerThread& job) {
    JobHolder holder(&job);
    theGeneratingProgressDialogProc.SetScatterObject(&holder);
    const INT_PTR result =
        DialogBoxParamW(ModuleHandle(), MAKEINTRESOURCEW(IDD_GENERATING_PROGRESS),
                        GetCOREInterface()->GetMAXHWnd(), GeneratingProgressDlgProc, 0);
    theGeneratingProgressDialogProc.SetScatterObject(nullptr);
    job.Join();
    return result;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// What the dialog's controls received, read back from the event log after
// the dialog has gone: the run bar is the one whose range was set to 0..100.
struct DialogRecord {
    size_t overallSteps = 0;
    std::wstring lastStatus;
};
DialogRecord ReadDialogRecord() {
    DialogRecord record;
    HWND overallBar = nullptr;
    for (const WinStandIn::Event& e : WinStandIn::Events(WinStandIn::EventKind::Message)) {
        if (e.message == PBM_SETRANGE && e.lParam == MAKELPARAM(0, 100)) overallBar = e.window;
        if (e.message == PBM_STEPIT && e.window == overallBar) ++record.overallSteps;
        if (e.message == WM_SETTEXT && e.text.rfind(L"Total number of models: ", 0) == 0)
            record.lastStatus = e.text;
    }
    return record;
}

}  // namespace

// Enter is pressed all along; it takes effect only once the worker has
// enabled OK at the end of the run.
TEST(GenerationDialog, EnterTakesOnlyAFinishedRun) {
    FakeAlgorithm algorithm;
    algorithm.counts = {25, 25};
    bool okSeenDisabled = false;
    User user(nullptr, [&](HWND dialog) {
        if (!Enabled(dialog, IDOK)) okSeenDisabled = true;
        return WinStandIn::PressKey(dialog, VK_RETURN);
    });
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, 2);
    EXPECT_EQ(RunDialog(job), 1);
    EXPECT_TRUE(job.Finished());
    EXPECT_TRUE(okSeenDisabled);
    EXPECT_EQ(job.Groups()[1]->samples.size(), 25u);
}

// An IDOK command while the run lasts is ignored, even with the button
// enabled by someone else than the worker.
TEST(GenerationDialog, OkCommandsDuringTheRunAreIgnored) {
    FakeAlgorithm algorithm;
    algorithm.counts = {40};
    algorithm.Hold();
    bool tried = false;
    User user(&algorithm, [&](HWND dialog) {
        if (!tried && algorithm.InCompute()) {
            tried = true;
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
            EXPECT_TRUE(WinStandIn::Click(GetDlgItem(dialog, IDOK)));
            EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
            algorithm.Release();
            return true;
        }
        return tried && WinStandIn::Click(GetDlgItem(dialog, IDOK));
    });
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, 1);
    EXPECT_EQ(RunDialog(job), 1);
    EXPECT_TRUE(tried);
    EXPECT_EQ(job.Groups()[0]->samples.size(), 40u);
}

// Cancel, or the close box, while a group is placed: the engine is told to
// stop, the group keeps what it placed, no later group runs, and the worker
// closes the dialog with 0.
TEST(GenerationDialog, CancelOrCloseBoxDuringAGroupEndsTheDialogWithZero) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        FakeAlgorithm algorithm;
        algorithm.counts = {40, 40};
        algorithm.Hold();
        bool cancelled = false, engineTold = false;
        User user(&algorithm, [&](HWND dialog) {
            if (cancelled || !algorithm.InCompute()) return false;
            cancelled = true;
            if (closeBox)
                WinStandIn::PressCloseBox(dialog);
            else
                EXPECT_TRUE(WinStandIn::Click(GetDlgItem(dialog, IDCANCEL)));
            engineTold = algorithm.CancelSet();
            algorithm.Release();
            return true;
        });
        AlgorithmWorkerThread job;
        GiveInputs(job, algorithm, 2);
        EXPECT_EQ(RunDialog(job), 0);
        EXPECT_TRUE(engineTold);
        EXPECT_FALSE(job.Finished());
        EXPECT_EQ(job.Groups()[0]->samples.size(), 20u);
        EXPECT_EQ(job.Groups()[0]->displayOrder.size(), 20u);
        EXPECT_TRUE(job.Groups()[1]->samples.empty());
    }
}

// Cancel, or the close box, after "Generation finished": the dialog ends at
// once with 0 and the finished result is left to be dropped.
TEST(GenerationDialog, CancelOrCloseBoxAfterTheEndEndsTheDialogWithZero) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        FakeAlgorithm algorithm;
        algorithm.counts = {12};
        // OK is enabled inside the worker's final step, where a cancel is
        // ignored: the user presses again until the dialog goes.
        int presses = 0;
        User user(nullptr, [&](HWND dialog) {
            if (!Enabled(dialog, IDOK)) return false;
            ++presses;
            if (closeBox)
                WinStandIn::PressCloseBox(dialog);
            else
                EXPECT_TRUE(WinStandIn::Click(GetDlgItem(dialog, IDCANCEL)));
            return true;
        });
        AlgorithmWorkerThread job;
        GiveInputs(job, algorithm, 1);
        EXPECT_EQ(RunDialog(job), 0);
        EXPECT_GE(presses, 1);
        EXPECT_TRUE(job.Finished());
        EXPECT_FALSE(algorithm.CancelSet());
        EXPECT_EQ(job.Groups()[0]->samples.size(), 12u);
    }
}

// A Cancel that arrives while the worker is in its final step (here: while
// the UI thread serves the worker's enabling of OK, the mutex held) is
// ignored: the run ends normally and OK takes it.
TEST(GenerationDialog, CancelDuringTheFinalStepIsIgnored) {
    FakeAlgorithm algorithm;
    algorithm.counts = {15};
    static HWND dialogWindow = nullptr;
    static WNDPROC buttonProc = nullptr;
    static bool cancelSent = false;
    cancelSent = false;
    const WNDPROC cancelOnEnable = [](HWND button, UINT message, WPARAM wParam,
                                      LPARAM lParam) -> LRESULT {
        if (message == WM_ENABLE && wParam == TRUE && !cancelSent) {
            cancelSent = true;
            SendMessageW(dialogWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return CallWindowProcW(buttonProc, button, message, wParam, lParam);
    };
    User user(nullptr, [&](HWND dialog) {
        if (dialogWindow == nullptr) {
            dialogWindow = dialog;
            buttonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                GetDlgItem(dialog, IDOK), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(cancelOnEnable)));
        }
        return WinStandIn::Click(GetDlgItem(dialog, IDOK));
    });
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, 1);
    EXPECT_EQ(RunDialog(job), 1);
    dialogWindow = nullptr;
    EXPECT_TRUE(cancelSent);
    EXPECT_TRUE(job.Finished());
    EXPECT_FALSE(algorithm.CancelSet());
}

// The engine itself, in parallel areas, behind the dialog: every copy keeps
// its spacing, the texts end with the total, and the run bar is full.
TEST(GenerationDialog, DartAlgorithmRunThroughTheDialog) {
    WinStandIn::ResetEventLog();
    DistributionLibrary::DartAlgorithm algorithm;
    std::vector<std::unique_ptr<Group>> groups;
    for (const wchar_t* name : {L"Near", L"Far"}) {
        auto group = OneModelGroup(name);
        group->minDistance = group->maxDistance = 1.0f;
        group->seed = 11;
        groups.push_back(std::move(group));
    }
    // The first group leaves room for the second.
    groups[0]->useLimit = true;
    groups[0]->limit = 60;
    groups[1]->minDistance = groups[1]->maxDistance = 2.0f;
    Driver::ScriptedUser user;
    user.OnDialog(IDD_GENERATING_PROGRESS)
        .WaitUntilText(IDC_GROUP_TEXT, L"Generation finished")
        .WaitUntilEnabled(IDOK)
        .WaitForMessages(IDC_OVERALL_BAR, PBM_STEPIT, 100)
        .Click(IDOK);
    AlgorithmWorkerThread job;
    GiveInputs(job, algorithm, std::move(groups), fixtures::makeQuadGrid(40.0, 20));
    EXPECT_EQ(RunDialog(job), 1);
    EXPECT_TRUE(user.Finished()) << user.Pending();

    EXPECT_LE(job.Groups()[0]->samples.size(), 60u);
    size_t total = 0;
    for (const auto& group : job.Groups()) {
        EXPECT_GT(group->samples.size(), 10u);
        EXPECT_EQ(group->displayOrder.size(), group->samples.size());
        total += group->samples.size();
    }
    EXPECT_EQ(fixtures::checkSpacing(job.Groups()[0]->samples, 1.0).violations, 0u);
    EXPECT_EQ(fixtures::checkSpacing(job.Groups()[1]->samples, 2.0).violations, 0u);
    // Each group's share of the run bar was stepped through exactly once.
    const DialogRecord record = ReadDialogRecord();
    EXPECT_EQ(record.overallSteps, 100u);
    EXPECT_EQ(record.lastStatus, L"Total number of models: " + std::to_wstring(total));
}
