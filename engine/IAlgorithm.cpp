/*
 * Sets, clears and reads the cancel flag; the release stores pair with the acquire load across
 * threads.
 */
#include "IAlgorithm.h"

namespace DistributionLibrary {

void IAlgorithm::SetCancel() { cancel.store(true, std::memory_order_release); }

void IAlgorithm::ClearCancel() { cancel.store(false, std::memory_order_release); }

bool IAlgorithm::IsCancelled() const { return cancel.load(std::memory_order_acquire); }

}  // namespace DistributionLibrary
