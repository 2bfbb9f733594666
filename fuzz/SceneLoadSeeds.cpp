// Writes the fuzz target's seed corpus with the real writer: an empty object,
// a rich one and a few damaged bodies, one file each, into the folder given.
#include <memory>
#include <vector>

#include "SeedFolder.h"
#include "host/chunk_craft.h"
#include "host/scene_file.h"
#include "object/Tessmoor.h"
#include "settings/PluginConfig.h"

namespace {

using namespace Cobblane;

// Adds a group whose name holds a line break and a character beyond U+FFFF, with four model-set
// lists of one model each, enabled alternately (lists 0 and 2), and a mask texture.
void AddGroup(Tessmoor& object, int samples) {
    auto group = std::make_unique<Group>(GroupDefaults{});
    group->name = L"Rocks\r\n\U0001F5FF";
    for (size_t list = 0; list < 4; ++list) {
        ModelSet set(L"set", L"thumb.png", L"icon.png");
        set.enabled = list % 2 == 0;
        set.models.emplace_back();
        set.models.back().name = L"model";
        group->modelSets[list].push_back(set);
    }
    group->maskTexture = {true, true, TextureSlot(2, L"mask")};
    // Sample i gets scale 1 + i, triangle i and model i % 2, so only models 0 and 1 are named; the
    // display order runs backwards, for 4 samples 3, 2, 1, 0, which is still a permutation.
    for (int i = 0; i < samples; ++i) {
        DistributionLibrary::Sample s;
        s.scale = 1.0 + i;
        s.triangle = i;
        s.model = i % 2;
        group->samples.push_back(s);
        group->displayOrder.push_back(samples - 1 - i);
    }
    object.AdoptGroup(std::move(group));
}

// Builds an object that fills groups, models, library map, deletion state, display options and the
// distribution mesh, and returns its saved bytes.
std::vector<uint8_t> RichObject() {
    Tessmoor object(true);
    AddGroup(object, 4);
    // A second, empty group stands beside the four-sample one.
    AddGroup(object, 0);
    object.activeGroupIndex = 0;
    // Two one-triangle model records, each with a footprint, so the samples' models 0 and 1 exist
    // and footprints match records in count.
    for (int i = 0; i < 2; ++i) {
        ModelRecord record;
        record.name = L"model";
        record.mesh.setNumVerts(3);
        record.mesh.setNumFaces(1);
        record.mesh.getFace(0).setVerts(0, 1, 2);
        object.models.records.push_back(record);
        DistributionLibrary::ModelFootprint footprint;
        footprint.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        object.models.footprints.push_back(footprint);
    }
    // Library slots 0 and 1 both lie below the map's two entries.
    object.models.libraryMap[ModelKey{0, 0, 0}] = 0;
    object.models.libraryMap[ModelKey{0, 0, -1}] = 1;
    const GroupId id = object.groups[0].id;
    // An undo step that deletes samples 1 and 3 of the first group and freezes it, then keep bits,
    // one for each of its four samples.
    object.deletion.undoStack.push_back({{{id, 1}, {id, 3}}, {id}});
    object.deletion.deletedTriangles[2] = true;
    object.deletion.keepBits[id] = {true, false, true, false};
    object.SetIconSize(10.0f);
    object.display.contentBox = Box3(Point3(-1, -1, 0), Point3(1, 1, 2));
    object.StoreDisplayOptions(true, 1, true, 0.5f, -1);
    Mesh shape;
    shape.setNumVerts(3);
    shape.setNumFaces(1);
    shape.getFace(0).setVerts(0, 1, 2);
    shape.getFace(0).setMatID(3);
    object.display.placeholderShapes = {shape, shape};
    object.display.placeholderNames = {L"Box", L"Plane"};
    // Both triangles name only vertices 0 to 3 of the four given.
    DistributionLibrary::Mesh& surface = object.generation.distributionMesh;
    surface.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    surface.triangles = {DistributionLibrary::Triangle(0, 1, 2), DistributionLibrary::Triangle(1, 3, 2)};
    surface.boxMax = {1, 1, 0};
    HostApp::ChunkSave save;
    // The result of Save is not checked; the bytes are taken as written.
    object.Save(&save);
    return save.Bytes();
}

std::vector<uint8_t> EmptyObject() {
    // A new object with nothing added, saved as it is.
    Tessmoor object(true);
    HostApp::ChunkSave save;
    object.Save(&save);
    return save.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
    // The library the rich object's entries name.
    auto& sets = PluginConfig::Get().librarySets;
    sets.emplace_back(L"Rocks", L"rocks.max", L"", L"");
    sets.back().AddModel(L"rock0");

    using HostApp::BytesOfInt32;
    // Beside the two saved objects, five_lists and huge_counts are hand-built bodies of nested
    // Begin/End chunks; huge_counts pairs INT32_MAX values with data chunks of only tens of bytes.
    const Seeds seeds = {
        {"empty_object", EmptyObject()},
        {"rich_object", RichObject()},
        {"five_lists", HostApp::ChunkCraft()
                           .Begin(43)
                           .Data(12, {})
                           .Data(12, {})
                           .Data(12, {})
                           .Data(12, {})
                           .Begin(12)
                           .Begin(10)
                           .End()
                           .End()
                           .Data(13, {0})
                           .End()
                           .Begin(43)
                           .Data(11, {'x', 0})
                           .End()
                           .Bytes()},
        {"huge_counts", HostApp::ChunkCraft()
                            .Begin(43)
                            .Data(39, BytesOfInt32(INT32_MAX))
                            .Data(40, std::vector<uint8_t>(240))
                            .End()
                            .Begin(72)
                            .Begin(100)
                            .Data(101, BytesOfInt32(0))
                            .Data(102, BytesOfInt32(INT32_MAX))
                            .End()
                            .End()
                            .Begin(58)
                            .Data(91, BytesOfInt32(INT32_MAX))
                            .End()
                            .Begin(68)
                            .Data(78, BytesOfInt32(INT32_MAX))
                            .Data(79, std::vector<uint8_t>(48))
                            .Data(80, BytesOfInt32(1))
                            .Data(81, std::vector<uint8_t>(72))
                            .End()
                            .Begin(61)
                            .Data(0x100, std::vector<uint8_t>(12))
                            .Data(0x110, std::vector<uint8_t>(12))
                            .Data(0x120, std::vector<uint8_t>(16))
                            .End()
                            .Bytes()},
    };
    // Writes each seed as one file and returns WriteSeeds' exit code.
    return WriteSeeds(argc, argv, seeds);
}
