#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <system_error>
#include <thread>

#include "host/runtime/rt_env.h"
#include "host/runtime/rt_services.h"
#include "host/runtime/ultra_sched.h"
#include "vev/platform/Platform.h"

namespace {

std::mutex g_os_mutex;
std::unordered_map<OSThread*, UltraThread*>& threads() {
    static auto* table = [] {
        auto* t = new std::unordered_map<OSThread*, UltraThread*>();
        t->max_load_factor(1.0f);
        return t;
    }();
    return *table;
}
UltraThread* g_token = nullptr;
// The thread the token was last handed to under the mutex, woken when the mutex is unlocked.
UltraThread* g_wake_pending = nullptr;
uint64_t g_ready_seq = 0;
bool g_shutdown = false;
thread_local UltraThread* tl_self = nullptr;
// A host thread holds the run token (or waits to): nobody is handed it meanwhile.
bool g_host_wants = false;
bool g_host_hold = false;
// Waited on with the OS mutex through Lock, whose unlock signals a pending hand-over.
std::condition_variable_any g_host_cv;
// Blocking receives record their stacks while a trace asks for them, and from the first thread
// dump on (a stall report's later dumps then show where each thread blocked).
std::atomic<bool> g_capture_stacks{rt_env_present("PORT_TRACE")};

// Hand-overs of the token that woke another thread for it (a switch of host threads each).
std::atomic<uint64_t> g_handoffs{0};

std::mutex g_activity_mutex;
std::condition_variable g_activity_cv;
uint64_t g_activity = 0;

RtCachedSwitch<bool> g_trace([] { return rt_env_present("PORT_TRACE"); });

int caller_id() {
    return tl_self != nullptr ? static_cast<int>(tl_self->id) : -1;
}

bool holder_valid(const UltraThread* t) {
    return t != nullptr && (t->evicted || (t->state == 1 && !t->dead));
}

UltraThread* best_ready() {
    UltraThread* best = nullptr;
    for (auto& [key, rec] : threads()) {
        if (rec->state != 1 || rec->dead) {
            continue;
        }
        if (best == nullptr || rec->pri > best->pri || (rec->pri == best->pri && rec->readySeq < best->readySeq)) {
            best = rec;
        }
    }
    return best;
}

// Sleeps, without the OS mutex, until the thread's wake count moves on from what it was while the
// caller held the mutex; a wake given after that is never lost.
void sleep_on_word(ultra_sched::Lock& lock, UltraThread* self) {
    const uint32_t seen = self->wake.load(std::memory_order_relaxed);
    lock.unlock();
    {
        std::unique_lock<std::mutex> own(self->wakeMutex);
        self->wakeCv.wait(own, [&] { return self->wake.load(std::memory_order_relaxed) != seen; });
    }
    lock.lock();
}

void wake_word(UltraThread* t) {
    {
        std::lock_guard<std::mutex> own(t->wakeMutex);
        t->wake.fetch_add(1, std::memory_order_relaxed);
    }
    t->wakeCv.notify_one();
}

[[noreturn]] void wait_forever(ultra_sched::Lock& lock, UltraThread* self) {
    self->waiting = true;
    for (;;) {
        sleep_on_word(lock, self);
    }
}

// The holder was stopped or destroyed by another thread. One that waits for the token (handed to
// it but not yet awake, or parked in a blocking operation) gives it up at once. One that runs game
// code on its own host thread cannot be halted from outside: it keeps the token until its next
// operation, so that two console threads never run at once, and gives it up there.
void release_from_outside(UltraThread* rec) {
    if (rec->waiting) {
        rec->evicted = false;
        g_token = nullptr;
        ultra_sched::hand_on();
    } else {
        rec->evicted = true;
    }
}

void* thread_main(void* p) {
    auto* rec = static_cast<UltraThread*>(p);
    tl_self = rec;
    {
        const uintptr_t top = Vev::Platform::CurrentThreadStackTop();
        ultra_sched::Lock lock(g_os_mutex);
        rec->stackTop = top;
    }
    Vev::Platform::InstallThreadFaultStack();
    char name[16];
    std::snprintf(name, sizeof(name), "console %u", static_cast<unsigned>(rec->id));
    Vev::Platform::SetCurrentThreadName(name);
    // A new host thread inherits its creator's rounding mode; a console thread starts at the
    // console's start-up control word.
    fpu_thread_init();
    {
        ultra_sched::Lock lock(g_os_mutex);
        rec->waiting = true;
        while (g_token != rec && !g_shutdown) {
            sleep_on_word(lock, rec);
        }
        rec->waiting = false;
        if (g_token != rec) {
            return nullptr;
        }
        ultra_sched::settle(lock, rec);
    }
    rec->entry(rec->arg);
    ultra_sched::Lock lock(g_os_mutex);
    rec->dead = true;
    rec->state = 0;
    rec->evicted = false;
    if (g_token == rec) {
        g_token = nullptr;
    }
    ultra_sched::hand_on();
    return nullptr;
}

} // namespace

namespace ultra_sched {

void Lock::unlock() {
    UltraThread* woken = g_wake_pending;
    g_wake_pending = nullptr;
    m_mutex.unlock();
    m_owns = false;
    if (woken != nullptr) {
        if (woken != tl_self) {
            g_handoffs.fetch_add(1, std::memory_order_relaxed);
        }
        wake_word(woken);  // records live for ever: safe after the unlock
    }
}

bool capture_block_stacks() {
    return g_capture_stacks.load(std::memory_order_relaxed);
}

std::mutex& os_mutex() {
    return g_os_mutex;
}
UltraThread* self() {
    return tl_self;
}
UltraThread* token() {
    return g_token;
}
bool shutdown_flag() {
    return g_shutdown;
}
uint64_t next_ready_seq() {
    return ++g_ready_seq;
}

UltraThread* find(OSThread* thread) {
    if (thread == nullptr) {
        return tl_self;
    }
    auto it = threads().find(thread);
    return it == threads().end() ? nullptr : it->second;
}

void hand_on() {
    if (holder_valid(g_token)) {
        return;
    }
    if (g_host_wants || g_host_hold) {
        g_token = nullptr;
        g_host_cv.notify_all();
        return;
    }
    g_token = best_ready();
    if (g_token != nullptr) {
        g_wake_pending = g_token;
    } else {
        rt_idle_hook();
    }
}

void reschedule(bool preempt) {
    if (!holder_valid(g_token)) {
        hand_on();
        return;
    }
    if (!preempt || g_host_wants || g_host_hold) {
        return;
    }
    UltraThread* best = best_ready();
    if (best != nullptr && best != g_token && best->pri > g_token->pri) {
        g_token = best;
        g_wake_pending = best;
    }
}

__attribute__((noinline)) void wait_for_token(Lock& lock, UltraThread* self) {
    // The callee-saved registers go into this frame, so that the scan of a parked thread's stack
    // from here up sees every pointer the game's frames hold.
    __builtin_unwind_init();
    volatile uintptr_t marker = 0;
    self->parkLow = reinterpret_cast<uintptr_t>(&marker);
    self->waiting = true;
    while (g_token != self && !g_shutdown) {
        sleep_on_word(lock, self);
    }
    self->waiting = false;
    self->parkLow = 0;
}

void settle(Lock& lock, UltraThread* self) {
    if (self == nullptr || !self->evicted) {
        return;
    }
    self->evicted = false;
    if (self->dead) {
        if (g_token == self) {
            g_token = nullptr;
        }
        hand_on();
        wait_forever(lock, self);
    }
    if (self->state != 1) {
        reschedule(true);
        wait_for_token(lock, self);
    }
}

uintptr_t load_address() {
    static const uintptr_t base = Vev::Platform::ModuleBase(reinterpret_cast<const void*>(&load_address));
    return base;
}

} // namespace ultra_sched

using namespace ultra_sched;

void ultra_create_thread(OSThread* thread, OSId id, UltraThreadEntry entry, void* arg, void*, OSPri pri) {
    Lock lock(g_os_mutex);
    auto* rec = new UltraThread(); // never freed: a host thread may still run under an old record
    rec->thread = thread;
    rec->id = static_cast<uint32_t>(id);
    rec->pri = pri;
    rec->entry = entry;
    rec->arg = arg;
    thread->priority = pri;
    thread->state = OS_STATE_STOPPED;
    thread->id = id;
    threads()[thread] = rec;
    if (g_trace.Get()) {
        std::fprintf(stderr, "[os] create thread id=%d pri=%d\n", id, pri);
    }
}

void ultra_start_thread(OSThread* thread) {
    UltraThread* self = tl_self;
    Lock lock(g_os_mutex);
    settle(lock, self);
    UltraThread* rec = find(thread);
    if (rec == nullptr || rec->dead) {
        return;
    }
    if (g_trace.Get()) {
        std::fprintf(stderr, "[os] start thread id=%d (from %d)\n", static_cast<int>(rec->id), caller_id());
    }
    rec->state = 1;
    rec->readySeq = next_ready_seq();
    rec->evicted = false;
    if (!rec->started) {
        try {
            std::thread(thread_main, rec).detach();
        } catch (const std::system_error& e) {
            rec->state = 0;
            throw std::system_error(e.code(), "thread constructor failed");
        }
        rec->started = true;
    }
    if (self != nullptr) {
        reschedule(true);
        wait_for_token(lock, self);
    } else {
        hand_on();
    }
}

void ultra_stop_thread(OSThread* thread) {
    UltraThread* self = tl_self;
    Lock lock(g_os_mutex);
    settle(lock, self);
    UltraThread* rec = find(thread);
    if (rec == nullptr) {
        return;
    }
    rec->state = 0;
    if (rec == self) {
        reschedule(true);
        wait_for_token(lock, self);
    } else if (rec == g_token) {
        release_from_outside(rec);
    }
}

void ultra_destroy_thread(OSThread* thread) {
    UltraThread* self = tl_self;
    Lock lock(g_os_mutex);
    settle(lock, self);
    UltraThread* rec = find(thread);
    if (rec == nullptr) {
        return;
    }
    rec->dead = true;
    rec->state = 0;
    if (rec == self) {
        if (g_token == self) {
            g_token = nullptr;
        }
        hand_on();
        wait_forever(lock, self);
    }
    if (rec == g_token) {
        release_from_outside(rec);
    }
}

OSPri ultra_get_thread_pri(OSThread* thread) {
    Lock lock(g_os_mutex);
    UltraThread* rec = find(thread);
    return rec != nullptr ? rec->pri : 0;
}

OSId ultra_get_thread_id(OSThread* thread) {
    Lock lock(g_os_mutex);
    UltraThread* rec = find(thread);
    return rec != nullptr ? static_cast<OSId>(rec->id) : 0;
}

void ultra_set_thread_pri(OSThread* thread, OSPri pri) {
    UltraThread* self = tl_self;
    Lock lock(g_os_mutex);
    settle(lock, self);
    UltraThread* rec = find(thread);
    if (rec == nullptr) {
        return;
    }
    rec->pri = pri;
    rec->thread->priority = pri;
    if (rec == self && self->id == 1 && pri == 0) {
        // The game's idle thread parks for good instead of spinning; should anything start it
        // again, it hands the token straight back.
        while (!g_shutdown) {
            self->state = 0;
            reschedule(true);
            wait_for_token(lock, self);
        }
        return;
    }
    if (rec == self) {
        reschedule(true);
        wait_for_token(lock, self);
    } else {
        hand_on();
    }
}

void ultra_yield_thread() {
    UltraThread* self = tl_self;
    if (self == nullptr) {
        return;
    }
    Lock lock(g_os_mutex);
    settle(lock, self);
    self->readySeq = next_ready_seq();
    if (g_token == self) {
        g_token = nullptr;
    }
    reschedule(true);
    wait_for_token(lock, self);
}

bool ultra_hold_game(int64_t timeout_ns) {
    if (tl_self != nullptr) {
        return false;
    }
    Lock lock(g_os_mutex);
    if (g_host_wants || g_host_hold || g_shutdown) {
        return false;
    }
    g_host_wants = true;
    // Handed the token but not awake yet: it runs no game code, so the token comes straight back.
    if (g_token != nullptr && g_token->waiting) {
        g_token = nullptr;
    }
    const bool got = g_host_cv.wait_for(lock, std::chrono::nanoseconds(timeout_ns),
                                        [] { return g_token == nullptr || g_shutdown; }) &&
                     !g_shutdown;
    g_host_wants = false;
    if (!got) {
        hand_on();
        return false;
    }
    g_host_hold = true;
    return true;
}

void ultra_release_game() {
    Lock lock(g_os_mutex);
    if (!g_host_hold) {
        return;
    }
    g_host_hold = false;
    hand_on();
}

bool ultra_end_all_threads(int64_t timeout_ns) {
    if (tl_self != nullptr) {
        return false;
    }
    // Another host's hold (the translation arena's scan) is waited out within the same limit.
    const auto end = std::chrono::steady_clock::now() + std::chrono::nanoseconds(timeout_ns);
    for (;;) {
        const int64_t left =
            std::chrono::duration_cast<std::chrono::nanoseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            return false;
        }
        if (ultra_hold_game(left)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        Lock lock(g_os_mutex);
        for (auto& [key, rec] : threads()) {
            rec->dead = true;
            rec->state = 0;
            rec->evicted = false;
        }
    }
    ultra_release_game();
    return true;
}

void ultra_visit_parked_stacks(void (*visit)(const void*, size_t, void*), void* context) {
    Lock lock(g_os_mutex);
    for (auto& [key, rec] : threads()) {
        if (rec->dead || rec == g_token || rec->parkLow == 0 || rec->stackTop <= rec->parkLow) {
            continue;
        }
        visit(reinterpret_cast<const void*>(rec->parkLow), rec->stackTop - rec->parkLow, context);
    }
}

OSThread* ultra_get_active_queue() {
    return nullptr;
}

bool ultra_serves_at_once(OSThread* server, OSMesgQueue* queue) {
    UltraThread* self = tl_self;
    Lock lock(g_os_mutex);
    if (self == nullptr || g_token != self || g_host_wants || g_host_hold || g_shutdown || queue == nullptr ||
        queue->validCount != 0) {
        return false;
    }
    UltraThread* rec = find(server);
    if (rec == nullptr || rec == self || rec->dead || rec->state != 2 || rec->waitingOn != queue ||
        rec->pri <= self->pri) {
        return false;
    }
    // Once the server blocks again, the token goes to the best ready thread: it must be the caller.
    for (auto& [key, other] : threads()) {
        if (other == self || other->state != 1 || other->dead) {
            continue;
        }
        if (other->pri > self->pri || (other->pri == self->pri && other->readySeq < self->readySeq)) {
            return false;
        }
    }
    return true;
}

bool ultra_game_is_idle() {
    Lock lock(g_os_mutex);
    if (g_token != nullptr) {
        return false;
    }
    for (auto& [key, rec] : threads()) {
        if (rec->state == 1 && !rec->dead) {
            return false;
        }
    }
    return true;
}

void ultra_capture_block_stacks(bool on) {
    g_capture_stacks.store(on, std::memory_order_relaxed);
}

void ultra_dump_threads() {
    g_capture_stacks.store(true, std::memory_order_relaxed);
    Lock lock(g_os_mutex);
    std::fprintf(stderr, "[threads] token: %d\n", g_token != nullptr ? static_cast<int>(g_token->id) : -1);
    for (auto& [key, rec] : threads()) {
        std::fprintf(stderr, "  id=%d pri=%d state=%d dead=%d waitingOn=%p", static_cast<int>(rec->id), rec->pri,
                     static_cast<int>(rec->state), rec->dead ? 1 : 0, static_cast<void*>(rec->waitingOn));
        if (rec->waitingOn != nullptr) {
            std::fprintf(stderr, " (queue %d/%d)", rec->waitingOn->validCount, rec->waitingOn->msgCount);
        }
        std::fprintf(stderr, " blocks=%llu\n", static_cast<unsigned long long>(rec->blocks));
        if (rec->state == 2) {
            std::fprintf(stderr, "@stack thread=%d slide=0x%lx:", static_cast<int>(rec->id),
                         static_cast<unsigned long>(load_address() & 0xFFFFFFFFu));
            for (uint32_t i = 2; i < rec->stackDepth; i++) {
                std::fprintf(stderr, " %p", rec->stack[i]);
            }
            std::fputc('\n', stderr);
        }
    }
}

void ultra_shutdown() {
    Lock lock(g_os_mutex);
    g_shutdown = true;
    for (auto& [key, rec] : threads()) {
        wake_word(rec);
    }
}

bool ultra_on_game_thread() {
    return tl_self != nullptr;
}

int ultra_thread_state(OSThread* thread) {
    Lock lock(g_os_mutex);
    UltraThread* rec = thread != nullptr ? find(thread) : nullptr;
    return rec != nullptr ? static_cast<int>(rec->state) : -1;
}

uint64_t ultra_handoff_count() {
    return g_handoffs.load(std::memory_order_relaxed);
}

int ultra_token_holder_id() {
    Lock lock(g_os_mutex);
    return g_token != nullptr ? static_cast<int>(g_token->id) : -1;
}

void rt_idle_hook() {
    {
        std::lock_guard<std::mutex> lock(g_activity_mutex);
        g_activity++;
    }
    g_activity_cv.notify_all();
}

void rt_activity_wake() {
    { std::lock_guard<std::mutex> lock(g_activity_mutex); }
    g_activity_cv.notify_all();
}

uint64_t rt_activity_count() {
    std::lock_guard<std::mutex> lock(g_activity_mutex);
    return g_activity;
}

void rt_activity_wait(uint64_t seen, int64_t timeout_ns, bool (*stop)()) {
    std::unique_lock<std::mutex> lock(g_activity_mutex);
    g_activity_cv.wait_for(lock, std::chrono::nanoseconds(timeout_ns),
                           [&] { return g_activity != seen || (stop != nullptr && stop()); });
}
