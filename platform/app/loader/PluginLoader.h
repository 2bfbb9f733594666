// The host application's plug-in loader: loads a plug-in module as the host
// does at start-up and unloads it at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host_sdk.h"
#include "win_api.h"

// Plug-in versions this host accepts: the 2020 and 2018 releases' SDKs.
constexpr ULONG kAcceptedPluginVersions[] = {0x55F03700, 0x4E203200};

class PluginModule {
public:
    // Opens the module, gives it a module handle with the string table of the
    // resource script beside it (same name, ".rc"), calls its entry point
    // with process attach, checks its version, lists its classes in the class
    // directory and initialises it. Null, with the reason in error, when any
    // step fails (LibInitialize returning FALSE among them); what was done is
    // undone.
    static std::unique_ptr<PluginModule> Load(const std::string& path, std::string& error);

    // Shuts the module down, removes its classes from the directory, calls its
    // entry point with process detach and closes it.
    ~PluginModule();

    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    HINSTANCE Handle() const { return handle_; }
    const std::vector<ClassDesc*>& Classes() const { return classes_; }

    // The module's exports, called as the host calls them.
    const wchar_t* Description() const { return description_(); }
    int NumberClasses() const { return numberClasses_(); }
    ClassDesc* ClassDescAt(int i) const { return classDesc_(i); }
    ULONG Version() const { return version_(); }

private:
    PluginModule() = default;

    void* library_ = nullptr;
    HINSTANCE handle_ = nullptr;
    bool initialised_ = false;
    std::vector<ClassDesc*> classes_;
    BOOL (*dllMain_)(HINSTANCE, ULONG, LPVOID) = nullptr;
    const wchar_t* (*description_)() = nullptr;
    int (*numberClasses_)() = nullptr;
    ClassDesc* (*classDesc_)(int) = nullptr;
    ULONG (*version_)() = nullptr;
    int (*initialize_)() = nullptr;
    int (*shutdown_)() = nullptr;
};

// Points the registry value "InstallDir" of the Tessmoor plug-in at folder
// (given in native form; stored in Windows form with backslashes).
void SetTessmoorInstallDir(const std::string& folder);
