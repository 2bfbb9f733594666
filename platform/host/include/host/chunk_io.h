// The scene file as a plug-in sees it: nested chunks, each opened with a
// 16-bit id, filled with raw bytes or a wide string, and closed. A chunk holds
// either bytes or further chunks, never both.
#pragma once

#include <cstdint>

#include "host/types.h"

class ISave {
public:
    virtual ~ISave() = default;
    // Opens a chunk inside the innermost open one (or at the top level).
    virtual void BeginChunk(uint16_t id) = 0;
    // Closes the innermost open chunk.
    virtual void EndChunk() = 0;
    // Appends nbytes to the innermost open chunk. *nwrit (when given) receives
    // the bytes written; IO_ERROR unless all of them were.
    virtual IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) = 0;
    // Writes str as UTF-16LE code units, without a terminator.
    virtual IOResult WriteWString(const MSTR& str) = 0;
};

class ILoad {
public:
    virtual ~ILoad() = default;
    // Opens the next chunk at the current level: IO_OK, IO_END when the level
    // holds no further chunk (a chunk of bytes holds none), IO_ERROR when the
    // next header is damaged (the rest of the level is then unreadable).
    virtual IOResult OpenChunk() = 0;
    // Id and body length of the innermost open chunk (0 when none is open).
    virtual uint16_t CurChunkID() = 0;
    virtual uint64_t CurChunkLength() = 0;
    // Closes the innermost open chunk, whatever of it was read; IO_ERROR when
    // no chunk is open.
    virtual IOResult CloseChunk() = 0;
    // Reads up to nbytes from the innermost open chunk of bytes, continuing
    // where the last read stopped. *nread (when given) receives the bytes
    // read; IO_ERROR unless all nbytes were there.
    virtual IOResult Read(void* buf, ULONG nbytes, ULONG* nread) = 0;
    // Reads the rest of the innermost open chunk as UTF-16LE text. A chunk of
    // an odd length gives IO_ERROR and leaves str as it was; unpaired
    // surrogates become U+FFFD.
    virtual IOResult ReadWStringChunk(MSTR& str) = 0;
};
