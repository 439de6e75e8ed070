#pragma once

#include <memory>

#include "vev/core/Component.h"
#include "vev/core/WorkerPool.h"

namespace Vev {

// The component that owns the worker threads on which resources load asynchronously.
class ThreadPool : public Component {
  public:
    // Ready for use at once; no Init needed.
    explicit ThreadPool(unsigned threadCount);
    ~ThreadPool() override;

    std::shared_ptr<WorkerPool> GetThreadPool() { return mPool; }
    void Pause();
    void Unpause();

    // Logical processors this process may run on (at least 1).
    static int GetActiveProcessorCount();
    // Workers for the resource pool: max(1, processors - 4), leaving room for the main thread, the
    // game's threads and the audio and logger threads.
    static unsigned DefaultThreadCount(int processors = GetActiveProcessorCount());

  private:
    std::shared_ptr<WorkerPool> mPool;
};

}  // namespace Vev
