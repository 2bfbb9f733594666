// Writes the whole-scene fuzz target's seed corpus with the host's own scene
// writer, one file each into the folder given: an empty scene and one that
// holds one of everything a scene file stores, its plug-in object under the
// scatter object's class ID.
#include <functional>
#include <vector>

#include "HostScenes.h"
#include "SeedFolder.h"
#include "SlotObject.h"
#include "host/class_directory.h"
#include "host/host_app.h"
#include "host/scene_file.h"
#include "host/scene_io.h"

namespace {

const Class_ID kScatterObjectId(0x5de96704, 0x47bf1311);

// What SaveScene writes of the scene build makes; empty when it fails.
std::vector<uint8_t> Saved(const std::function<void()>& build) {
    HostApp::ResetScene();
    build();
    HostApp::ChunkSave save;
    const bool saved = HostApp::SaveScene(&save) == IO_OK && save.Balanced();
    HostApp::ResetScene();
    return saved ? save.Bytes() : std::vector<uint8_t>();
}

}  // namespace

int main(int argc, char** argv) {
    fixtures::SlotObjectDesc desc(kScatterObjectId);
    ClassDirectory::AddClass(&desc);
    const Seeds seeds = {
        {"empty_scene", Saved([] {})},
        {"whole_scene", Saved([] { fixtures::BuildWholeHostScene(kScatterObjectId); })},
    };
    ClassDirectory::RemoveClass(&desc);
    return WriteSeeds(argc, argv, seeds);
}
