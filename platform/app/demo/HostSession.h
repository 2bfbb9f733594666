// A headless host session: the steps a user takes in the host application to
// scatter models with Tessmoor, one function per step, sharing one session.
// Each step prints what it did and returns false, with the reason printed,
// when the session cannot go on.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "PluginLoader.h"
#include "object/Tessmoor.h"

namespace demo {

struct HostSession {
    // Smaller terrain and groups, for a quick check.
    bool small = false;
    bool multithread = false;
    // Where the session writes its pictures.
    std::filesystem::path outputDir = "build/demo";
    std::unique_ptr<PluginModule> module;
    // The instancer, which the render uses.
    std::unique_ptr<PluginModule> instancer;
    Terrain terrain;
    Cobblane::Tessmoor* object = nullptr;
    // The "Top" viewport, looking down on the terrain.
    HWND viewport = nullptr;
    // While the object is being edited: its rollouts stand in the command panel.
    bool editing = false;
    INode* objectNode = nullptr;
    // Seconds each generated group took, as the progress dialog showed them.
    std::vector<double> groupSeconds;
};

// Points the plug-in at the sample install folder and loads the Tessmoor and
// Glimwell modules through the host's plug-in loader, as the host loads its
// plug-ins when it starts.
bool LoadModules(HostSession& session);
// The terrain with its masked material, and the model layer.
bool BuildScene(HostSession& session);
// Creates a scatter object from the module's class and shows it through a
// node.
bool CreateScatterObject(HostSession& session);
// Selects the object for editing: the host opens its rollouts in the command
// panel. Prints the rollouts.
bool EditObject(HostSession& session);
// Picks the install folder's "Rocky Slope" preset in the Presets rollout: its
// one group "Rocks" replaces the object's groups.
bool ChoosePreset(HostSession& session);
// With the Groups rollout, adds "Trees" above the rocks and "Grass" below
// them (Add, a click on the new name, typing, Up). Then clicks each new row
// and types its values into the Active Group Parameters rollout (the grass
// masked to stand between the mask's patches), and in the Select Models
// dialog ticks the install folder's library set "Trees" for the trees and
// the model layer's "Grass" for the grass. On the quick scene the rocks'
// limit is typed down to a tenth. Checks that each group holds what was
// typed and chosen; false, printed, when one does not.
bool SetGroups(HostSession& session);
// Chooses the threading and presses Generate in the Generate rollout: the
// progress dialog runs with the terminal showing its bar, and a scripted user
// presses OK once it is enabled.
bool Generate(HostSession& session);
// Ends the edit: the rollouts hand their values to the object and close.
bool EndEdit(HostSession& session);
// Prints each group's count, time and spacing check; false when a pair of
// copies stands too close.
bool ReportGroups(const HostSession& session);
// Ends an edit still open, empties the scene, then unloads the modules.
void CloseSession(HostSession& session);

}  // namespace demo
