#include "vev/core/ThreadPool.h"

#include <algorithm>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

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
#ifdef _WIN32
    const int count = static_cast<int>(::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
#else
    // The affinity mask, not the machine's total: a process confined to fewer processors (a
    // container, taskset) must not start more workers than it can run.
    int count = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        count = CPU_COUNT(&set);
    } else {
        count = static_cast<int>(std::thread::hardware_concurrency());
    }
#endif
    return std::max(count, 1);
}

unsigned ThreadPool::DefaultThreadCount(int processors) {
    return static_cast<unsigned>(std::max(1, processors - 4));
}

}  // namespace Vev
