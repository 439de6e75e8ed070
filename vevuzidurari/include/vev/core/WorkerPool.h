#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vev {

// Priority of a pool task: a waiting task of higher priority starts before any of lower priority;
// tasks of equal priority start in submission order.
using TaskPriority = int16_t;

class WorkerPool;

namespace Detail {

// One queued unit of work. Whoever flips `claimed` first runs it: normally a worker, but a task
// that waits for another queued task of the same pool runs it inline (see TaskFuture::wait).
struct PoolTask {
    std::function<void()> body;
    TaskPriority priority = 0;
    uint64_t sequence = 0;
    std::atomic<bool> claimed{false};

    bool TryClaim() { return !claimed.exchange(true, std::memory_order_acq_rel); }
};

}  // namespace Detail

// The result of a submitted task. Copyable (all copies share one result, as with
// std::shared_future). The task's exception, if it threw, comes out of get().
//
// Waiting from one of the pool's own workers on a task that has not started yet runs that task
// right there, so a task may wait for tasks it submitted even when the pool has a single worker.
template <typename T>
class TaskFuture {
  public:
    TaskFuture() = default;
    TaskFuture(std::shared_future<T> future, std::shared_ptr<Detail::PoolTask> task, const WorkerPool* pool)
        : mFuture(std::move(future)), mTask(std::move(task)), mPool(pool) {}

    bool valid() const { return mFuture.valid(); }

    void wait() const {
        RunInlineIfWaitingWorker();
        mFuture.wait();
    }

    template <typename Rep, typename Period>
    std::future_status wait_for(const std::chrono::duration<Rep, Period>& timeout) const {
        return mFuture.wait_for(timeout);
    }

    decltype(auto) get() const {
        RunInlineIfWaitingWorker();
        return mFuture.get();
    }

    // The plain standard future (waiting on it never runs the task inline).
    const std::shared_future<T>& GetSharedFuture() const { return mFuture; }

  private:
    void RunInlineIfWaitingWorker() const;

    std::shared_future<T> mFuture;
    std::shared_ptr<Detail::PoolTask> mTask;
    const WorkerPool* mPool = nullptr;
};

// A fixed set of worker threads that run submitted tasks by priority, with pausing.
class WorkerPool {
  public:
    // threadCount 0 is taken as 1. threadStart, when given, runs once on each worker before it
    // takes any task.
    explicit WorkerPool(unsigned threadCount, std::function<void()> threadStart = {});
    // Waits for running tasks; unless paused, also runs every queued task first. Tasks still
    // queued in a paused pool are dropped (their futures report a broken promise).
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    template <typename F>
    auto Submit(F&& function, TaskPriority priority = 0) -> TaskFuture<std::invoke_result_t<std::decay_t<F>>> {
        using R = std::invoke_result_t<std::decay_t<F>>;
        auto packaged = std::make_shared<std::packaged_task<R()>>(std::forward<F>(function));
        std::shared_future<R> future = packaged->get_future().share();
        auto task = std::make_shared<Detail::PoolTask>();
        task->body = [packaged]() { (*packaged)(); };
        task->priority = priority;
        Enqueue(task);
        return TaskFuture<R>(std::move(future), std::move(task), this);
    }

    // A task without a result; an exception it throws is logged and dropped.
    void Detach(std::function<void()> function, TaskPriority priority = 0);

    // A paused pool starts no task; running tasks finish.
    void Pause();
    void Unpause();
    bool IsPaused() const;

    unsigned GetThreadCount() const { return static_cast<unsigned>(mThreads.size()); }
    // Tasks waiting to start (not counting those already run inline by a waiting task).
    size_t GetTasksQueued() const;
    size_t GetTasksRunning() const;

    // True on a worker thread of this pool (also inside a task run inline by one of them).
    bool IsWorkerThread() const;
    // The pool whose worker the calling thread is, or null.
    static const WorkerPool* CurrentPool();

    // Runs a task that the caller has claimed, on the calling thread.
    static void RunClaimed(Detail::PoolTask& task);

  private:
    struct TaskOrder {
        bool operator()(const std::shared_ptr<Detail::PoolTask>& a, const std::shared_ptr<Detail::PoolTask>& b) const {
            if (a->priority != b->priority) {
                return a->priority < b->priority;
            }
            return a->sequence > b->sequence;
        }
    };

    void Enqueue(const std::shared_ptr<Detail::PoolTask>& task);
    void WorkerLoop(std::function<void()> threadStart);

    mutable std::mutex mMutex;
    std::condition_variable mTaskAvailable;
    std::priority_queue<std::shared_ptr<Detail::PoolTask>, std::vector<std::shared_ptr<Detail::PoolTask>>, TaskOrder>
        mQueue;
    uint64_t mNextSequence = 0;
    mutable size_t mInlineClaimed = 0;  // queued entries already run by a waiting task
    size_t mRunning = 0;
    bool mPaused = false;
    bool mStopping = false;
    std::vector<std::thread> mThreads;

    template <typename T>
    friend class TaskFuture;
    // Claims a queued task for a waiting worker; false when someone else already took it.
    bool ClaimInline(Detail::PoolTask& task) const;
};

template <typename T>
void TaskFuture<T>::RunInlineIfWaitingWorker() const {
    if (mTask && mPool != nullptr && WorkerPool::CurrentPool() == mPool &&
        mFuture.wait_for(std::chrono::seconds(0)) != std::future_status::ready && mPool->ClaimInline(*mTask)) {
        WorkerPool::RunClaimed(*mTask);
    }
}

}  // namespace Vev
