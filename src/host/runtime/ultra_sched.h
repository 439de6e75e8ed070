// Internal to the console runtime: the scheduler's records and the OS mutex shared by the thread
// and queue operations.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "host/runtime/ultra_os.h"

struct UltraThread {
    OSThread* thread = nullptr;
    uint32_t id = 0;
    int32_t pri = 0;
    uint32_t state = 0; // 0 not ready, 1 ready, 2 blocked on a queue
    UltraThreadEntry entry = nullptr;
    void* arg = nullptr;
    bool started = false;
    bool dead = false;
    // Stopped or destroyed by a host thread while holding the token: it keeps the token until its
    // next operation, so that two console threads never run at once.
    bool evicted = false;
    // Inside a wait for the token: the thread runs no game code, so a host thread that stops or
    // destroys it while it holds the token takes the token straight back.
    bool waiting = false;
    uint64_t readySeq = 0;
    // The thread's wake count: raised (and signalled) whenever the token may have come to it. The
    // thread sleeps on its own small mutex and condition variable, not on the OS mutex, and is
    // signalled after the OS mutex is free, so a hand-over never wakes it only to block on the
    // mutex its waker still holds.
    std::atomic<uint32_t> wake{0};
    std::mutex wakeMutex;
    std::condition_variable wakeCv;
    OSMesgQueue* waitingOn = nullptr;
    // While parked in a wait for the token: the lowest address of the thread's frames that hold
    // game state (its callee-saved registers spilled below the caller's frames), 0 otherwise; and
    // the top of its host stack.
    uintptr_t parkLow = 0;
    uintptr_t stackTop = 0;
    // The return addresses of the last blocking receive, captured only while a diagnostic wants
    // them (see ultra_capture_block_stacks).
    void* stack[16] = {};
    uint32_t stackDepth = 0;
    uint64_t blocks = 0;
};

namespace ultra_sched {

// The OS mutex held for an operation. A hand-over of the token made under it is signalled when
// it is unlocked, after the mutex is free, so the woken thread can take it at once.
class Lock {
  public:
    explicit Lock(std::mutex& mutex) : m_mutex(mutex) { lock(); }
    ~Lock() {
        if (m_owns) {
            unlock();
        }
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void lock() {
        m_mutex.lock();
        m_owns = true;
    }
    void unlock();

  private:
    std::mutex& m_mutex;
    bool m_owns = false;
};

std::mutex& os_mutex();
// The caller's own record, null on a host thread.
UltraThread* self();
UltraThread* token();
bool shutdown_flag();
uint64_t next_ready_seq();

// All below with the OS mutex held.
UltraThread* find(OSThread* thread);
void hand_on();
void reschedule(bool preempt);
// Sleeps until the token is the caller's (or the runtime shuts down); the mutex is released while
// it sleeps and held again on return.
void wait_for_token(Lock& lock, UltraThread* self);
// Whether a blocking receive records its stack now.
bool capture_block_stacks();
// At the start of a game thread's operation: a thread stopped or destroyed by a host thread while
// it held the token gives the token up here.
void settle(Lock& lock, UltraThread* self);
uintptr_t load_address();

} // namespace ultra_sched
