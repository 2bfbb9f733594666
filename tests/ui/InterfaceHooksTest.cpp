/*
 * Tests the free functions that link the scatter object to its rollouts: the error box, the
 * edited-object pointer that the dialog-proc holders follow, the remembered target-button flag and
 * window-class registration. These functions share global state. Every test that sets an edited
 * object therefore clears it again before it ends. HookCounter is the hook observer only while it
 * lives. Message boxes, window classes and GDI counts are read back through WinStandIn.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FakeScatterObject.h"
#include "ui/DialogProcHolders.h"
#include "ui/IScatterObject.h"
#include "ui/InterfaceHooks.h"
#include "win/event_log.h"
#include "win/win_system.h"

using namespace Cobblane;

namespace {

// Counts the hooks called while it lives.
class HookCounter : public IHookObserver {
public:
    HookCounter() { SetHookObserver(this); }
    ~HookCounter() override { SetHookObserver(nullptr); }
    // Keyed by the hook's name, so counts["X"] reads 0 for a hook never called; operator[] inserts
    // that zero entry.
    void HookCalled(const char* hook) override { ++counts[hook]; }
    std::map<std::string, int> counts;
};

}  // namespace

TEST(InterfaceHooksTest, ErrorMessageIsAModalErrorBoxOverTheMainWindow) {
    // Clears earlier records, so the size check sees only this call's box.
    WinStandIn::ResetEventLog();
    ShowErrorMessage(L"Incorrect Parameters", L"Generation cancelled.");
    const auto boxes = WinStandIn::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The owner must be the main window handle, and the flags must be exactly MB_ICONERROR | MB_OK
    // with no other bits.
    EXPECT_EQ(boxes[0].owner, GetCOREInterface()->GetMAXHWnd());
    EXPECT_EQ(boxes[0].caption, L"Incorrect Parameters");
    EXPECT_EQ(boxes[0].text, L"Generation cancelled.");
    EXPECT_EQ(boxes[0].flags, MB_ICONERROR | MB_OK);
}

TEST(InterfaceHooksTest, ClosedRolloutsGiveNothingAndLeaveTheObjectAsItIs) {
    bool hull = true, threads = true, collision = true;
    int tries = 7;
    FakeScatterObject edited;
    SetEditedObject(&edited);
    // With the rollouts closed, both pulls return false and still overwrite every out-parameter:
    // the booleans go from true to false and tries goes from 7 to 0.
    EXPECT_FALSE(PullGenerateOptions(&edited, hull, threads, collision, tries));
    EXPECT_FALSE(hull || threads || collision);
    EXPECT_EQ(tries, 0);
    bool byGroups = true, byInstances = true;
    EXPECT_FALSE(PullExportFlags(&edited, byGroups, byInstances));
    SetEditedObject(nullptr);
    EXPECT_FALSE(byGroups || byInstances);

    FakeScatterObject obj;
    HookCounter hooks;
    // Holders without an object ask nothing of their rollouts.
    theParametersDialogProc.ApplyToObject();
    theDisplayDialogProc.ApplyToObject();
    // empty() is checked before any counts[...] read, because each read would insert a zero entry.
    EXPECT_TRUE(hooks.counts.empty());

    // Setting the edited object hands it to the rollout holders, so the Stats holder returns it,
    // but the generating-progress holder stays null.
    SetEditedObject(&obj);
    EXPECT_EQ(theStatsDialogProc.GetScatterObject(), &obj);
    EXPECT_EQ(theGeneratingProgressDialogProc.GetScatterObject(), nullptr)
        << "not one of the rollouts";
    theGenerateDialogProc.ApplyToObject();
    theExportDialogProc.ApplyToObject();
    theParametersDialogProc.ApplyToObject();
    theDisplayDialogProc.ApplyToObject();
    // Four ApplyToObject calls give exactly one StoreGroupFromUI hook, one ApplyDisplaySettings
    // hook and one active-group query.
    EXPECT_EQ(hooks.counts["StoreGroupFromUI"], 1);
    EXPECT_EQ(hooks.counts["ApplyDisplaySettings"], 1);
    EXPECT_EQ(obj.activeGroupAsked, 1);
    EXPECT_EQ(obj.optionsSet, 0) << "a closed Generate rollout writes no options";
    EXPECT_EQ(obj.flagsSet, 0) << "a closed Convert / Export rollout writes no flags";
    SetEditedObject(nullptr);
    // Clearing the edited object clears it from the holders as well.
    EXPECT_EQ(theParametersDialogProc.GetScatterObject(), nullptr);
}

TEST(InterfaceHooksTest, TargetButtonFlagIsRememberedWhileTheRolloutIsClosed) {
    FakeScatterObject edited, other;
    SetEditedObject(&edited);
    for (bool enable : {true, false, true}) {
        // Each call on the edited object replaces the remembered flag even though no rollout is
        // open, so the last value set wins.
        EnableTargetButton(&edited, enable);
        EXPECT_EQ(TargetButtonEnabled(), enable);
    }
    // An object that is not edited must not decide what the edited one shows.
    EnableTargetButton(&other, false);
    EXPECT_TRUE(TargetButtonEnabled());
    SetEditedObject(nullptr);
    // With the edit ended, even the formerly edited object no longer changes the flag.
    EnableTargetButton(&edited, false);
    EXPECT_TRUE(TargetButtonEnabled()) << "nor one whose edit has ended";
}

TEST(InterfaceHooksTest, WindowClassesAreRegisteredInOrderWithTheirBackgrounds) {
    // A module of its own keeps these classes apart from other registrations; the GDI count is the
    // baseline for brushes.
    HINSTANCE module = WinStandIn::RegisterModule("ui test", "");
    const size_t gdi = WinStandIn::LiveGdiObjects();
    RegisterWindowClasses(module);
    const std::vector<std::wstring> expected = {
        L"TessmoorGroupDialogProcClass", L"TessmoorActiveGroupFrameProcClass",
        L"TessmoorDropsSelectDialogProcClass", L"TessmoorDropsSelectDialogProcClassMark",
        L"TessmoorStatsDialogProcClass"};
    EXPECT_EQ(WinStandIn::WindowClasses(module), expected);
    // One colour id per class, in the same order as the names; each background brush must carry
    // the colour manager's colour for that id.
    const int colourIds[] = {111, 4, 111, 4, 111};
    for (size_t i = 0; i < expected.size(); ++i) {
        WNDCLASSEXW wc{};
        ASSERT_TRUE(GetClassInfoExW(module, expected[i].c_str(), &wc));
        // Every class has the same style bits, no class extra bytes and 30 window extra bytes.
        EXPECT_EQ(wc.style, 0x23u);
        EXPECT_EQ(wc.cbClsExtra, 0);
        EXPECT_EQ(wc.cbWndExtra, 30);
        EXPECT_EQ(WinStandIn::BrushColour(wc.hbrBackground),
                  GetColorManager()->GetColor(colourIds[i]));
    }
    // A second registration fails for every class and keeps no brush.
    RegisterWindowClasses(module);
    // After two registrations exactly five objects live, one brush per class, so the failed second
    // pass must delete each brush it made.
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi + 5);
    UnregisterWindowClasses(module);
    EXPECT_TRUE(WinStandIn::WindowClasses(module).empty());
    // Unregistering removes every class and deletes its brush, back to the baseline.
    EXPECT_EQ(WinStandIn::LiveGdiObjects(), gdi);
    WinStandIn::UnregisterModule(module);
}
