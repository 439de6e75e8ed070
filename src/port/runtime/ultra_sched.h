// Internal to the console runtime: the scheduler's records and the OS mutex shared by the thread
// and queue operations.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "port/runtime/ultra_os.h"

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
    // Inside a wait for the token (on its cv): the thread runs no game code, so a host thread
    // that stops or destroys it while it holds the token takes the token straight back.
    bool waiting = false;
    uint64_t readySeq = 0;
    std::condition_variable cv;
    OSMesgQueue* waitingOn = nullptr;
    // While parked in a wait for the token: the lowest address of the thread's frames that hold
    // game state (its callee-saved registers spilled below the caller's frames), 0 otherwise; and
    // the top of its host stack.
    uintptr_t parkLow = 0;
    uintptr_t stackTop = 0;
    void* stack[16] = {};
    uint32_t stackDepth = 0;
    uint64_t blocks = 0;
};

namespace ultra_sched {

using Lock = std::unique_lock<std::mutex>;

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
void wait_for_token(Lock& lock, UltraThread* self);
// At the start of a game thread's operation: a thread stopped or destroyed by a host thread while
// it held the token gives the token up here.
void settle(Lock& lock, UltraThread* self);
uintptr_t load_address();

} // namespace ultra_sched
