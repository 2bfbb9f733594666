/*
 * Writes the demo's two PNG pictures into the session's output folder. Each writer first makes the
 * folder, then draws its picture and checks that it shows something. It writes the file through
 * Write and prints the picture's size, what it counts and the path. The viewport picture is framed
 * on the terrain's render mesh, and the panel picture is the command panel as it stands.
 */
#include "Pictures.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "PanelPicture.h"
#include "PngFile.h"
#include "ViewportPicture.h"
#include "host/host_ui.h"

namespace demo {

namespace {

// Prints the writer's error after the picture's name, so callers only pass the false result on.
bool Write(const Picture::Image& image, const std::filesystem::path& path, const char* what) {
    std::string error;
    if (!Picture::WritePng(path.string(), image, error)) {
        std::printf("The %s picture was not written: %s\n", what, error.c_str());
        return false;
    }
    return true;
}

// Makes outputDir and any missing parents, and an existing folder is no failure. The error-code
// form reports a filesystem error here instead of throwing it.
bool MakeFolder(const HostSession& session) {
    std::error_code failed;
    std::filesystem::create_directories(session.outputDir, failed);
    if (failed) {
        std::printf("Cannot make the folder %s for the pictures: %s\n", session.outputDir.c_str(),
                    failed.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WriteViewportPicture(HostSession& session) {
    if (!MakeFolder(session)) return false;
    const TimeValue now = GetCOREInterface()->GetTime();

    // The terrain's world box frames the top view, drawn at a size of 400 with --small and 1200
    // otherwise.
    const Box3 frame = Picture::RenderMeshWorldBox(session.terrain.node, now);
    Picture::ViewportCounts counts;
    const Picture::Image viewport =
        Picture::DrawTopView(frame, session.small ? 400 : 1200, now, &counts);
    size_t samples = 0;
    // Counts samples over all groups, visible or not. With no samples, zero copies drawn is not
    // treated as a failure.
    for (const auto& group : session.object->groups) samples += group->samples.size();
    if (viewport.Width() == 0 || (samples > 0 && counts.copies == 0)) {
        std::printf("The viewport shows %s\n",
                    viewport.Width() == 0 ? "no target to frame" : "none of the copies");
        return false;
    }
    const std::filesystem::path viewportPath = session.outputDir / "viewport.png";
    if (!Write(viewport, viewportPath, "viewport")) return false;
    std::printf("Viewport picture (top view, %dx%d): %zu of %zu copies shown, %zu triangles -> %s\n",
                viewport.Width(), viewport.Height(), counts.copies, samples, counts.triangles,
                viewportPath.c_str());
    return true;
}

bool WritePanelPicture(HostSession& session) {
    if (!MakeFolder(session)) return false;
    const Picture::Image panel = Picture::DrawCommandPanel();
    if (panel.Width() == 0) {
        std::printf("The command panel shows no rollout to picture\n");
        return false;
    }
    const std::filesystem::path panelPath = session.outputDir / "command-panel.png";
    if (!Write(panel, panelPath, "command panel")) return false;
    size_t open = 0;
    const auto pages = HostApp::RollupPages();
    for (const HostApp::RollupPage& page : pages) open += page.closed ? 0 : 1;
    std::printf("Command panel picture (%dx%d): %zu rollouts, %zu open -> %s\n", panel.Width(),
                panel.Height(), pages.size(), open, panelPath.c_str());
    return true;
}

}  // namespace demo
