// cobblane_demo: a headless host session. Loads the Tessmoor module as the
// host does, builds a scene, creates a scatter object and edits it through
// its rollouts as a user would: picks the target in a viewport, chooses a
// preset, adds groups, types their parameters into Active Group Parameters
// and ticks their models in the Select Models dialog, generates through the
// progress dialog (a scripted user presses OK), deletes an area in the
// viewport and undoes it, deletes a brush stroke and regenerates its hole,
// converts the copies to meshes and exports their matrices; saves and reloads
// the scene, renders one frame through the Glimwell instancer and checks the
// spacing of the result. Pictures of the viewport and the command panel go to
// the output folder (build/demo by default).
//
//   cobblane_demo [--multithread] [--small] [--out FOLDER]
#include <cstdio>
#include <cstring>

#include "Deleting.h"
#include "Editing.h"
#include "HostSession.h"
#include "Pictures.h"
#include "RenderFrame.h"
#include "SceneReload.h"
#include "Viewport.h"

int main(int argc, char** argv) {
    demo::HostSession session;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--multithread") == 0) {
            session.multithread = true;
        } else if (std::strcmp(argv[i], "--small") == 0) {
            session.small = true;
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            session.outputDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--multithread] [--small] [--out FOLDER]\n", argv[0]);
            return 2;
        }
    }

    std::printf("Cobblane demo\n\n");
    // The user's steps, in order; each later step needs the earlier ones.
    using Step = bool (*)(demo::HostSession&);
    const Step steps[] = {demo::LoadModules,     demo::BuildScene,     demo::OpenViewport,
                          demo::CreateScatterObject, demo::EditObject, demo::PickTarget,
                          demo::ChoosePreset,    demo::SetGroups,      demo::Generate,
                          demo::DeleteArea,      demo::UndoDeletion,   demo::BrushStroke,
                          demo::RegenerateAffectedAreas,
                          demo::WriteViewportPicture, demo::ConvertToMeshes,
                          demo::ExportMatrices,  demo::WritePanelPicture,
                          demo::EndEdit,         demo::SaveAndReload,  demo::RenderFrame};
    bool ok = true;
    for (Step step : steps)
        if (!(ok = step(session))) break;
    if (ok) ok = demo::ReportGroups(session);
    demo::CloseSession(session);
    return ok ? 0 : 1;
}
