/*
 * Saves a maker's references as pairs of slot and target id, each 8 bytes with both values copied
 * as little-endian 32-bit integers. CollectReferences then SaveReferences write the pairs;
 * LoadReferences then RestoreReferences read them back and put the resolved targets into their
 * slots.
 */
#include "host/saved_references.h"

#include <cstring>
#include <set>

#include "chunk_records.h"

namespace HostApp {

namespace {

constexpr size_t kPairBytes = 8;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pairs are copied as little-endian");

}  // namespace

std::vector<SavedReference> CollectReferences(
    ReferenceMaker& maker, const std::function<uint32_t(ReferenceTarget*)>& idOf) {
    std::vector<SavedReference> refs;
    const int n = maker.NumRefs();
    for (int i = 0; i < n; ++i) {
        ReferenceTarget* target = maker.GetReference(i);
        // Empty slots and targets whose id is 0 are left out, so id 0 never appears in the saved
        // pairs.
        const uint32_t id = target ? idOf(target) : 0;
        if (id != 0) refs.push_back({i, id});
    }
    return refs;
}

IOResult SaveReferences(ISave* isave, uint16_t id, const std::vector<SavedReference>& refs) {
    // Three pairs take 24 bytes.
    std::vector<uint8_t> bytes(refs.size() * kPairBytes);
    for (size_t i = 0; i < refs.size(); ++i) {
        std::memcpy(bytes.data() + i * kPairBytes, &refs[i].slot, 4);
        std::memcpy(bytes.data() + i * kPairBytes + 4, &refs[i].target, 4);
    }
    return WriteRecordChunk(isave, id, bytes.data(), bytes.size());
}

IOResult LoadReferences(ILoad* iload, std::vector<SavedReference>& out) {
    std::vector<uint8_t> bytes;
    if (!ReadRecords(iload, kPairBytes, bytes)) return IO_ERROR;
    std::vector<SavedReference> refs;
    std::set<int32_t> slots;
    bool repeated = false;
    for (size_t at = 0; at < bytes.size(); at += kPairBytes) {
        SavedReference ref;
        std::memcpy(&ref.slot, bytes.data() + at, 4);
        std::memcpy(&ref.target, bytes.data() + at + 4, 4);
        // A repeated slot keeps its first pair; the pairs are still returned, but with IO_ERROR.
        if (slots.insert(ref.slot).second)
            refs.push_back(ref);
        else
            repeated = true;
    }
    out = std::move(refs);
    return repeated ? IO_ERROR : IO_OK;
}

int RestoreReferences(ReferenceMaker& maker, const std::vector<SavedReference>& refs,
                      const std::function<ReferenceTarget*(uint32_t)>& resolve) {
    int set = 0;
    for (const SavedReference& ref : refs) {
        // Asked for each slot: setting one may change how many the maker has.
        if (ref.slot < 0 || ref.slot >= maker.NumRefs()) continue;
        ReferenceTarget* target = resolve(ref.target);
        if (!target) continue;
        maker.ReplaceReference(ref.slot, target);
        // Counts only slots that actually hold the target afterwards.
        if (maker.GetReference(ref.slot) == target) ++set;
    }
    return set;
}

}  // namespace HostApp
