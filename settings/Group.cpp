/*
 * Builds groups from a GroupDefaults snapshot and copies settings from one group to another. The
 * default constructor reads the process-wide configuration, so a group made before the
 * configuration loads takes whatever defaults it held at that time. Defaults keep scales and
 * distances as doubles, which are narrowed to float here.
 */
#include "settings/Group.h"

#include "settings/PluginConfig.h"

namespace Cobblane {

Group::Group() : Group(PluginConfig::Get().groupDefaults) {}

// Scale and distance values are narrowed to float. Limit, seed, flags and variances are copied as
// they are, and direction is built from the three array components.
Group::Group(const GroupDefaults& defaults)
    : minScale(static_cast<float>(defaults.minScale)),
      maxScale(static_cast<float>(defaults.maxScale)),
      minDistance(static_cast<float>(defaults.minDistance)),
      maxDistance(static_cast<float>(defaults.maxDistance)),
      limit(defaults.limit),
      useLimit(defaults.useLimit),
      seed(defaults.seed),
      randomOrientation(defaults.randomOrientation),
      direction(defaults.direction[0], defaults.direction[1], defaults.direction[2]),
      varianceLeft(defaults.varianceLeft),
      varianceRight(defaults.varianceRight) {}

void CopyGroupSettings(Group& destination, const Group& source) {
    // Copying a group onto itself changes nothing.
    if (&destination == &source) return;
    destination.enabled = source.enabled;
    // Every model-set list is replaced whole, so the destination's own sets are dropped.
    destination.modelSets = source.modelSets;
    destination.minScale = source.minScale;
    destination.maxScale = source.maxScale;
    destination.minDistance = source.minDistance;
    destination.maxDistance = source.maxDistance;
    destination.limit = source.limit;
    destination.useLimit = source.useLimit;
    destination.seed = source.seed;
    destination.maskTexture = source.maskTexture;
    destination.scaleTexture = source.scaleTexture;
    destination.distanceTexture = source.distanceTexture;
    destination.randomOrientation = source.randomOrientation;
    destination.direction = source.direction;
    destination.varianceLeft = source.varianceLeft;
    destination.varianceRight = source.varianceRight;
}

}  // namespace Cobblane
