// Where a sample stands: its transform as a host matrix.
#pragma once

#include "engine/Sample.h"
#include "host_sdk.h"

namespace Cobblane {

// The sample's transform narrowed to float and built through the host's own
// setters, so the flags word is what the host would give the same matrix.
Matrix3 SampleMatrix(const DistributionLibrary::Sample& sample);

}  // namespace Cobblane
