// What the host's own savers (meshes, scenes, saved references) share: record
// arrays written and read whole, and walking the chunks of one level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/chunk_io.h"

namespace HostApp {

// A whole chunk of bytes: opens id, writes size bytes in pieces that each fit
// the 32-bit write count, and closes it, also when a write fails. IO_ERROR at
// the first piece that fails (later ones are not written).
IOResult WriteRecordChunk(ISave* isave, uint16_t id, const void* data, size_t size);

// The whole open chunk as whole records of recordBytes each; false (bytes
// then unspecified) when its length is not a whole number of records, holds
// more than INT32_MAX of them, or the read falls short.
bool ReadRecords(ILoad* iload, size_t recordBytes, std::vector<uint8_t>& bytes);

// Calls handle(id) with each chunk of the current level open in turn, and
// closes it after. IO_END when the level was read to its end, IO_ERROR when a
// damaged header cut it short.
template <class Handle>
IOResult ForEachChunk(ILoad* iload, Handle handle) {
    IOResult opened;
    while ((opened = iload->OpenChunk()) == IO_OK) {
        handle(iload->CurChunkID());
        iload->CloseChunk();
    }
    return opened;
}

}  // namespace HostApp
