// The castle (fragment21): the entry's loop over the castle's views and the rule viewer, the room
// screen's loop and state machine, the result word, and the marks' blink levels. The halls' data,
// set-up, input, panel, ceremonies and drawing are castle_halls.h's.
//
// The 16-byte `CastleArgument`, the loop's `CastleScreenState` (`gCastleScreen`: hall, cursor,
// buttons flag, frozen counters, next hall, result), `Castle_Run` (heap region "GYML", "loop"
// around each hall; hall 4 runs the rule viewer with context 768 and preset 6; Z held with game
// flag 0x301 starts on the debug selection), the hall loop and `Castle_Step` (states 0-9),
// `Castle_GetResult`, `Castle_SaveCursor` and the marks' blink levels.
#pragma once

#include <cstdint>

#include "data/session.h"
#include "fragments/balloons/balloons.h"

// The castle's argument record: second-round flag, last room played (-1 none), the session's
// room, a pad word, the view (0 the side screen, 1-3 the castle's views, 4 the rule viewer) and
// the cursors of views 1, 3 and 2.
struct CastleArgument {
    uint16_t second_round;
    int16_t last_room;
    int16_t room;
    uint16_t pad;
    int16_t view;
    int16_t cursor_view1;
    int16_t cursor_view3;
    int16_t cursor_view2;
};
static_assert(sizeof(CastleArgument) == 16);

// What the room loop keeps of the castle screen's state.
struct CastleScreenState {
    int16_t view;
    int16_t cursor;
    bool rules_hint;
    bool clock_stop;
    int16_t next_view;  // -1 none
    int16_t frame_counter;
    int16_t sound_counter;
    int16_t result;  // -1 back, -2 the special exit, else the chosen row's value - 1
    CastleArgument* argument;
};

extern CastleScreenState gCastleScreen;

// The states of Castle_Step.
constexpr int32_t kCastleDone = 9;

// The entry's answer for a result word: -2 100, other negatives 0, else result + 1.
uint32_t Castle_GetResult(int16_t result);
// The argument's view and the cursor of that view after a room screen; in view 1 a row that
// opens another view stores the row before it (0 for rows 0 and 1).
void Castle_SaveCursor(CastleArgument* argument, int16_t view, int16_t row, int16_t row_next_view);
// One state of the room screen; returns the next. from_rules: the screen follows the rule viewer.
int32_t Castle_Step(CastleScreenState* s, int32_t state, bool from_rules);
// The blink level of a mark at t (frames) for timings (in, hold, out, off); sets *first_hold on
// the first hold frame. Timings adding to 0 give the full level.
float Castle_BlinkLevel(int32_t t, const int32_t (&timing)[4], bool* first_hold);
// A row mark's level by blink mode (1, 2, else), or a negative value when hidden.
struct CastleMarkInput {
    int32_t mode;
    int32_t row;
    int32_t cursor;
    bool cleared;
    bool same_cup;
    int32_t clock;
    int32_t timing_a[4];
    int32_t timing_b[4];
};
float Castle_MarkLevel(const CastleMarkInput& in, bool* first_hold);

// The room screen: 1-4 the next view, else 5.
int32_t Castle_RunRoomScreen(int32_t view, bool from_rules);
// The entry (0, argument record).
uint32_t Castle_Run(uint64_t zero, uint64_t argument);
