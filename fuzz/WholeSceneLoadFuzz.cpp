// Feeds arbitrary bytes to the host's whole-scene loader as a scene file's
// chunks, with a plug-in object listed under the scatter object's class ID
// so that scenes holding one restore their references. Beyond the
// sanitizers' findings, a load must leave the reader's nesting in step and a
// scene that saves again, and once that scene is reset nothing it made may
// be left alive: every material, map and object either belonged to the scene
// or was freed.
#include <cstddef>
#include <cstdint>

#include "SlotObject.h"
#include "host/class_directory.h"
#include "host/host_app.h"
#include "host/scene_file.h"
#include "host/scene_io.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

fixtures::SlotObjectDesc scatterObjectDesc(Class_ID(0x5de96704, 0x47bf1311));

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ClassDirectory::AddClass(&scatterObjectDesc);
    // The host makes its root node and default layer on first use; they are
    // there before the first input is counted.
    HostApp::ResetScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t before = HostApp::LiveReferenceTargets();
    HostApp::ChunkLoad load(data, size);
    HostApp::LoadScene(&load);
    Require(load.OpenDepth() == 0);
    HostApp::ChunkSave save;
    Require(HostApp::SaveScene(&save) == IO_OK && save.Balanced());
    HostApp::ResetScene();
    Require(HostApp::LiveReferenceTargets() == before);
    return 0;
}
