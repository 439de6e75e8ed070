// The lab library's lists, cursors, input readers and timed exchange effect.
//
// The disabled-entry sets, the menu record's set-up, the wrapping cursor, text columns, the
// smoothly scrolling list (row and page motions that stop on a boundary), the wrapping dial, the
// direction reader with its key repeat, and the timed exchange effect (`gLabSwapFx`, whose subject
// block it frees to the scratch heap when it ends). The readers look at controller 1's pad through
// the pad reader (`Input_Pressed(0)`, `Input_Held(0)`).
#include <cstdlib>
#include <initializer_list>

#include "fragments/lab_library/lab_library.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// Turns pad input into moving cursors, scroll offsets and dial values, and runs one timed effect
// at a time through the global declared here. A list or dial is set up once and then updated by
// one call per step, which reads the pad unless a stop is pending, starts a motion or requests its
// end, and moves by the stored velocity; a list then folds the pixels back into its top, cursor
// and selection. Motion state sits in the caller's record, but the repeat countdowns are shared.
// The effect counts framesLeft down to 0, then finishes and frees its subject.
LabSwapFx gLabSwapFx;

namespace {

constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kDirections = kUp | kDown | kLeft | kRight;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kL = 0x0020, kR = 0x0010;

// The shared key-repeat states: the scroll lists' (countdown, sound countdown), the dials'
// (countdown, interval countdown) and the direction reader's countdown.
uint8_t g_scrollRepeat[2];
// One pair of countdowns serves every dial, so reading two dials in a frame runs the delay down
// twice as fast, and a press on one restarts it for the other. Both bytes start at 0, so before
// the first press or reset a held button answers at once.
uint8_t g_dialRepeat[2];
int16_t g_padRepeat;

uint16_t Pressed() {
    return Input_Pressed(0);
}

uint16_t Held() {
    return Input_Held(0);
}

// A null set, an inactive set and a null flags pointer all mean enabled. The entry is not
// range-checked, so callers keep it inside the flags array.
bool Disabled(const LabDisabledSet* set, int32_t entry) {
    return set != nullptr && set->active != 0 && set->flags != nullptr && set->flags[entry] != 0;
}

bool IsPageMotion(uint16_t motion) {
    return (motion & (kLeft | kRight | kCUp | kCDown)) != 0;
}

bool AtFirst(const LabScrollList* list) {
    return list->selected == 0;
}

// Relies on LabUi_SetScrollCount keeping count at 1 or more: a list given 0 entries has one row,
// which is both first and last.
bool AtLast(const LabScrollList* list) {
    return list->selected + 1 == list->count;
}

}  // namespace

// The record keeps the strings pointer and copies the disabled set's two fields, not its flag
// bytes, so both arrays must outlive the menu. The fields textX, textY and textWidth are not
// written here.
LabMenu* LabUi_InitMenu(LabMenu* menu, uint32_t align, const char* const* strings, uint16_t count, uint32_t font,
                        int16_t spacing, uint16_t lineGap, uint16_t padLeft, uint16_t padRight, uint16_t padTop,
                        uint16_t padBottom, uint32_t clamp, int16_t cursor, const LabDisabledSet* disabled) {
    menu->align = align;
    menu->strings = strings;
    menu->count = count;
    menu->font = font;
    menu->spacing = Game_GetLanguage() != 0 ? 0 : spacing;
    menu->lineGap = lineGap;
    menu->padLeft = padLeft;
    menu->padRight = padRight;
    menu->padTop = padTop;
    menu->padBottom = padBottom;
    menu->clamp = clamp;
    menu->cursor = cursor;
    menu->disabled = disabled != nullptr ? *disabled : LabDisabledSet{0, nullptr};
    // A cursor outside 0 to count - 1 is stored as given; the range test comes first because
    // Disabled would otherwise read outside the flags.
    if (count != 0 && cursor >= 0 && cursor < count && Disabled(&menu->disabled, cursor)) {
        // Forward to the first enabled entry; with every entry disabled the cursor stays.
        for (int32_t i = 1; i < count; i++) {
            // The search wraps: with 4 entries and a disabled entry 3 under the cursor, it tries
            // 0, 1 and 2 in turn.
            const int32_t entry = (cursor + i) % count;
            if (!Disabled(&menu->disabled, entry)) {
                menu->cursor = int16_t(entry);
                break;
            }
        }
    }
    return menu;
}

void LabUi_StepListCursor(int16_t* cursor, uint16_t count, const LabDisabledSet* disabled) {
    if (count < 2) {
        return;
    }
    const uint16_t dpad = Input_GetRepeatedDpad();
    int32_t step = 0;
    if (dpad & kDown) {
        step = 1;
    } else if (dpad & kUp) {
        step = -1;
    } else {
        return;
    }
    const int16_t start = *cursor;
    int32_t entry = start;
    // At most one full turn: with every entry disabled the cursor comes back where it started.
    for (int32_t turn = 0; turn < count; turn++) {
        // Adding count keeps the dividend from going negative: up from entry 0 of 4 gives (0 - 1 +
        // 4) % 4 = 3, where C++ would leave -1 % 4 at -1.
        entry = (entry + step + count) % count;
        if (!Disabled(disabled, entry)) {
            break;
        }
    }
    *cursor = int16_t(entry);
    if (*cursor != start) {
        Sound_PlayEventEffect(gLabStep < 4 ? kSoundEventLabCursor : kSoundEventCursor);
    }
}

void LabUi_DrawTextList(int32_t x, int32_t y, uint32_t align, const char* const* strings, uint16_t count,
                        int32_t gap, const LabDisabledSet* disabled) {
    for (uint16_t i = 0; i < count; i++) {
        const bool off = Disabled(disabled, i);
        if (off) {
            // Enabled entries set no colour of their own. They take the caller's until a disabled
            // entry has been drawn, and opaque white after that.
            Text_SetColor(255, 255, 255, 100);
        }
        Text_DrawAligned(x, y, int32_t(align), strings[i]);
        if (off) {
            Text_SetColor(255, 255, 255, 255);
        }
        y += gap + Text_GetFontHeight(0);
    }
}

// Measure with the spacing the text is drawn with: for a menu that is the stored menu->spacing,
// which LabUi_InitMenu sets to 0 when the language is not 0.
uint16_t LabUi_MeasureTextListWidth(const char* const* strings, uint16_t count, uint32_t font, int16_t spacing) {
    int32_t widest = 0;
    for (uint16_t i = 0; i < count; i++) {
        const int32_t w = Text_MeasureString(int32_t(font), spacing, strings[i]);
        if (w > widest) {
            widest = w;
        }
    }
    return uint16_t(widest);
}

uint16_t LabUi_MeasureTextListHeight(const char* const* strings, uint16_t count, uint32_t font, int32_t gap) {
    int32_t lines = 0;
    for (uint16_t i = 0; i < count; i++) {
        lines += Text_CountLines(strings[i]);
    }
    // The gap counts between text lines, also those inside one string: strings of 1 and 2 lines at
    // font height 16 with gap 4 give 3 * 16 + 4 * 2 = 56.
    return uint16_t(lines * Text_GetFontHeight(int32_t(font)) + gap * (lines - 1));
}

// ---- The scrolling list ----

void LabUi_ResetScrollRepeat() {
    g_scrollRepeat[0] = 10;
    // The reader decrements before it tests for 0, so a 1 here makes the sound play on the first
    // repeated call.
    g_scrollRepeat[1] = 1;
}

void LabUi_InitScrollList(LabScrollList* list, uint16_t count, uint8_t rows, int16_t y, uint8_t rowHeight,
                          int16_t rowSpeedPress, int16_t rowSpeedRepeat, int16_t pageSpeedPress,
                          int16_t pageSpeedRepeat, uint16_t directions, uint32_t sound) {
    list->motion = 0;
    list->stopRequest = 0;
    list->velocity = 0;
    list->moved = 0;
    list->target = 0;
    list->offset = 0;
    list->selected = 0;
    list->top = 0;
    list->cursorY = y;
    list->baseY = y;
    list->rowHeight = rowHeight;
    list->rowSpeedPress = rowSpeedPress;
    list->rowSpeedRepeat = rowSpeedRepeat;
    list->pageSpeedPress = pageSpeedPress;
    list->pageSpeedRepeat = pageSpeedRepeat;
    list->directions = directions;
    list->sound = sound;
    LabUi_SetScrollCount(list, count, rows);
    // The countdown is shared, so setting up one list also makes a direction that is already held
    // wait the full delay again.
    LabUi_ResetScrollRepeat();
}

void LabUi_SetScrollCount(LabScrollList* list, uint16_t count, uint8_t rows) {
    list->count = count < 1 ? 1 : count;
    // With rows no larger than count, the largest top, count - rows, cannot fall below 0. The cast
    // loses nothing, since it is reached only when count is at most rows: 3 entries with 5 rows
    // asked for give 3 rows.
    list->rows = rows < list->count ? rows : uint8_t(list->count);
}

void LabUi_SetScrollPosition(LabScrollList* list, int16_t top, int16_t selected) {
    list->top = top;
    list->selected = selected;
    list->cursorY = int16_t(list->baseY + list->rowHeight * (selected - top));
    // Settling corrects a top past the end without losing the entry. With 10 entries, 5 rows of 20
    // pixels, baseY 0 and offset 0, top 8 and selected 9 put cursorY at 20; settling lowers top to
    // 5, moves cursorY to 80 and gets selected 5 + 4 = 9 again.
    LabUi_SettleScrollList(list);
}

uint16_t LabUi_SetScrollDirections(LabScrollList* list, uint16_t bits, uint32_t on) {
    // The old mask is returned so that a caller can put it back later.
    const uint16_t previous = list->directions;
    list->directions = on != 0 ? uint16_t(previous | bits) : uint16_t(previous & ~bits);
    return previous;
}

uint16_t LabUi_ReadScrollInput(LabScrollList* list) {
    const uint16_t pressed = Pressed();
    for (uint16_t bit : {kUp, kDown, kLeft, kRight, kCUp, kCDown}) {
        if ((list->directions & bit) != 0 && (pressed & bit) != 0) {
            LabUi_ResetScrollRepeat();
            const bool backward = bit == kUp || bit == kLeft || bit == kCUp;
            // A press towards an end already reached is silent, but its bit is still returned; the
            // motion then runs against the limits in LabUi_SettleScrollList.
            if (backward ? !AtFirst(list) : !AtLast(list)) {
                Sound_PlayEventEffect(int32_t(list->sound));
            }
            return bit;
        }
    }
    if (g_scrollRepeat[0] > 0) {
        g_scrollRepeat[0]--;
    }
    if (g_scrollRepeat[0] > 0) {
        return 0;
    }
    const uint16_t held = Held();
    // The C buttons are left out of this pass, so holding one does not repeat.
    for (uint16_t bit : {kUp, kDown, kLeft, kRight}) {
        if ((list->directions & bit) != 0 && (held & bit) != 0) {
            // With 1 here the next call counts down to 0 and passes at once. A held direction
            // therefore answers on each call, which keeps it equal to list->motion and lets the
            // motion run on.
            g_scrollRepeat[0] = 1;
            if (g_scrollRepeat[1] > 0) {
                g_scrollRepeat[1]--;
            }
            if (g_scrollRepeat[1] == 0) {
                // This paces the sound alone, one per 2 calls for rows and one per 5 for pages;
                // the scrolling speed comes from the velocity.
                g_scrollRepeat[1] = bit == kUp || bit == kDown ? 2 : 5;
                if (!AtFirst(list) && !AtLast(list)) {
                    Sound_PlayEventEffect(int32_t(list->sound));
                }
            }
            return bit;
        }
    }
    return 0;
}

// A row motion moves cursorY and a page motion moves offset, while moved counts the pixels since
// the last boundary. A stop takes effect only at a boundary, so the list comes to rest on whole
// rows.
void LabUi_AnimateScrollList(LabScrollList* list) {
    if (list->motion == 0) {
        return;
    }
    const bool page = IsPageMotion(list->motion);
    const int16_t velocity = list->velocity;
    if (page) {
        list->offset = int16_t(list->offset + velocity);
    } else {
        list->cursorY = int16_t(list->cursorY + velocity);
    }
    list->moved = int16_t(list->moved + std::abs(velocity));
    if (list->moved >= list->target) {
        if (list->stopRequest != 0) {
            const int16_t overshoot = int16_t(list->moved - list->target);
            // Steps back by what was travelled too far. With a target of 20 and speed 8, moved
            // reaches 24 on the third call, the overshoot is 4, and the cursor ends exactly 20
            // pixels from its start.
            const int16_t back = velocity < 0 ? overshoot : int16_t(-overshoot);
            if (page) {
                list->offset = int16_t(list->offset + back);
            } else {
                list->cursorY = int16_t(list->cursorY + back);
            }
            list->velocity = 0;
            list->stopRequest = 0;
            list->motion = 0;
            list->moved = 0;
        } else if (list->target > 0) {
            // Keeps the remainder, so later boundaries stay aligned: 24 of 20 leaves 4. The loop
            // covers a velocity larger than the target, and the test for a positive target keeps
            // it finite.
            while (list->moved >= list->target) {
                list->moved = int16_t(list->moved - list->target);
            }
        }
    }
    if (!page) {
        // A cursor pushed out of the window scrolls the list by the excess. cursorY itself stays
        // outside until LabUi_SettleScrollList clamps it, so that call must follow before the next
        // animation step, or the same excess would be added again.
        const int16_t last = int16_t(list->baseY + (list->rows - 1) * list->rowHeight);
        if (list->cursorY < list->baseY) {
            list->offset = int16_t(list->offset + (list->cursorY - list->baseY));
        } else if (list->cursorY > last) {
            list->offset = int16_t(list->offset + (list->cursorY - last));
        }
    }
}

// Turns whole rows of offset into top, keeps the window inside the list, and derives selected from
// the pixel position. The result is the cursor's row counted from top.
int32_t LabUi_SettleScrollList(LabScrollList* list) {
    const int16_t rowHeight = list->rowHeight;
    if (rowHeight > 0) {
        while (list->offset < 0) {
            list->offset = int16_t(list->offset + rowHeight);
            list->top--;
        }
    }
    if (list->top < 0) {
        // Travel the list cannot scroll goes to the cursor. At top 0 with rows of 20, an offset of
        // -8 has become top -1 and offset 12, so cursorY changes by 12 - 20 = -8.
        list->cursorY = int16_t(list->cursorY + list->offset + list->top * rowHeight);
        list->top = 0;
        list->offset = 0;
    }
    if (rowHeight > 0) {
        while (list->offset >= rowHeight) {
            list->offset = int16_t(list->offset - rowHeight);
            list->top++;
        }
    }
    const int32_t over = list->top - list->count + list->rows;
    // Equality counts too: at the last possible top a remaining offset would scroll past the end,
    // so it moves the cursor instead.
    if (over >= 0) {
        list->cursorY = int16_t(list->cursorY + list->offset + over * rowHeight);
        list->top = int16_t(list->count - list->rows);
        list->offset = 0;
    }
    const int16_t last = int16_t(list->baseY + (list->rows - 1) * rowHeight);
    if (list->cursorY < list->baseY) {
        list->cursorY = list->baseY;
    } else if (list->cursorY > last) {
        list->cursorY = last;
    }
    // The selection changes halfway between rows: with rows of 20, 8 pixels of travel still round
    // to row 0 and 16 round to row 1. A row height of 0 gives row 0 rather than a division by
    // zero.
    const int32_t row =
        rowHeight > 0 ? LabUi_Round(float(list->cursorY - list->baseY + list->offset) / float(rowHeight)) : 0;
    list->selected = int16_t(list->top + row);
    return row;
}

void LabUi_UpdateScrollList(LabScrollList* list) {
    // While a stop is pending the pad is not read, so the repeat countdowns stand still as well.
    if (list->stopRequest == 0) {
        const uint16_t d = LabUi_ReadScrollInput(list);
        if (d != list->motion) {
            if (list->motion != 0) {
                // A release or a change of direction only asks for the stop; the running motion
                // first reaches its boundary. After a single press the next call reads 0, which is
                // how one press moves one row.
                list->stopRequest = 1;
            } else {
                list->motion = d;
                // The pressed bits tell a fresh press from a repeat, as the reader returns the
                // same bit for both; they choose between the two speeds.
                const uint16_t pressed = Pressed();
                list->moved = 0;
                if (d == kDown || d == kUp) {
                    list->target = list->rowHeight;
                    const int16_t speed = (pressed & d) != 0 ? list->rowSpeedPress : list->rowSpeedRepeat;
                    list->velocity = d == kDown ? speed : int16_t(-speed);
                } else if (d == kRight || d == kCDown || d == kLeft || d == kCUp) {
                    // A page is the visible height: 5 rows of 20 pixels give a target of 100.
                    list->target = int16_t(list->rows * list->rowHeight);
                    const bool forward = d == kRight || d == kCDown;
                    const uint16_t keys = forward ? uint16_t(kRight | kCDown) : uint16_t(kLeft | kCUp);
                    const int16_t speed = (pressed & keys) != 0 ? list->pageSpeedPress : list->pageSpeedRepeat;
                    list->velocity = forward ? speed : int16_t(-speed);
                }
            }
        }
    }
    LabUi_AnimateScrollList(list);
    LabUi_SettleScrollList(list);
}

// ---- The dial ----

void LabUi_InitDial(LabDial* dial, int8_t* index, uint8_t count, uint16_t step, int16_t speedPress,
                    int16_t speedRepeat, uint16_t buttons, uint8_t interval, uint32_t sound) {
    // The dial writes through this pointer, so the value must outlive it. The value is a signed
    // byte, which limits count to 128. The shared repeat countdown is left as it is;
    // LabUi_ResetDialRepeat restarts it.
    dial->index = index;
    dial->count = count;
    dial->step = step;
    dial->speedPress = speedPress;
    dial->speedRepeat = speedRepeat;
    dial->buttons = buttons;
    dial->interval = interval;
    dial->sound = sound;
    dial->motion = 0;
    dial->stopRequest = 0;
    dial->velocity = 0;
    dial->accumulator = 0;
}

void LabUi_ResetDialRepeat() {
    g_dialRepeat[0] = 10;
    g_dialRepeat[1] = 1;
}

uint16_t LabUi_ReadDialInput(LabDial* dial) {
    const uint16_t pressed = Pressed();
    for (uint16_t bit : {kLeft, kRight, kL, kR}) {
        if ((dial->buttons & bit) != 0 && (pressed & bit) != 0) {
            LabUi_ResetDialRepeat();
            Sound_PlayEventEffect(int32_t(dial->sound));
            return bit;
        }
    }
    // A repeat speed of 0 turns repeating off, so such a dial answers presses alone.
    if (dial->speedRepeat == 0) {
        return 0;
    }
    if (g_dialRepeat[0] > 0) {
        g_dialRepeat[0]--;
    }
    if (g_dialRepeat[0] > 0) {
        return 0;
    }
    const uint16_t held = Held();
    for (uint16_t bit : {kLeft, kRight, kL, kR}) {
        if ((dial->buttons & bit) != 0 && (held & bit) != 0) {
            g_dialRepeat[0] = 1;
            if (g_dialRepeat[1] > 0) {
                g_dialRepeat[1]--;
            }
            if (g_dialRepeat[1] == 0) {
                // Calls between sounds while a button is held; 0 and 1 both give a sound on each
                // repeated call.
                g_dialRepeat[1] = dial->interval;
                Sound_PlayEventEffect(int32_t(dial->sound));
            }
            return bit;
        }
    }
    return 0;
}

// Forward motion changes the value at the end of a step, backward motion at its start. With step
// 16 and speed 4, a right press changes it on the fourth call, a left press on the first. Either
// way a short press changes it once.
void LabUi_AnimateDial(LabDial* dial) {
    if (dial->motion == 0 || dial->count == 0) {
        return;
    }
    dial->accumulator = int16_t(dial->accumulator + dial->velocity);
    if (dial->accumulator >= 0) {
        // Returning here leaves a pending stop in place until the accumulator leaves the range 0
        // to step - 1.
        if (dial->accumulator < dial->step) {
            return;
        }
        dial->accumulator = int16_t(dial->accumulator - dial->step);
        *dial->index = int8_t(*dial->index + 1 >= dial->count ? 0 : *dial->index + 1);
    } else {
        dial->accumulator = int16_t(dial->accumulator + dial->step);
        // In a backward motion this crossing would begin another step, so a pending stop normally
        // leaves the value alone: in the left press above, the fifth call goes from 0 to -4, wraps
        // to 12 and ends the motion. An exact landing on 0 still counts.
        if (dial->stopRequest == 0 || dial->accumulator == 0) {
            *dial->index = int8_t(*dial->index <= 0 ? dial->count - 1 : *dial->index - 1);
        }
    }
    if (dial->stopRequest != 0) {
        dial->velocity = 0;
        dial->accumulator = 0;
        dial->stopRequest = 0;
        dial->motion = 0;
    }
}

void LabUi_UpdateDial(LabDial* dial) {
    if (dial->stopRequest == 0) {
        const uint16_t b = LabUi_ReadDialInput(dial);
        if (b != dial->motion) {
            if (dial->motion != 0) {
                // As with the list, the button read on this call starts nothing; a new motion can
                // begin only after LabUi_AnimateDial has cleared the old one.
                dial->stopRequest = 1;
            } else {
                dial->motion = b;
                const uint16_t pressed = Pressed();
                if (b == kRight || b == kR) {
                    dial->velocity = (pressed & (kRight | kR)) != 0 ? dial->speedPress : dial->speedRepeat;
                } else if (b == kLeft || b == kL) {
                    const int16_t speed = (pressed & (kLeft | kL)) != 0 ? dial->speedPress : dial->speedRepeat;
                    dial->velocity = int16_t(-speed);
                }
            }
        }
    }
    LabUi_AnimateDial(dial);
}

// ---- The direction reader ----

void LabUi_ResetPadRepeat() {
    g_padRepeat = kInputRepeatDelay;
}

// The input layer's repeat at its reset timing (10, then 2) over player 1's D-pad, with a count of
// its own (the menus' cursors keep theirs) and the directions looked at left, right, up, down.
uint16_t LabUi_ReadPadDirection() {
    const uint16_t pulses = Input_StepRepeat(&g_padRepeat, Pressed() & kDirections, Held() & kDirections,
                                             kInputRepeatDelay, kInputRepeatInterval);
    // When several directions pulse together, the first in this order is returned and the rest are
    // dropped for that call.
    for (uint16_t bit : {kLeft, kRight, kUp, kDown}) {
        if ((pulses & bit) != 0) {
            return bit;
        }
    }
    return 0;
}

// ---- The timed exchange effect ----

void LabUi_StartSwapFx(uint32_t kind, LabCallback onPre, LabCallback onStep, LabCallback onFinish) {
    // The subject is not a parameter: for a non-zero kind the pointer in gLabSwapFx is left as it
    // stands, so it has to be set separately. Kind 0 ends an effect without calling onFinish and
    // clears the pointer without freeing the block.
    gLabSwapFx.kind = kind;
    gLabSwapFx.onPre = onPre;
    gLabSwapFx.onStep = onStep;
    gLabSwapFx.onFinish = onFinish;
    if (kind == 21) {
        gLabSwapFx.framesLeft = gLabSwapFx.frameTotal = 20;
    } else if (kind == 0) {
        gLabSwapFx.framesLeft = 0;
        gLabSwapFx.subject = nullptr;
    } else {
        // Half a second, truncated to whole frames: 30 frames a second give 15, 25 give 12.
        gLabSwapFx.framesLeft = gLabSwapFx.frameTotal = int16_t(float(Video_GetFrameRate()) * 0.5f);
    }
}

void LabUi_RunSwapFxPre() {
    if (gLabSwapFx.framesLeft != 0 && gLabSwapFx.kind != 0 && gLabSwapFx.onPre != nullptr) {
        gLabSwapFx.onPre();
    }
}

void LabUi_StepSwapFx() {
    if (gLabSwapFx.framesLeft == 0) {
        return;
    }
    if (gLabSwapFx.kind != 0 && gLabSwapFx.onStep != nullptr) {
        // Runs before the decrement, so onStep sees framesLeft go from frameTotal down to 1.
        gLabSwapFx.onStep();
    }
    gLabSwapFx.framesLeft--;
    if (gLabSwapFx.framesLeft == 0) {
        if (gLabSwapFx.kind != 0) {
            if (gLabSwapFx.onFinish != nullptr) {
                // onFinish still sees the kind and the subject, but framesLeft is already 0, so
                // LabUi_IsSwapFxSubject answers false inside it. It must not start another effect,
                // because kind and subject are cleared right after it returns.
                gLabSwapFx.onFinish();
            }
            gLabSwapFx.kind = 0;
        }
        if (gLabSwapFx.subject != nullptr) {
            Heap_FreeScratch(gLabSwapFx.subject);
            gLabSwapFx.subject = nullptr;
        }
    }
}

// Tells whether an item belongs to the running effect. Kinds 1, 2, 20 and 21 read through subject
// as a pointer and reject null; the other handled kinds compare it as a number without reading
// through it.
bool LabUi_IsSwapFxSubject(uint32_t kind, uintptr_t subject) {
    if (gLabSwapFx.framesLeft == 0 || kind != gLabSwapFx.kind || gLabSwapFx.subject == nullptr) {
        return false;
    }
    // The subjects' links are host pointers: the records lay them out pointer-wide, and the
    // fields after a link follow it.
    constexpr size_t kLink = sizeof(uintptr_t);
    const auto* fx = static_cast<const uint8_t*>(gLabSwapFx.subject);
    // Copying the bytes avoids the alignment and aliasing rules that a cast to a wider pointer
    // type would have to meet.
    auto link = [](const uint8_t* p) {
        uintptr_t v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    };
    auto word16 = [](const uint8_t* p) {
        uint16_t v;
        __builtin_memcpy(&v, p, 2);
        return v;
    };
    const auto* record = reinterpret_cast<const uint8_t*>(subject);
    switch (kind) {
        case 1:
            return record != nullptr && word16(fx + 2) == word16(record + 2) && word16(fx + 4) == word16(record + 4);
        case 2:
            return record != nullptr && (record[0] == fx[0] || record[0] == fx[1]);
        case 5:
        case 8:
        case 9:
            return subject == link(fx);
        case 20:
            return record != nullptr && link(record) == link(fx) && record[kLink] == fx[kLink];
        case 21:
            // The effect holds two candidate bytes after its link and the record holds one, so a
            // record matches on either. With 8-byte pointers these are offsets 12 and 13.
            return record != nullptr && link(record) == link(fx) &&
                   (record[kLink + 4] == fx[kLink + 4] || record[kLink + 4] == fx[kLink + 5]);
        case 3:
        case 4:
        case 6:
        case 7:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
            // These kinds hold two links side by side, and either one identifies a subject.
            return subject == link(fx) || subject == link(fx + kLink);
        default:
            return false;
    }
}
