/*
 * Registers a global gtest environment that, before any test runs, attaches the module WinStandIn
 * registers from the Tessmoor resource script.
 */
#include "TestModule.h"

#include <gtest/gtest.h>

#include "object/ModuleResources.h"
#include "win/win_system.h"

namespace {

class AttachedModule : public ::testing::Environment {
public:
    void SetUp() override {
        Cobblane::AttachModule(
            WinStandIn::RegisterModule("Tessmoor", COBBLANE_SOURCE_DIR "/resources/Tessmoor.rc"));
    }
};

const auto* attached = ::testing::AddGlobalTestEnvironment(new AttachedModule);

}  // namespace
