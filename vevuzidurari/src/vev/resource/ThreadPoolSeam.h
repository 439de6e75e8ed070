/*
 * Gives the worker pool behind a thread pool component, or null when the component is null or its
 * header is absent from the build.
 */
#pragma once

#include <memory>

#include "vev/core/WorkerPool.h"

#if __has_include("vev/core/ThreadPool.h")
#include "vev/core/ThreadPool.h"
namespace Vev {
inline std::shared_ptr<WorkerPool> PoolOf(const std::shared_ptr<ThreadPool>& component) {
    return component != nullptr ? component->GetThreadPool() : nullptr;
}
}  // namespace Vev
#else
namespace Vev {
class ThreadPool;
inline std::shared_ptr<WorkerPool> PoolOf(const std::shared_ptr<ThreadPool>&) {
    return nullptr;
}
}  // namespace Vev
#endif
