#include "PluginConfig.h"

namespace Cobblane {

PluginConfig& PluginConfig::Get() {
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
