// The small model the object benchmarks scatter: a strip of `faces`
// triangles, so a copy's cost grows with a face count the benchmark chooses.
#pragma once

#include <cstdint>

#include "host_sdk.h"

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
