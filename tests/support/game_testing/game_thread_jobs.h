// Work handed from a host thread to the main game thread, for the game's benchmarks: the main
// thread's entry serves jobs (ServeGameJobs, passed to Boot_SetMainEntryForTests), and
// RunOnGame posts one and waits for it, standing in for the host's main thread meanwhile (it
// answers the controller start-up that the input layer asks for).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "kernel/game_os.h"
#include "port/runtime/cont.h"

namespace GameTesting {

struct GameJobs {
    OSMesgQueue queue;
    OSMesg slots[1];
    std::atomic<bool> ready{false};
    std::atomic<int> done{0};
    std::function<void()> job;
};

inline GameJobs& Jobs() {
    static GameJobs jobs;
    return jobs;
}

inline void ServeGameJobs(void*) {
    GameJobs& j = Jobs();
    Os_CreateMesgQueue(&j.queue, j.slots, 1);
    j.ready = true;
    for (;;) {
        OSMesg m = nullptr;
        Os_RecvMesg(&j.queue, &m, OS_MESG_BLOCK);
        j.job();
        j.done++;
    }
}

inline void WaitForGameJobs() {
    while (!Jobs().ready) {
        std::this_thread::yield();
    }
}

inline void RunOnGame(std::function<void()> job) {
    GameJobs& j = Jobs();
    j.job = std::move(job);
    const int before = j.done.load();
    ultra_post_mesg(&j.queue, nullptr);
    while (j.done.load() == before) {
        cont_init_serve();
        std::this_thread::yield();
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
