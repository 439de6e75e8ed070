/*
 * Exercises the worker pool by forcing situations that timing would otherwise leave to chance: a
 * single worker makes the run order observable, pausing lets a queue build up, and atomics hold
 * tasks inside a worker until a condition is met. Results come back through futures, whose values,
 * exceptions and timeouts are then checked. Tasks capture the test's locals by reference, so a
 * test must wait on the futures or let the pool be destroyed before those locals go. The last
 * tests cover the component that hands out a pool.
 */
#include "vev/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <spdlog/spdlog.h>

namespace {

using namespace std::chrono_literals;

using Tagged = std::vector<std::pair<Vev::TaskPriority, int>>;

// Queues the tagged tasks on the paused one-worker pool, then lets it run them: the tags in the
// order the tasks ran.
std::vector<int> RunOrder(Vev::WorkerPool& pool, const Tagged& tasks) {
    // Pausing first keeps the worker from taking early tasks before the later, more urgent ones
    // are queued.
    pool.Pause();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<Vev::TaskFuture<void>> futures;
    for (auto [priority, tag] : tasks) {
        // The tag is copied because the loop variable is gone when the task runs; mutex and order
        // are taken by reference and last until the waits below are done.
        futures.push_back(pool.Submit(
            [&, tag = tag]() {
                std::lock_guard lock(mutex);
                order.push_back(tag);
            },
            priority));
    }
    EXPECT_EQ(pool.GetTasksQueued(), tasks.size());
    pool.Unpause();
    for (auto& future : futures) {
        future.wait();
    }
    return order;
}

TEST(WorkerPool, RunsWaitingTasksByPriorityThenSubmissionOrder) {
    Vev::WorkerPool pool(1);
    // Traced by tag: 32767 is 4, both 5s are 2 then 5, both 0s are 1 then 7, then -3 is 3 and
    // -32768 is 6.
    EXPECT_EQ(RunOrder(pool, {{0, 1}, {5, 2}, {-3, 3}, {32767, 4}, {5, 5}, {-32768, 6}, {0, 7}}),
              (std::vector<int>{4, 2, 5, 1, 7, 3, 6}));
}

// The queue keeps one lane per priority and lets most of them go once they empty: priorities
// that come back later, and a long run of one priority, still start in the right order.
TEST(WorkerPool, OrderHoldsAsPrioritiesComeAndGo) {
    Vev::WorkerPool pool(1);
    EXPECT_EQ(RunOrder(pool, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(RunOrder(pool, {{3, 1}, {6, 2}, {-1, 3}, {3, 4}, {6, 5}, {9, 6}}), (std::vector<int>{6, 2, 5, 1, 4, 3}));
    Tagged many;
    std::vector<int> expected;
    for (int i = 0; i < 1000; i++) {
        // Every third index goes to priority 7, 334 of the 1000, and the rest to 0; within each
        // priority they must come out ascending.
        many.emplace_back(i % 3 == 0 ? 7 : 0, i);
    }
    for (int lane : {7, 0}) {
        for (int i = 0; i < 1000; i++) {
            if ((i % 3 == 0 ? 7 : 0) == lane) {
                expected.push_back(i);
            }
        }
    }
    EXPECT_EQ(RunOrder(pool, many), expected);
    EXPECT_EQ(pool.GetTasksQueued(), 0u);
}

TEST(WorkerPool, PausedPoolStartsNothingButLetsRunningTasksFinish) {
    // Two workers, so one is idle when the second task arrives: the pause holds it back, not a
    // lack of threads.
    Vev::WorkerPool pool(2);
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    auto running = pool.Submit([&]() {
        started = true;
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
        return 7;
    });
    // The first task has to be running before the pause; still queued, it would not finish and
    // running.get() would block.
    while (!started) {
        std::this_thread::sleep_for(1ms);
    }
    pool.Pause();
    EXPECT_TRUE(pool.IsPaused());
    auto waiting = pool.Submit([]() { return 8; });
    release = true;
    EXPECT_EQ(running.get(), 7);
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    EXPECT_EQ(pool.GetTasksQueued(), 1u);
    pool.Unpause();
    EXPECT_EQ(waiting.get(), 8);
}

TEST(WorkerPool, FuturesCarryResultsAndExceptions) {
    Vev::WorkerPool pool(2);
    auto value = pool.Submit([]() { return std::string("loaded"); });
    auto failing = pool.Submit([]() -> int { throw std::runtime_error("archive missing"); });
    auto failingVoid = pool.Submit([]() { throw std::logic_error("bad request"); });
    EXPECT_EQ(value.get(), "loaded");
    try {
        failing.get();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "archive missing");
    }
    EXPECT_THROW(failingVoid.get(), std::logic_error);
    // Copies share the one result; the exception comes out of each.
    auto copy = failing;
    // failing.get() has thrown once already: unlike with std::future, the result can be read
    // again.
    EXPECT_THROW(copy.get(), std::runtime_error);

    // A detached task that throws leaves the pool working.
    pool.Detach([]() { throw std::runtime_error("ignored"); });
    // Had the exception escaped its worker thread, std::terminate would have ended the program.
    EXPECT_EQ(pool.Submit([]() { return 3; }).get(), 3);
}

TEST(WorkerPool, ADetachedTaskMayFailAfterTheLogIsGone) {
    auto previous = spdlog::default_logger();
    spdlog::set_default_logger(nullptr);
    {
        // The pool is destroyed in this scope, and that waits for the task, so the failure happens
        // while there is no default logger.
        Vev::WorkerPool pool(1);
        pool.Detach([]() { throw std::runtime_error("during teardown"); });
    }
    spdlog::set_default_logger(previous);
}

TEST(WorkerPool, NestedWaitOnSingleWorkerRunsTheTaskInline) {
    Vev::WorkerPool pool(1);
    EXPECT_FALSE(pool.IsWorkerThread());
    std::atomic<int> innerRuns{0};
    auto outer = pool.Submit([&]() {
        EXPECT_TRUE(pool.IsWorkerThread());
        EXPECT_EQ(Vev::WorkerPool::CurrentPool(), &pool);
        const auto outerThread = std::this_thread::get_id();
        // Two levels deep: with the only worker busy here, only the inline path can run them.
        auto middle = pool.Submit(
            [&]() {
                // The returned thread id passes through both levels, so a match with the outer one
                // shows that the wait ran the task on the waiting thread, whatever its priority.
                auto inner = pool.Submit([&]() {
                    innerRuns++;
                    return std::this_thread::get_id();
                }, -5);
                return inner.get();
            },
            -10);
        EXPECT_EQ(middle.get(), outerThread);
        return 42;
    });
    ASSERT_EQ(outer.wait_for(5s), std::future_status::ready) << "nested wait deadlocked";
    EXPECT_EQ(outer.get(), 42);
    // The queue entries of the inline-run tasks are skipped by the worker, not run a second time.
    EXPECT_EQ(pool.Submit([]() { return 0; }).get(), 0);
    EXPECT_EQ(innerRuns.load(), 1);
    EXPECT_EQ(pool.GetTasksQueued(), 0u);
}

TEST(WorkerPool, DestructionDrainsARunningPoolAndDropsAPausedOne) {
    std::atomic<int> ran{0};
    Vev::TaskFuture<void> dropped;
    {
        Vev::WorkerPool pool(1);
        for (int i = 0; i < 20; i++) {
            // The destructor of a running pool finishes the queue, so all 20 have run once the
            // scope ends.
            pool.Detach([&]() { ran++; });
        }
    }
    EXPECT_EQ(ran.load(), 20);

    ran = 0;
    {
        Vev::WorkerPool pool(1);
        pool.Pause();
        dropped = pool.Submit([&]() { ran++; });
        pool.Detach([&]() { ran++; });
    }
    EXPECT_EQ(ran.load(), 0);
    try {
        // The future outlives its pool and still answers: a dropped task gives broken_promise
        // instead of blocking.
        dropped.get();
        FAIL() << "dropped task reported success";
    } catch (const std::future_error& e) {
        EXPECT_EQ(e.code(), std::future_errc::broken_promise);
    }
}

TEST(WorkerPool, ABurstOfSubmitsBringsEveryWorkerUp) {
    // Each task holds its worker until all of them run at once: only the wakes that workers pass
    // on can bring the others up, since the burst itself wakes one.
    constexpr unsigned kWorkers = 4;
    Vev::WorkerPool pool(kWorkers);
    for (int round = 0; round < 20; round++) {
        std::atomic<unsigned> arrived{0};
        std::vector<Vev::TaskFuture<bool>> futures;
        for (unsigned i = 0; i < kWorkers; i++) {
            futures.push_back(pool.Submit([&]() {
                arrived++;
                // Without a deadline, a worker that stays asleep would hang the round instead of
                // failing it.
                const auto deadline = std::chrono::steady_clock::now() + 5s;
                while (arrived.load() < kWorkers && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::yield();
                }
                return arrived.load() == kWorkers;
            }));
        }
        bool together = true;
        for (auto& future : futures) {
            // get() stands first so that it is called even when together is already false;
            // skipped, a task could outlive the round and the arrived counter it uses.
            together = future.get() && together;
        }
        ASSERT_TRUE(together) << "round " << round << ": the workers did not all come up";
    }
    // Many small tasks from several threads at once all run.
    std::atomic<int> ran{0};
    std::vector<std::thread> submitters;
    for (int t = 0; t < 3; t++) {
        submitters.emplace_back([&]() {
            std::vector<Vev::TaskFuture<void>> mine;
            for (int i = 0; i < 2000; i++) {
                mine.push_back(pool.Submit([&]() { ran++; }));
            }
            for (auto& future : mine) {
                future.wait();
            }
        });
    }
    for (auto& submitter : submitters) {
        submitter.join();
    }
    EXPECT_EQ(ran.load(), 6000);
}

TEST(WorkerPool, ThreadCountAndStartHook) {
    std::atomic<int> started{0};
    {
        Vev::WorkerPool pool(3, [&]() { started++; });
        EXPECT_EQ(pool.GetThreadCount(), 3u);
    }
    // Checked after the pool is gone, when its threads have ended: the hook ran once per worker.
    EXPECT_EQ(started.load(), 3);
    // A request for zero threads is raised to one.
    Vev::WorkerPool single(0);
    EXPECT_EQ(single.GetThreadCount(), 1u);
}

}  // namespace

#include "vev/core/ThreadPool.h"

namespace {

TEST(ThreadPoolComponent, WorkerCountLeavesFourProcessorsFree) {
    // The count is processors minus 4 but at least 1: 6 gives 2, 16 gives 12, and 4 would give 0
    // and is raised.
    const std::vector<std::pair<int, unsigned>> cases = {{1, 1}, {2, 1}, {4, 1}, {5, 1}, {6, 2}, {16, 12}};
    for (auto [processors, workers] : cases) {
        EXPECT_EQ(Vev::ThreadPool::DefaultThreadCount(processors), workers) << processors << " processors";
    }
    EXPECT_GE(Vev::ThreadPool::GetActiveProcessorCount(), 1);
}

TEST(ThreadPoolComponent, IsReadyAtOnceAndPausesItsPool) {
    Vev::ThreadPool component(2);
    EXPECT_EQ(component.GetName(), "ThreadPool");
    EXPECT_TRUE(component.IsInitialized());
    auto pool = component.GetThreadPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetThreadCount(), 2u);
    component.Pause();
    // Even a priority of 32767 waits while the component is paused, which shows that Pause acts on
    // the pool handed out earlier.
    auto task = pool->Submit([]() { return 1; }, 32767);
    EXPECT_EQ(task.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    component.Unpause();
    EXPECT_EQ(task.get(), 1);
}

}  // namespace
