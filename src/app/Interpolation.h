#pragma once

// Frame interpolation: in-between pictures for the retraces in which the game drew no new frame.
//
// The game draws one frame every one to four retraces. For a frame that took n retraces (1 to 4)
// the task's list is drawn k times, one picture per refresh of the picture rate (gPort.
// InterpolationRate: 60, 120 or 144 a second; PORT_INTERP_RATE overrides it): k = n at 60, 2n at
// 120, 2.4n rounded at 144 (at most 8, 10 at 144), and a series needs k of 2 or more. Picture i has
// its recorded matrices blended at i/k between the previous frame's and its own
// (FrameRecording.h); the last picture is the frame itself. The pictures therefore trail the game by up to one
// game frame. A budget turns in-between pictures off for a while when they keep coming late. A
// frame whose pictures could not differ from its first (nothing moves between them, or what its
// blended matrices place does not show) is drawn once and is no series to the budget.
//
//   interp_present_task  the task drain, for every graphics task: the first picture, the series
//   interp_tick          the main loop, between tasks: the next picture when it is due
//   interp_next_picture_ns  the main loop: when that is (0: no series drawing), so it can wait
//   interp_reset         a skipped frame, the video interface's own pictures: drop the series
//   interp_task_skipped  a graphics task the drain skipped undrawn: the series before it ends
//   interp_frame_published  game threads, before memory the last list may reference is reused:
//                        advances the generation and waits out a picture being drawn
//   interp_begin_list    game threads, at the display-list swap: a series drawn from the buffer
//                        the game now writes into ends (waiting out its picture), then the
//                        recording of the new frame begins (interp_begin_frame)
//
// Interpolation is on when PORT_INTERPOLATE (an integer) or else gPort.Interpolate is non-zero,
// and the speed factor is 1 (any speed with PORT_INTERP_IMMEDIATE).
// Switches (read once): PORT_INTERPOLATE, PORT_INTERP_RATE, PORT_INTERP_IMMEDIATE (all pictures at once; "late":
// on time, the rest when the next task arrives; no budget), PORT_INTERP_BUDGET ("0": no budget),
// PORT_INTERP_OLD_BUDGET, PORT_INTERP_LAG_MS (pacing-lag limit, 16.67 ms; 4 with the old
// budget), PORT_INTERP_LOG (traces; level 3 adds a line per picture), PORT_INTERP_SHOW_FORCED,
// PORT_DEBUG_INTERP_HOLD (no picture between tasks), PORT_INTERP_SHOTS ("first-last" retraces
// whose pictures are written to PORT_SCREENSHOT_DIR as interp_<retrace>_<i>of<k>.ppm).
//
// The interpreter answers through Fast::Interpreter::NeedsFullRepaint, AnalyzeRectangles,
// CoveringRectangleMoves, MovesBetweenPictures, MovedVerticesDrawn, DrawsIncrementally and the
// series snapshot; "could not differ" is MovesBetweenPictures after the rectangle analysis (no
// matrix blended, no 2D rectangle sliding, no command drawn by the fraction), "does not show" is
// MovedVerticesDrawn after the first picture (a triangle of vertices placed under a changed
// matrix counts as hidden once opaque rectangles drawn after it cover its box). A series drawn
// where the drain draws every nth task (PORT_RENDER_EVERY) spans n times as many retraces. The
// game's code marks the scene node and effect being drawn (interp_set_tag_context,
// interp_set_object_tag, FrameRecording.h). Tested in tests/interpolation_test.cpp on a fake
// interpreter and a clock of their own (InterpServices); the main menu's program test on the
// falling-pointer area gives the ThreadSanitizer stage a series in every drawn frame, each spanning
// a task the drain skips. Timed in bench/interp_bench.cpp.
//
// Main thread, except interp_frame_published.

#include <cstdint>
#include <memory>
#include <string>

#include "fast/MatrixReplacements.h"

namespace Fast {
class Interpreter;
}

void interp_present_task(void* displayList, bool exact);
void interp_tick();
int64_t interp_next_picture_ns();
void interp_reset();
void interp_task_skipped();
void interp_frame_published();
void interp_begin_list(const void* displayList);

// What the interpolation draws with and asks; the engine's by default, fakes in tests.
struct InterpServices {
    int64_t (*now_ns)() = nullptr;
    uint64_t (*retrace)() = nullptr;
    bool (*task_pending)() = nullptr;
    int64_t (*pace_lag_ns)() = nullptr;
    double (*speed)() = nullptr;
    // Every how many graphics tasks the drain draws (1 when null).
    int64_t (*render_every)() = nullptr;
    // gPort.Interpolate (0 when unset) and gPort.InterpolationRate (60 when unset).
    int (*interpolate_setting)() = nullptr;
    int (*rate_setting)() = nullptr;
    std::shared_ptr<Fast::Interpreter> (*interpreter)() = nullptr;
    bool (*draw_and_present)(const void* displayList, const Fast::MatrixReplacements* replacements, bool inBetween,
                             bool shot) = nullptr;
    void (*draw_frame)(const void* displayList) = nullptr;
    bool (*draw_extra)(const void* displayList, const Fast::MatrixReplacements& replacements) = nullptr;
    void (*finish_extra)() = nullptr;
    // The rate the window presents at: the pictures' while interpolation is on, else 60.
    void (*set_picture_rate)(int rate) = nullptr;
    bool (*screenshot)(const std::string& path) = nullptr;
};
InterpServices interp_engine_services();
void interp_set_services(const InterpServices& services);

// Counters for tests and the statistics.
struct InterpCounts {
    uint64_t series = 0;        // series started
    uint64_t pictures = 0;      // pictures presented, first pictures included
    uint64_t forced = 0;        // forced final pictures
    uint64_t overruns = 0;      // budget periods started
    uint64_t budgetFrames = 0;  // frames left in the budget mode
    bool active = false;        // a series is running
};
InterpCounts interp_counts();

// Tests: a fresh state (no series, no previous frame, the first penalty) and the engine's services.
void interp_reset_for_tests();
