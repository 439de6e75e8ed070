// fragment41: the cartridge clock editor's set-up, buttons, running clock and drawing.
#include "fragments/lab_clock_editor/clock_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/format_check.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/sched.h"
#include "kernel/video.h"
#include "host/address/lift.h"
#include "host/dl/dl.h"
#include "sound/game_sound.h"

// Runs the clock screen from start to finish. fragment41 takes the heap region, display lists and
// text printer, lets ClockEdit_Setup fill the shared state, and then repeats a cycle of pads,
// ClockEdit_Step and ClockEdit_Draw between two fades. The state holds two times: the running one,
// which the drawing code advances and the hands show, and the edited one, which the buttons change
// and the texts show. They meet in ShowEdited, once a set has been accepted or when there is no
// clock to set. Cartridge writes happen only in ClockEdit_Step.
ClockEditState* gClockEditState;

namespace {

constexpr uint32_t kRegionTag = HeapTag("CLED");
constexpr int32_t kPort = 0;
constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kFaceFile = 451, kHandsFile = 449, kIconFile = 453;
constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kWindowStart = 0x88C00000, kWindowEnd = 0x88C01EE0;

ScreenContext* g_screen;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

// The 32-bit list address is resolved to a host pointer first, which is why the second command
// word is 64 bits wide.
void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

// Packs three bytes with red at the top and a fixed alpha of 255: 255, 128, 0 becomes 0xFF8000FF.
uint32_t Rgb(const uint8_t* rgb) {
    return uint32_t(rgb[0]) << 24 | uint32_t(rgb[1]) << 16 | uint32_t(rgb[2]) << 8 | 0xFF;
}

// Cut to 32 bits; ClockEdit_Tick takes unsigned differences, so a wrap of the count does no harm.
// Without a scheduler state the count is 0.
uint32_t Retraces() {
    const SchedState* sched = Sched_GetState();
    return sched != nullptr ? uint32_t(sched->retraces) : 0;
}

uint16_t Pressed(int pad) {
    return Input_Pressed(pad);
}

// A text of the image's data, cut at its end.
template <size_t N>
const char* Text(const uint8_t (&bytes)[N], char (&out)[N + 1]) {
    std::memcpy(out, bytes, N);
    // The N bytes may be text to the last one, so the terminator gets a byte of its own; this is
    // why callers size their buffers N + 1.
    out[N] = 0;
    return out;
}

// A text the image gives as a format: drawn with its one number only when it takes exactly one.
void DrawNumber(int32_t x, int32_t y, int32_t align, const char* format, int32_t value) {
    // The format is data, so its arguments are checked before the variadic call; a format wanting
    // something else would read a value that was never passed. The fallback drops the number.
    if (Format_Takes(format, "d", 4)) {
        Text_DrawAlignedFormat(x, y, align, format, value);
    } else {
        Text_DrawAligned(x, y, align, format);
    }
}

template <size_t N>
void DrawText(int32_t x, int32_t y, int32_t align, const uint8_t (&bytes)[N]) {
    char text[N + 1];
    Text_DrawAligned(x, y, align, Text(bytes, text));
}

// The weekday's name: the image's text pointer, taken only when it points into the overlay's
// window, and at most 16 bytes of it.
bool WeekdayName(uint8_t weekday, char (&out)[17]) {
    // The index is not checked here; the caller passes a day modulo 7.
    const uint32_t address = gClockEditWeekdayNames[weekday];
    // The raw address is tested before it is lifted, so a pointer outside the window is never
    // followed.
    if (address < kWindowStart || address >= kWindowEnd) {
        return false;
    }
    const auto* text = static_cast<const char*>(lift_pointer(address));
    if (text == nullptr) {
        return false;
    }
    // Two limits apply: the 16 characters that fit before the terminator, and the bytes left in
    // the window. An address of 0x88C01EDA leaves 6, so at most 6 are scanned.
    const size_t length = strnlen(text, std::min<size_t>(sizeof out - 1, kWindowEnd - address));
    std::memcpy(out, text, length);
    out[length] = 0;
    return true;
}

// The default clock of a cartridge without a readable clock: day 1, 01:00:00, days 0-511.
void UseDefaultClock(ClockEditState* s) {
    // Serves both status 1 and status 2. The span of 512 days matches the one ClockEdit_Setup
    // gives a readable clock.
    s->minDay = 0;
    s->maxDay = 511;
    s->day = s->editDay = 1;
    s->hour = s->editHour = 1;
    s->minute = s->editMinute = 0;
    s->second = s->editSecond = 0;
}

// Drops the part of a second already gathered and stamps the present retrace, so a newly shown
// time starts with a full second.
void RestartClock(ClockEditState* s) {
    s->retraceStamp = Retraces();
    s->tickAccumulator = 0;
}

void ShowEdited(ClockEditState* s) {
    s->day = s->editDay;
    s->hour = s->editHour;
    s->minute = s->editMinute;
    s->second = s->editSecond;
    RestartClock(s);
}

// Hours, minutes and seconds are unsigned and need only an upper bound; the day needs both, since
// minDay can be above 0.
void Clamp(ClockEditState* s) {
    if (s->editDay < s->minDay) {
        s->editDay = s->minDay;
    }
    if (s->editDay > s->maxDay) {
        s->editDay = s->maxDay;
    }
    s->editHour = s->editHour > 23 ? 23 : s->editHour;
    s->editMinute = s->editMinute > 59 ? 59 : s->editMinute;
    s->editSecond = s->editSecond > 59 ? 59 : s->editSecond;
}

}  // namespace

void ClockEdit_Setup() {
    GbCart_MarkSlotInUse(kPort);
    GbCart_LoadMainBlock(kPort);
    GbCart_LoadExtraBlock(kPort);
    auto* s = static_cast<ClockEditState*>(Heap_AllocScratch(sizeof(ClockEditState)));
    // Published even when null: fragment41 tests this global to learn whether the set-up
    // succeeded.
    gClockEditState = s;
    Sprite_LoadFile(kFaceFile);
    Sprite_LoadFile(kHandsFile);
    Sprite_LoadFile(kIconFile);
    if (s == nullptr) {
        return;
    }
    std::memset(s, 0, sizeof *s);
    s->status = 0;
    const int32_t kind = GbCart_GetKind(kPort);
    // Kinds 1 to 4 are never asked for a clock. Any other kind is tried, and a non-zero answer
    // from the read marks it unreadable.
    if (kind >= 1 && kind <= 4) {
        s->status = 1;
    } else if (GbCart_ReadGameClock(kPort, &s->day, &s->hour, &s->minute, &s->second) != 0) {
        s->status = 2;
    }
    if (s->status == 0) {
        GbCart_ReadRawClock(kPort, &s->rawDay, &s->rawHour, &s->rawMinute, &s->rawSecond);
        // The gap between game day and raw day, modulo 256, is the first editable day. Day 300
        // with raw day 0 gives 300 & 0xFF = 44, so the days run from 44 to 555.
        s->minDay = uint16_t((s->day - s->rawDay) & 0xFF);
        s->maxDay = uint16_t(s->minDay + 511);
        s->editDay = s->day;
        s->editHour = s->hour;
        s->editMinute = s->minute;
        s->editSecond = s->second;
    } else {
        // Also overwrites whatever a failed read may have left in the running time.
        UseDefaultClock(s);
    }
    s->selectedField = 0;
    RestartClock(s);
}

// Handles one action a frame, in the order B, A, START on controller 1, START on controller 2,
// D-pad. Every path that stays on the screen ends in Clamp. A null state leaves at once.
bool ClockEdit_Step() {
    ClockEditState* s = gClockEditState;
    if (s == nullptr) {
        return true;
    }
    const uint16_t pressed = Pressed(0);
    if (pressed & kB) {
        Sound_PlayEventEffect(kSoundEventBack);
        return true;
    }
    if (pressed & kA) {
        // The shown clock follows only a time the cartridge took (or, without a clock, the screen's own).
        if (s->status == 1 || GbCart_SetGameClock(kPort, s->editDay, s->editHour, s->editMinute, s->editSecond) == 0) {
            Sound_PlayEventEffect(kSoundEventConfirm);
            ShowEdited(s);
        } else {
            Sound_PlayEventEffect(kSoundEventRefused);
        }
    } else if (pressed & kStart) {
        Sound_PlayEventEffect(kSoundEventConfirm);
        s->editDay = s->maxDay;
    } else if (Pressed(1) & kStart) {
        // The raw clock has no offset, so its day 511 is maxDay in the edited time: with minDay 3
        // it shows as 514. Status 1 skips the call through the short circuit.
        if (s->status == 1 || GbCart_SetRawClock(kPort, 511, 23, 59, 59) == 0) {
            Sound_PlayEventEffect(kSoundEventConfirm);
            s->editDay = s->maxDay;
            s->editHour = 23;
            s->editMinute = 59;
            s->editSecond = 59;
            ShowEdited(s);
        } else {
            Sound_PlayEventEffect(kSoundEventRefused);
        }
    } else {
        const uint16_t dpad = Input_GetRepeatedDpad();
        uint16_t* day = &s->editDay;
        // The day is 16 bits wide and handled apart, so entry 0 is null; field 0 must be ruled out
        // before parts[field] is dereferenced.
        uint8_t* parts[] = {nullptr, &s->editHour, &s->editMinute, &s->editSecond};
        const int32_t field = s->selectedField;
        if (dpad & kRight) {
            bool changed = false;
            if (field == 0) {
                if (*day < s->maxDay) {
                    (*day)++;
                    changed = true;
                }
            } else if (*parts[field] < (field == 1 ? 23 : 59)) {
                (*parts[field])++;
                changed = true;
            }
            // The sound belongs to a real change; pressing against a limit stays silent.
            if (changed) {
                Sound_PlayEventEffect(kSoundEventCursor);
            }
        } else if (dpad & kLeft) {
            bool changed = false;
            if (field == 0) {
                if (*day > s->minDay) {
                    (*day)--;
                    changed = true;
                }
            } else if (*parts[field] > 0) {
                (*parts[field])--;
                changed = true;
            }
            if (changed) {
                Sound_PlayEventEffect(kSoundEventCursor);
            }
        } else if (dpad & kDown) {
            Sound_PlayEventEffect(kSoundEventCursor);
            s->selectedField = int16_t((field + 1) % 4);
        } else if (dpad & kUp) {
            Sound_PlayEventEffect(kSoundEventCursor);
            // Adding 3 steps back by one without going negative: field 0 goes to 3, field 3 to 2.
            s->selectedField = int16_t((field + 3) % 4);
        }
    }
    Clamp(s);
    return false;
}

// Adds the retraces since the last call and turns at most one second's worth into a clock second;
// the rest is carried over. At 60 Hz a delay of 300 retraces leaves 240 after the first call, so
// the clock catches up one second per drawn frame.
void ClockEdit_Tick(int32_t phase) {
    ClockEditState* s = gClockEditState;
    const uint32_t now = Retraces();
    if (now != s->retraceStamp) {
        s->tickAccumulator = uint16_t(s->tickAccumulator + (now - s->retraceStamp));
        s->retraceStamp = now;
    }
    const int32_t rate = Video_GetFrameRate();
    if (s->tickAccumulator < rate) {
        return;
    }
    if (phase == 1) {
        Sound_PlayEventEffect(kSoundEventClockTick);
    }
    s->tickAccumulator = uint16_t(s->tickAccumulator - rate);
    // Each unit carries into the next only when it reaches its limit, so the early returns end
    // most calls here.
    if (++s->second < 60) {
        return;
    }
    s->second = 0;
    if (++s->minute < 60) {
        return;
    }
    s->minute = 0;
    if (++s->hour < 24) {
        return;
    }
    s->hour = 0;
    // Past maxDay the count restarts at 0, not at minDay.
    if (++s->day > s->maxDay) {
        s->day = 0;
    }
}

void ClockEdit_DrawHand(float degrees, int32_t hand) {
    LabUi_DrawClockHand(degrees, hand, gClockEditPivot, gClockEditHandQuad);
}

// Shows the edited values, not the running ones. Font and colour are printer state that holds for
// the draws after them, so the order of the calls matters.
void ClockEdit_DrawTexts() {
    const ClockEditState* s = gClockEditState;
    Gfx_FillRect(&gGfxWritePos, 50, 90, 293, 155, 0x7C67);
    Text_Begin();
    Text_SetFont(16, 2);
    Text_SetColor(50, 128, 255, 255);
    DrawText(60, 100, 0, gClockEditTitle);
    Text_SetColor(255, 255, 255, 255);
    DrawText(40, 260, 0, gClockEditHelpA);
    char help[sizeof gClockEditHelpB + 1];
    DrawNumber(40, 290, 0, Text(gClockEditHelpB, help), s->maxDay);
    DrawText(40, 320, 0, gClockEditHelpC);
    Text_SetColor(255, 100, 100, 255);
    DrawText(50, 360, 0, gClockEditWarningA);
    DrawText(50, 390, 0, gClockEditWarningB);
    Text_SetFont(8, 1);
    if (s->status == 2) {
        Text_SetColor(255, 0, 0, 255);
        DrawText(590, 200, 2, gClockEditReadErrorA);
        DrawText(590, 220, 2, gClockEditReadErrorB);
    }
    Text_SetColor(255, 255, 255, 255);
    DrawText(60, 140, 0, gClockEditLabelDay);
    DrawText(60, 165, 0, gClockEditLabelHour);
    DrawText(60, 190, 0, gClockEditLabelMinute);
    DrawText(60, 215, 0, gClockEditLabelSecond);
    // Sets the colour for the draws that follow; the weekday's name comes right after the day and
    // shares its colour.
    auto fieldColour = [s](int32_t field) {
        if (s->selectedField == field) {
            Text_SetColor(255, 255, 0, 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
    };
    fieldColour(0);
    char format[5];
    // Clamp first runs in ClockEdit_Step, so during the fade-in this is still the day as read; the
    // cap keeps it to three digits.
    DrawNumber(190, 140, 2, Text(gClockEditDayFormat, format), s->editDay > 999 ? 999 : s->editDay);
    const uint8_t weekday = uint8_t(s->editDay % 7);
    char name[17];
    if (WeekdayName(weekday, name)) {
        Text_DrawAligned(200, 140, 0, name);
    }
    const uint8_t (*formats[3])[4] = {&gClockEditHourFormat, &gClockEditMinuteFormat, &gClockEditSecondFormat};
    const uint8_t values[3] = {s->editHour, s->editMinute, s->editSecond};
    // Rows are 25 apart from 165, level with the labels. Field 0 is the day, hence i + 1.
    for (int32_t i = 0; i < 3; i++) {
        fieldColour(i + 1);
        DrawNumber(190, 165 + 25 * i, 2, Text(*formats[i], format), values[i]);
    }
    Text_End();
}

void ClockEdit_Draw(int32_t phase) {
    ClockEditState* s = gClockEditState;
    // Taken before the tick, so when midnight passes the icon and its colours follow the hands one
    // frame later.
    const uint8_t weekday = uint8_t(s->day % 7);
    // Called in every phase, so the clock also runs during the fades.
    ClockEdit_Tick(phase);
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 1);
    CallList(kSpriteSetupList);
    if (SpriteImage* face = Sprite_Get(kFaceFile, 0)) {
        Sprite_Draw(451, 45, face, 0, 0);
    }
    // 30 degrees an hour plus the share of the minutes: 3:30 gives -105. 15:30 gives -465, one
    // full turn further and so the same position.
    ClockEdit_DrawHand(-30.0f * (float(s->hour) + float(s->minute) / 60.0f), 0);
    ClockEdit_DrawHand(-6.0f * (float(s->minute) + float(s->second) / 60.0f), 1);
    ClockEdit_DrawHand(-6.0f * float(s->second), 2);
    CallList(kSpriteSetupList);
    // Drawn after the hands so that it lies over them.
    if (SpriteImage* cap = Sprite_Get(kHandsFile, 0)) {
        Sprite_Draw(515, 92, cap, 0, 0);
    }
    Emit(0xE7000000, 0);
    Emit(0xFC30FE61, 0x55FEF379);
    // Three bytes per weekday, so weekday 6 starts at byte 18. The colours must enter the list
    // before the icon they apply to.
    Emit(0xFA000000, Rgb(&gClockEditWeekdayPrim[weekday * 3]));
    Emit(0xFB000000, Rgb(&gClockEditWeekdayEnv[weekday * 3]));
    if (SpriteImage* icon = Sprite_Get(kIconFile, gClockEditWeekdayIcons[weekday])) {
        Sprite_Draw(478, 155, icon, 0, 0);
    }
    ClockEdit_DrawTexts();
    Screen_PresentFrame();
}

uint32_t fragment41(uint64_t, uint64_t) {
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(0x10000, 0);
    g_screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(3);
    Text_CreatePrinter(24, 0);
    ClockEdit_Setup();
    if (gClockEditState != nullptr) {
        Screen_Open(g_screen);
        LabUi_FadeFrames(true, gClockEditFadeIn, [] { ClockEdit_Draw(0); });
        for (;;) {
            Input_ReadPads();
            // Buttons come before drawing, so a change shows in the same frame.
            if (ClockEdit_Step()) {
                break;
            }
            ClockEdit_Draw(1);
        }
        LabUi_FadeFrames(false, gClockEditFadeOut, [] { ClockEdit_Draw(2); });
        Screen_Close();
        // The fade-out still draws from the state, so it is freed only afterwards.
        Heap_FreeScratch(gClockEditState);
        gClockEditState = nullptr;
    } else {
        std::fprintf(stderr, "[lab] the clock editor has no room for its state; it returns at once\n");
    }
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    // Undoes the mark made by ClockEdit_Setup; like the rest of the clean-up it also runs when the
    // state could not be allocated.
    GbCart_ClearSlotInUse(kPort);
    Heap_PopRegion(kRegionTag);
    return 0;
}
