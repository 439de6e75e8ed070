/*
 * Wraps a WorkerPool as a component, forwards pausing to it and works out thread counts.
 */
#include "vev/core/ThreadPool.h"

#include <algorithm>
#include <thread>

#include "vev/platform/Platform.h"

namespace Vev {

ThreadPool::ThreadPool(unsigned threadCount)
    : Component("ThreadPool", nullptr), mPool(std::make_shared<WorkerPool>(threadCount)) {
    MarkInitialized();
}

ThreadPool::~ThreadPool() = default;

void ThreadPool::Pause() {
    mPool->Pause();
}

void ThreadPool::Unpause() {
    mPool->Unpause();
}

int ThreadPool::GetActiveProcessorCount() {
    return std::max(Platform::ProcessorCount(), 1);
}

// Leaves four processors free but gives at least one thread: 12 processors give 8, and 5 or fewer
// give 1.
unsigned ThreadPool::DefaultThreadCount(int processors) {
    return static_cast<unsigned>(std::max(1, processors - 4));
}

}  // namespace Vev
