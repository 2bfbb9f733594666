/*
 * Holds the single process-wide configuration and checks at compile time that the text table
 * matches the ConfigText enum.
 */
#include "settings/PluginConfig.h"

namespace Cobblane {

// CollisionSuffix is the last enum value, so an entry added to the enum without a text fails the
// build.
static_assert(static_cast<size_t>(ConfigText::CollisionSuffix) + 1 == kConfigTexts.size(),
              "one text per ConfigText entry");
static_assert(
    [] {
        for (const wchar_t* text : kConfigTexts) {
            // Missing initialisers of the std::array would be null, and they are caught here.
            if (text == nullptr) return false;
        }
        return true;
    }(),
    "every text of the table is given");

PluginConfig& PluginConfig::Get() {
    // Built on the first call. Its destructor runs ResetConfiguration at exit.
    static PluginConfig config;
    return config;
}

void PluginConfig::ResetConfiguration() {
    if (!loaded) return;
    librarySets.clear();
    loaded = false;
}

void ResetConfiguration() { PluginConfig::Get().ResetConfiguration(); }

}  // namespace Cobblane
