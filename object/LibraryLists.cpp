#include "object/LibraryLists.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "settings/SourceType.h"

namespace Cobblane {

namespace {

constexpr size_t kUnmatched = static_cast<size_t>(-1);

const std::wstring& NameOf(const ModelSet& set) { return set.name; }
const std::wstring& NameOf(const ModelEntry& entry) { return entry.name; }
const std::wstring& NameOf(const LibrarySet& set) { return set.name; }
const std::wstring& NameOf(const std::pair<std::wstring, std::wstring>& model) {
    return model.first;
}

// For each item of after, the position in before of the item of the same
// name and occurrence (the n-th of a name matches the n-th), or kUnmatched.
// Hashed, so that large libraries match in linear time.
template <class Before, class After>
std::vector<size_t> MatchByName(const std::vector<Before>& before,
                                const std::vector<After>& after) {
    struct Occurrences {
        std::vector<size_t> positions;
        size_t taken = 0;
    };
    std::unordered_map<std::wstring, Occurrences> byName;
    for (size_t i = 0; i < before.size(); ++i) byName[NameOf(before[i])].positions.push_back(i);
    std::vector<size_t> match(after.size(), kUnmatched);
    for (size_t i = 0; i < after.size(); ++i) {
        const auto found = byName.find(NameOf(after[i]));
        if (found == byName.end()) continue;
        Occurrences& name = found->second;
        if (name.taken < name.positions.size()) match[i] = name.positions[name.taken++];
    }
    return match;
}

// The positions of before that no item of after took, in order.
template <class Before>
std::vector<size_t> Untaken(const std::vector<Before>& before, const std::vector<size_t>& match) {
    std::vector<bool> taken(before.size(), false);
    for (size_t position : match)
        if (position != kUnmatched) taken[position] = true;
    std::vector<size_t> untaken;
    for (size_t i = 0; i < before.size(); ++i)
        if (!taken[i]) untaken.push_back(i);
    return untaken;
}

// The list matched to the library; moved receives, for each former position
// of a set, its new position.
std::vector<ModelSet> MatchedList(const std::vector<ModelSet>& list,
                                  const std::vector<LibrarySet>& library,
                                  std::vector<int32_t>& moved) {
    const std::vector<size_t> sets = MatchByName(list, library);
    moved.assign(list.size(), -1);
    std::vector<ModelSet> matched;
    matched.reserve(library.size() + list.size());
    for (size_t j = 0; j < library.size(); ++j) {
        ModelSet set = LibraryModelSet(library[j], false);
        if (sets[j] != kUnmatched) {
            const ModelSet& known = list[sets[j]];
            set.enabled = known.enabled;
            set.probability = known.probability;
            const std::vector<size_t> entries = MatchByName(known.models, library[j].models);
            for (size_t k = 0; k < entries.size(); ++k) {
                if (entries[k] == kUnmatched) continue;
                set.models[k].enabled = known.models[entries[k]].enabled;
                set.models[k].probability = known.models[entries[k]].probability;
            }
            for (size_t k : Untaken(known.models, entries)) set.models.push_back(known.models[k]);
            moved[sets[j]] = static_cast<int32_t>(j);
        }
        matched.push_back(std::move(set));
    }
    for (size_t i : Untaken(list, sets)) {
        moved[i] = static_cast<int32_t>(matched.size());
        matched.push_back(list[i]);
    }
    return matched;
}

}  // namespace

std::vector<int32_t> MatchLibraryList(std::vector<ModelSet>& list,
                                      const std::vector<LibrarySet>& library) {
    std::vector<int32_t> moved;
    list = MatchedList(list, library, moved);
    return moved;
}

void MatchLibraryLists(std::vector<GroupEntry>& groups, std::vector<ModelRecord>& records,
                       const std::vector<LibrarySet>& library) {
    if (groups.empty()) return;
    // Every list is built before any is taken, so that memory running out
    // leaves the groups and records as they were, in step with each other.
    std::vector<int32_t> moved, ignored;
    std::vector<std::vector<ModelSet>> matched;
    matched.reserve(groups.size());
    for (size_t g = 0; g < groups.size(); ++g)
        matched.push_back(
            MatchedList(groups[g]->modelSets[PreloadedSets], library, g == 0 ? moved : ignored));
    for (size_t g = 0; g < groups.size(); ++g)
        groups[g]->modelSets[PreloadedSets] = std::move(matched[g]);
    // An index the first list does not cover names no set it knew: it stays.
    for (ModelRecord& record : records)
        if (record.fromLibrary && record.libraryIndex >= 0 &&
            static_cast<size_t>(record.libraryIndex) < moved.size())
            record.libraryIndex = moved[static_cast<size_t>(record.libraryIndex)];
}

}  // namespace Cobblane
