// Chunk ids of the scatter object's scene-file data, written after the host's
// base data by Tessmoor::Save (SceneFileChunks.cpp) and read back by
// Tessmoor::Load. The body of each group chunk is GroupChunks' (settings/).
#pragma once

#include <cstdint>

namespace Cobblane {

enum SceneChunk : uint16_t {
    CHUNK_VERSION = 0,
    CHUNK_GROUP = 43,
    CHUNK_ACTIVE_GROUP = 44,
    CHUNK_NEXT_GROUP_NUMBER = 45,
    CHUNK_ICON_SIZE = 46,
    CHUNK_ICON_CORNER = 47,
    CHUNK_PRESET_INDEX = 48,
    CHUNK_CONVEX_HULL = 49,
    CHUNK_MULTITHREAD = 50,
    CHUNK_USE_COLLISION_OBJECTS = 51,
    CHUNK_TRY_LIMIT = 52,
    CHUNK_USE_PLACEHOLDERS = 53,
    CHUNK_PLACEHOLDER_INDEX = 54,
    CHUNK_DISPLAY_LIMIT = 55,
    CHUNK_DISPLAY_COUNT = 56,
    CHUNK_DISPLAY_FRACTION = 57,
    CHUNK_LIBRARY_ENTRY = 58,
    CHUNK_MODEL_RECORD = 59,
    CHUNK_FOOTPRINT = 60,
    CHUNK_PLACEHOLDER_SHAPE = 61,
    CHUNK_PLACEHOLDER_NAME = 62,
    CHUNK_GROUP_BY_GROUPS = 63,
    CHUNK_GROUP_BY_INSTANCES = 64,
    CHUNK_CONTENT_BOX = 65,
    CHUNK_RENDER_MESHES = 66,
    CHUNK_HAS_RESULT = 67,
    CHUNK_DISTRIBUTION_MESH = 68,
    CHUNK_DELETION_PENDING = 69,
    CHUNK_UNDO_STACK = 70,
    CHUNK_DELETED_TRIANGLES = 71,
    CHUNK_KEEP_BITS = 72,

    // Inside a model record.
    CHUNK_RECORD_FROM_LIBRARY = 73,
    CHUNK_RECORD_RADIUS = 74,
    CHUNK_RECORD_NAME = 75,
    CHUNK_RECORD_LIBRARY_INDEX = 76,
    CHUNK_RECORD_MESH = 77,
    // Inside the stored distribution mesh.
    CHUNK_MESH_VERTEX_COUNT = 78,
    CHUNK_MESH_VERTICES = 79,
    CHUNK_MESH_TRIANGLE_COUNT = 80,
    CHUNK_MESH_TRIANGLES = 81,
    CHUNK_MESH_BOX_MIN = 82,
    CHUNK_MESH_BOX_MAX = 83,
    // Inside a footprint.
    CHUNK_FOOTPRINT_POINT = 84,
    CHUNK_FOOTPRINT_AXIS = 85,
    CHUNK_FOOTPRINT_HEIGHT = 86,
    CHUNK_FOOTPRINT_OUTER_RADIUS = 87,
    CHUNK_FOOTPRINT_INNER_RADIUS = 88,
    // Inside a library entry. An entry of a collision proxy names the library
    // model it stands for and carries the proxy mark. Where set or model
    // names repeat, an entry of the n-th set of its name (n > 0) says n, and
    // of the m-th model of its name in that set (m > 0) says m. Readers that
    // do not know these chunks skip them.
    CHUNK_LIBRARY_SET_NAME = 89,
    CHUNK_LIBRARY_MODEL_NAME = 90,
    CHUNK_LIBRARY_SLOT = 91,
    CHUNK_LIBRARY_PROXY = 104,
    CHUNK_LIBRARY_SET_OCCURRENCE = 105,
    CHUNK_LIBRARY_MODEL_OCCURRENCE = 106,
    // The undo stack.
    CHUNK_UNDO_STEP = 92,
    CHUNK_UNDO_PAIR_COUNT = 93,
    CHUNK_UNDO_PAIRS = 94,
    CHUNK_UNDO_FROZEN_COUNT = 95,
    CHUNK_UNDO_FROZEN = 96,
    // The deleted-triangle map.
    CHUNK_DELETED_TRIANGLE = 97,
    CHUNK_DELETED_TRIANGLE_INDEX = 98,
    CHUNK_DELETED_TRIANGLE_VALUE = 99,
    // The keep-bit map.
    CHUNK_KEEP_ENTRY = 100,
    CHUNK_KEEP_GROUP = 101,
    CHUNK_KEEP_COUNT = 102,
    CHUNK_KEEP_VALUES = 103
};

constexpr int32_t kSceneVersion = 1;

}  // namespace Cobblane
