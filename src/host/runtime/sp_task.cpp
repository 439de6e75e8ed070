/*
 * Hands tasks from the console threads to the main thread and makes the starter wait for the
 * result. sp_task_start queues a task and sleeps until the completed count reaches its number; the
 * main thread sleeps in sp_task_wait_ns, and sp_task_drain then runs the queue in order, posts the
 * events and counts each task as done. A picture-decoding task may run directly on the starter's
 * thread when nothing else is under way. Graphics tasks pass through draw_graphics, which decides
 * whether to draw or skip, and ends the process at the stop frame.
 */
#include "host/runtime/sp_task.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "host/runtime/host_clock.h"
#include "host/runtime/pacing.h"
#include "host/runtime/pacing_stats.h"
#include "host/runtime/rsp_tasks.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/run_state.h"
#include "host/runtime/ultra_os.h"

namespace {

constexpr int64_t kRetraceNs = 16666667;
// In frame-clock mode this is only the interval at which a waiting starter looks at the stop
// request again; in realtime mode it is the longest the starter waits at all.
constexpr auto kStartTimeout = std::chrono::milliseconds(250);

// The task queue, guarded by the task-queue mutex.
std::mutex g_mutex;
std::condition_variable g_submitted_cv;
std::condition_variable g_completed_cv;
// Holds the callers' pointers, not copies, so a task record must stay valid until the drain is
// done with it.
std::deque<OSTask*> g_queue;
OSTask* g_drawing = nullptr;  // the graphics task the main thread draws (main thread only)
// A task's number is g_submitted after its own increment. Both counts being equal means no task is
// running, which an empty queue alone does not show, since a task leaves the queue before it runs.
uint64_t g_submitted = 0;
uint64_t g_completed = 0;
// Stays set after a start, so a second start with null submits the same task again.
OSTask* g_loaded = nullptr;
bool g_drain_woken = false;  // the main thread's wait ends without a task (sp_task_wake_drain)

std::atomic<uint64_t> g_stop_frame{UINT64_MAX};
// Any hook may be null and is tested before its call; a missing frame_skip_setting counts as
// skipping allowed.
SpDrainHooks g_hooks;

// Frame-skip state: main thread only.
struct DrawState {
    uint64_t graphics = 0;
    int32_t consecutiveSkips = 0;
    uint64_t windowDrawn = 0;
    uint64_t windowSkipped = 0;
    uint64_t windowStart = 0;
    double typeMs[8] = {};
    int typeCount[8] = {};
    uint64_t typeRetrace = 0;
};
DrawState g_draw;
// Counts each graphics task, whereas drawn and skipped count only those whose turn it is to be
// drawn: ten tasks at a render interval of 2 add 10 here and 5 to the other two together.
std::atomic<uint64_t> g_total_graphics{0};
std::atomic<uint64_t> g_total_drawn{0};
std::atomic<uint64_t> g_total_skipped{0};

RtCachedSwitch<bool> g_trace([] { return rt_env_present("PORT_TRACE"); });
RtCachedSwitch<bool> g_async([] { return rt_env_present("PORT_ASYNC_TASKS"); });
RtCachedSwitch<bool> g_jpeg_on_window([] { return rt_env_present("PORT_JPEG_ON_WINDOW_THREAD"); });
RtCachedSwitch<bool> g_no_frame_skip([] { return rt_env_int("PORT_NO_FRAME_SKIP", 0) != 0; });
// An explicit PORT_RENDER_EVERY wins and has no upper limit; otherwise the speed factor is cut to
// a whole number of at most 10, so 2.5 gives 2 and "max" gives 10.
RtCachedSwitch<int64_t> g_render_every([] {
    if (rt_env_present("PORT_RENDER_EVERY")) {
        int64_t v = rt_env_int("PORT_RENDER_EVERY", 1);
        return v < 2 ? int64_t{1} : v;
    }
    return static_cast<int64_t>(std::min(rt_speed_factor(), 10.0));
});

// The count changes under the mutex so that a starter cannot miss it between its test and its
// sleep. Callers must not hold g_mutex, which is not recursive.
void complete_one() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_completed++;
    }
    g_completed_cv.notify_all();
    rt_idle_hook();
}

// The frame targets of the current replay frame: whether the stop frame is reached, whether a
// screenshot is due; either asks the draw path to keep the next picture.
void frame_targets(bool* stop, bool* shot) {
    uint64_t f = rt_replay_frame();
    // UINT64_MAX stands for no stop frame. The test is >=, so a target of 100 is still met when
    // the frame goes from 99 to 101.
    uint64_t stop_frame = g_stop_frame.load(std::memory_order_relaxed);
    *stop = stop_frame != UINT64_MAX && f >= stop_frame;
    *shot = g_hooks.shot_due != nullptr && g_hooks.shot_due(f);
    if ((*stop || *shot) && g_hooks.save_stop_picture != nullptr) {
        g_hooks.save_stop_picture(f);
    }
}

void draw_graphics(OSTask* task) {
    void* dl = task->t.data_ptr;
    bool stop = false;
    bool shot = false;
    frame_targets(&stop, &shot);
    uint64_t k = g_draw.graphics++;
    g_total_graphics.fetch_add(1, std::memory_order_relaxed);
    uint64_t every = static_cast<uint64_t>(sp_task_render_every());
    uint64_t r = k % every;
    bool skip = false;
    // At most two skips in a row: the counter goes 0, 1, 2, and at 2 the next due picture is drawn
    // whatever the lag. Skipping applies only at normal speed on the frame clock.
    if (r == 0 && g_draw.consecutiveSkips <= 1 && !g_no_frame_skip.Get() && rt_speed_factor() == 1.0 &&
        !rt_realtime() && (g_hooks.frame_skip_setting == nullptr || g_hooks.frame_skip_setting() != 0)) {
        skip = pace_lag_ns() > kRetraceNs;
    }
    // A stop or a screenshot forces the picture out, even on a turn that would not be drawn.
    if ((r == 0 && !skip) || stop || shot) {
        if (g_hooks.interp_present_task != nullptr) {
            g_hooks.interp_present_task(dl, stop || shot);
        }
        skip = false;
    } else if (g_hooks.engine_must_draw != nullptr && g_hooks.engine_must_draw(dl)) {
        // A list that engine_must_draw claims goes past interp_present_task, with interp_reset
        // called first, and does not count as a skip.
        if (g_hooks.interp_reset != nullptr) {
            g_hooks.interp_reset();
        }
        if (g_hooks.engine_draw_frame != nullptr) {
            g_hooks.engine_draw_frame(dl);
        }
        skip = false;
    } else if (g_hooks.interp_task_skipped != nullptr) {
        g_hooks.interp_task_skipped();
    }
    if (r == 0) {
        g_draw.consecutiveSkips = skip ? g_draw.consecutiveSkips + 1 : 0;
        if (skip) {
            g_draw.windowSkipped++;
            g_total_skipped.fetch_add(1, std::memory_order_relaxed);
        } else {
            g_draw.windowDrawn++;
            g_total_drawn.fetch_add(1, std::memory_order_relaxed);
        }
        uint64_t retrace = clock_retrace_count();
        // Counters are cleared every 600 retraces even when nothing was skipped, so a report
        // covers only its own window.
        if (pacing_trace_enabled() && retrace >= g_draw.windowStart + 600) {
            if (g_draw.windowSkipped != 0) {
                std::fprintf(stderr,
                             "[pace] last %llu retraces: %llu game frames drawn, %llu skipped to catch up (lag now "
                             "%.1f ms)\n",
                             static_cast<unsigned long long>(retrace - g_draw.windowStart),
                             static_cast<unsigned long long>(g_draw.windowDrawn),
                             static_cast<unsigned long long>(g_draw.windowSkipped),
                             static_cast<double>(pace_lag_ns()) / 1e6);
            }
            g_draw.windowDrawn = 0;
            g_draw.windowSkipped = 0;
            g_draw.windowStart = retrace;
        }
    }
    // Comes after the drawing so that the last picture is out. _Exit runs no destructors or exit
    // handlers, so the recording has to be ended and stderr flushed by hand first.
    if (stop) {
        std::fprintf(stderr, "[stop] reached frame %llu\n", static_cast<unsigned long long>(clock_retrace_count()));
        rt_write_end();
        std::fflush(stderr);
        std::_Exit(0);
    }
    // Posted for skipped pictures too, as the game waits for the same event either way; the SP
    // event follows from the drain.
    ultra_post_event(OS_EVENT_DP);
}

// Sums time and number of tasks per type within one retrace. The first task that ends in a new
// retrace reports and clears the old sums before adding its own.
void time_task(uint32_t type, int64_t t0) {
    if (!pacing_trace_enabled()) {
        return;
    }
    uint64_t retrace = clock_retrace_count();
    if (retrace != g_draw.typeRetrace) {
        for (int i = 0; i < 8; i++) {
            if (g_draw.typeMs[i] > 30.0 || g_draw.typeCount[i] > 20) {
                std::fprintf(stderr, "[task] frame %llu: %d tasks of type %d took %.1f ms\n",
                             static_cast<unsigned long long>(g_draw.typeRetrace), g_draw.typeCount[i], i,
                             g_draw.typeMs[i]);
            }
            g_draw.typeMs[i] = 0;
            g_draw.typeCount[i] = 0;
        }
        g_draw.typeRetrace = retrace;
    }
    // Slot 7 gathers type 7 and everything above it.
    int index = static_cast<int>(std::min<uint32_t>(type, 7));
    g_draw.typeMs[index] += static_cast<double>(engine_now_ns() - t0) / 1e6;
    g_draw.typeCount[index]++;
}

} // namespace

void sp_task_load(OSTask* task) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_loaded = task;
}

void sp_task_start(OSTask* task) {
    if (task == nullptr) {
        std::lock_guard<std::mutex> lock(g_mutex);
        task = g_loaded;
    }
    if (task == nullptr) {
        return;
    }
    if (g_trace.Get()) {
        std::fprintf(stderr, "[sp] task type=%u flags=0x%x data=%p\n", task->t.type, task->t.flags,
                     static_cast<void*>(task->t.data_ptr));
    }
    std::unique_lock<std::mutex> lock(g_mutex);
    // Running inline is allowed only with nothing queued and nothing running; otherwise this task
    // would overtake an earlier one.
    if (task->t.type == M_NJPEGTASK && !g_jpeg_on_window.Get() && !g_async.Get() && !rt_realtime() &&
        g_queue.empty() && g_submitted == g_completed) {
        // Counted before the lock is released, so a task started meanwhile sees one under way and
        // takes the queue.
        g_submitted++;
        lock.unlock();
        jpeg_task_run(task->t.data_ptr);
        ultra_post_event(OS_EVENT_SP);
        complete_one();
        return;
    }
    g_queue.push_back(task);
    uint64_t n = ++g_submitted;
    g_submitted_cv.notify_one();
    if (!rt_realtime()) {
        // The caller keeps the run token while it waits: no other console thread runs meanwhile.
        while (g_completed < n) {
            // Leaves without waiting for completion; the task may still be in the queue.
            if (rt_stop_requested()) {
                return;
            }
            g_completed_cv.wait_for(lock, kStartTimeout);
        }
    } else if (!g_async.Get()) {
        // After the timeout the game goes on while the task stays queued. PORT_ASYNC_TASKS drops
        // this wait, but not the one in frame-clock mode.
        g_completed_cv.wait_for(lock, kStartTimeout, [n] { return g_completed >= n; });
    }
}

void sp_task_yield() {}

int sp_task_yielded(OSTask*) {
    return 0;
}

bool sp_task_wait(int ms) {
    // Widened before multiplying: 3000 ms is 3000000000 ns, too large for a 32-bit int.
    return sp_task_wait_ns(static_cast<int64_t>(ms) * 1000000);
}

// The deadline is fixed once, so spurious wake-ups do not lengthen the wait. Returns true only
// when a task is queued and no stop was requested.
bool sp_task_wait_ns(int64_t ns) {
    std::unique_lock<std::mutex> lock(g_mutex);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(ns);
    while (g_queue.empty() && !g_drain_woken && !rt_stop_requested()) {
        if (g_submitted_cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            break;
        }
    }
    // The wake-up is used up here. One that arrives before the wait starts is kept and ends that
    // wait at once.
    g_drain_woken = false;
    return !g_queue.empty() && !rt_stop_requested();
}

void sp_task_wake_drain() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_drain_woken = true;
    }
    g_submitted_cv.notify_all();
}

void sp_task_drain() {
    if (g_hooks.vi_present != nullptr) {
        g_hooks.vi_present();
    }
    for (;;) {
        OSTask* task;
        {
            // Locked only for the pop: starters can submit while a task runs, and complete_one
            // takes the same mutex.
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_queue.empty()) {
                break;
            }
            task = g_queue.front();
            g_queue.pop_front();
        }
        int64_t t0 = engine_now_ns();
        uint32_t type = task->t.type;
        if (type == M_GFXTASK) {
            // The task has left the queue, so this pointer is how sp_task_visit_lists still finds
            // its display list.
            g_drawing = task;
            draw_graphics(task);
            g_drawing = nullptr;
        } else if (type == M_NJPEGTASK) {
            jpeg_task_run(task->t.data_ptr);
        } else if (type == M_AUDTASK) {
            acmd_run_list(task->t.data_ptr, task->t.data_size);
        }
        time_task(type, t0);
        // Also reached for a type no branch handles, so its starter is released. The event goes
        // first, so it is already posted when the starter wakes.
        ultra_post_event(OS_EVENT_SP);
        complete_one();
    }
    if (g_hooks.vi_present != nullptr) {
        g_hooks.vi_present();
    }
}

// Lets the targets be checked without a graphics task. It may request a saved picture, but leaves
// the stopping to the caller.
bool sp_frame_check() {
    bool stop = false;
    bool shot = false;
    frame_targets(&stop, &shot);
    return stop;
}

// Passes the address of each list pointer, not the list. Main thread only, because g_drawing is
// read without the lock; visit runs with g_mutex held and must not call back into the queue.
void sp_task_visit_lists(void (*visit)(const void*, size_t, void*), void* context) {
    if (g_drawing != nullptr) {
        visit(&g_drawing->t.data_ptr, sizeof g_drawing->t.data_ptr, context);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    for (OSTask* t : g_queue) {
        if (t->t.type == M_GFXTASK) {
            visit(&t->t.data_ptr, sizeof t->t.data_ptr, context);
        }
    }
}

bool sp_task_graphics_queued() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::any_of(g_queue.begin(), g_queue.end(), [](const OSTask* t) { return t->t.type == M_GFXTASK; });
}

bool sp_task_pending() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return !g_queue.empty();
}

SpTaskCounts sp_task_counts() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return {g_queue.size(), g_submitted, g_completed};
}

// The stop flag lives outside the mutex. Taking the lock for a moment makes sure that a waiter
// which has just tested the flag is asleep before the notification, so it cannot miss it.
void sp_task_wake_all() {
    { std::lock_guard<std::mutex> lock(g_mutex); }
    g_submitted_cv.notify_all();
    g_completed_cv.notify_all();
}

void sp_set_stop_frame(uint64_t frame) {
    g_stop_frame.store(frame, std::memory_order_relaxed);
}

void sp_set_drain_hooks(const SpDrainHooks& hooks) {
    g_hooks = hooks;
}

const SpDrainHooks& sp_drain_hooks() {
    return g_hooks;
}

// The floor of 1 keeps the modulo in draw_graphics from dividing by zero.
int64_t sp_task_render_every() {
    return std::max<int64_t>(1, g_render_every.Get());
}

SpDrawCounts sp_draw_counts() {
    return {g_total_graphics.load(), g_total_drawn.load(), g_total_skipped.load()};
}

// Counts the dropped tasks as completed to release their starters; they are not run and post no
// events.
void sp_task_drop_queued_for_tests() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_completed += g_queue.size();
        g_queue.clear();
    }
    g_completed_cv.notify_all();
    rt_idle_hook();
}

// Needs all starters to have returned: with the counts back at 0, one waiting for number 5 would
// sleep on. Cached switches are not touched; rt_env_reset_for_tests renews those.
void sp_task_reset_for_tests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.clear();
    g_submitted = 0;
    g_completed = 0;
    g_loaded = nullptr;
    g_drain_woken = false;
    g_stop_frame.store(UINT64_MAX);
    g_hooks = SpDrainHooks{};
    g_draw = DrawState{};
    g_total_graphics.store(0);
    g_total_drawn.store(0);
    g_total_skipped.store(0);
}
