#include "object/LibraryLists.h"

#include <algorithm>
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

// A set or entry that a list lacks, not chosen: its names and images, with
// the choices a newly offered one has (entries enabled as modelsEnabled says).
ModelEntry NotChosen(const ModelEntry& shape, bool enabled) {
    ModelEntry entry;
    entry.enabled = enabled;
    entry.name = shape.name;
    return entry;
}
ModelSet NotChosen(const ModelSet& shape, bool modelsEnabled) {
    ModelSet set(shape.name, shape.thumbnailPath, shape.iconPath);
    set.models.reserve(shape.models.size());
    for (const ModelEntry& entry : shape.models)
        set.models.push_back(NotChosen(entry, modelsEnabled));
    return set;
}

// The items of a list from position `from` on.
template <class Item>
std::vector<Item> From(const std::vector<Item>& items, size_t from) {
    return std::vector<Item>(items.begin() + static_cast<std::ptrdiff_t>(from), items.end());
}

// Adds to shared what items hold that it lacks (by name and occurrence, the
// n-th of a name matching the n-th), in items' order. Returns, for each item,
// its position in shared.
template <class Item>
std::vector<size_t> MergeInto(std::vector<Item>& shared, const std::vector<Item>& items) {
    std::vector<size_t> at = MatchByName(shared, items);
    for (size_t i = 0; i < items.size(); ++i) {
        if (at[i] != kUnmatched) continue;
        at[i] = shared.size();
        shared.push_back(items[i]);
    }
    return at;
}

// The entries of a set on the shared places: its first `fixed` as they are,
// then one per shared entry, its own of that name and occurrence where it has
// one, else one not chosen.
std::vector<ModelEntry> OnSharedPlaces(const std::vector<ModelEntry>& entries, size_t fixed,
                                       const std::vector<ModelEntry>& shared) {
    const std::vector<size_t> own = MatchByName(shared, From(entries, fixed));
    std::vector<const ModelEntry*> held(shared.size(), nullptr);
    for (size_t i = 0; i < own.size(); ++i) held[own[i]] = &entries[fixed + i];
    std::vector<ModelEntry> placed(entries.begin(),
                                   entries.begin() + static_cast<std::ptrdiff_t>(fixed));
    placed.reserve(fixed + shared.size());
    for (size_t q = 0; q < shared.size(); ++q)
        placed.push_back(held[q] ? *held[q] : NotChosen(shared[q], false));
    return placed;
}

}  // namespace

std::vector<int32_t> MatchLibraryList(std::vector<ModelSet>& list,
                                      const std::vector<LibrarySet>& library) {
    std::vector<int32_t> moved;
    list = MatchedList(list, library, moved);
    return moved;
}

void ShareKeptPlaces(std::vector<ModelSet>& list, const std::vector<ModelSet>& places,
                     const std::vector<LibrarySet>& library, bool modelsEnabled) {
    // Only where the list holds just the library's places: what holds more
    // has its kept places already.
    const size_t sets = std::min({list.size(), places.size(), library.size()});
    for (size_t j = 0; j < sets; ++j) {
        if (list[j].models.size() != library[j].models.size()) continue;
        for (size_t k = library[j].models.size(); k < places[j].models.size(); ++k)
            list[j].models.push_back(NotChosen(places[j].models[k], modelsEnabled));
    }
    if (list.size() != library.size()) return;
    for (size_t j = library.size(); j < places.size(); ++j)
        list.push_back(NotChosen(places[j], modelsEnabled));
}

void MatchLibraryLists(std::vector<GroupEntry>& groups, std::vector<ModelRecord>& records,
                       const std::vector<LibrarySet>& library) {
    if (groups.empty()) return;
    const size_t count = groups.size();
    const size_t librarySize = library.size();
    // Every list is built before any is taken, so that memory running out
    // leaves the groups and records as they were, in step with each other.
    std::vector<std::vector<int32_t>> moved(count);
    std::vector<std::vector<ModelSet>> matched;
    matched.reserve(count);
    for (size_t g = 0; g < count; ++g)
        matched.push_back(MatchedList(groups[g]->modelSets[PreloadedSets], library, moved[g]));

    // The kept sets of all lists together. A list may lack some (a group made
    // while a set was missing, by a version that did not give it the kept
    // ones): it gets them not chosen, so that every list holds each at one place.
    std::vector<ModelSet> kept;
    std::vector<std::vector<size_t>> keptAt(count);
    for (size_t g = 0; g < count; ++g) keptAt[g] = MergeInto(kept, From(matched[g], librarySize));
    // Likewise the entries of each set past the library set's own.
    const size_t places = librarySize + kept.size();
    const auto ownFrom = [&](size_t p) { return p < librarySize ? library[p].models.size() : 0; };
    // The set at each place of each group's matched list; null where it lacks one.
    std::vector<std::vector<const ModelSet*>> held(count,
                                                   std::vector<const ModelSet*>(places, nullptr));
    std::vector<std::vector<ModelEntry>> entries(places);
    for (size_t g = 0; g < count; ++g) {
        for (size_t j = 0; j < librarySize; ++j) held[g][j] = &matched[g][j];
        for (size_t i = 0; i < keptAt[g].size(); ++i)
            held[g][librarySize + keptAt[g][i]] = &matched[g][librarySize + i];
        for (size_t p = 0; p < places; ++p)
            if (held[g][p]) MergeInto(entries[p], From(held[g][p]->models, ownFrom(p)));
    }
    std::vector<std::vector<ModelSet>> shared(count);
    for (size_t g = 0; g < count; ++g) {
        shared[g].reserve(places);
        for (size_t p = 0; p < places; ++p) {
            const ModelSet* own = held[g][p];
            ModelSet set = own ? *own : NotChosen(kept[p - librarySize], false);
            set.models = OnSharedPlaces(set.models, ownFrom(p), entries[p]);
            shared[g].push_back(std::move(set));
        }
    }
    for (size_t g = 0; g < count; ++g) groups[g]->modelSets[PreloadedSets] = std::move(shared[g]);

    // A record's set index is a place of the lists the scene was saved with;
    // the first list that covers it tells which set it named. One that no
    // list covers (a damaged file) names no set, rather than whichever set
    // later takes that place.
    for (ModelRecord& record : records) {
        if (!record.fromLibrary || record.libraryIndex < 0) continue;
        const size_t index = static_cast<size_t>(record.libraryIndex);
        size_t g = 0;
        while (g < count && index >= moved[g].size()) ++g;
        if (g == count) {
            record.libraryIndex = -1;
            continue;
        }
        const size_t place = static_cast<size_t>(moved[g][index]);
        record.libraryIndex = static_cast<int32_t>(
            place < librarySize ? place : librarySize + keptAt[g][place - librarySize]);
    }
}

}  // namespace Cobblane
