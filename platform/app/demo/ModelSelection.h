// The user at the Select Models rollout and its dialog: what a group's
// models are, chosen by looking at the dialog and clicking.
#pragma once

#include <string>
#include <vector>

#include "settings/SourceType.h"

namespace demo {

// One set to tick, found by its name among the thumbnails in its source
// type's box, and which of its models to tick.
struct ModelChoice {
    Cobblane::SourceType type;
    std::wstring set;
    // Ticked, every other model of the set cleared; empty leaves the set's
    // models as the dialog shows them.
    std::vector<std::wstring> models;
};

// Presses "Select..." in the Select Models rollout; in the dialog clicks the
// thumbnails of the type's box in turn until the dialog names the set, ticks
// the set and the chosen models, and presses "Ok". False, with the reason
// printed, when something is not where a user would look for it or the
// dialog did not run to "Ok". The other sets are left as they are.
bool ChooseModels(const ModelChoice& choice);

}  // namespace demo
