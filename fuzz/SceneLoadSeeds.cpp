// Writes the fuzz target's seed corpus with the real writer: an empty group,
// a rich one and a few damaged bodies, one file each, into the folder given.
#include <cstdio>
#include <string>
#include <vector>

#include "host/chunk_craft.h"
#include "host/scene_file.h"
#include "settings/Group.h"
#include "settings/GroupChunks.h"

namespace {

using namespace Cobblane;

Group RichGroup() {
    Group g{GroupDefaults{}};
    g.name = L"Rocks\r\n\U0001F5FF";
    for (size_t list = 0; list < 4; ++list) {
        ModelSet set(L"set", L"thumb.png", L"icon.png");
        set.enabled = list % 2 == 0;
        set.models.emplace_back();
        set.models.back().name = L"model";
        g.modelSets[list].push_back(set);
    }
    g.maskTexture = {true, true, TextureSlot(2, L"mask")};
    g.frozen = true;
    for (int i = 0; i < 4; ++i) {
        DistributionLibrary::Sample s;
        s.scale = 1.0 + i;
        s.triangle = i;
        g.samples.push_back(s);
        g.displayOrder.push_back(3 - i);
    }
    g.maxRadius = 2.5;
    return g;
}

std::vector<uint8_t> Saved(const std::vector<Group>& groups) {
    HostApp::ChunkSave save;
    for (const Group& g : groups) {
        save.BeginChunk(43);
        SaveGroup(g, &save);
        save.EndChunk();
    }
    return save.Bytes();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    using HostApp::BytesOfInt32;
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> seeds = {
        {"empty_group", Saved({Group{GroupDefaults{}}})},
        {"rich_group", Saved({RichGroup()})},
        {"two_groups", Saved({RichGroup(), Group{GroupDefaults{}}})},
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
        {"huge_count", HostApp::ChunkCraft()
                           .Begin(43)
                           .Data(39, BytesOfInt32(INT32_MAX))
                           .Data(40, std::vector<uint8_t>(240))
                           .Data(41, BytesOfInt32(-1))
                           .End()
                           .Bytes()},
    };
    for (const auto& [name, bytes] : seeds) {
        if (!WriteFile(folder + name, bytes)) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
