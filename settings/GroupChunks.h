// The body of a group's scene-file chunk: one value chunk per field, the
// model-set lists as nested chunks, the samples and display order as arrays
// of stored records.
#pragma once

#include "host_sdk.h"
#include "settings/Group.h"

namespace Cobblane {

// Writes group's chunks into the chunk the caller opened: the name, the four
// model-set lists, then every other field in id order. Stops at the first
// write that fails and answers its result, with every chunk it opened closed;
// IO_OK when all was written. A group of more samples than a 32-bit count
// holds is refused with IO_ERROR before its samples are written.
IOResult SaveGroup(const Group& group, ISave* isave);

// Reads a group body from the chunk the caller opened into group, which the
// default constructor made. Unknown ids are skipped, a repeated chunk
// overwrites the earlier one, a missing or short chunk leaves the field as
// it was. A fifth model-set list ends the load with IO_ERROR, the group
// keeping what was read before it; otherwise IO_OK. Either way every chunk
// it opened is closed, and the group leaves consistent: samples only from a
// complete sample chunk that follows the count and holds that many, and a
// display order that is a permutation of the samples' indices.
IOResult LoadGroup(Group& group, ILoad* iload);

}  // namespace Cobblane
