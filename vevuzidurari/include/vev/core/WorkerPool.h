#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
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
    virtual ~PoolTask() = default;
    // Runs the work once, then lets go of what it captured.
    virtual void Run() = 0;
    // The pool ends without running it (it was queued in a paused pool).
    virtual void Drop() {}

    TaskPriority priority = 0;
    std::atomic<bool> claimed{false};

    bool TryClaim() { return !claimed.exchange(true, std::memory_order_acq_rel); }
};

// The result of a submitted task and what its futures wait on. A task and its result are one
// allocation, shared by the queue and the futures.
template <typename T>
class TaskResult : public PoolTask {
    static_assert(!std::is_reference_v<T>, "a task returns a value");
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  public:
    bool IsReady() const { return mReady.load(std::memory_order_acquire); }

    void Wait() const {
        if (IsReady()) {
            return;
        }
        std::unique_lock lock(mMutex);
        mDone.wait(lock, [this]() { return mFinished; });
    }

    template <typename Rep, typename Period>
    bool WaitFor(const std::chrono::duration<Rep, Period>& timeout) const {
        if (IsReady()) {
            return true;
        }
        std::unique_lock lock(mMutex);
        return mDone.wait_for(lock, timeout, [this]() { return mFinished; });
    }

    // Waits, then gives the value (a reference into the shared result) or throws the task's exception.
    decltype(auto) Get() const {
        Wait();
        if (mError != nullptr) {
            std::rethrow_exception(mError);
        }
        if constexpr (std::is_void_v<T>) {
            return;
        } else {
            return static_cast<const T&>(*mValue);
        }
    }

    template <typename... V>
    void SetValue(V&&... value) {
        mValue.emplace(std::forward<V>(value)...);
        Finish();
    }
    void SetException(std::exception_ptr error) {
        mError = std::move(error);
        Finish();
    }

    void Drop() override { SetException(std::make_exception_ptr(std::future_error(std::future_errc::broken_promise))); }

  private:
    // The value or error is written once, before this; waiters read it only after.
    void Finish() {
        {
            std::lock_guard lock(mMutex);
            mFinished = true;
            mReady.store(true, std::memory_order_release);
        }
        mDone.notify_all();
    }

    std::optional<Stored> mValue;
    std::exception_ptr mError;
    mutable std::mutex mMutex;
    mutable std::condition_variable mDone;
    bool mFinished = false;  // guarded by mMutex
    std::atomic<bool> mReady{false};
};

// A result known when the future is made.
template <typename T>
class SettledResult final : public TaskResult<T> {
  public:
    void Run() override {}
};

// A submitted function and the result it fills.
template <typename T, typename F>
class FunctionTask final : public TaskResult<T> {
  public:
    template <typename G>
    explicit FunctionTask(G&& function) : mFunction(std::forward<G>(function)) {}

    void Run() override {
        try {
            if constexpr (std::is_void_v<T>) {
                (*mFunction)();
                mFunction.reset();
                this->SetValue();
            } else {
                T value = (*mFunction)();
                mFunction.reset();
                this->SetValue(std::move(value));
            }
        } catch (...) {
            mFunction.reset();
            this->SetException(std::current_exception());
        }
    }

    void Drop() override {
        mFunction.reset();
        TaskResult<T>::Drop();
    }

  private:
    std::optional<F> mFunction;
};

}  // namespace Detail

// The result of a submitted task. Copyable (all copies share one result, as with
// std::shared_future). The task's exception, if it threw, comes out of get(); a task that its pool
// dropped unrun (queued in a paused pool at its end) reports std::future_errc::broken_promise.
//
// Waiting from one of the pool's own workers on a task that has not started yet runs that task
// right there, so a task may wait for tasks it submitted even when the pool has a single worker.
template <typename T>
class TaskFuture {
  public:
    TaskFuture() = default;
    TaskFuture(std::shared_ptr<Detail::TaskResult<T>> state, const WorkerPool* pool)
        : mState(std::move(state)), mPool(pool) {}

    // A future whose result is already there.
    template <typename... V>
    static TaskFuture Ready(V&&... value) {
        auto state = std::make_shared<Detail::SettledResult<T>>();
        state->SetValue(std::forward<V>(value)...);
        return TaskFuture(std::move(state), nullptr);
    }
    static TaskFuture Failed(std::exception_ptr error) {
        auto state = std::make_shared<Detail::SettledResult<T>>();
        state->SetException(std::move(error));
        return TaskFuture(std::move(state), nullptr);
    }

    bool valid() const { return mState != nullptr; }

    void wait() const {
        RunInlineIfWaitingWorker();
        mState->Wait();
    }

    template <typename Rep, typename Period>
    std::future_status wait_for(const std::chrono::duration<Rep, Period>& timeout) const {
        return mState->WaitFor(timeout) ? std::future_status::ready : std::future_status::timeout;
    }

    decltype(auto) get() const {
        RunInlineIfWaitingWorker();
        return mState->Get();
    }

  private:
    void RunInlineIfWaitingWorker() const;

    std::shared_ptr<Detail::TaskResult<T>> mState;
    const WorkerPool* mPool = nullptr;
};

// A fixed set of worker threads that run submitted tasks by priority, with pausing.
//
// A submit allocates once (the task and its result together) and wakes a sleeping worker only
// when no wake is already on its way; a worker that takes a task while more are waiting passes
// the wake on. A burst of submits so brings the workers up one after another instead of costing
// a wake-up each.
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
        auto task = std::make_shared<Detail::FunctionTask<R, std::decay_t<F>>>(std::forward<F>(function));
        task->priority = priority;
        Enqueue(task);
        return TaskFuture<R>(std::move(task), this);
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
    // The waiting tasks: a first-in, first-out lane per priority, the highest priority first.
    // Taking the next task is one step at the front of a lane however many wait, and orders tasks
    // without looking into them.
    class TaskQueue {
      public:
        void Push(std::shared_ptr<Detail::PoolTask> task);
        // The queue must not be empty.
        std::shared_ptr<Detail::PoolTask> Pop();
        bool Empty() const { return mSize == 0; }
        size_t Size() const { return mSize; }

      private:
        struct Lane {
            TaskPriority priority;
            std::deque<std::shared_ptr<Detail::PoolTask>> tasks;
        };
        // By priority, highest first. A few lanes stay when they empty, so that a pool fed one
        // task at a time does not make and free a lane for every task.
        std::vector<Lane> mLanes;
        size_t mSize = 0;
    };

    void Enqueue(std::shared_ptr<Detail::PoolTask> task);
    void WorkerLoop(std::function<void()> threadStart);

    mutable std::mutex mMutex;
    std::condition_variable mTaskAvailable;
    TaskQueue mQueue;
    mutable size_t mInlineClaimed = 0;  // queued entries already run by a waiting task
    size_t mRunning = 0;
    size_t mSleeping = 0;  // workers waiting for a task
    bool mWaking = false;  // a wake is on its way to a sleeping worker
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
    if (mState && mPool != nullptr && WorkerPool::CurrentPool() == mPool && !mState->IsReady() &&
        mPool->ClaimInline(*mState)) {
        WorkerPool::RunClaimed(*mState);
    }
}

}  // namespace Vev
