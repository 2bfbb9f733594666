// How the host keeps a maker's references in a scene file and gives them
// back after the maker's Load: each slot that held a target, with the id the
// scene file gives that target. Plug-in code never includes it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/chunk_io.h"
#include "host/reference.h"

namespace HostApp {

struct SavedReference {
    int32_t slot;
    uint32_t target;
};

// Every slot below maker.NumRefs() whose target idOf names (a non-zero id),
// in slot order.
std::vector<SavedReference> CollectReferences(
    ReferenceMaker& maker, const std::function<uint32_t(ReferenceTarget*)>& idOf);

// The pairs as one chunk of bytes inside the chunk the caller opened, and
// back; a chunk whose length is not a whole number of pairs gives IO_ERROR
// and leaves out as it was. A slot saved twice is damage: out keeps its
// first pair only and the answer is IO_ERROR.
IOResult SaveReferences(ISave* isave, uint16_t id, const std::vector<SavedReference>& refs);
IOResult LoadReferences(ILoad* iload, std::vector<SavedReference>& out);

// After the maker's Load: sets each saved slot that maker.NumRefs() now
// allows to the target its id resolves to, through ReplaceReference, in the
// saved order. Slots beyond NumRefs, negative slots and ids that resolve to
// nothing are skipped. Returns the number of slots that took their target.
int RestoreReferences(ReferenceMaker& maker, const std::vector<SavedReference>& refs,
                      const std::function<ReferenceTarget*(uint32_t)>& resolve);

}  // namespace HostApp
