// What the object benchmarks scatter: a strip of `faces` triangles as the
// model, so a copy's cost grows with a face count the benchmark chooses, and
// samples spread at random over the object's groups.
#pragma once

#include <cstdint>
#include <random>

#include "host_sdk.h"
#include "object/Tessmoor.h"

inline Mesh StripMesh(int faces) {
    Mesh m;
    m.setNumVerts(faces + 2);
    for (int v = 0; v < faces + 2; ++v) m.setVert(v, static_cast<float>(v), v % 2, 0);
    m.setNumFaces(faces);
    for (int f = 0; f < faces; ++f)
        m.getFace(f).setVerts(static_cast<uint32_t>(f), static_cast<uint32_t>(f + 1),
                              static_cast<uint32_t>(f + 2));
    return m;
}

// Gives the object `groups` groups holding `samples` samples between them (the
// first groups one more where they do not divide evenly), each unturned at a
// random point of the 1000 x 1000 square at z = 0 and showing one of the
// first `models` model records at random.
inline void SpreadSamples(Cobblane::Tessmoor& obj, int groups, int models, int64_t samples,
                          std::mt19937& random) {
    while (obj.groups.size() < static_cast<size_t>(groups)) obj.AddGroup();
    std::uniform_real_distribution<double> position(0.0, 1000.0);
    std::uniform_int_distribution<int> model(0, models - 1);
    for (int g = 0; g < groups; ++g) {
        Cobblane::Group& group = *obj.groups[static_cast<size_t>(g)];
        const int64_t count = samples / groups + (g < samples % groups ? 1 : 0);
        for (int64_t j = 0; j < count; ++j) {
            DistributionLibrary::Sample s;
            s.transform = DistributionLibrary::identity();
            s.transform.setRow(3, {position(random), position(random), 0.0});
            s.model = model(random);
            group.samples.push_back(s);
        }
    }
}
