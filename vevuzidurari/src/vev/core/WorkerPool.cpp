#include "vev/core/WorkerPool.h"

#include "vev/debug/CrashSignals.h"

#include <exception>

#include <spdlog/spdlog.h>

namespace Vev {

namespace {

thread_local const WorkerPool* tCurrentPool = nullptr;

// A task without a result: what it throws is logged and dropped.
class DetachedTask final : public Detail::PoolTask {
  public:
    explicit DetachedTask(std::function<void()> function) : mFunction(std::move(function)) {}

    void Run() override {
        // The context shuts the log down before it releases the pool, so queued tasks may still
        // fail after the default logger is gone.
        const auto report = [](const char* what) {
            if (auto* logger = spdlog::default_logger_raw()) {
                logger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, spdlog::level::err,
                            "Detached pool task failed: {}", what);
            }
        };
        auto function = std::move(mFunction);
        mFunction = nullptr;
        try {
            function();
        } catch (const std::exception& e) {
            report(e.what());
        } catch (...) {
            report("unknown exception");
        }
    }

    void Drop() override { mFunction = nullptr; }

  private:
    std::function<void()> mFunction;
};

// Lanes kept for reuse when they empty; beyond these an empty lane goes.
constexpr size_t kKeptLanes = 4;

}  // namespace

void WorkerPool::TaskQueue::Push(std::shared_ptr<Detail::PoolTask> task) {
    const TaskPriority priority = task->priority;
    auto lane = mLanes.begin();
    while (lane != mLanes.end() && lane->priority > priority) {
        ++lane;
    }
    if (lane == mLanes.end() || lane->priority != priority) {
        lane = mLanes.insert(lane, Lane{priority, {}});
    }
    lane->tasks.push_back(std::move(task));
    mSize++;
}

std::shared_ptr<Detail::PoolTask> WorkerPool::TaskQueue::Pop() {
    auto lane = mLanes.begin();
    while (lane->tasks.empty()) {
        ++lane;
    }
    std::shared_ptr<Detail::PoolTask> task = std::move(lane->tasks.front());
    lane->tasks.pop_front();
    mSize--;
    if (lane->tasks.empty() && mLanes.size() > kKeptLanes) {
        mLanes.erase(lane);
    }
    return task;
}

WorkerPool::WorkerPool(unsigned threadCount, std::function<void()> threadStart) {
    if (threadCount == 0) {
        threadCount = 1;
    }
    mThreads.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; i++) {
        mThreads.emplace_back([this, threadStart]() { WorkerLoop(threadStart); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mTaskAvailable.notify_all();
    for (auto& thread : mThreads) {
        thread.join();
    }
    // Only a paused pool leaves tasks behind. A future may still hold the task, so its result
    // reports the drop to the waiter.
    std::lock_guard lock(mMutex);
    while (!mQueue.Empty()) {
        std::shared_ptr<Detail::PoolTask> task = mQueue.Pop();
        if (task->TryClaim()) {
            task->Drop();
        }
    }
}

void WorkerPool::Enqueue(std::shared_ptr<Detail::PoolTask> task) {
    bool wake = false;
    {
        std::lock_guard lock(mMutex);
        mQueue.Push(std::move(task));
        // A worker that is awake takes the task when it next looks; one already woken passes the
        // wake on if it finds more than its own.
        wake = !mPaused && mSleeping > 0 && !mWaking;
        mWaking = mWaking || wake;
    }
    if (wake) {
        mTaskAvailable.notify_one();
    }
}

void WorkerPool::Detach(std::function<void()> function, TaskPriority priority) {
    auto task = std::make_shared<DetachedTask>(std::move(function));
    task->priority = priority;
    Enqueue(std::move(task));
}

void WorkerPool::Pause() {
    std::lock_guard lock(mMutex);
    mPaused = true;
}

void WorkerPool::Unpause() {
    {
        std::lock_guard lock(mMutex);
        mPaused = false;
    }
    mTaskAvailable.notify_all();
}

bool WorkerPool::IsPaused() const {
    std::lock_guard lock(mMutex);
    return mPaused;
}

size_t WorkerPool::GetTasksQueued() const {
    std::lock_guard lock(mMutex);
    return mQueue.Size() - mInlineClaimed;
}

size_t WorkerPool::GetTasksRunning() const {
    std::lock_guard lock(mMutex);
    return mRunning;
}

bool WorkerPool::IsWorkerThread() const {
    return tCurrentPool == this;
}

const WorkerPool* WorkerPool::CurrentPool() {
    return tCurrentPool;
}

bool WorkerPool::ClaimInline(Detail::PoolTask& task) const {
    std::lock_guard lock(mMutex);
    if (!task.TryClaim()) {
        return false;
    }
    mInlineClaimed++;
    return true;
}

void WorkerPool::RunClaimed(Detail::PoolTask& task) {
    // A submitted task stores its own exception in its result; a detached one catches its own.
    // Either lets go of its captures once it has run.
    task.Run();
}

void WorkerPool::WorkerLoop(std::function<void()> threadStart) {
    // Every thread of the program has an alternate signal stack, so that a fault there (a stack
    // overflow too) is still reported.
    crash_install_thread_stack();
    tCurrentPool = this;
    if (threadStart) {
        threadStart();
    }
    std::unique_lock lock(mMutex);
    while (true) {
        while (!mStopping && (mPaused || mQueue.Empty())) {
            mSleeping++;
            mTaskAvailable.wait(lock);
            mSleeping--;
            // Whichever worker wakes (the one signalled or not) answers the wake on its way.
            mWaking = false;
        }
        if (mPaused || mQueue.Empty()) {
            // Stopping: a paused pool leaves its queue unrun, a running one has drained it.
            break;
        }
        std::shared_ptr<Detail::PoolTask> task = mQueue.Pop();
        if (!task->TryClaim()) {
            mInlineClaimed--;
            continue;
        }
        mRunning++;
        const bool wakeAnother = !mQueue.Empty() && mSleeping > 0 && !mWaking;
        mWaking = mWaking || wakeAnother;
        lock.unlock();
        if (wakeAnother) {
            mTaskAvailable.notify_one();
        }
        RunClaimed(*task);
        task.reset();
        lock.lock();
        mRunning--;
    }
    tCurrentPool = nullptr;
}

}  // namespace Vev
