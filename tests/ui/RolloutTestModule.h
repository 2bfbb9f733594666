// The rollouts of a module carrying the deliverable's dialog templates, with
// its window classes registered and the sample install folder's group icons,
// opened in the host's command panel for an edited object.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "FakeScatterObject.h"
#include "host/host_ui.h"
#include "settings/PluginConfig.h"
#include "ui/DialogProcHolders.h"
#include "ui/InterfaceHooks.h"
#include "ui/RolloutList.h"
#include "win/wide_text.h"
#include "win/win_system.h"
#include "win/window_table.h"

class RolloutTest : public ::testing::Test {
protected:
    // Registered once for the suite, so every test's leak check starts with them.
    static void SetUpTestSuite() {
        module = WinStandIn::RegisterModule("Tessmoor", COBBLANE_SOURCE_DIR "/resources/Tessmoor.rc");
        Cobblane::RegisterWindowClasses(module);
        static const wchar_t* files[] = {L"add_group.bmp",      L"copy_group.bmp",
                                         L"move_group_up.bmp",  L"move_group_down.bmp",
                                         L"delete_group.bmp",   L"group_visible.bmp",
                                         L"group_invisible.bmp", L"group_frozen.bmp",
                                         L"group_nonfrozen.bmp"};
        auto& config = Cobblane::PluginConfig::Get();
        for (size_t i = 0; i < config.groupIcons.size(); ++i)
            config.groupIcons[i] =
                WinStandIn::Utf8ToWide(COBBLANE_SOURCE_DIR "/install/icons/") + files[i];
    }
    static void TearDownTestSuite() {
        Cobblane::UnregisterWindowClasses(module);
        WinStandIn::UnregisterModule(module);
        Cobblane::PluginConfig::Get().groupIcons = {};
    }

    // Opens the eleven rollouts for object, as editing begins.
    void Open(FakeScatterObject& object) {
        Cobblane::SetEditedObject(&object);
        Cobblane::AddRollouts(GetIObjParam(), module, pages);
    }
    void Close() {
        Cobblane::DeleteRollouts(GetIObjParam(), pages);
        Cobblane::SetEditedObject(nullptr);
    }
    HWND Page(Cobblane::RolloutPage page) const { return pages[static_cast<size_t>(page)]; }
    // A rollout added closed takes input once a user opens it by its title.
    void OpenByTitle(Cobblane::RolloutPage page) {
        ASSERT_TRUE(HostApp::ClickRollupTitle(Page(page)));
        ASSERT_TRUE(IsWindowVisible(Page(page)));
    }

    static HINSTANCE module;
    Cobblane::RolloutPages pages{};
};

inline HINSTANCE RolloutTest::module = nullptr;

// A window's children, in the order the window table keeps them.
inline std::vector<HWND> Children(HWND window) {
    WinStandIn::WindowState s;
    WinStandIn::ReadWindow(window, s);
    return s.children;
}

// Where a child's top-left corner stands in its parent's client area.
inline POINT TopLeftIn(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT p{r.left, r.top};
    ScreenToClient(parent, &p);
    return p;
}
