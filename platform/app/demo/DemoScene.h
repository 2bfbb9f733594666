// The demo's scene, built as a user would build it in the host: a hilly
// terrain whose material carries a bitmap mask, and small models on a layer
// of their own.
#pragma once

#include <string>

#include "host_sdk.h"

namespace demo {

struct Terrain {
    INode* node = nullptr;
    // The material's sub-texmap that holds the mask, and its slot name.
    int maskSlot = 0;
    std::wstring maskSlotName;
};

// A size x size heightfield of quads x quads cells, hills of +-amplitude,
// texture coordinates spanning it on map channel 1, and a standard material
// whose mask bitmap is white in round patches and black between them.
Terrain MakeTerrain(double size, int quads, double amplitude);

// The models "Rock" and "Grass" as mesh nodes on the layer layerName, standing
// beside the terrain.
void MakeModelLayer(const std::wstring& layerName, double besideX);

}  // namespace demo
