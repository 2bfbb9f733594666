// The viewport as a picture: a top view (orthographic, looking down world -Z)
// of the scene, drawn from what each node gives the host's viewport. Plain
// geometry shows its render mesh; an object that builds its own display items
// is asked for them as the viewport asks (PrepareDisplay, then the per-node
// and per-view updates) and each item is drawn under its transforms: a mesh
// item once, an instanced item once per instance, a decorated item under its
// own matrix. Its legacy line drawing is drawn over the shading. Faces are
// shaded by their slope and hidden by depth.
#pragma once

#include <cstddef>

#include "Image.h"
#include "host_sdk.h"

namespace Picture {

struct ViewportCounts {
    // Nodes drawn from their render mesh, and nodes that gave display items.
    size_t meshNodes = 0;
    size_t displayNodes = 0;
    // Mesh copies the display items drew (each instance and decorated item
    // counts once) and triangles drawn in all.
    size_t copies = 0;
    size_t triangles = 0;
};

// Plain meshes get this colour; display items one of a palette per mesh they
// draw, in the order the meshes first appear.
constexpr Rgb kPlainMeshColour{168, 176, 150};
Rgb DisplayMeshColour(size_t index);
constexpr Rgb kBackground{58, 60, 66};

// The top view of frame's extent in x and y at time t, longSide pixels along
// its longer side (the other side keeps the aspect, at least one pixel).
// Hidden nodes are left out. counts, when given, receives what was drawn.
// An empty frame or a longSide below 1 gives an empty picture.
Image DrawTopView(const Box3& frame, int longSide, TimeValue t, ViewportCounts* counts = nullptr);

// The world box of a node's render mesh at t; empty when it has none.
Box3 RenderMeshWorldBox(INode* node, TimeValue t);

}  // namespace Picture
