// How the object shows itself in the viewports: its icon, the box around its
// samples, and the display options (placeholder shapes instead of the models,
// a fraction of each group's samples). Its operations are the object's, in
// DisplayState.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_sdk.h"
#include "object/GroupEntry.h"

namespace Cobblane {

// The instance transforms of the shown samples, per model, as the last
// display update built them, and what they were built from. An update that
// finds all of it unchanged reuses them, so a redraw with nothing changed
// builds nothing. The object replaces or resizes a group's samples and
// display order, and changes keep bits, only in ways this key sees (a new
// group, a new array or size, the keep bits' revision); what edits samples in
// place drops the transforms.
struct ShownInstances {
    struct GroupKey {
        GroupId id;
        bool visible;
        const void* samples;
        size_t sampleCount;
        const void* order;
        int32_t shown;
        // The keep-bit count in force, -1 without keep bits in force.
        int64_t keepBits;
        bool operator==(const GroupKey& b) const {
            return id == b.id && visible == b.visible && samples == b.samples &&
                   sampleCount == b.sampleCount && order == b.order && shown == b.shown &&
                   keepBits == b.keepBits;
        }
    };
    struct Key {
        std::vector<GroupKey> groups;
        uint64_t keepBitsRevision = 0;
        // Per model record: the placeholder scale, 1 for model meshes.
        std::vector<float> scales;
        MaxSDK::Graphics::Matrix44 world;
        bool operator==(const Key& b) const {
            return groups == b.groups && keepBitsRevision == b.keepBitsRevision &&
                   scales == b.scales && world == b.world;
        }
    };
    bool built = false;
    Key key;
    // Per model record: the transforms of its shown samples, in group order,
    // then display order; invalid when it has none.
    std::vector<MaxSDK::Graphics::InstanceData> perModel;
    // Room a build reuses, so that building again after a change touches no
    // fresh memory: per model record the transforms being built, and per
    // sample of the group at hand its model and its place among them.
    std::vector<std::vector<Matrix3>> building;
    std::vector<int32_t> modelOf;
    std::vector<uint32_t> placeOf;
};

struct DisplayState {
    // Edge length of the icon square, in world units.
    float iconSize = 0.0f;
    Point3 iconCorner;
    // The icon square in the node's own space (without the object offset).
    Mesh iconMesh;
    // The samples' extent in the object's space.
    Box3 contentBox{Point3(), Point3()};
    bool usePlaceholders = false;
    std::vector<Mesh> placeholderShapes;
    std::vector<std::wstring> placeholderNames;
    // Which placeholder shape; out of range shows the models instead.
    int32_t placeholderIndex = -1;
    bool displayLimit = false;
    // The share of each group's samples shown while displayLimit is set.
    float displayFraction = 1.0f;
    // Not a count of anything shown: -1 once options were set, 1000 before,
    // so that the first setting always counts as a change.
    int32_t displayCount = 1000;
    // The display time at which the model meshes were last read again.
    TimeValue lastDisplayTime = -1;
    ShownInstances shownInstances;
};

}  // namespace Cobblane
