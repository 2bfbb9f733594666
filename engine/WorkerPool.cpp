/*
 * Runs numbered tasks either on threads that pull indices from one shared atomic counter, or in
 * order on the calling thread.
 */
#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace DistributionLibrary {

void RunOnWorkers(size_t count, const std::function<void(size_t)>& task) {
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // fetch_add hands each index to one thread only, and a thread stops at its first index at
        // or past count.
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) task(i);
    };
    // hardware_concurrency may report 0, so the count of threads is at least one.
    const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const size_t wanted = std::min(hardware, count);
    std::vector<std::thread> threads;
    try {
        threads.reserve(wanted);
        for (size_t t = 0; t < wanted; ++t) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // The system refused a thread: the ones that started share the work.
    } catch (const std::bad_alloc&) {
        // No room for the thread list: as above.
    }
    // When no thread started, the calling thread runs every task itself.
    if (threads.empty()) work();
    for (std::thread& thread : threads) thread.join();
}

void RunTasks(bool parallel, size_t count, const std::function<void(size_t)>& task) {
    if (parallel && count > 1) {
        RunOnWorkers(count, task);
        return;
    }
    for (size_t i = 0; i < count; ++i) task(i);
}

}  // namespace DistributionLibrary
