// Work handed from a host thread to the main game thread, for the game's benchmarks: the main
// thread's entry serves jobs (ServeGameJobs, passed to Boot_SetMainEntryForTests), and
// RunOnGame posts one and waits for it, standing in for the host's main thread meanwhile (it
// answers the controller start-up that the input layer asks for).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "kernel/game_os.h"
#include "host/runtime/cont.h"

namespace GameTesting {

struct GameJobs {
    OSMesgQueue queue;
    OSMesg slots[1];
    // The host thread sleeps on changed until the game thread is ready or finished a job.
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;
    int done = 0;
    std::function<void()> job;
};

inline GameJobs& Jobs() {
    static GameJobs jobs;
    return jobs;
}

inline void ServeGameJobs(void*) {
    GameJobs& j = Jobs();
    Os_CreateMesgQueue(&j.queue, j.slots, 1);
    {
        std::lock_guard<std::mutex> lock(j.mutex);
        j.ready = true;
    }
    j.changed.notify_all();
    for (;;) {
        OSMesg m = nullptr;
        Os_RecvMesg(&j.queue, &m, OS_MESG_BLOCK);
        j.job();
        {
            std::lock_guard<std::mutex> lock(j.mutex);
            j.done++;
        }
        j.changed.notify_all();
    }
}

inline void WaitForGameJobs() {
    GameJobs& j = Jobs();
    std::unique_lock<std::mutex> lock(j.mutex);
    j.changed.wait(lock, [&] { return j.ready; });
}

// How long the host thread sleeps between servings of the controller start-up while a job runs:
// a job that starts the controllers waits at most this long for its answer.
constexpr std::chrono::milliseconds kContServeInterval{1};

inline void RunOnGame(std::function<void()> job) {
    GameJobs& j = Jobs();
    j.job = std::move(job);
    std::unique_lock<std::mutex> lock(j.mutex);
    const int before = j.done;
    lock.unlock();
    ultra_post_mesg(&j.queue, nullptr);
    lock.lock();
    while (j.done == before) {
        lock.unlock();
        cont_init_serve();
        lock.lock();
        j.changed.wait_for(lock, kContServeInterval, [&] { return j.done != before; });
    }
}

// Mean seconds per call of f over reps calls, for the benchmarks' ratios against a plain peer.
inline double Seconds(const std::function<void()>& f, int reps) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; i++) {
        f();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

}  // namespace GameTesting
