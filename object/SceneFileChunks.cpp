#include "object/SceneFileChunks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>

#include "engine/StoredForms.h"
#include "object/LibraryLists.h"
#include "object/Tessmoor.h"
#include "settings/ChunkValues.h"
#include "settings/GroupChunks.h"
#include "settings/PluginConfig.h"
#include "ui/DialogProcHolders.h"
#include "ui/InterfaceHooks.h"

namespace Cobblane {

namespace {

int32_t PositionOf(const std::vector<GroupEntry>& groups, GroupId id) {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].id == id) return static_cast<int32_t>(i);
    return -1;
}

// Opens id, runs the writes of body into it and closes it.
template <class Body>
IOResult SaveCompound(ISave* isave, uint16_t id, Body body) {
    isave->BeginChunk(id);
    WriteSequence w(isave);
    body(w);
    isave->EndChunk();
    return w.Result();
}

// How many sets before set j carry its name.
int32_t SetOccurrence(const std::vector<LibrarySet>& sets, size_t j) {
    int32_t before = 0;
    for (size_t i = 0; i < j; ++i)
        if (sets[i].name == sets[j].name) ++before;
    return before;
}

// How many models of the set before model k carry its name.
int32_t ModelOccurrence(const LibrarySet& set, size_t k) {
    int32_t before = 0;
    for (size_t i = 0; i < k; ++i)
        if (set.models[i].first == set.models[k].first) ++before;
    return before;
}

void SaveLibraryNames(WriteSequence& w, const std::wstring& setName, const std::wstring& modelName,
                      bool proxy, int32_t setOccurrence, int32_t modelOccurrence) {
    w.String(CHUNK_LIBRARY_SET_NAME, setName);
    w.String(CHUNK_LIBRARY_MODEL_NAME, modelName);
    if (proxy) w.Bool(CHUNK_LIBRARY_PROXY, true);
    if (setOccurrence != 0) w.Int32(CHUNK_LIBRARY_SET_OCCURRENCE, setOccurrence);
    if (modelOccurrence != 0) w.Int32(CHUNK_LIBRARY_MODEL_OCCURRENCE, modelOccurrence);
}

void SaveLibraryEntry(WriteSequence& w, const ModelKey& key, int32_t slot) {
    const auto& sets = PluginConfig::Get().librarySets;
    if (!IsLibraryPlaceholder(key) && key.sourceType == 0 && key.setIndex >= 0 &&
        static_cast<size_t>(key.setIndex) < sets.size()) {
        const size_t j = static_cast<size_t>(key.setIndex);
        const LibrarySet& set = sets[j];
        // A proxy names the library model it stands for, and says it is one.
        const bool proxy = key.modelIndex < 0;
        const int64_t model = proxy ? -1 - static_cast<int64_t>(key.modelIndex) : key.modelIndex;
        if (static_cast<uint64_t>(model) < set.models.size()) {
            const size_t k = static_cast<size_t>(model);
            SaveLibraryNames(w, set.name, set.models[k].first, proxy, SetOccurrence(sets, j),
                             ModelOccurrence(set, k));
        }
    }
    // An entry that names nothing still keeps its slot.
    w.Int32(CHUNK_LIBRARY_SLOT, slot);
}

void SaveModelRecord(WriteSequence& w, ModelRecord& record) {
    w.Bool(CHUNK_RECORD_FROM_LIBRARY, record.fromLibrary);
    w.Double(CHUNK_RECORD_RADIUS, record.radius);
    w.String(CHUNK_RECORD_NAME, record.name);
    w.Int32(CHUNK_RECORD_LIBRARY_INDEX, record.libraryIndex);
    w.Then([&](ISave* s) {
        s->BeginChunk(CHUNK_RECORD_MESH);
        const IOResult result = record.mesh.Save(s);
        s->EndChunk();
        return result;
    });
}

void SaveFootprint(WriteSequence& w, const DistributionLibrary::ModelFootprint& footprint) {
    for (const auto& point : footprint.points) w.Point(CHUNK_FOOTPRINT_POINT, point);
    w.Point(CHUNK_FOOTPRINT_AXIS, footprint.axis);
    w.Double(CHUNK_FOOTPRINT_HEIGHT, footprint.height);
    w.Double(CHUNK_FOOTPRINT_INNER_RADIUS, footprint.innerRadius);
    w.Double(CHUNK_FOOTPRINT_OUTER_RADIUS, footprint.outerRadius);
}

IOResult WriteFloats(ISave* isave, uint16_t id, const std::vector<float>& values) {
    return WriteBytesChunk(isave, id, EncodeFloats(values));
}

// Counts are stored in 32 bits: a mesh beyond that cannot be written whole.
void SaveDistributionMesh(WriteSequence& w, const DistributionLibrary::Mesh& mesh) {
    const size_t limit = static_cast<size_t>(INT32_MAX);
    w.Then([&](ISave*) {
        return mesh.vertices.size() > limit || mesh.triangles.size() > limit ? IO_ERROR : IO_OK;
    });
    w.Int32(CHUNK_MESH_VERTEX_COUNT, static_cast<int32_t>(mesh.vertices.size()));
    w.Then([&](ISave* s) {
        return WriteBytesChunk(s, CHUNK_MESH_VERTICES,
                               DistributionLibrary::EncodeVertices(mesh.vertices));
    });
    w.Int32(CHUNK_MESH_TRIANGLE_COUNT, static_cast<int32_t>(mesh.triangles.size()));
    w.Then([&](ISave* s) {
        return WriteBytesChunk(s, CHUNK_MESH_TRIANGLES,
                               DistributionLibrary::EncodeTriangles(mesh.triangles));
    });
    w.Point(CHUNK_MESH_BOX_MIN, mesh.boxMin);
    w.Point(CHUNK_MESH_BOX_MAX, mesh.boxMax);
}

// Groups are stored by their position in the list; entries of groups no
// longer in it are left out.
void SaveUndoStep(WriteSequence& w, const UndoStep& step, const std::vector<GroupEntry>& groups) {
    std::vector<int32_t> pairs;
    for (const auto& [id, sample] : step.deletedSamples) {
        const int32_t position = PositionOf(groups, id);
        if (position < 0) continue;
        pairs.push_back(position);
        pairs.push_back(sample);
    }
    std::vector<int32_t> frozen;
    for (GroupId id : step.frozenGroups) {
        const int32_t position = PositionOf(groups, id);
        if (position >= 0) frozen.push_back(position);
    }
    w.Int32(CHUNK_UNDO_PAIR_COUNT, static_cast<int32_t>(pairs.size() / 2));
    w.Then([&](ISave* s) { return WriteBytesChunk(s, CHUNK_UNDO_PAIRS, EncodeInt32s(pairs)); });
    w.Int32(CHUNK_UNDO_FROZEN_COUNT, static_cast<int32_t>(frozen.size()));
    w.Then([&](ISave* s) { return WriteBytesChunk(s, CHUNK_UNDO_FROZEN, EncodeInt32s(frozen)); });
}

void SaveKeepEntry(WriteSequence& w, int32_t position, const std::vector<bool>& bits) {
    if (position < 0) return;
    w.Int32(CHUNK_KEEP_GROUP, position);
    w.Then([&](ISave*) { return bits.size() > static_cast<size_t>(INT32_MAX) ? IO_ERROR : IO_OK; });
    w.Int32(CHUNK_KEEP_COUNT, static_cast<int32_t>(bits.size()));
    w.Then([&](ISave* s) {
        std::vector<int32_t> values(bits.begin(), bits.end());
        return WriteBytesChunk(s, CHUNK_KEEP_VALUES, EncodeInt32s(values));
    });
}

// What the compound chunks gave, kept apart from the object until the whole
// file is read, then checked against what was loaded (Settle).
struct LibraryEntryChunk {
    std::wstring setName;
    std::wstring modelName;
    bool haveSet = false;
    bool haveModel = false;
    bool proxy = false;
    int32_t setOccurrence = 0;
    int32_t modelOccurrence = 0;
    int32_t slot = -1;
};

struct UndoStepChunk {
    std::vector<int32_t> pairs;  // position, sample, position, sample, ...
    std::vector<int32_t> frozen;
};

struct KeepEntryChunk {
    int32_t position = -1;
    std::vector<int32_t> values;
};

// A count chunk followed by the chunk of its records: the records count only
// when they come after their count and the chunk holds at least that many.
struct CountedRecords {
    int64_t count = -1;
    bool complete = false;
    std::vector<uint8_t> bytes;

    void ReadCount(ILoad* iload) {
        int32_t n;
        if (!ReadInt32(iload, n)) return;
        count = n < 0 ? -1 : n;
        complete = count == 0;
        bytes.clear();
    }
    void ReadValues(ILoad* iload, size_t recordBytes) {
        if (count < 0 || !ReadRecords(iload, static_cast<uint64_t>(count), recordBytes, bytes))
            return;
        complete = true;
    }
};

struct LoadedChunks {
    std::vector<LibraryEntryChunk> libraryEntries;
    std::vector<UndoStepChunk> undoSteps;
    std::vector<KeepEntryChunk> keepEntries;
};

LibraryEntryChunk ReadLibraryEntry(ILoad* iload) {
    LibraryEntryChunk entry;
    ForEachChunk(iload, [&](uint16_t id) {
        switch (id) {
            case CHUNK_LIBRARY_SET_NAME:
                entry.haveSet = ReadString(iload, entry.setName);
                break;
            case CHUNK_LIBRARY_MODEL_NAME:
                entry.haveModel = ReadString(iload, entry.modelName);
                break;
            case CHUNK_LIBRARY_SLOT:
                ReadInt32(iload, entry.slot);
                break;
            case CHUNK_LIBRARY_PROXY:
                ReadBool(iload, entry.proxy);
                break;
            case CHUNK_LIBRARY_SET_OCCURRENCE:
                ReadInt32(iload, entry.setOccurrence);
                break;
            case CHUNK_LIBRARY_MODEL_OCCURRENCE:
                ReadInt32(iload, entry.modelOccurrence);
                break;
            default:
                break;
        }
    });
    return entry;
}

ModelRecord ReadModelRecord(ILoad* iload) {
    ModelRecord record;
    ForEachChunk(iload, [&](uint16_t id) {
        switch (id) {
            case CHUNK_RECORD_FROM_LIBRARY:
                ReadBool(iload, record.fromLibrary);
                break;
            case CHUNK_RECORD_RADIUS:
                ReadDouble(iload, record.radius);
                break;
            case CHUNK_RECORD_NAME:
                ReadString(iload, record.name);
                break;
            case CHUNK_RECORD_LIBRARY_INDEX:
                ReadInt32(iload, record.libraryIndex);
                break;
            case CHUNK_RECORD_MESH:
                record.mesh.Load(iload);
                break;
            default:
                break;
        }
    });
    return record;
}

DistributionLibrary::ModelFootprint ReadFootprint(ILoad* iload) {
    // Every field starts at zero, the axis too: a stored footprint says all.
    DistributionLibrary::ModelFootprint footprint;
    footprint.axis = {0.0, 0.0, 0.0};
    ForEachChunk(iload, [&](uint16_t id) {
        switch (id) {
            case CHUNK_FOOTPRINT_POINT: {
                DistributionLibrary::Point3D p;
                if (ReadPoint(iload, p)) footprint.points.push_back(p);
                break;
            }
            case CHUNK_FOOTPRINT_AXIS:
                ReadPoint(iload, footprint.axis);
                break;
            case CHUNK_FOOTPRINT_HEIGHT:
                ReadDouble(iload, footprint.height);
                break;
            case CHUNK_FOOTPRINT_OUTER_RADIUS:
                ReadDouble(iload, footprint.outerRadius);
                break;
            case CHUNK_FOOTPRINT_INNER_RADIUS:
                ReadDouble(iload, footprint.innerRadius);
                break;
            default:
                break;
        }
    });
    return footprint;
}

// n floats from the chunk's start; false, values untouched, when it is short.
bool ReadFloats(ILoad* iload, size_t n, std::vector<float>& values) {
    std::vector<uint8_t> bytes;
    if (!ReadRecords(iload, n, 4, bytes)) return false;
    values = DecodeFloats(bytes);
    return true;
}

// The stored distribution mesh. Vertices and triangles come only with their
// counts; a triangle naming a vertex the mesh lacks makes the whole mesh
// damage, read as an empty one, since every later user indexes by corner.
DistributionLibrary::Mesh ReadDistributionMesh(ILoad* iload) {
    CountedRecords vertices, triangles;
    DistributionLibrary::Mesh mesh;
    ForEachChunk(iload, [&](uint16_t id) {
        switch (id) {
            case CHUNK_MESH_VERTEX_COUNT:
                vertices.ReadCount(iload);
                break;
            case CHUNK_MESH_VERTICES:
                vertices.ReadValues(iload, DistributionLibrary::kVertexBytes);
                break;
            case CHUNK_MESH_TRIANGLE_COUNT:
                triangles.ReadCount(iload);
                break;
            case CHUNK_MESH_TRIANGLES:
                triangles.ReadValues(iload, DistributionLibrary::kTriangleBytes);
                break;
            case CHUNK_MESH_BOX_MIN:
                ReadPoint(iload, mesh.boxMin);
                break;
            case CHUNK_MESH_BOX_MAX:
                ReadPoint(iload, mesh.boxMax);
                break;
            default:
                break;
        }
    });
    if (vertices.complete)
        DistributionLibrary::DecodeVertices(vertices.bytes.data(), vertices.bytes.size(),
                                            mesh.vertices);
    if (triangles.complete)
        DistributionLibrary::DecodeTriangles(triangles.bytes.data(), triangles.bytes.size(),
                                             mesh.triangles);
    for (const DistributionLibrary::Triangle& t : mesh.triangles)
        if (!mesh.hasValidCorners(t)) return {};
    return mesh;
}

void ReadUndoStack(ILoad* iload, std::vector<UndoStepChunk>& steps) {
    ForEachChunk(iload, [&](uint16_t id) {
        if (id != CHUNK_UNDO_STEP) return;
        CountedRecords pairs, frozen;
        ForEachChunk(iload, [&](uint16_t sub) {
            switch (sub) {
                case CHUNK_UNDO_PAIR_COUNT:
                    pairs.ReadCount(iload);
                    break;
                case CHUNK_UNDO_PAIRS:
                    pairs.ReadValues(iload, 8);
                    break;
                case CHUNK_UNDO_FROZEN_COUNT:
                    frozen.ReadCount(iload);
                    break;
                case CHUNK_UNDO_FROZEN:
                    frozen.ReadValues(iload, 4);
                    break;
                default:
                    break;
            }
        });
        // A step with a missing, negative or unbacked count is skipped.
        if (pairs.complete && frozen.complete)
            steps.push_back({DecodeInt32s(pairs.bytes), DecodeInt32s(frozen.bytes)});
    });
}

void ReadDeletedTriangles(ILoad* iload, std::map<int32_t, bool>& deleted) {
    ForEachChunk(iload, [&](uint16_t id) {
        if (id != CHUNK_DELETED_TRIANGLE) return;
        int32_t key = -1;
        bool value = false;
        ForEachChunk(iload, [&](uint16_t sub) {
            if (sub == CHUNK_DELETED_TRIANGLE_INDEX) ReadInt32(iload, key);
            if (sub == CHUNK_DELETED_TRIANGLE_VALUE) ReadBool(iload, value);
        });
        if (key >= 0) deleted[key] = value;
    });
}

void ReadKeepBits(ILoad* iload, std::vector<KeepEntryChunk>& entries) {
    ForEachChunk(iload, [&](uint16_t id) {
        if (id != CHUNK_KEEP_ENTRY) return;
        KeepEntryChunk entry;
        CountedRecords values;
        ForEachChunk(iload, [&](uint16_t sub) {
            switch (sub) {
                case CHUNK_KEEP_GROUP:
                    ReadInt32(iload, entry.position);
                    break;
                case CHUNK_KEEP_COUNT:
                    values.ReadCount(iload);
                    break;
                case CHUNK_KEEP_VALUES:
                    values.ReadValues(iload, 4);
                    break;
                default:
                    break;
            }
        });
        if (entry.position < 0 || !values.complete) return;
        entry.values = DecodeInt32s(values.bytes);
        entries.push_back(std::move(entry));
    });
}

// Where the library has the model of a stored entry: the model of its name
// and occurrence in the set of its name and occurrence, the n-th of a name
// standing for the n-th as in the groups' lists. Files of writers that did
// not store occurrences name every repeat as the first: an entry whose place
// an earlier one took gets the first free place of its names in key order,
// the order in which entries are saved.
class LibraryPlaces {
public:
    explicit LibraryPlaces(const std::vector<LibrarySet>& sets) : modelsByName_(sets.size()) {
        for (size_t j = 0; j < sets.size(); ++j) {
            setsByName_[sets[j].name].push_back(static_cast<int32_t>(j));
            for (size_t k = 0; k < sets[j].models.size(); ++k)
                modelsByName_[j][sets[j].models[k].first].push_back(static_cast<int32_t>(k));
        }
    }

    // False, key untouched, when the library has no free place for the entry.
    bool Take(const LibraryEntryChunk& entry, ModelKey& key) {
        ModelKey exact;
        if (!Exact(entry, exact)) return false;
        if (taken_.insert(exact).second) {
            key = exact;
            return true;
        }
        std::vector<ModelKey> places;
        for (int32_t j : Sets(entry.setName))
            for (int32_t k : Models(j, entry.modelName))
                places.push_back({0, j, entry.proxy ? -1 - k : k});
        std::sort(places.begin(), places.end());
        for (const ModelKey& place : places)
            if (taken_.insert(place).second) {
                key = place;
                return true;
            }
        return false;
    }

private:
    const std::vector<int32_t>& Sets(const std::wstring& name) const {
        const auto found = setsByName_.find(name);
        return found == setsByName_.end() ? none_ : found->second;
    }
    const std::vector<int32_t>& Models(int32_t set, const std::wstring& name) const {
        const auto& byName = modelsByName_[static_cast<size_t>(set)];
        const auto found = byName.find(name);
        return found == byName.end() ? none_ : found->second;
    }

    bool Exact(const LibraryEntryChunk& entry, ModelKey& key) const {
        const std::vector<int32_t>& sets = Sets(entry.setName);
        if (entry.setOccurrence < 0 || static_cast<size_t>(entry.setOccurrence) >= sets.size())
            return false;
        const int32_t j = sets[static_cast<size_t>(entry.setOccurrence)];
        const std::vector<int32_t>& models = Models(j, entry.modelName);
        if (entry.modelOccurrence < 0 ||
            static_cast<size_t>(entry.modelOccurrence) >= models.size())
            return false;
        const int32_t k = models[static_cast<size_t>(entry.modelOccurrence)];
        key = {0, j, entry.proxy ? -1 - k : k};
        return true;
    }

    const std::vector<int32_t> none_;
    std::unordered_map<std::wstring, std::vector<int32_t>> setsByName_;
    std::vector<std::unordered_map<std::wstring, std::vector<int32_t>>> modelsByName_;
    std::set<ModelKey> taken_;
};

// Handles one top-level chunk; false for a version this reader does not know.
bool LoadChunk(Tessmoor& object, uint16_t id, ILoad* iload, LoadedChunks& loaded) {
    GenerationOptions& options = object.generation.options;
    DisplayState& display = object.display;
    switch (id) {
        case CHUNK_VERSION: {
            int32_t version;
            return !ReadInt32(iload, version) || version == kSceneVersion;
        }
        case CHUNK_GROUP: {
            auto group = std::make_unique<Group>();
            Group& loading = *group;
            object.AdoptGroup(std::move(group));
            // A damaged group keeps what it read; the next chunk is read all the same.
            LoadGroup(loading, iload);
            break;
        }
        case CHUNK_ACTIVE_GROUP:
            ReadInt32(iload, object.activeGroupIndex);
            break;
        case CHUNK_NEXT_GROUP_NUMBER:
            ReadInt32(iload, object.nextGroupNumber);
            break;
        case CHUNK_ICON_SIZE:
            ReadFloat(iload, object.display.iconSize);
            break;
        case CHUNK_ICON_CORNER: {
            std::vector<float> xyz;
            if (ReadFloats(iload, 3, xyz)) object.display.iconCorner = Point3(xyz[0], xyz[1], xyz[2]);
            break;
        }
        case CHUNK_PRESET_INDEX:
            ReadInt32(iload, object.presetIndex);
            break;
        case CHUNK_CONVEX_HULL:
            ReadBool(iload, options.convexHull);
            break;
        case CHUNK_MULTITHREAD:
            ReadBool(iload, options.multithread);
            break;
        case CHUNK_USE_COLLISION_OBJECTS:
            ReadBool(iload, options.useCollisionObjects);
            break;
        case CHUNK_TRY_LIMIT:
            ReadInt32(iload, options.tryLimit);
            break;
        case CHUNK_USE_PLACEHOLDERS:
            ReadBool(iload, display.usePlaceholders);
            break;
        case CHUNK_PLACEHOLDER_INDEX:
            ReadInt32(iload, display.placeholderIndex);
            break;
        case CHUNK_DISPLAY_LIMIT:
            ReadBool(iload, display.displayLimit);
            break;
        case CHUNK_DISPLAY_COUNT:
            ReadInt32(iload, display.displayCount);
            break;
        case CHUNK_DISPLAY_FRACTION:
            ReadFloat(iload, display.displayFraction);
            break;
        case CHUNK_LIBRARY_ENTRY:
            loaded.libraryEntries.push_back(ReadLibraryEntry(iload));
            break;
        case CHUNK_MODEL_RECORD:
            object.models.records.push_back(ReadModelRecord(iload));
            break;
        case CHUNK_FOOTPRINT:
            object.models.footprints.push_back(ReadFootprint(iload));
            break;
        case CHUNK_PLACEHOLDER_SHAPE: {
            // A damaged shape stays as an empty one, so that later shapes keep
            // the index their names and the placeholder index give them.
            Mesh shape;
            shape.Load(iload);
            display.placeholderShapes.push_back(std::move(shape));
            break;
        }
        case CHUNK_PLACEHOLDER_NAME: {
            std::wstring name;
            ReadString(iload, name);
            display.placeholderNames.push_back(std::move(name));
            break;
        }
        case CHUNK_GROUP_BY_GROUPS:
            ReadBool(iload, object.exporting.groupByGroups);
            break;
        case CHUNK_GROUP_BY_INSTANCES:
            ReadBool(iload, object.exporting.groupByInstances);
            break;
        case CHUNK_CONTENT_BOX: {
            std::vector<float> box;
            if (ReadFloats(iload, 6, box))
                display.contentBox =
                    Box3(Point3(box[0], box[1], box[2]), Point3(box[3], box[4], box[5]));
            break;
        }
        case CHUNK_RENDER_MESHES:
            ReadBool(iload, object.render.renderMeshes);
            break;
        case CHUNK_HAS_RESULT:
            ReadBool(iload, object.generation.hasResult);
            break;
        case CHUNK_DISTRIBUTION_MESH:
            object.generation.distributionMesh = ReadDistributionMesh(iload);
            break;
        case CHUNK_DELETION_PENDING:
            ReadBool(iload, object.deletion.deletionPending);
            break;
        case CHUNK_UNDO_STACK:
            ReadUndoStack(iload, loaded.undoSteps);
            break;
        case CHUNK_DELETED_TRIANGLES:
            ReadDeletedTriangles(iload, object.deletion.deletedTriangles);
            break;
        case CHUNK_KEEP_BITS:
            ReadKeepBits(iload, loaded.keepEntries);
            break;
        default:
            break;
    }
    return true;
}

// Drops the samples whose model index names no model record, so that display,
// render and export never index past the records. Returns the old index ->
// new index map (-1 for a dropped sample), empty when nothing was dropped.
std::vector<int32_t> DropSamplesWithoutModel(Group& group, size_t modelCount) {
    const auto named = [&](const DistributionLibrary::Sample& s) {
        return s.model >= 0 && static_cast<size_t>(s.model) < modelCount;
    };
    std::vector<int32_t> remap;
    if (std::all_of(group.samples.begin(), group.samples.end(), named)) return remap;
    remap.assign(group.samples.size(), -1);
    std::vector<DistributionLibrary::Sample> kept;
    for (size_t i = 0; i < group.samples.size(); ++i) {
        if (!named(group.samples[i])) continue;
        remap[i] = static_cast<int32_t>(kept.size());
        kept.push_back(group.samples[i]);
    }
    std::vector<int32_t> order;
    for (int32_t i : group.displayOrder)
        if (remap[static_cast<size_t>(i)] >= 0) order.push_back(remap[static_cast<size_t>(i)]);
    group.samples = std::move(kept);
    group.displayOrder = std::move(order);
    return remap;
}

// Library entries in file order become the library map. Slots are checked
// against the number of entries (a writer gives every slot below the highest
// an entry), so no slot can make the reference count huge; a slot taken
// twice keeps its first entry. An entry whose set or model the library lacks,
// and any slot below the highest without an entry, is held by a placeholder,
// so the references the host restores land in the slots the file gave them;
// the names of the first kind are kept for the next save.
void SettleLibraryMap(ModelState& models, const std::vector<LibraryEntryChunk>& entries) {
    LibraryPlaces places(PluginConfig::Get().librarySets);
    const size_t count = entries.size();
    std::vector<bool> used(count, false);
    int64_t top = -1;
    for (const LibraryEntryChunk& entry : entries) {
        if (entry.slot < 0 || static_cast<size_t>(entry.slot) >= count ||
            used[static_cast<size_t>(entry.slot)])
            continue;
        ModelKey key = LibraryPlaceholderKey(entry.slot);
        if (entry.haveSet && entry.haveModel && !places.Take(entry, key))
            models.heldLibraryEntries.push_back({entry.setName, entry.modelName, entry.proxy,
                                                 entry.setOccurrence, entry.modelOccurrence,
                                                 entry.slot});
        models.libraryMap[key] = entry.slot;
        used[static_cast<size_t>(entry.slot)] = true;
        top = std::max<int64_t>(top, entry.slot);
    }
    for (int64_t k = 0; k < top; ++k)
        if (!used[static_cast<size_t>(k)])
            models.libraryMap[LibraryPlaceholderKey(static_cast<int32_t>(k))] =
                static_cast<int32_t>(k);
}

// Brings what was read into step with itself: footprints parallel to the
// records, samples naming records, undo pairs and keep bits naming groups and
// samples that exist.
void SettleLoad(Tessmoor& object, const LoadedChunks& loaded) {
    ModelState& models = object.models;
    models.footprints.resize(models.records.size());

    std::vector<std::vector<int32_t>> remaps(object.groups.size());
    for (size_t g = 0; g < object.groups.size(); ++g)
        remaps[g] = DropSamplesWithoutModel(*object.groups[g], models.records.size());
    // The saved index of a sample of group position g, as it stands now; -1 if gone.
    const auto sampleNow = [&](int32_t g, int32_t index) -> int32_t {
        const std::vector<int32_t>& remap = remaps[static_cast<size_t>(g)];
        const size_t n =
            remap.empty() ? object.groups[static_cast<size_t>(g)]->samples.size() : remap.size();
        if (index < 0 || static_cast<size_t>(index) >= n) return -1;
        return remap.empty() ? index : remap[static_cast<size_t>(index)];
    };
    const auto groupAt = [&](int32_t g) {
        return g >= 0 && static_cast<size_t>(g) < object.groups.size();
    };

    SettleLibraryMap(models, loaded.libraryEntries);
    // The library map is keyed by name above; the groups' lists and the
    // records' set indices still follow the library the scene was saved with.
    MatchLibraryLists(object.groups, models.records, PluginConfig::Get().librarySets);

    for (const UndoStepChunk& stored : loaded.undoSteps) {
        UndoStep step;
        for (size_t i = 0; i + 1 < stored.pairs.size(); i += 2) {
            const int32_t g = stored.pairs[i];
            if (!groupAt(g)) continue;
            const int32_t sample = sampleNow(g, stored.pairs[i + 1]);
            if (sample >= 0)
                step.deletedSamples.emplace_back(object.groups[static_cast<size_t>(g)].id, sample);
        }
        for (int32_t g : stored.frozen)
            if (groupAt(g)) step.frozenGroups.push_back(object.groups[static_cast<size_t>(g)].id);
        object.deletion.undoStack.push_back(std::move(step));
    }

    for (const KeepEntryChunk& stored : loaded.keepEntries) {
        if (!groupAt(stored.position)) continue;
        const GroupEntry& entry = object.groups[static_cast<size_t>(stored.position)];
        // One bit per sample of the group; samples without a stored value are kept.
        std::vector<bool> bits(entry->samples.size(), true);
        for (size_t i = 0; i < stored.values.size(); ++i) {
            const int32_t now = sampleNow(stored.position, static_cast<int32_t>(i));
            if (now >= 0) bits[static_cast<size_t>(now)] = stored.values[i] != 0;
        }
        object.deletion.keepBits[entry.id] = std::move(bits);
    }
}

}  // namespace

IOResult Tessmoor::Save(ISave* isave) {
    // While edited, the rollouts hold state newer than the object's.
    if (theParametersDialogProc.GetScatterObject() == static_cast<IScatterObject*>(this)) {
        if (Group* group = ActiveGroup()) StoreGroupFromUI(this, group);
        bool convexHull, multithread, useCollisionObjects;
        int tryLimit;
        if (theGenerateDialogProc.GetScatterObject() &&
            PullGenerateOptions(this, convexHull, multithread, useCollisionObjects, tryLimit))
            SetGenerationOptions(convexHull, multithread, useCollisionObjects, tryLimit);
        bool groupByGroups, groupByInstances;
        if (PullExportFlags(this, groupByGroups, groupByInstances))
            SetExportFlags(groupByGroups, groupByInstances);
    }

    WriteSequence w(isave);
    w.Then([&](ISave* s) { return SimpleObject2::Save(s); });
    w.Int32(CHUNK_VERSION, kSceneVersion);
    for (const GroupEntry& entry : groups)
        w.Then([&](ISave* s) {
            s->BeginChunk(CHUNK_GROUP);
            const IOResult result = SaveGroup(*entry, s);
            s->EndChunk();
            return result;
        });
    w.Int32(CHUNK_ACTIVE_GROUP, activeGroupIndex);
    w.Int32(CHUNK_NEXT_GROUP_NUMBER, nextGroupNumber);
    w.Float(CHUNK_ICON_SIZE, display.iconSize);
    w.Then([&](ISave* s) {
        const Point3& c = display.iconCorner;
        return WriteFloats(s, CHUNK_ICON_CORNER, {c.x, c.y, c.z});
    });
    w.Int32(CHUNK_PRESET_INDEX, presetIndex);
    w.Bool(CHUNK_CONVEX_HULL, generation.options.convexHull);
    w.Bool(CHUNK_MULTITHREAD, generation.options.multithread);
    w.Bool(CHUNK_USE_COLLISION_OBJECTS, generation.options.useCollisionObjects);
    w.Int32(CHUNK_TRY_LIMIT, generation.options.tryLimit);
    w.Bool(CHUNK_USE_PLACEHOLDERS, display.usePlaceholders);
    w.Int32(CHUNK_PLACEHOLDER_INDEX, display.placeholderIndex);
    w.Bool(CHUNK_DISPLAY_LIMIT, display.displayLimit);
    w.Int32(CHUNK_DISPLAY_COUNT, display.displayCount);
    w.Float(CHUNK_DISPLAY_FRACTION, display.displayFraction);
    // Slots held for models the library lacks come last, with their names:
    // each stays behind the entries of the same names that the library has,
    // as it was in the file it came from.
    std::set<int32_t> held;
    for (const HeldLibraryEntry& entry : models.heldLibraryEntries) held.insert(entry.slot);
    for (const auto& entry : models.libraryMap) {
        if (IsLibraryPlaceholder(entry.first) && held.count(entry.second)) continue;
        w.Then([&](ISave* s) {
            return SaveCompound(s, CHUNK_LIBRARY_ENTRY, [&](WriteSequence& sub) {
                SaveLibraryEntry(sub, entry.first, entry.second);
            });
        });
    }
    for (const HeldLibraryEntry& entry : models.heldLibraryEntries)
        w.Then([&](ISave* s) {
            return SaveCompound(s, CHUNK_LIBRARY_ENTRY, [&](WriteSequence& sub) {
                SaveLibraryNames(sub, entry.setName, entry.modelName, entry.proxy,
                                 entry.setOccurrence, entry.modelOccurrence);
                sub.Int32(CHUNK_LIBRARY_SLOT, entry.slot);
            });
        });
    for (ModelRecord& record : models.records)
        w.Then([&](ISave* s) {
            return SaveCompound(s, CHUNK_MODEL_RECORD,
                                [&](WriteSequence& sub) { SaveModelRecord(sub, record); });
        });
    for (const auto& footprint : models.footprints)
        w.Then([&](ISave* s) {
            return SaveCompound(s, CHUNK_FOOTPRINT,
                                [&](WriteSequence& sub) { SaveFootprint(sub, footprint); });
        });
    for (Mesh& shape : display.placeholderShapes)
        w.Then([&](ISave* s) {
            s->BeginChunk(CHUNK_PLACEHOLDER_SHAPE);
            const IOResult result = shape.Save(s);
            s->EndChunk();
            return result;
        });
    for (const std::wstring& name : display.placeholderNames)
        w.String(CHUNK_PLACEHOLDER_NAME, name);
    w.Bool(CHUNK_GROUP_BY_GROUPS, exporting.groupByGroups);
    w.Bool(CHUNK_GROUP_BY_INSTANCES, exporting.groupByInstances);
    w.Then([&](ISave* s) {
        const Box3& b = display.contentBox;
        return WriteFloats(s, CHUNK_CONTENT_BOX,
                           {b.pmin.x, b.pmin.y, b.pmin.z, b.pmax.x, b.pmax.y, b.pmax.z});
    });
    w.Bool(CHUNK_RENDER_MESHES, render.renderMeshes);
    w.Bool(CHUNK_HAS_RESULT, generation.hasResult);
    w.Then([&](ISave* s) {
        return SaveCompound(s, CHUNK_DISTRIBUTION_MESH, [&](WriteSequence& sub) {
            SaveDistributionMesh(sub, generation.distributionMesh);
        });
    });
    w.Bool(CHUNK_DELETION_PENDING, deletion.deletionPending);
    w.Then([&](ISave* s) {
        return SaveCompound(s, CHUNK_UNDO_STACK, [&](WriteSequence& steps) {
            for (const UndoStep& step : deletion.undoStack)
                steps.Then([&](ISave* s2) {
                    return SaveCompound(s2, CHUNK_UNDO_STEP, [&](WriteSequence& sub) {
                        SaveUndoStep(sub, step, groups);
                    });
                });
        });
    });
    w.Then([&](ISave* s) {
        return SaveCompound(s, CHUNK_DELETED_TRIANGLES, [&](WriteSequence& entries) {
            for (const auto& entry : deletion.deletedTriangles)
                entries.Then([&](ISave* s2) {
                    return SaveCompound(s2, CHUNK_DELETED_TRIANGLE, [&](WriteSequence& sub) {
                        sub.Int32(CHUNK_DELETED_TRIANGLE_INDEX, entry.first);
                        sub.Bool(CHUNK_DELETED_TRIANGLE_VALUE, entry.second);
                    });
                });
        });
    });
    w.Then([&](ISave* s) {
        return SaveCompound(s, CHUNK_KEEP_BITS, [&](WriteSequence& entries) {
            for (const auto& entry : deletion.keepBits)
                entries.Then([&](ISave* s2) {
                    return SaveCompound(s2, CHUNK_KEEP_ENTRY, [&](WriteSequence& sub) {
                        SaveKeepEntry(sub, PositionOf(groups, entry.first), entry.second);
                    });
                });
        });
    });
    return w.Result();
}

IOResult Tessmoor::Load(ILoad* iload) {
    SimpleObject2::Load(iload);
    LoadedChunks loaded;
    IOResult result = IO_OK;
    while (iload->OpenChunk() == IO_OK) {
        ChunkCloser closer(iload);
        try {
            if (!LoadChunk(*this, iload->CurChunkID(), iload, loaded)) {
                result = IO_ERROR;
                break;
            }
        } catch (const std::bad_alloc&) {
            // Memory ran out for this chunk: what it would have filled stays as it was.
        }
    }
    // What was read before a wrong version stays, in step like any other load.
    try {
        SettleLoad(*this, loaded);
    } catch (const std::bad_alloc&) {
        deletion.undoStack.clear();
        deletion.keepBits.clear();
    }
    if (result == IO_OK) BuildIconMesh();
    return result;
}

}  // namespace Cobblane
