// The cartridge clock editor (fragment41): a debug screen of the options mode (its item 15) for
// the real-time clock of the second-generation Game Boy cartridge in controller port 0. An
// analogue face whose hands run on from the time read at the start, the weekday's icon and
// colours, and an editor for day, hour, minute and second: A writes the edited time, START on
// controller 1 jumps the edited day to the last the clock can hold, START on controller 2 sets
// the clock to its last moment, B leaves. A set the cartridge refuses leaves the shown clock as it
// was and plays effect 5. Game main thread only.
#pragma once

#include <cstdint>

struct ClockEditState {
    uint16_t day;  // the running clock the hands show
    uint8_t hour, minute, second;
    uint32_t retraceStamp;
    uint16_t tickAccumulator;
    uint16_t rawDay;  // the clock without the save's offset, read at the start
    uint8_t rawHour, rawMinute, rawSecond;
    uint16_t editDay;
    uint8_t editHour, editMinute, editSecond;
    int16_t selectedField;  // 0 day, 1 hour, 2 minute, 3 second
    int32_t status;         // 0 read; 1 no clock (kinds 1-4); 2 not readable
    uint16_t minDay, maxDay;
};

// The state, taken from the scratch heap for the screen's run.
extern ClockEditState* gClockEditState;

// The entry (its arguments are not read): runs the whole screen, answers 0.
uint32_t fragment41(uint64_t unused_a, uint64_t unused_b);
void ClockEdit_Setup();
// One frame's buttons: true to leave.
bool ClockEdit_Step();
// Phase 0 the fade-in, 1 the running loop (the only one that plays the tick), 2 the fade-out.
void ClockEdit_Draw(int32_t phase);
void ClockEdit_Tick(int32_t phase);
void ClockEdit_DrawHand(float degrees, int32_t hand);
void ClockEdit_DrawTexts();
