#include "PluginLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "host/class_directory.h"
#include "win/registry_control.h"
#include "win/win_system.h"

namespace {

template <class F>
bool Resolve(void* library, const char* name, F& out) {
    // The member's type fixes the signature the export is later called with; a missing symbol
    // leaves the member null.
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

std::string ResourceScriptOf(const std::string& path) {
    // A dot counts as an extension only after the last slash. "dir.v2/plug" gives
    // "dir.v2/plug.rc", and "dir/plug.so" gives "dir/plug.rc".
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".rc";
}

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string& error) {
    std::unique_ptr<PluginModule> module(new PluginModule);
    // RTLD_NOW makes unresolved symbols fail here rather than at first call. RTLD_LOCAL keeps one
    // plug-in's symbols from resolving another's.
    module->library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module->library_) {
        const char* reason = dlerror();
        error = "cannot open " + path + ": " + (reason ? reason : "unknown reason");
        return nullptr;
    }
    void* lib = module->library_;
    // Evaluation stops at the first missing export. While handle_ is null and initialised_ is
    // false, the destructor calls none of the resolved pointers and only closes the library.
    if (!Resolve(lib, "DllMain", module->dllMain_) ||
        !Resolve(lib, "LibDescription", module->description_) ||
        !Resolve(lib, "LibNumberClasses", module->numberClasses_) ||
        !Resolve(lib, "LibClassDesc", module->classDesc_) ||
        !Resolve(lib, "LibVersion", module->version_) ||
        !Resolve(lib, "LibInitialize", module->initialize_) ||
        !Resolve(lib, "LibShutdown", module->shutdown_)) {
        error = path + " lacks a plug-in entry point";
        return nullptr;
    }
    module->handle_ = WinStandIn::RegisterModule(path, ResourceScriptOf(path));
    if (!module->dllMain_(module->handle_, DLL_PROCESS_ATTACH, nullptr)) {
        error = path + " refused to attach";
        return nullptr;
    }
    const ULONG version = module->version_();
    if (std::find(std::begin(kAcceptedPluginVersions), std::end(kAcceptedPluginVersions),
                  version) == std::end(kAcceptedPluginVersions)) {
        error = path + " was built for another host version";
        return nullptr;
    }
    const int count = module->numberClasses_();
    for (int i = 0; i < count; ++i) {
        ClassDesc* desc = module->classDesc_(i);
        // A null descriptor, or one AddClass rejects, is not kept in classes_, so the destructor
        // removes only classes this module added.
        if (desc && ClassDirectory::AddClass(desc)) module->classes_.push_back(desc);
    }
    // The host unloads a module that fails to initialise, without shutting it down.
    if (!module->initialize_()) {
        error = path + " failed to initialise";
        return nullptr;
    }
    // Set only after every step has succeeded, so the destructor calls LibShutdown only for a
    // module that initialised.
    module->initialised_ = true;
    return module;
}

PluginModule::~PluginModule() {
    if (initialised_) shutdown_();
    for (ClassDesc* desc : classes_) ClassDirectory::RemoveClass(desc);
    if (handle_) {
        if (dllMain_) dllMain_(handle_, DLL_PROCESS_DETACH, nullptr);
        WinStandIn::UnregisterModule(handle_);
    }
    if (library_) dlclose(library_);
}

void SetTessmoorInstallDir(const std::string& folder) {
    std::wstring windowsForm = std::filesystem::path(folder).wstring();
    // Separators are swapped after the wide conversion; for a POSIX path this only turns each '/'
    // into '\'.
    std::replace(windowsForm.begin(), windowsForm.end(), L'/', L'\\');
    WinStandIn::SetRegistryString(HKEY_LOCAL_MACHINE, L"Software\\Cobblane\\Cobblane 3DSDuv2020",
                                  L"InstallDir", windowsForm);
}
