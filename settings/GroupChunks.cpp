/*
 * Saves a Group as value chunks plus nested GROUP_LIST, LIST_SET and SET_ENTRY chunks, and loads
 * it back. Saving runs through one WriteSequence, so the first failing write skips every later
 * one. Loading dispatches each child chunk by id straight into the group. The exception is the
 * sample count, the samples and the display order: these are gathered in SampleChunks and settled
 * into the group only after the whole body is read. Within that trio, a count chunk must come
 * before the samples and order that depend on it.
 */
#include "settings/GroupChunks.h"

#include <new>

#include "engine/StoredForms.h"
#include "settings/ChunkValues.h"

namespace Cobblane {

namespace {

// These ids are stored in scene files, so renumbering one breaks reading existing scenes. Each
// texture block takes four consecutive ids, which explains the gaps after 22, 26 and 30.
enum : uint16_t {
    ENTRY_NAME = 1,
    ENTRY_ENABLED = 2,
    ENTRY_PROBABILITY = 3,
    SET_NAME = 4,
    SET_ENABLED = 5,
    SET_PROBABILITY = 6,
    SET_THUMBNAIL = 7,
    SET_ICON = 8,
    SET_ENTRY = 9,
    LIST_SET = 10,
    GROUP_NAME = 11,
    GROUP_LIST = 12,
    GROUP_ENABLED = 13,
    GROUP_VISIBLE = 14,
    GROUP_MIN_SCALE = 15,
    GROUP_MAX_SCALE = 16,
    GROUP_MIN_DISTANCE = 17,
    GROUP_MAX_DISTANCE = 18,
    GROUP_LIMIT = 19,
    GROUP_USE_LIMIT = 20,
    GROUP_SEED = 21,
    // Three blocks of four: use, invert, slot id, slot name.
    GROUP_MASK_TEXTURE = 22,
    GROUP_SCALE_TEXTURE = 26,
    GROUP_DISTANCE_TEXTURE = 30,
    GROUP_RANDOM_ORIENTATION = 34,
    GROUP_DIRECTION = 35,
    GROUP_VARIANCE_LEFT = 36,
    GROUP_VARIANCE_RIGHT = 37,
    GROUP_FROZEN = 38,
    GROUP_SAMPLE_COUNT = 39,
    GROUP_SAMPLES = 40,
    GROUP_DISPLAY_ORDER = 41,
    GROUP_MAX_RADIUS = 42
};

// Upper bound on the GROUP_LIST chunks one group body may hold.
constexpr int kListCount = static_cast<int>(kSourceTypeCount);

IOResult SaveEntry(const ModelEntry& entry, ISave* isave) {
    // EndChunk below runs even after a failed write, so chunk nesting stays balanced.
    isave->BeginChunk(SET_ENTRY);
    WriteSequence w(isave);
    w.String(ENTRY_NAME, entry.name);
    w.Bool(ENTRY_ENABLED, entry.enabled);
    w.Float(ENTRY_PROBABILITY, entry.probability);
    isave->EndChunk();
    return w.Result();
}

IOResult SaveSet(const ModelSet& set, ISave* isave) {
    isave->BeginChunk(LIST_SET);
    WriteSequence w(isave);
    w.String(SET_NAME, set.name);
    w.Bool(SET_ENABLED, set.enabled);
    w.Float(SET_PROBABILITY, set.probability);
    w.String(SET_THUMBNAIL, set.thumbnailPath);
    w.String(SET_ICON, set.iconPath);
    for (const ModelEntry& entry : set.models)
        w.Then([&](ISave* s) { return SaveEntry(entry, s); });
    isave->EndChunk();
    return w.Result();
}

IOResult SaveList(const std::vector<ModelSet>& list, ISave* isave) {
    isave->BeginChunk(GROUP_LIST);
    WriteSequence w(isave);
    for (const ModelSet& set : list) w.Then([&](ISave* s) { return SaveSet(set, s); });
    isave->EndChunk();
    return w.Result();
}

// The ids first to first+3 match LoadTexture's offsets 0 to 3. Example: the scale texture stores
// use at 26, invert at 27, slot id at 28 and slot name at 29.
void SaveTexture(WriteSequence& w, uint16_t first, const TextureBlock& block) {
    w.Bool(first, block.use);
    w.Bool(first + 1, block.invert);
    w.Int32(first + 2, block.slot.id);
    w.String(first + 3, block.slot.name);
}

// Unknown ids are skipped, and a failed read leaves that field as it was.
void LoadEntry(ModelEntry& entry, ILoad* iload) {
    ForEachChunk(iload, [&](uint16_t id) {
        switch (id) {
            case ENTRY_NAME:
                ReadString(iload, entry.name);
                break;
            case ENTRY_ENABLED:
                ReadBool(iload, entry.enabled);
                break;
            case ENTRY_PROBABILITY:
                ReadFloat(iload, entry.probability);
                break;
            default:
                break;
        }
    });
}

void LoadSet(ModelSet& set, ILoad* iload) {
    ForEachChunk(iload, [&](uint16_t id) {
        switch (id) {
            case SET_NAME:
                ReadString(iload, set.name);
                break;
            case SET_ENABLED:
                ReadBool(iload, set.enabled);
                break;
            case SET_PROBABILITY:
                ReadFloat(iload, set.probability);
                break;
            case SET_THUMBNAIL:
                ReadString(iload, set.thumbnailPath);
                break;
            case SET_ICON:
                ReadString(iload, set.iconPath);
                break;
            case SET_ENTRY:
                // The entry is added before its chunks are read, so an entry whose reads all fail
                // still appears with default fields.
                set.models.emplace_back();
                LoadEntry(set.models.back(), iload);
                break;
            default:
                break;
        }
    });
}

void LoadList(std::vector<ModelSet>& list, ILoad* iload) {
    ForEachChunk(iload, [&](uint16_t id) {
        // Chunks in a list other than sets are ignored.
        if (id != LIST_SET) return;
        list.emplace_back();
        LoadSet(list.back(), iload);
    });
}

bool LoadTexture(TextureBlock& block, uint16_t first, uint16_t id, ILoad* iload) {
    // False tells the caller the id belongs to another block. Example: id 27 with first 26 selects
    // case 1, invert.
    if (id < first || id > first + 3) return false;
    switch (id - first) {
        case 0:
            ReadBool(iload, block.use);
            break;
        case 1:
            ReadBool(iload, block.invert);
            break;
        case 2:
            ReadInt32(iload, block.slot.id);
            break;
        default:
            ReadString(iload, block.slot.name);
            break;
    }
    return true;
}

// The display order as a permutation of 0 .. n - 1: stored entries in range
// keep their order (a repeated one counts once), missing indices follow in
// increasing order.
std::vector<int32_t> AsPermutation(const std::vector<int32_t>& stored, size_t n) {
    // Example: stored {2, 2, 5, 0} with n = 3 keeps 2, skips the repeated 2, drops 5 as out of
    // range, keeps 0, then appends the missing 1, giving {2, 0, 1}.
    std::vector<bool> seen(n, false);
    std::vector<int32_t> order;
    order.reserve(n);
    for (int32_t i : stored) {
        if (i < 0 || static_cast<size_t>(i) >= n || seen[static_cast<size_t>(i)]) continue;
        seen[static_cast<size_t>(i)] = true;
        order.push_back(i);
    }
    for (size_t i = 0; i < n; ++i)
        if (!seen[i]) order.push_back(static_cast<int32_t>(i));
    return order;
}

// What the sample chunks gave, kept apart from the group until the whole
// body is read.
struct SampleChunks {
    // From the last complete count chunk; -1 while there is none, or when it
    // was negative.
    int64_t count = -1;
    bool haveSamples = false;
    std::vector<DistributionLibrary::Sample> samples;
    std::vector<int32_t> order;

    void ReadCount(ILoad* iload) {
        int32_t n;
        if (!ReadInt32(iload, n)) return;
        // A new count voids what earlier sample chunks gave.
        count = n < 0 ? -1 : n;
        haveSamples = false;
        samples.clear();
        order.clear();
    }

    void ReadSamples(ILoad* iload) {
        std::vector<uint8_t> bytes;
        // With no count read yet, the samples chunk is ignored. ReadRecords refuses a chunk
        // shorter than count times kSampleBytes, so a large stored count never sizes more memory
        // than the chunk holds.
        if (count < 0 || !ReadRecords(iload, static_cast<uint64_t>(count),
                                      DistributionLibrary::kSampleBytes, bytes))
            return;
        std::vector<DistributionLibrary::Sample> decoded;
        // A failed decode leaves haveSamples false and the earlier samples in place.
        if (!DistributionLibrary::DecodeSamples(bytes.data(), bytes.size(), decoded)) return;
        samples = std::move(decoded);
        haveSamples = true;
    }

    void ReadOrder(ILoad* iload) {
        std::vector<uint8_t> bytes;
        // Four bytes per index, and as many indices as the count says.
        if (count < 0 || !ReadRecords(iload, static_cast<uint64_t>(count), 4, bytes)) return;
        order = DecodeInt32s(bytes);
    }

    // Samples stand only with their count; the order follows the samples.
    void Settle(Group& group) {
        // Cleared even when nothing was read, so a group body without valid samples always loads
        // with none.
        group.samples.clear();
        group.displayOrder.clear();
        if (!haveSamples) return;
        // Built against the decoded samples' size; when the order chunk was missing or refused,
        // this gives 0 .. n-1.
        group.displayOrder = AsPermutation(order, samples.size());
        group.samples = std::move(samples);
    }
};

void LoadGroupChunk(Group& group, uint16_t id, ILoad* iload, SampleChunks& sampleChunks) {
    switch (id) {
        case GROUP_NAME:
            ReadString(iload, group.name);
            break;
        case GROUP_LIST: {
            // The pre-increment puts the first list at index 0, given lastLoadedList starts at -1.
            // LoadGroup refuses a list chunk past the last index before this runs.
            auto& list = group.modelSets[static_cast<size_t>(++group.lastLoadedList)];
            try {
                LoadList(list, iload);
            } catch (const std::bad_alloc&) {
                // When memory runs out part-way, the list is emptied rather than left with some of
                // its sets.
                list.clear();
            }
            break;
        }
        case GROUP_ENABLED:
            ReadBool(iload, group.enabled);
            break;
        case GROUP_VISIBLE:
            ReadBool(iload, group.visible);
            break;
        case GROUP_MIN_SCALE:
            ReadFloat(iload, group.minScale);
            break;
        case GROUP_MAX_SCALE:
            ReadFloat(iload, group.maxScale);
            break;
        case GROUP_MIN_DISTANCE:
            ReadFloat(iload, group.minDistance);
            break;
        case GROUP_MAX_DISTANCE:
            ReadFloat(iload, group.maxDistance);
            break;
        case GROUP_LIMIT:
            ReadInt32(iload, group.limit);
            break;
        case GROUP_USE_LIMIT:
            ReadBool(iload, group.useLimit);
            break;
        case GROUP_SEED:
            ReadInt32(iload, group.seed);
            break;
        case GROUP_RANDOM_ORIENTATION:
            ReadBool(iload, group.randomOrientation);
            break;
        case GROUP_DIRECTION:
            ReadPoint(iload, group.direction);
            break;
        case GROUP_VARIANCE_LEFT:
            ReadDouble(iload, group.varianceLeft);
            break;
        case GROUP_VARIANCE_RIGHT:
            ReadDouble(iload, group.varianceRight);
            break;
        case GROUP_FROZEN:
            ReadBool(iload, group.frozen);
            break;
        case GROUP_SAMPLE_COUNT:
            sampleChunks.ReadCount(iload);
            break;
        case GROUP_SAMPLES:
            sampleChunks.ReadSamples(iload);
            break;
        case GROUP_DISPLAY_ORDER:
            sampleChunks.ReadOrder(iload);
            break;
        case GROUP_MAX_RADIUS:
            ReadDouble(iload, group.maxRadius);
            break;
        default:
            // The || chain stops at the block that owns the id; ids that no block owns are
            // ignored.
            LoadTexture(group.maskTexture, GROUP_MASK_TEXTURE, id, iload) ||
                LoadTexture(group.scaleTexture, GROUP_SCALE_TEXTURE, id, iload) ||
                LoadTexture(group.distanceTexture, GROUP_DISTANCE_TEXTURE, id, iload);
            break;
    }
}

}  // namespace

// Writes into the chunk the caller has open. The count must come before samples and display order,
// because the reader ignores those two without a count.
IOResult SaveGroup(const Group& group, ISave* isave) {
    WriteSequence w(isave);
    w.String(GROUP_NAME, group.name);
    for (const auto& list : group.modelSets) w.Then([&](ISave* s) { return SaveList(list, s); });
    w.Bool(GROUP_ENABLED, group.enabled);
    w.Bool(GROUP_VISIBLE, group.visible);
    w.Float(GROUP_MIN_SCALE, group.minScale);
    w.Float(GROUP_MAX_SCALE, group.maxScale);
    w.Float(GROUP_MIN_DISTANCE, group.minDistance);
    w.Float(GROUP_MAX_DISTANCE, group.maxDistance);
    w.Int32(GROUP_LIMIT, group.limit);
    w.Bool(GROUP_USE_LIMIT, group.useLimit);
    w.Int32(GROUP_SEED, group.seed);
    SaveTexture(w, GROUP_MASK_TEXTURE, group.maskTexture);
    SaveTexture(w, GROUP_SCALE_TEXTURE, group.scaleTexture);
    SaveTexture(w, GROUP_DISTANCE_TEXTURE, group.distanceTexture);
    w.Bool(GROUP_RANDOM_ORIENTATION, group.randomOrientation);
    w.Point(GROUP_DIRECTION, group.direction);
    w.Double(GROUP_VARIANCE_LEFT, group.varianceLeft);
    w.Double(GROUP_VARIANCE_RIGHT, group.varianceRight);
    w.Bool(GROUP_FROZEN, group.frozen);
    // The count is stored in 32 bits; a larger group cannot be stored whole.
    w.Then([&](ISave*) {
        // When this fails, the count, samples, order and radius chunks are all skipped, so the
        // truncated cast below is never written.
        return group.samples.size() > static_cast<size_t>(INT32_MAX) ? IO_ERROR : IO_OK;
    });
    w.Int32(GROUP_SAMPLE_COUNT, static_cast<int32_t>(group.samples.size()));
    w.Then([&](ISave* s) {
        // Encoding runs inside the lambda, so it is skipped after an earlier failure, and running
        // out of memory while encoding becomes IO_ERROR.
        return WriteBytesChunk(s, GROUP_SAMPLES, DistributionLibrary::EncodeSamples(group.samples));
    });
    w.Then([&](ISave* s) {
        // The order is stored at its own length. On load, only the first count entries are read; a
        // shorter chunk is refused, and the order then falls back to 0 .. n-1.
        return WriteBytesChunk(s, GROUP_DISPLAY_ORDER, EncodeInt32s(group.displayOrder));
    });
    w.Double(GROUP_MAX_RADIUS, group.maxRadius);
    return w.Result();
}

// The loop is written out by hand, instead of using ForEachChunk, so it can stop early; the closer
// still closes the chunk on break.
IOResult LoadGroup(Group& group, ILoad* iload) {
    SampleChunks sampleChunks;
    IOResult result = IO_OK;
    while (iload->OpenChunk() == IO_OK) {
        ChunkCloser closer(iload);
        const uint16_t id = iload->CurChunkID();
        // A list chunk beyond the last list ends the load with IO_ERROR, and later chunks are not
        // read.
        if (id == GROUP_LIST && group.lastLoadedList + 1 >= kListCount) {
            result = IO_ERROR;
            break;
        }
        try {
            LoadGroupChunk(group, id, iload, sampleChunks);
        } catch (const std::bad_alloc&) {
            // Memory ran out for this chunk's field: it keeps what it had.
        }
    }
    try {
        // Settling runs even after an error, so the samples read up to that point still reach the
        // group.
        sampleChunks.Settle(group);
    } catch (const std::bad_alloc&) {
        group.samples.clear();
        group.displayOrder.clear();
    }
    return result;
}

}  // namespace Cobblane
