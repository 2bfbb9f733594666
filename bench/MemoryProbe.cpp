/*
 * Reads this process's resident memory from /proc/self/status. start() trims the heap, resets the
 * kernel's resident high-water mark and records current residency as a baseline, so
 * peakSinceStart() gives the peak's growth after it. processPeak() falls back to getrusage's peak,
 * reported in kilobytes, when VmHWM is absent.
 */
#include "MemoryProbe.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

namespace {

// A "Vm...:  1234 kB" line of /proc/self/status, in bytes; 0 when missing.
std::size_t statusValue(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        // The ':' check keeps a key from matching a longer key that begins with it.
        if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength &&
            line[keyLength] == ':')
            return std::stoull(line.substr(keyLength + 1)) * 1024;
    }
    return 0;
}

}  // namespace

void MemoryProbe::start() {
    malloc_trim(0);
    // Writing 5 to clear_refs resets the resident high-water mark (VmHWM).
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    peakWasReset_ = f != nullptr && std::fputs("5", f) >= 0;
    // The buffered write may only fail at close, so the fclose result also decides whether the
    // reset took.
    if (f) peakWasReset_ = std::fclose(f) == 0 && peakWasReset_;
    baseline_ = statusValue("VmRSS");
}

std::size_t MemoryProbe::processPeak() const {
    const std::size_t hwm = statusValue("VmHWM");
    if (hwm) return hwm;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

std::size_t MemoryProbe::peakSinceStart() const {
    if (!peakWasReset_) return 0;
    const std::size_t peak = processPeak();
    // Clamped at 0 so a peak below the baseline cannot wrap the unsigned difference.
    return peak > baseline_ ? peak - baseline_ : 0;
}

}  // namespace bench
