// Resident memory of this process, for the engine's memory figures.
#pragma once

#include <cstddef>

namespace bench {

class MemoryProbe {
public:
    // Hands freed heap back to the system and restarts the peak at the current
    // resident size, so that peakSinceStart() measures what follows.
    void start();
    // Growth of the resident peak since start(), in bytes; 0 when the kernel
    // does not let the peak be reset (see peakCanBeReset()).
    std::size_t peakSinceStart() const;
    bool peakCanBeReset() const { return peakWasReset_; }
    // The process's resident peak since start() (or since launch where the
    // kernel does not let the peak be reset), in bytes.
    std::size_t processPeak() const;

private:
    std::size_t baseline_ = 0;
    bool peakWasReset_ = false;
};

}  // namespace bench
