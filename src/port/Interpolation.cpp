/*
 * Spreads a recorded game frame over several evenly timed pictures by blending its matrices with
 * those of the frame before. interp_present_task closes the running series, chooses the picture
 * count, plans the blend and draws the first picture; interp_tick then draws the later ones as
 * they fall due, or drops them when a new task waits or the clock lags. A budget watches how
 * punctual the series are and, after too many late ones, allows one picture per game frame for a
 * while. g_state belongs to the main thread; code that publishes or rewrites frames reaches a
 * series only through the atomics and the picture lock.
 */
#include "port/Interpolation.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "fast/Fast3dWindow.h"
#include "fast/Interpreter.h"
#include "port/EngineState.h"
#include "port/FramePump.h"
#include "port/FrameRecording.h"
#include "port/Screenshots.h"
#include "port/runtime/clock.h"
#include "port/runtime/host_clock.h"
#include "port/runtime/pacing.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "port/runtime/sp_task.h"

namespace {

constexpr int64_t kPeriodNs = 16666667;  // one retrace
constexpr int kMaxPictures = 8;         // at 60 and 120 pictures a second; 10 at 144
constexpr int kMinRate = 60;  // one picture a retrace
constexpr int kMaxRate = 240;
// A frame that took this many retraces or more starts no series; where the drain draws only every
// nth task, a drawn frame follows the one drawn before by n game frames, and the limit is n times this.
constexpr uint64_t kMaxRetraces = 5;
// A picture may end up to 2 ms after the next game frame was due before its series counts as late.
constexpr int64_t kLateSlackNs = 2000000;
constexpr uint64_t kFirstPenalty = 60;
constexpr uint64_t kHalvingFrames = 1800;

RtCachedSwitch<bool> g_interpolate_set([] { return rt_env_present("PORT_INTERPOLATE"); });
// 0 stands for "not set", so picture_rate then falls back to the player's setting.
RtCachedSwitch<int64_t> g_rate_switch([] { return rt_env_int("PORT_INTERP_RATE", 0); });
RtCachedSwitch<int64_t> g_interpolate([] { return rt_env_int("PORT_INTERPOLATE", 0); });
RtCachedSwitch<bool> g_immediate([] { return rt_env_present("PORT_INTERP_IMMEDIATE"); });
// With the value "late", pictures still left are drawn when the next task arrives; with another
// value, all of them are drawn inside the task that starts the series. Both forms turn the budget
// off.
RtCachedSwitch<bool> g_immediate_late([] {
    const char* v = rt_env_raw("PORT_INTERP_IMMEDIATE");
    return v != nullptr && std::strcmp(v, "late") == 0;
});
RtCachedSwitch<bool> g_budget_off([] {
    const char* v = rt_env_raw("PORT_INTERP_BUDGET");
    return v != nullptr && std::strcmp(v, "0") == 0;
});
// Selects other budget rules: one late picture, or drops in 3 game frames in a row, is an overrun
// at once instead of going through the history of 16 series. The penalty may then grow to 9000
// frames, and the lag limits shrink to 4 ms.
RtCachedSwitch<bool> g_old_budget([] { return rt_env_present("PORT_INTERP_OLD_BUDGET"); });
// Given in milliseconds and kept in ns, so "2.5" becomes 2500000. Without the variable the limit
// is one retrace. A clock lag above it makes interp_tick drop the rest of a series.
RtCachedSwitch<int64_t> g_lag_limit([] {
    const char* v = rt_env_raw("PORT_INTERP_LAG_MS");
    if (v != nullptr) {
        return static_cast<int64_t>(std::strtod(v, nullptr) * 1e6);
    }
    return rt_env_present("PORT_INTERP_OLD_BUDGET") ? int64_t{4000000} : kPeriodNs;
});
RtCachedSwitch<bool> g_show_forced([] { return rt_env_present("PORT_INTERP_SHOW_FORCED"); });
RtCachedSwitch<bool> g_hold([] { return rt_env_present("PORT_DEBUG_INTERP_HOLD"); });
RtCachedSwitch<const char*> g_shot_dir([] { return rt_env_raw("PORT_SCREENSHOT_DIR"); });

// PORT_INTERP_SHOTS "first-last": both numbers or an empty range (first 1, last 0).
bool parse_shots(unsigned long long* first, unsigned long long* last) {
    const char* v = rt_env_raw("PORT_INTERP_SHOTS");
    return v != nullptr && std::sscanf(v, "%llu-%llu", first, last) == 2;
}
RtCachedSwitch<uint64_t> g_shots_first([] {
    unsigned long long first = 0;
    unsigned long long last = 0;
    return parse_shots(&first, &last) ? static_cast<uint64_t>(first) : uint64_t{1};
});
RtCachedSwitch<uint64_t> g_shots_last([] {
    unsigned long long first = 0;
    unsigned long long last = 0;
    return parse_shots(&first, &last) ? static_cast<uint64_t>(last) : uint64_t{0};
});

// Null when there is no window or its interpreter is gone, so callers test the result before use.
// The returned pointer keeps the interpreter alive while they work with it.
std::shared_ptr<Fast::Interpreter> engine_interpreter() {
    auto window = engine_get_window();
    return window ? window->GetInterpreterWeak().lock() : nullptr;
}

int interpolate_setting() {
    return Setting::Get(Setting::kInterpolate) ? 1 : 0;
}

int rate_setting() {
    return Setting::Get(Setting::kInterpolationRate);
}

bool draw_and_present(const void* displayList, const Fast::MatrixReplacements* replacements, bool inBetween,
                      bool shot) {
    return engine_draw_and_present(displayList, replacements, inBetween, shot);
}

// Clock, pacing and drawing are reached through this table, which lets interp_set_services swap
// them without touching the series logic.
InterpServices g_services = interp_engine_services();

// Pictures a second of a series: PORT_INTERP_RATE, else gPort.InterpolationRate, within 60-240.
int picture_rate() {
    const int64_t asked = g_rate_switch.Get() != 0 ? g_rate_switch.Get()
                          : g_services.rate_setting != nullptr ? g_services.rate_setting()
                                                               : Setting::kInterpolationRate.fallback;
    return static_cast<int>(std::clamp<int64_t>(asked, kMinRate, kMaxRate));
}

// The most pictures a series may have at the rate: as many as 4 retraces give, at least 8.
int max_pictures(int rate) {
    // Rounded up: 144 a second gives (576 + 59) / 60 = 10 and 240 gives 16, while 60 gives 4 and
    // is raised to 8.
    return std::max(kMaxPictures, (4 * rate + 59) / 60);
}

// One game frame being shown as k pictures. Picture i is drawn at blend fraction i / k, so the
// last one is the frame itself. The shared pointers hold both recorded frames until end_series
// resets the struct.
struct Series {
    bool active = false;
    const void* displayList = nullptr;
    std::shared_ptr<InterpFrame> previous;
    std::shared_ptr<InterpFrame> current;
    InterpBlendPlan plan;
    int k = 0;
    // Pictures already drawn, counting the first. The next one is therefore due at start + drawn *
    // period.
    int drawn = 0;
    int64_t start = 0;
    int64_t period = kPeriodNs;
    // Set when the list draws over what is already on screen. Such a series must still show its
    // final picture when it is cut short, see drop_series.
    bool restore = false;
    // Value of g_generation when the series began; a different value later means that memory the
    // list may reference was reused.
    uint64_t generation = 0;
    uint64_t retrace = 0;
    // Start plus the retraces the frame took, so 2 retraces put it about 33.3 ms after the first
    // picture.
    int64_t nextFrameDue = 0;
    bool late = false;
};

// Decides whether series are allowed. An overrun is only noted when it happens; the next
// budget_limit call turns it into a penalty.
struct Budget {
    bool mode = false;
    bool overrun = false;
    // Length in game frames of the next penalty. It doubles with each new penalty and halves again
    // after 1800 game frames without one, never below 60.
    uint64_t penalty = kFirstPenalty;
    uint64_t framesLeft = 0;
    uint64_t framesSinceHalving = 0;
    int consecutiveDrops = 0;
    // One bit per counted series, newest lowest, 1 for late; only the last 16 are kept.
    uint32_t history = 0;
    int historyLength = 0;
    int consecutiveLate = 0;
    // Series left in the stricter trial after a penalty, in which 2 late ones in a row already
    // bring the next penalty instead of 5.
    int hold = 0;
    uint64_t overruns = 0;
};

// Main-thread state.
struct State {
    std::shared_ptr<InterpFrame> previous;
    // Retrace at which `previous` was first presented; the distance from it to the current retrace
    // sets the number of pictures.
    uint64_t previousRetrace = 0;
    Series series;
    Budget budget;
    bool forced = false;     // a forced final picture is being drawn
    bool taskEntry = false;  // interp_present_task closes the previous series
    bool extraOpen = false;  // a forced picture left the window's frame open
    Fast::MatrixReplacements map;
    InterpCounts counts;
};
State g_state;

std::atomic<uint64_t> g_generation{0};
// Recursive because draw_between holds it while it calls end_series, which locks it again.
std::recursive_mutex g_picture_lock;
// The running series' display list, and whether the game began a new frame in that buffer; both
// written under the picture lock, so a picture drawn under it never reads a list being rewritten.
std::atomic<const void*> g_series_list{nullptr};
std::atomic<bool> g_series_reused{false};

// Whether the running series may draw no further picture: memory its list may reference was
// reused, or its own buffer is being rewritten.
bool series_outdated() {
    return g_generation.load() != g_state.series.generation || g_series_reused.load();
}

bool log_on() {
    return interp_log_level() > 0;
}

bool budget_enabled() {
    return !g_immediate.Get() && !g_budget_off.Get();
}

double ms_since(int64_t start) {
    return static_cast<double>(g_services.now_ns() - start) / 1e6;
}

bool shot_frame(uint64_t retrace) {
    return retrace >= g_shots_first.Get() && retrace <= g_shots_last.Get();
}

// Counts a picture and, for a frame in the chosen range, saves it: retrace 12, first of 2
// pictures, becomes "/interp_00012_1of2.ppm" under the screenshot directory. Forced pictures that
// go through draw_extra do not pass here and are not counted.
void write_picture(uint64_t retrace, int picture, int k) {
    if (interp_log_level() > 2) {
        std::fprintf(stderr, "[picture] frame %llu %d/%d at %.2f ms\n", static_cast<unsigned long long>(retrace),
                     picture, k, static_cast<double>(g_services.now_ns()) / 1e6);
    }
    g_state.counts.pictures++;
    const char* dir = g_shot_dir.Get();
    if (dir == nullptr || !shot_frame(retrace) || g_services.screenshot == nullptr) {
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "/interp_%05llu_%dof%d.ppm", static_cast<unsigned long long>(retrace), picture,
                  k);
    g_services.screenshot(dir + std::string(name));
}

// Marks only the running series, so it has to be called before end_series, which reads the mark
// into the history and then clears it.
void note_late(const char* reason) {
    Series& s = g_state.series;
    if (!budget_enabled() || !s.active) {
        return;
    }
    if (!s.late && log_on()) {
        std::fprintf(stderr, "[interp] late at frame %llu: %s\n", static_cast<unsigned long long>(s.retrace), reason);
    }
    s.late = true;
}

void note_overrun(const char* reason) {
    if (!budget_enabled()) {
        return;
    }
    if (!g_state.budget.overrun && log_on()) {
        std::fprintf(stderr, "[interp] overrun at frame %llu: %s\n",
                     static_cast<unsigned long long>(g_state.series.retrace), reason);
    }
    g_state.budget.overrun = true;
}

void count_late(const char* reason) {
    if (g_old_budget.Get()) {
        note_overrun(reason);
    } else {
        note_late(reason);
    }
}

// Ends the series; one that is `counted` goes into the budget's history.
void end_series(bool counted = true) {
    Series& s = g_state.series;
    if (!s.active) {
        return;
    }
    if (auto interpreter = g_services.interpreter()) {
        // The interpreter has to leave its series state before the record here is wiped, since
        // later draws go by that state.
        interpreter->EndInterpolationSeries();
    }
    Budget& b = g_state.budget;
    if (counted && budget_enabled() && !g_old_budget.Get()) {
        b.history = ((b.history << 1) | (s.late ? 1u : 0u)) & 0xFFFFu;
        b.historyLength = std::min(16, b.historyLength + 1);
        b.consecutiveLate = s.late ? b.consecutiveLate + 1 : 0;
        // Read before the count goes down, so the 16th series after a penalty is still judged by
        // the stricter limit.
        const bool holding = b.hold > 0;
        if (holding) {
            b.hold--;
        }
        const int lateBits = std::popcount(b.history);
        char reason[96];
        // Catches lateness that is spread out: 8 late series among the last 16 are enough even if
        // no two of them were neighbours.
        if (lateBits >= 8) {
            std::snprintf(reason, sizeof reason, "%d of the last %d series of pictures came late", lateBits,
                          b.historyLength);
            note_overrun(reason);
        } else if (b.consecutiveLate >= (holding ? 2 : 5)) {
            std::snprintf(reason, sizeof reason, "%d series of pictures in a row came late%s", b.consecutiveLate,
                          holding ? " (after a hold)" : "");
            note_overrun(reason);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(g_picture_lock);
        g_series_list.store(nullptr);
        g_series_reused.store(false);
    }
    s = Series{};
}

void draw_between() {
    // Held for the whole draw, so interp_begin_list and interp_frame_published wait until the
    // interpreter has finished reading the list.
    std::lock_guard<std::recursive_mutex> lock(g_picture_lock);
    Series& s = g_state.series;
    if (!s.active) {
        return;
    }
    // Tested under the lock and before anything is drawn. An outdated series ends here even if it
    // wanted a final picture, because its list may no longer be read.
    if (series_outdated()) {
        end_series();
        return;
    }
    const int i = s.drawn + 1;
    s.drawn = i;
    // With k = 4, pictures 2 and 3 get 0.5 and 0.75, and the last gets exactly 1, which is the
    // game frame unblended.
    const float x = i < s.k ? static_cast<float>(i) / static_cast<float>(s.k) : 1.0f;
    interp_build_replacements(s.plan, x, g_state.map);
    if (auto interpreter = g_services.interpreter()) {
        // Each further picture starts from the state saved for the series, not from what the
        // picture before it left behind.
        interpreter->RestoreSeriesSnapshot();
        interpreter->frame_loop.interpolation_fraction = x;
    }
    if (g_state.forced) {
        g_state.counts.forced++;
    }
    // A final picture forced by the arrival of a new task goes into a window frame that stays open
    // instead of being presented by itself; ExtraPicturesCloser ends that frame when the task
    // entry is left.
    if (g_state.forced && g_state.taskEntry && !g_show_forced.Get()) {
        g_services.draw_extra(s.displayList, g_state.map);
        g_state.extraOpen = true;
    } else {
        g_services.draw_and_present(s.displayList, &g_state.map, true, shot_frame(s.retrace));
        write_picture(s.retrace, i, s.k);
    }
    // Has to come before end_series below, or the lateness of the last picture would be missing
    // from the history.
    if (g_services.now_ns() > s.nextFrameDue + kLateSlackNs) {
        count_late("a picture ended after the next game frame was due");
    }
    if (i >= s.k) {
        if (!g_state.forced && !g_old_budget.Get()) {
            g_state.budget.consecutiveDrops = 0;
        }
        end_series();
    }
}

// Terminates because each draw_between call either raises `drawn` or ends the series.
void draw_rest() {
    while (g_state.series.active && g_state.series.drawn < g_state.series.k) {
        draw_between();
    }
}

// Finishes the series; due pictures left count as dropped when asked. A series that restores
// its snapshot still draws its final picture, so the frame itself is what stays on screen.
void drop_series(bool countDrops, bool behind) {
    Series& s = g_state.series;
    Budget& b = g_state.budget;
    const bool left = s.active && s.drawn < s.k;
    // A picture cut off before its time is no lateness. At 60 a second with one picture drawn, a
    // new task after 10 ms drops the second without blame, while one after 17 ms counts as late.
    // `behind` skips this test because the game clock itself lags.
    const bool due = behind || g_old_budget.Get() || g_services.now_ns() >= s.start + s.drawn * s.period;
    if (left && countDrops && due) {
        if (g_old_budget.Get()) {
            if (++b.consecutiveDrops == 3) {
                note_overrun("pictures dropped in 3 game frames in a row");
            }
        } else {
            note_late(behind ? "an in-between picture dropped: game time behind" : "an in-between picture dropped late");
        }
    } else {
        b.consecutiveDrops = 0;
    }
    if (left && s.restore && !series_outdated()) {
        // Skips the pictures between, so draw_between computes i = k, draws at fraction 1 and then
        // ends the series itself.
        s.drawn = s.k - 1;
        g_state.forced = true;
        try {
            draw_between();
        } catch (...) {
            // The flag must not outlive this call: left set, it would make later ordinary pictures
            // count as forced.
            g_state.forced = false;
            throw;
        }
        g_state.forced = false;
    } else {
        end_series();
    }
}

// The most pictures this task may have (most: without the budget).
int budget_limit(int most) {
    if (!budget_enabled()) {
        return most;
    }
    Budget& b = g_state.budget;
    const bool old = g_old_budget.Get();
    if (b.overrun) {
        if (!b.mode) {
            // The penalty in force is taken before doubling, so successive ones last 60, 120, 240,
            // 480, 960 and then 1800 frames. An overrun noted while a penalty already runs does
            // not lengthen it.
            b.framesLeft = b.penalty;
            b.penalty = std::min<uint64_t>(2 * b.penalty, old ? 9000 : 1800);
            b.overruns++;
            if (log_on()) {
                std::fprintf(stderr, "[interp] budget: one picture per game frame for %llu frames (overrun %llu)\n",
                             static_cast<unsigned long long>(b.framesLeft), static_cast<unsigned long long>(b.overruns));
            }
        }
        b.mode = true;
        b.overrun = false;
        b.framesSinceHalving = 0;
        b.consecutiveDrops = 0;
        // Old lateness is forgotten, so the first series after the penalty are judged on their
        // own.
        b.history = 0;
        b.historyLength = 0;
        b.consecutiveLate = 0;
        return 1;
    }
    if (b.mode) {
        // While the clock lags by more than two retraces (4 ms under the other rules) the
        // countdown stands still and at least 30 frames remain, so series do not return before the
        // game has caught up.
        if (g_services.pace_lag_ns() > (old ? 4000000 : 33333333)) {
            b.framesLeft = std::max<uint64_t>(b.framesLeft, 30);
            return 1;
        }
        if (b.framesLeft > 0) {
            b.framesLeft--;
            return 1;
        }
        b.mode = false;
        // Opens the stricter trial that end_series applies to the next 16 counted series.
        b.hold = 16;
        return most;
    }
    if (++b.framesSinceHalving >= kHalvingFrames) {
        b.framesSinceHalving = 0;
        b.penalty = std::max<uint64_t>(kFirstPenalty, b.penalty / 2);
    }
    return most;
}

void trace_task(uint64_t retrace, bool recorded, int k, int repaint, const InterpStats& st) {
    std::fprintf(stderr,
                 "[interp] frame %llu: %s k %d repaint %d mats %d matched %d regrouped %d reordered %d ambiguous %d "
                 "misindexed %d blended %d cuts %d (turn %d move %d projection %d)%s max move %.1f\n",
                 static_cast<unsigned long long>(retrace), recorded ? "recorded" : "no record", k, repaint, st.mats,
                 st.matched, st.regrouped, st.reordered, st.ambiguous, st.misindexed, st.blended, st.cuts, st.turn,
                 st.move, st.projection, st.sceneCut != 0 ? " SCENE CUT" : "", static_cast<double>(st.maxMove));
}

// Closes the window frame a forced picture left open, also when the task entry is left by an
// exception.
struct ExtraPicturesCloser {
    ~ExtraPicturesCloser() {
        if (g_state.extraOpen) {
            g_state.extraOpen = false;
            g_services.finish_extra();
        }
    }
};

}  // namespace

InterpServices interp_engine_services() {
    InterpServices s;
    s.now_ns = engine_now_ns;
    s.retrace = clock_retrace_count;
    s.task_pending = sp_task_pending;
    s.pace_lag_ns = pace_lag_ns;
    s.speed = rt_speed_factor;
    s.render_every = sp_task_render_every;
    s.interpolate_setting = interpolate_setting;
    s.rate_setting = rate_setting;
    s.interpreter = engine_interpreter;
    s.draw_and_present = draw_and_present;
    s.draw_frame = engine_draw_frame;
    s.draw_extra = engine_draw_extra_picture;
    s.finish_extra = engine_finish_extra_pictures;
    s.set_picture_rate = engine_set_picture_rate;
    s.screenshot = engine_screenshot_scale;
    return s;
}

// Replaces the whole table. set_picture_rate, rate_setting, render_every and screenshot may be
// null; the other entries are called without a test.
void interp_set_services(const InterpServices& services) {
    g_services = services;
}

void interp_present_task(void* displayList, bool exact) {
    ExtraPicturesCloser closer;
    const int64_t setting = g_interpolate_set.Get() ? g_interpolate.Get() : g_services.interpolate_setting();
    // At any speed but normal, pictures timed by real retraces would not fit the game, so the
    // blend is off unless the pictures are drawn immediately.
    const bool enabled = setting != 0 && (g_services.speed() == 1.0 || g_immediate.Get());
    interp_set_recording(enabled);
    if (g_services.set_picture_rate != nullptr) {
        g_services.set_picture_rate(enabled ? picture_rate() : kMinRate);
    }

    Series& s = g_state.series;
    if (g_immediate_late.Get() && s.active && !series_outdated()) {
        draw_rest();
    }
    if (log_on() && s.active && s.drawn < s.k) {
        std::fprintf(stderr, "[interp] drop at frame %llu picture %d/%d: newer frame (%.1f ms after the first)\n",
                     static_cast<unsigned long long>(s.retrace), s.drawn + 1, s.k, ms_since(s.start));
    }
    g_state.taskEntry = true;
    try {
        // The old series has to end before the new frame is drawn, because both share
        // g_state.series and the replacement map.
        drop_series(true, false);
    } catch (...) {
        g_state.taskEntry = false;
        throw;
    }
    g_state.taskEntry = false;

    const uint64_t retrace = g_services.retrace();
    if (!enabled) {
        // Without recording there is no frame to blend from; clearing it keeps a later switch-on
        // from blending with a stale one.
        g_state.previous.reset();
        g_services.draw_and_present(displayList, nullptr, false, shot_frame(retrace));
        write_picture(retrace, 1, 1);
        return;
    }

    std::shared_ptr<InterpFrame> frame = interp_take_frame(displayList);
    const std::shared_ptr<InterpFrame>& previous = g_state.previous;
    // A frame that took n retraces gets a picture per refresh of the picture rate over that time,
    // the last one the frame itself: n at 60 a second, 2n at 120, 2.4n (rounded) at 144.
    const int rate = picture_rate();
    const int most = max_pictures(rate);
    const uint64_t every =
        g_services.render_every != nullptr ? static_cast<uint64_t>(std::max<int64_t>(1, g_services.render_every())) : 1;
    int k = 0;
    // Needs two recorded frames in ascending order and a retrace count that went forward, which
    // also keeps the unsigned subtraction from wrapping. If the drain draws every 2nd task, the
    // gap must stay below 10 retraces instead of 5.
    if (frame && previous && !exact && previous->sequence < frame->sequence && retrace > g_state.previousRetrace &&
        retrace - g_state.previousRetrace < kMaxRetraces * every) {
        const auto n = static_cast<int64_t>(retrace - g_state.previousRetrace);
        // Adding 30 rounds to the nearest: 2 retraces at 144 a second give 318 / 60 = 5 pictures.
        // One retrace at 60 gives 1, so the frame is simply drawn once.
        k = static_cast<int>(std::min<int64_t>(most, (n * rate + 30) / 60));
    }
    // An exact task keeps k at 0 and does not use up a frame of a running penalty.
    if (!exact) {
        k = std::min(k, budget_limit(most));
    }

    std::shared_ptr<Fast::Interpreter> interpreter = g_services.interpreter();
    bool planned = false;
    bool restore = false;
    bool analysed = false;
    int repaint = 0;
    if (k >= 2 && interpreter) {
        // A list that repaints the whole picture can be drawn again without restoring anything,
        // provided its covering rectangle stands still. If that rectangle moves, only an
        // incrementally drawn list can still become a series, through the snapshot.
        if (interpreter->NeedsFullRepaint(displayList)) {
            interpreter->AnalyzeRectangles(displayList);
            analysed = true;
            if (!interpreter->CoveringRectangleMoves()) {
                planned = true;
                repaint = 1;
            } else if (log_on()) {
                std::fprintf(stderr, "[interp] frame %llu: a covering rectangle moves: restore\n",
                             static_cast<unsigned long long>(retrace));
            }
        }
        if (!planned && interpreter->DrawsIncrementally()) {
            planned = true;
            restore = true;
        }
    }

    InterpStats stats;
    InterpBlendPlan plan;
    if (planned) {
        interp_build_plan(*frame, *previous, plan, stats);
        // The rectangles are analysed once per planned task, here only if the repaint check above
        // has not done it.
        if (!analysed) {
            interpreter->AnalyzeRectangles(displayList);
        }
    }
    if (log_on()) {
        trace_task(retrace, frame != nullptr, k, repaint, stats);
    }
    // No picture between could differ from the frame (no matrix blended, no rectangle moving,
    // nothing drawn by the fraction): the frame is drawn once and stays until the next task.
    if (planned && stats.blended == 0 && !interpreter->MovesBetweenPictures()) {
        planned = false;
        if (log_on()) {
            std::fprintf(stderr, "[interp] frame %llu: nothing moves between the pictures: drawn once\n",
                         static_cast<unsigned long long>(retrace));
        }
    }

    if (planned) {
        s.displayList = displayList;
        s.previous = previous;
        s.current = frame;
        s.plan = std::move(plan);
        s.k = k;
        s.drawn = 1;
        s.start = g_services.now_ns();
        // The spacing follows the picture rate, not the retrace: 8333333 ns at 120 a second.
        s.period = 1000000000 / rate;
        s.restore = restore;
        s.generation = g_generation.load();
        s.retrace = retrace;
        s.nextFrameDue = s.start + static_cast<int64_t>(retrace - g_state.previousRetrace) * kPeriodNs;
        s.late = false;
        {
            std::lock_guard<std::recursive_mutex> lock(g_picture_lock);
            g_series_list.store(displayList);
            g_series_reused.store(false);
        }
        // Must precede the first draw, as later pictures return to the state the interpreter keeps
        // for this series.
        interpreter->BeginInterpolationSeries(restore);
        interpreter->frame_loop.interpolation_fraction = 1.0f / static_cast<float>(k);
        interp_build_replacements(s.plan, 1.0f / static_cast<float>(k), g_state.map);
        s.active = true;
        g_state.counts.series++;
        g_services.draw_and_present(displayList, &g_state.map, false, false);
        write_picture(retrace, 1, k);
        // Asked only after the first picture, because which moved vertices reach the screen is
        // known once the list has been drawn.
        if (!interpreter->MovedVerticesDrawn() && !interpreter->MovesBetweenPictures()) {
            // Nothing the blend moves was drawn (the moving matrices placed no vertex that made it
            // to the picture) and no rectangle moves: every picture between would be this one,
            // which is the frame itself. It stays until the next task, and like a frame in which
            // nothing moves it is no series to the budget.
            if (log_on()) {
                std::fprintf(stderr, "[interp] frame %llu: the blended matrices draw nothing: drawn once\n",
                             static_cast<unsigned long long>(retrace));
            }
            interpreter->frame_loop.interpolation_fraction = 1.0f;
            end_series(false);
        } else if (g_services.now_ns() - s.start > 2 * s.period) {
            count_late("the first picture took two refreshes");
        }
        if (s.active && g_immediate.Get() && !g_immediate_late.Get()) {
            draw_rest();
        }
    } else {
        if (interpreter) {
            // A list drawn outside a series must not inherit the fraction of an earlier one.
            interpreter->frame_loop.interpolation_fraction = 1.0f;
        }
        g_services.draw_frame(displayList);
        write_picture(retrace, 1, 1);
    }

    if (frame) {
        // Presenting the same recorded frame again leaves both values alone, so the next gap is
        // still measured from its first showing.
        if (!g_state.previous || g_state.previous->sequence < frame->sequence) {
            g_state.previous = frame;
            g_state.previousRetrace = retrace;
        }
    } else {
        g_state.previous.reset();
    }
}

// Draws at most one due picture per call, so the main loop can look for a waiting game frame
// between pictures.
void interp_tick() {
    Series& s = g_state.series;
    if (!s.active || g_hold.Get()) {
        return;
    }
    // No final picture is attempted here, even for a series that restores, since the list or its
    // memory is already being reused.
    if (series_outdated()) {
        end_series();
        return;
    }
    const int64_t limit = g_lag_limit.Get();
    const bool pending = g_services.task_pending();
    const int64_t lag = g_services.pace_lag_ns();
    if (!pending && lag <= limit) {
        if (g_services.now_ns() >= s.start + s.drawn * s.period) {
            draw_between();
        }
        return;
    }
    if (log_on() && s.drawn < s.k) {
        std::fprintf(stderr, "[interp] drop at frame %llu picture %d/%d: %s (lag %.1f ms, %.1f ms after the first)\n",
                     static_cast<unsigned long long>(s.retrace), s.drawn + 1, s.k,
                     pending ? "next game frame waiting" : "clock lag", static_cast<double>(lag) / 1e6,
                     ms_since(s.start));
    }
    drop_series(true, lag > limit);
}

// Wake time for the main loop, which may lie in the past; 0 means that no picture is waiting.
int64_t interp_next_picture_ns() {
    const Series& s = g_state.series;
    if (!s.active || g_hold.Get()) {
        return 0;
    }
    return s.start + s.drawn * s.period;
}

// Ends the series without blaming the budget and forgets the last frame, so the next one is not
// blended across the break.
void interp_reset() {
    ExtraPicturesCloser closer;
    drop_series(false, false);
    g_state.previous.reset();
}

// Unlike interp_reset it keeps the previous frame, so the next drawn frame can still blend over
// the skipped one.
void interp_task_skipped() {
    ExtraPicturesCloser closer;
    drop_series(false, false);
}

void interp_frame_published() {
    // The order matters: raising the number first makes any picture that starts later see its
    // series as outdated, and taking the lock then waits for one already being drawn. After the
    // return no between picture reads the old memory.
    g_generation.fetch_add(1);
    std::lock_guard<std::recursive_mutex> lock(g_picture_lock);
}

void interp_begin_list(const void* displayList) {
    {
        // Taking the lock lets a picture being drawn from this buffer finish before the caller
        // starts to rewrite it. The mark then stops further pictures of that series, while a
        // different buffer leaves the series running.
        std::lock_guard<std::recursive_mutex> lock(g_picture_lock);
        if (displayList != nullptr && g_series_list.load() == displayList) {
            g_series_reused.store(true);
        }
    }
    interp_begin_frame(displayList);
}

InterpCounts interp_counts() {
    InterpCounts c = g_state.counts;
    c.overruns = g_state.budget.overruns;
    c.budgetFrames = g_state.budget.mode ? g_state.budget.framesLeft : 0;
    c.active = g_state.series.active;
    return c;
}

// Drops the state directly instead of ending a running series, so nothing is drawn and the
// interpreter is not told.
void interp_reset_for_tests() {
    g_state = State{};
    g_generation.store(0);
    g_series_list.store(nullptr);
    g_series_reused.store(false);
    g_services = interp_engine_services();
}
