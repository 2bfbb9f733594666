// The groups' library lists kept in step with the model library. The job, the
// model map and the export name a library model by its set's and its own
// position, read from the first group's list; every group and the library
// must therefore list the same sets and models at the same places, whichever
// group is first. Lists that come from a scene saved under another library
// do not, until matched. What the lists hold that the library lacks (its
// library file did not load in this session, or it left the library) follows
// the library's sets and models, past every position the library gives, at
// the same places in every list: nothing is drawn from it, and it is saved
// with the lists, so a session whose library has it again finds it by name.
#pragma once

#include <cstdint>
#include <vector>

#include "object/GroupEntry.h"
#include "object/ModelRecord.h"
#include "settings/LibrarySet.h"
#include "settings/ModelSet.h"

namespace Cobblane {

// Rebuilds a group's library list as the preset reader builds one: a set per
// library set and an entry per model, in the library's order, with the
// library's names and images. The list's own choices (enabled, probability)
// stay with the set and entry of the same name, the n-th of a name taking
// those of the list's n-th of that name; new ones come not enabled. Sets and
// entries the library lacks follow, as they were and in their order, after
// the library's (entries after their set's library entries). Returns, for
// each former position of a set, its new position.
std::vector<int32_t> MatchLibraryList(std::vector<ModelSet>& list,
                                      const std::vector<LibrarySet>& library);

// Gives a list made from the library alone (a new group's, a preset's
// group's) the places that the object's lists hold past the library's, from
// places, one of those lists: kept entries after each library set's own, and
// kept sets after the library's sets, where the list holds just the library's
// (a list holding more is left as it is). They come not chosen; their entries
// enabled as modelsEnabled says, as the list's maker offers the library's own.
void ShareKeptPlaces(std::vector<ModelSet>& list, const std::vector<ModelSet>& places,
                     const std::vector<LibrarySet>& library, bool modelsEnabled);

// Matches every group's library list to the library and gives them shared
// places: what any list keeps that the library lacks, every list holds at the
// same place, not chosen where it did not hold it (a scene saved while a
// group lacked a kept set). Each library record's set index moves with its
// set, as the first list that covered the index held it; an index no list
// covered names no set (-1). A record of a set the library lacks names that
// set past the library's, and so no library file, until a session whose
// library has it. An empty library (an install folder that did not load)
// thus leaves the lists' sets in their order.
void MatchLibraryLists(std::vector<GroupEntry>& groups, std::vector<ModelRecord>& records,
                       const std::vector<LibrarySet>& library);

}  // namespace Cobblane
