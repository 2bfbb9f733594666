// Running numbered tasks on a pool of threads no larger than the machine.
#pragma once

#include <cstddef>
#include <functional>

namespace DistributionLibrary {

// Runs task(0) to task(count - 1), each once, taken in order by up to one
// thread per hardware thread, and returns when all are done. Threads that
// cannot start leave their tasks to the others, or to the calling thread when
// none starts. task must not throw.
void RunOnWorkers(size_t count, const std::function<void(size_t)>& task);

// Runs task(0) to task(count - 1): on the workers when parallel and there is
// more than one task, else in order on the calling thread. task must not
// throw.
void RunTasks(bool parallel, size_t count, const std::function<void(size_t)>& task);

}  // namespace DistributionLibrary
