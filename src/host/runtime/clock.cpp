/*
 * Runs the game's time from one of two threads. In the frame clock, a loop waits for the game to
 * fall idle, then either delivers the earliest timer due before the next retrace and waits again,
 * or moves time on to the retrace, runs the hooks and posts the retrace message. Time there is
 * g_base + g_reads and moves only through reads, timers and retraces, so the host's speed does not
 * show in it. In real-time mode the retrace loop follows the pacing alone and each timer sleeps on
 * a thread of its own. Hooks go in before clock_start, and rt_request_stop ends either loop.
 */
#include "host/runtime/clock.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "host/runtime/host_clock.h"
#include "host/runtime/pacing.h"
#include "host/runtime/pacing_stats.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/run_state.h"
#include "host/runtime/sp_task.h"
#include "host/runtime/ultra_os.h"
#include "vev/platform/Platform.h"

namespace {

// Clock counts in one retrace. By the conversion in timer_set, 781250 * 64 / 3000 is 16666.7 us,
// the same span as kRetraceNs.
constexpr uint64_t kCountsPerRetrace = 781250;
constexpr int64_t kRetraceNs = 16666667;

// A pending timer of the frame clock. fire is an absolute time in counts, and seq breaks ties so
// that timers due at the same count go out in the order they were set.
struct TimerEntry {
    uint64_t fire;
    uint64_t seq;
    OSMesgQueue* mq;
    OSMesg msg;
};

// The frame clock, guarded by the timer mutex.
std::mutex g_timer_mutex;
uint64_t g_base = 0;
// Counts added by clock reads since g_base last moved. Whoever moves g_base must fold these in and
// zero them, or time would jump back.
uint64_t g_reads = 0;
std::vector<TimerEntry> g_timers;
uint64_t g_timer_seq = 0;

// Host time of the latest retrace; 0 means that none has been raised yet.
std::atomic<int64_t> g_last_retrace_ns{0};
// The highest retrace that may still be raised; UINT64_MAX sets no limit.
std::atomic<uint64_t> g_hold_after{UINT64_MAX};

// The retrace registration, guarded by the retrace-event mutex.
std::mutex g_retrace_event_mutex;
OSMesgQueue* g_vi_queue = nullptr;
OSMesg g_vi_msg = nullptr;
// Never 0, because post_retrace_message divides by it.
uint32_t g_vi_every = 1;

// Has no lock: the clock thread reads it freely, so it must not change while that thread runs.
ClockRetraceHooks g_hooks;
std::atomic<bool> g_started{false};
std::atomic<bool> g_thread_running{false};

RtCachedSwitch<bool> g_trace_timers([] { return rt_env_present("PORT_TRACE_TIMERS"); });
RtCachedSwitch<bool> g_autostart_on([] { return rt_env_present("PORT_AUTOSTART"); });
// Milliseconds between presses; an unset, zero or negative value gives 5000.
RtCachedSwitch<int64_t> g_autostart_period([] {
    int64_t v = rt_env_int("PORT_AUTOSTART", 0);
    return v <= 0 ? int64_t{5000} : v;
});
RtCachedSwitch<bool> g_autoa([] { return rt_env_present("PORT_AUTOA"); });
RtCachedSwitch<bool> g_freeze_check([] {
    if (rt_env_present("PORT_FREEZE_CHECK")) {
        return rt_env_int("PORT_FREEZE_CHECK", 0) != 0;
    }
    return rt_env_present("PORT_REPLAY") || rt_env_present("PORT_SCREENSHOT_DIR");
});
RtCachedSwitch<uint64_t> g_freeze_frames([] {
    const char* v = rt_env_raw("PORT_FREEZE_FRAMES");
    return v != nullptr ? static_cast<uint64_t>(std::strtoull(v, nullptr, 10)) : uint64_t{300};
});
RtCachedSwitch<bool> g_exit_on_freeze([] { return rt_env_present("PORT_EXIT_ON_FREEZE"); });

bool stop_requested_fn() {
    return rt_stop_requested();
}

// Waits, raising no retrace, until the run stops.
void hold_until_stop() {
    while (!stop_requested_fn()) {
        rt_activity_wait(rt_activity_count(), 1000000, stop_requested_fn);
    }
}

void start_detached(void* (*body)(void*), void* arg) {
    try {
        std::thread(body, arg).detach();
    } catch (const std::system_error& e) {
        throw std::system_error(e.code(), "thread constructor failed");
    }
}

// Heap-allocated by timer_set and owned by the timer's thread once that thread has started.
struct RealtimeTimer {
    int64_t sleep_us;
    OSMesgQueue* mq;
    OSMesg msg;
};

void* realtime_timer_main(void* p) {
    Vev::Platform::InstallThreadFaultStack();
    Vev::Platform::SetCurrentThreadName("console timer");
    RealtimeTimer t = *static_cast<RealtimeTimer*>(p);
    delete static_cast<RealtimeTimer*>(p);
    if (t.sleep_us > 0) {
        rt_sleep_ns(t.sleep_us * 1000);
    }
    ultra_post_mesg(t.mq, t.msg);
    return nullptr;
}

// Freeze watch: the last new picture P seen, and the retrace R at which to report.
struct FreezeWatch {
    std::optional<uint64_t> picture;
    uint64_t report = 0;
};

// Reports a picture that stays the same for more than the set number of frames, at growing
// distances. With p = 100 and 300 frames the reports come at 401, 703 and 1307, since each one
// sets the next mark to 2 * next - p (702, then 1306).
void freeze_watch(FreezeWatch& w, uint64_t next) {
    if (!g_freeze_check.Get() || g_hooks.last_new_picture == nullptr) {
        return;
    }
    uint64_t p = 0;
    size_t repeats = 0;
    if (!g_hooks.last_new_picture(&p, &repeats)) {
        return;
    }
    uint64_t frames = g_freeze_frames.Get();
    // A new picture restarts the count from its own retrace, not from the retrace at which it was
    // noticed.
    if (!w.picture || *w.picture != p) {
        w.picture = p;
        w.report = p + frames;
    }
    if (next <= w.report) {
        return;
    }
    w.report = 2 * next - p;
    if (repeats < 2) {
        std::fprintf(stderr, "[freeze] frame %llu: picture unchanged since frame %llu; game threads:\n",
                     static_cast<unsigned long long>(next), static_cast<unsigned long long>(p));
    } else {
        std::fprintf(stderr, "[freeze] frame %llu: no new picture since frame %llu (looping over %zu pictures); game threads:\n",
                     static_cast<unsigned long long>(next), static_cast<unsigned long long>(p), repeats);
    }
    ultra_dump_threads();
    OSMesgQueue* vi;
    uint32_t every;
    {
        std::lock_guard<std::mutex> lock(g_retrace_event_mutex);
        vi = g_vi_queue;
        every = g_vi_every;
    }
    if (vi != nullptr) {
        // The queue's counts are read under the OS mutex, never under the retrace-event mutex.
        s32 valid = 0;
        s32 size = 0;
        ultra_queue_counts(vi, &valid, &size);
        std::fprintf(stderr, "  VI queue %p: %d/%d, every %u\n", static_cast<void*>(vi), valid, size, every);
    }
    // Tested only when a report is made, so with 300 frames the exit comes at the third report
    // (1307 - 100 > 900), not at frame 1001. _Exit runs no exit handlers and flushes no streams,
    // which is why the recording is ended and stderr flushed first.
    if (g_exit_on_freeze.Get() && next - p > 3 * frames) {
        rt_write_end();
        std::fflush(stderr);
        std::_Exit(3);
    }
}

void post_retrace_message(uint64_t n) {
    OSMesgQueue* mq;
    OSMesg msg;
    uint32_t every;
    {
        // The registration is copied so that the post happens with the mutex released. With every
        // = 2, retraces 2, 4 and 6 send a message.
        std::lock_guard<std::mutex> lock(g_retrace_event_mutex);
        mq = g_vi_queue;
        msg = g_vi_msg;
        every = g_vi_every;
    }
    if (mq != nullptr && n % every == 0) {
        ultra_post_mesg(mq, msg);
    }
}

bool task_outstanding() {
    const SpTaskCounts c = sp_task_counts();
    return c.queued != 0 || c.submitted != c.completed;
}

// Waits until no console thread is ready and no task is outstanding; false when stopping. The
// stall report counts the game's own time only: while one of its tasks waits for the main thread
// or is drawn there, the game waits for the host (whose first pictures build their shaders, for
// seconds on a busy machine), which is no stall of the game's frames. Past the threshold the wait
// is reported with the threads, unless a message box holds the main loop (one line says so, and
// the time is counted again from then).
bool wait_for_idle(int64_t start, int64_t threshold_ns) {
    bool reported = false;
    bool box_told = false;
    int64_t own_ns = 0;
    int64_t last = start;
    for (;;) {
        // Taken before the state is tested, so that activity between the test and the wait below
        // still counts as new.
        uint64_t seen = rt_activity_count();
        SpTaskCounts c = sp_task_counts();
        if (c.queued == 0 && c.submitted == c.completed && ultra_game_is_idle()) {
            // The counts are read again because a thread may have queued a task after the first
            // reading and then gone idle; the first reading alone would miss that task.
            c = sp_task_counts();
            if (c.queued == 0 && c.submitted == c.completed) {
                return true;
            }
        }
        if (stop_requested_fn()) {
            return false;
        }
        const bool task_before = c.queued != 0 || c.submitted != c.completed;
        rt_activity_wait(seen, 1000000, stop_requested_fn);
        const int64_t now = engine_now_ns();
        // A slice of time counts as the game's own only if no task was outstanding at either end
        // of it.
        if (!task_before && !task_outstanding()) {
            own_ns += now - last;
        }
        last = now;
        if (!reported && own_ns > threshold_ns && g_hooks.box_open != nullptr && g_hooks.box_open()) {
            if (!box_told) {
                std::fprintf(stderr, "[clock] frame %llu: a message box waits for the player; the game waits with it\n",
                             static_cast<unsigned long long>(clock_retrace_count()));
                box_told = true;
            }
            own_ns = 0;
        }
        // At most one stall report per call; the wait itself goes on until the game is idle or the
        // run stops.
        if (!reported && own_ns > threshold_ns) {
            c = sp_task_counts();
            std::fprintf(stderr, "[clock] frame %llu: game not idle for %lld ms (tasks drained: %d)\n",
                         static_cast<unsigned long long>(clock_retrace_count()),
                         static_cast<long long>(threshold_ns / 1000000),
                         (c.queued == 0 && c.submitted == c.completed) ? 1 : 0);
            ultra_dump_threads();
            reported = true;
        }
    }
}

// The frame clock's loop. Each pass starts from an idle game and does one thing: it posts a single
// timer or raises a single retrace. The retrace number does not change while timers are being
// delivered.
void* clock_thread_main(void*) {
    Vev::Platform::InstallThreadFaultStack();
    Vev::Platform::SetCurrentThreadName("console clock");
    rt_env_mark_runtime_thread();
    double speed = rt_speed_factor();
    PacingState pacing = pacing_state_start(engine_now_ns());
    if (speed == 1.0) {
        timer_boost_thread();
    }
    // With the pacing trace on, a stall is reported after 150 ms, otherwise after 3 s.
    const int64_t threshold = pacing_trace_enabled() ? 150000000 : 3000000000LL;
    // One and a half retrace periods plus 2 ms: about 27 ms at speed 1 and 14.5 ms at speed 2.
    const double gap_limit_ms = 16667.0 / speed / 1000.0 * 1.5 + 2.0;
    int64_t last_gap = 0;
    FreezeWatch freeze;
    uint8_t pads[80];
    for (;;) {
        int64_t start = engine_now_ns();
        if (!wait_for_idle(start, threshold) || stop_requested_fn()) {
            break;
        }
        uint64_t next = clock_retrace_count() + 1;
        // Console time of the coming retrace. Timers that fire at or before it are delivered
        // first; later ones stay in the list.
        uint64_t limit = next * kCountsPerRetrace;
        std::optional<TimerEntry> due;
        {
            std::lock_guard<std::mutex> lock(g_timer_mutex);
            auto best = g_timers.end();
            for (auto it = g_timers.begin(); it != g_timers.end(); ++it) {
                if (it->fire > limit) {
                    continue;
                }
                if (best == g_timers.end() || it->fire < best->fire || (it->fire == best->fire && it->seq < best->seq)) {
                    best = it;
                }
            }
            if (best != g_timers.end()) {
                due = *best;
                g_timers.erase(best);
                // Time jumps to the timer's moment, but never back if reads have already carried
                // it further.
                g_base = std::max(due->fire, g_base + g_reads);
                g_reads = 0;
            }
        }
        if (due) {
            // Let the game react and go idle again before the next timer or the retrace.
            ultra_post_mesg(due->mq, due->msg);
            continue;
        }
        if (next > g_hold_after.load()) {
            hold_until_stop();
            break;
        }
        if (pacing_trace_enabled()) {
            int64_t now = engine_now_ns();
            double gap = last_gap != 0 ? static_cast<double>(now - last_gap) / 1e6 : 0.0;
            last_gap = now;
            if (gap > gap_limit_ms) {
                std::fprintf(stderr, "[pace] frame %llu: %.1f ms since the last retrace (game busy %.1f ms)\n",
                             static_cast<unsigned long long>(next - 1), gap,
                             static_cast<double>(now - start) / 1e6);
            }
        }
        display_pacing_wait(pacing);
        int64_t now = engine_now_ns();
        pacing_record_event(PACING_RETRACE, now);
        {
            std::lock_guard<std::mutex> lock(g_timer_mutex);
            // Reads may have pushed time beyond the retrace's nominal count; the larger value is
            // kept so that the game never sees time run backwards.
            g_base = std::max(g_base + g_reads, limit);
            g_reads = 0;
        }
        // The retrace number is published before the hooks run, since they may ask for the current
        // frame.
        run_state_set_retrace(next);
        g_last_retrace_ns.store(now);
        if (g_hooks.sync_points) {
            g_hooks.sync_points(next);
        }
        if (g_hooks.planner) {
            g_hooks.planner(next);
        }
        // The pad buffer passes through the sources in a fixed order, each able to change what the
        // earlier ones left. Recording comes after all of them, so it stores the same pads that
        // are then published.
        std::memset(pads, 0, sizeof pads);
        if (g_hooks.take_pads) {
            g_hooks.take_pads(pads);
        }
        clock_apply_autostart(pads, rt_replay_frame());
        if (g_hooks.replay_pads) {
            g_hooks.replay_pads(pads);
        }
        if (g_hooks.bot_pads) {
            g_hooks.bot_pads(pads);
        }
        if (g_hooks.record_pads) {
            g_hooks.record_pads(pads);
        }
        if (g_hooks.publish_pads) {
            g_hooks.publish_pads(pads);
        }
        freeze_watch(freeze, next);
        // Last, so that the pads of this retrace are already published when the message wakes the
        // game.
        post_retrace_message(next);
    }
    g_thread_running.store(false);
    return nullptr;
}

// The real-time loop. It does not wait for the game to be idle, delivers no timers and calls none
// of the per-retrace hooks; it numbers the retraces itself, from 1.
void* retrace_thread_main(void*) {
    Vev::Platform::InstallThreadFaultStack();
    Vev::Platform::SetCurrentThreadName("console retrace");
    rt_env_mark_runtime_thread();
    PacingState pacing = pacing_state_start(engine_now_ns());
    if (rt_speed_factor() == 1.0) {
        timer_boost_thread();
    }
    for (uint64_t n = 1; !stop_requested_fn(); n++) {
        if (n > g_hold_after.load()) {
            hold_until_stop();
            break;
        }
        display_pacing_wait(pacing);
        int64_t now = engine_now_ns();
        pacing_record_event(PACING_RETRACE, now);
        run_state_set_retrace(n);
        g_last_retrace_ns.store(now);
        post_retrace_message(n);
    }
    g_thread_running.store(false);
    return nullptr;
}

} // namespace

// In the frame clock each read moves time on by 1000 counts, so a game loop that polls until some
// time has passed does end. After a reset the first two reads give 1000 and 2000.
uint64_t clock_get_time() {
    if (rt_realtime()) {
        return host_clock_time();
    }
    std::lock_guard<std::mutex> lock(g_timer_mutex);
    g_reads += 1000;
    return g_base + g_reads;
}

// The low 32 bits of the time, so it wraps. In the frame clock it advances time just as
// clock_get_time does.
uint32_t clock_get_count() {
    if (rt_realtime()) {
        return static_cast<uint32_t>(host_clock_count());
    }
    return static_cast<uint32_t>(clock_get_time());
}

s32 timer_set(OSTimer*, OSTime countdown, OSTime, OSMesgQueue* mq, OSMesg msg) {
    if (rt_realtime()) {
        // Counts to microseconds. The 128-bit type keeps the multiplication by 64 from overflowing
        // on a large countdown; 781250 counts give 16666 us, or 8333 us once divided by a speed of
        // 2.
        unsigned __int128 us = static_cast<unsigned __int128>(countdown) * 64 / 3000;
        auto* t = new RealtimeTimer{static_cast<int64_t>(static_cast<double>(us) / rt_speed_factor()), mq, msg};
        try {
            start_detached(realtime_timer_main, t);
        } catch (...) {
            // The thread never started, so nobody else will free the timer.
            delete t;
            throw;
        }
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(g_timer_mutex);
        // A countdown below 2000 counts is raised to 2000, so even a zero countdown fires later
        // than the present time.
        g_timers.push_back({g_base + g_reads + std::max<uint64_t>(countdown, 2000), ++g_timer_seq, mq, msg});
    }
    if (g_trace_timers.Get()) {
        std::fprintf(stderr, "[timer] frame %llu countdown %llu\n", static_cast<unsigned long long>(clock_retrace_count()),
                     static_cast<unsigned long long>(countdown));
    }
    return 0;
}

void vi_set_retrace_event(OSMesgQueue* mq, OSMesg msg, uint32_t retrace_count) {
    std::lock_guard<std::mutex> lock(g_retrace_event_mutex);
    g_vi_queue = mq;
    g_vi_msg = msg;
    g_vi_every = retrace_count == 0 ? 1 : retrace_count;
}

// Blocks the calling game thread for one retrace's worth of counts. Called at time 781250 it fires
// at 1562500, just before retrace 2; called at 782250 it fires at 1563500, after retrace 2. The
// queue lives on this stack, which holds because the function returns only once the timer's
// message has arrived.
void clock_wait_frame() {
    if (rt_realtime()) {
        ultra_yield_thread();
        return;
    }
    OSMesgQueue mq;
    OSMesg slot;
    ultra_create_mesg_queue(&mq, &slot, 1);
    timer_set(nullptr, kCountsPerRetrace, 0, &mq, nullptr);
    ultra_recv_mesg(&mq, nullptr, OS_MESG_BLOCK);
}

void tpak_timing_wait() {
    if (g_hooks.tpak_timing == nullptr || !g_hooks.tpak_timing()) {
        return;
    }
    if (rt_realtime()) {
        ultra_yield_thread();
        return;
    }
    OSMesgQueue mq;
    OSMesg slot;
    ultra_create_mesg_queue(&mq, &slot, 1);
    // 8192 counts are about 175 us of console time, so the wait usually ends without a retrace in
    // between.
    timer_set(nullptr, 8192, 0, &mq, nullptr);
    ultra_recv_mesg(&mq, nullptr, OS_MESG_BLOCK);
}

int64_t clock_last_retrace_ns() {
    return g_last_retrace_ns.load();
}

// Host time at which the next retrace is expected, or 0 when there is nothing to predict: no
// retrace yet, or a period under 1 ms, which needs a speed above 16.
int64_t rt_next_retrace_due() {
    int64_t last = g_last_retrace_ns.load();
    int64_t period = static_cast<int64_t>(static_cast<double>(kRetraceNs) / rt_speed_factor());
    if (last == 0 || period < 1000000) {
        return 0;
    }
    return last + period;
}

void clock_hold_after(uint64_t retrace) {
    g_hold_after.store(retrace);
    rt_activity_wake();
}

void rt_request_stop() {
    // The flag is set before the wake-ups, so a woken waiter finds it set and does not go back to
    // sleep.
    run_state_set_stop(true);
    rt_activity_wake();
    sp_task_wake_all();
}

bool rt_freeze_check_enabled() {
    return g_freeze_check.Get();
}

void clock_set_retrace_hooks(const ClockRetraceHooks& hooks) {
    g_hooks = hooks;
    run_state_set_frame_hooks(hooks.replay_frame, hooks.write_end);
}

const ClockRetraceHooks& clock_retrace_hooks() {
    return g_hooks;
}

void clock_start() {
    if (g_started.exchange(true)) {
        return;
    }
    // Set before the thread exists, so that clock_reset_for_tests cannot take a thread that is
    // still starting for one that has ended.
    g_thread_running.store(true);
    start_detached(rt_realtime() ? retrace_thread_main : clock_thread_main, nullptr);
}

// With the default period of 5000 ms the first press covers frames 600 to 608: frame 600 is 10000
// ms, frame 608 is 10133 ms, and frame 609 at 10150 ms is past the 150 ms window. The bits are
// ORed in, so buttons already held on the pad remain.
void clock_apply_autostart(uint8_t* pads, uint64_t replay_frame) {
    if (!g_autostart_on.Get() || replay_frame * 1000 < 480060) {
        return;
    }
    uint64_t ms = replay_frame * 1000 / 60;
    if (ms % static_cast<uint64_t>(g_autostart_period.Get()) < 150) {
        uint16_t button;
        std::memcpy(&button, pads, sizeof button);
        button |= g_autoa.Get() ? 0x9000 : 0x1000;
        std::memcpy(pads, &button, sizeof button);
    }
}

void clock_set_retrace_for_tests(uint64_t retrace) {
    run_state_set_retrace(retrace);
}

void clock_reset_for_tests() {
    // The thread clears this flag only on leaving its loop, so a stop must have been requested
    // beforehand or the wait never ends.
    while (g_thread_running.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard<std::mutex> lock(g_timer_mutex);
    g_base = 0;
    g_reads = 0;
    g_timers.clear();
    g_timer_seq = 0;
    run_state_set_retrace(0);
    g_last_retrace_ns.store(0);
    g_hold_after.store(UINT64_MAX);
    run_state_set_stop(false);
    g_started.store(false);
    g_hooks = ClockRetraceHooks{};
    run_state_set_frame_hooks(nullptr, nullptr);
    std::lock_guard<std::mutex> lock2(g_retrace_event_mutex);
    g_vi_queue = nullptr;
    g_vi_msg = nullptr;
    g_vi_every = 1;
}
