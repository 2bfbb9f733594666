/*
 * Checks that Cobblane reads its resource strings from whichever module AttachModule was given.
 * The first test expects no module and no strings beforehand. It then attaches a module registered
 * from a resource script and expects the handle to be stored, thread library calls disabled and
 * the module appended to the host's locale modules, with IDs 1 to 4 found and 5 and -1 missing.
 * The second test writes its own script to check long and empty strings.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/host_app.h"
#include "object/ModuleResources.h"
#include "win/win_system.h"

TEST(ModuleResourcesTest, StringsAreReadOnlyOnceTheModuleIsAttached) {
    EXPECT_EQ(Cobblane::ModuleHandle(), nullptr);
    EXPECT_EQ(Cobblane::LoadResourceString(3), nullptr);

    HINSTANCE module =
        WinStandIn::RegisterModule("Tessmoor", COBBLANE_SOURCE_DIR "/resources/Tessmoor.rc");
    Cobblane::AttachModule(module);
    EXPECT_EQ(Cobblane::ModuleHandle(), module);
    EXPECT_TRUE(WinStandIn::ThreadLibraryCallsDisabled(module));
    ASSERT_FALSE(HostApp::LocaleModules().empty());
    EXPECT_EQ(HostApp::LocaleModules().back(), module);

    struct Case {
        int id;
        const wchar_t* text;
    } cases[] = {
        {1, L"Adding drops to objects."}, {2, L"Cobblane"}, {3, L"Cobblane"}, {4, L"Parameters"}};
    for (const Case& c : cases) {
        const wchar_t* s = Cobblane::LoadResourceString(c.id);
        ASSERT_NE(s, nullptr) << c.id;
        EXPECT_STREQ(s, c.text);
    }
    EXPECT_EQ(Cobblane::LoadResourceString(5), nullptr);
    EXPECT_EQ(Cobblane::LoadResourceString(-1), nullptr);
}

TEST(ModuleResourcesTest, LongStringsAreCutToTheBufferAndEmptyOnesAreMissing) {
    // Other test processes may run at the same time: the name is this process's own.
    const std::string script =
        ::testing::TempDir() + "module_resources_test_" + std::to_string(getpid()) + ".rc";
    {
        std::ofstream out(script);
        out << "STRINGTABLE\nBEGIN\n    7 \"" << std::string(300, 'x') << "\"\n    8 \"\"\nEND\n";
    }
    Cobblane::AttachModule(WinStandIn::RegisterModule("Long strings", script));
    // The script is gone before any lookup, so its strings must already have been read at
    // registration.
    std::remove(script.c_str());

    const wchar_t* cut = Cobblane::LoadResourceString(7);
    ASSERT_NE(cut, nullptr);
    // 300 characters were written and 255 come back.
    EXPECT_EQ(std::wstring(cut), std::wstring(255, L'x'));
    EXPECT_EQ(Cobblane::LoadResourceString(8), nullptr);
}
