#include "IAlgorithm.h"

#include <mutex>

namespace DistributionLibrary {

void IAlgorithm::SetCancel() {
    std::unique_lock<std::shared_mutex> lock(cancelLock);
    cancel = true;
}

void IAlgorithm::ClearCancel() {
    std::unique_lock<std::shared_mutex> lock(cancelLock);
    cancel = false;
}

bool IAlgorithm::IsCancelled() const {
    std::shared_lock<std::shared_mutex> lock(cancelLock);
    return cancel;
}

}  // namespace DistributionLibrary
