// The main menu's state machine: the cross-fade, the menu, the player-count window, the resume
// dialog and the exit delay; the sparkles, the burst and the resume dialog's flow; the answer.
//
// The sparkles (alpha (155 × (20 − age)) / 20), the burst (a second one while one flies is
// ignored), the resume dialog's windows and choices (erasing resets block type 21 and seals it),
// the player-count window and the menu's state machine and answer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/main_menu/main_menu.h"
#include "graphics/screen.h"
#include "kernel/input.h"
#include "graphics/vectors.h"
#include "libultra/os_cont.h"
#include "libultra/gu.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

namespace {

// The sparkle is stepped 20 times with its alpha falling, and the 21st step frees its slot.
constexpr int32_t kSparkleLife = 20;
// Twelve bytes a row: a big-endian sprite halfword at 0, then the x and y scales as big-endian
// floats at 4 and 8; bytes 2 and 3 are not read here.
constexpr int32_t kSparkleRowSize = 12;

uint16_t Half(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
// Builds the 32-bit pattern from big-endian bytes first and then copies it into a float, so the
// result doesn't depend on the host's byte order or on the alignment of p. The bytes 3F 80 00 00
// give 1.0.
float Float(const uint8_t* p) {
    const uint32_t bits = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
// Gives null for a missing table and for an item outside it, such as the -1 stored in chosen when
// the player backs out. Callers have to test the result before reading.
const uint8_t* EffectsRow(const uint8_t* rows, int32_t item) {
    return rows != nullptr && item >= 0 && item < kMainMenuItemCount ? rows + item * kMainMenuEffectsRowSize : nullptr;
}

// State 1 slides the window in from its start offset to 0, state 3 slides it back out, and 0
// (closed) and 2 (open) are at rest and left alone. With start_x 640 and open_time 10, the first
// step gives 640 - 1 * 640 / 10 = 576. The last step sets the end value directly, so integer
// division leaves no remainder behind.
void StepWindow(MainMenuDialog* d, MainMenuDialogWindow* w) {
    if (w->state == 1) {
        w->counter++;
        if (w->counter >= d->open_time) {
            w->state = 2;
            w->offset_x = w->offset_y = 0;
        } else {
            w->offset_x = int16_t(w->start_x - w->counter * w->start_x / d->open_time);
            w->offset_y = int16_t(w->start_y - w->counter * w->start_y / d->open_time);
        }
    } else if (w->state == 3) {
        w->counter++;
        if (w->counter >= d->close_time) {
            w->state = 0;
            w->offset_x = w->start_x;
            w->offset_y = w->start_y;
        } else {
            w->offset_x = int16_t(w->counter * w->start_x / d->close_time);
            w->offset_y = int16_t(w->counter * w->start_y / d->close_time);
        }
    }
}

// The counter must restart with the state, because StepWindow measures both slides from zero.
void StartWindow(MainMenuDialogWindow* w, int16_t state) {
    w->state = state;
    w->counter = 0;
}

// The sound depends on a real change, so pressing against the end of a list stays silent.
void Cursor(int16_t* cursor, int16_t value) {
    if (*cursor != value) {
        *cursor = value;
        Sound_PlayEventEffect(kSoundEventCursor);
    }
}

// Restarts the count that state 7 of MainMenu_Step compares with its delay; a count left over from
// earlier would shorten the wait.
void StartExit(MainMenuFlow* f) {
    f->exit_counter = 0;
    f->full_redraw = -1;
}

}  // namespace

// ---- Sparkles and the burst ----

void MainMenu_InitSparkles(MainMenuEffects* e) {
    for (MainMenuSparkle& s : e->sparkles) {
        s = MainMenuSparkle{};
    }
}

int32_t MainMenu_FindFreeSparkle(const MainMenuEffects* e) {
    for (int32_t i = 0; i < 8; i++) {
        if (e->sparkles[i].active == 0) {
            return i;
        }
    }
    return -1;
}

// When all eight slots are taken the new sparkle is dropped and the running ones are kept. The
// slot is reset first, so no age or sprite from its last use survives; MainMenu_StepSparkles fills
// in alpha and sprite.
void MainMenu_SpawnSparkle(MainMenuEffects* e, int32_t x, int32_t y) {
    const int32_t i = MainMenu_FindFreeSparkle(e);
    if (i < 0) {
        return;
    }
    MainMenuSparkle& s = e->sparkles[i];
    s = MainMenuSparkle{};
    s.active = 1;
    s.x = int16_t(x);
    s.y = int16_t(y);
}

void MainMenu_StepSparkles(MainMenuEffects* e) {
    for (MainMenuSparkle& s : e->sparkles) {
        if (s.active == 0) {
            continue;
        }
        // Age goes up before it is used, so a live sparkle has an age of 1 to 20 below and the
        // table index age - 1 runs from 0 to 19. The table therefore needs 20 rows.
        s.age++;
        if (s.age > kSparkleLife) {
            s.active = 0;
            continue;
        }
        // Integer fade: age 1 gives (3100 - 155) / 20 = 147, age 10 gives 77 and age 20 gives 0.
        s.alpha = int16_t((155 * kSparkleLife - s.age * 155) / kSparkleLife);
        if (e->sparkle_table != nullptr) {
            const uint8_t* row = e->sparkle_table + (s.age - 1) * kSparkleRowSize;
            s.sprite = int16_t(Half(row));
            s.scale_x = Float(row + 4);
            s.scale_y = Float(row + 8);
        }
    }
}

// Returns 1 if the burst started and 0 if one was still flying, in which case position and colours
// of the running one stay as they are. Both colour pointers must have three readable bytes.
int32_t MainMenu_StartBurst(MainMenuEffects* e, int32_t x, int32_t y, const uint8_t* colour1, const uint8_t* colour2) {
    MainMenuBurst& b = e->burst;
    if (b.active != 0) {
        return 0;
    }
    b.active = 1;
    b.age = 0;
    b.alpha = 255;
    std::memcpy(b.colour1, colour1, 3);
    std::memcpy(b.colour2, colour2, 3);
    for (int32_t i = 0; i < 16; i++) {
        // Sixteen steps of 0x1000 divide the 16-bit angle range evenly; the largest, 0xF000, still
        // fits.
        const uint16_t angle = uint16_t(i * 0x1000);
        b.origin[i][0] = float(x);
        b.origin[i][1] = float(y);
        b.velocity[i][0] = e->speed * Math_Cos(angle);
        // The launch value is added to every piece's vertical speed, so the whole ring drifts
        // while it spreads.
        b.velocity[i][1] = e->launch - e->speed * Math_Sin(angle);
    }
    return 1;
}

void MainMenu_StepBurst(MainMenuEffects* e) {
    MainMenuBurst& b = e->burst;
    if (b.active == 0) {
        return;
    }
    b.age++;
    // Keeps the division below from dividing by zero or turning the fade round when the fade
    // length isn't positive.
    const float fade = e->fade > 0.0f ? e->fade : 1.0f;
    // Age counts as at least 10, which holds alpha at 255 through step 10; after that it loses 255
    // / fade a step. With a fade of 5, age 11 gives 204 and age 15 gives 0, which frees the burst
    // for the next start.
    const float alpha = 255.0f - (float(std::max<int32_t>(b.age, 10)) * 255.0f - 2550.0f) / fade;
    b.alpha = int16_t(std::max(alpha, 0.0f));
    if (alpha <= 0.0f) {
        b.active = 0;
    }
}

// An item without a row reads as 0, which MainMenu_Step treats as neither of its two sound kinds,
// so the music is left alone.
uint16_t MainMenuEffect_SoundKind(const uint8_t* rows, int32_t item) {
    const uint8_t* row = EffectsRow(rows, item);
    return row != nullptr ? Half(row) : 0;
}
uint16_t MainMenuEffect_Message(const uint8_t* rows, int32_t item) {
    const uint8_t* row = EffectsRow(rows, item);
    return row != nullptr ? Half(row + 2) : 0;
}
// Either of bytes 4 and 5 being nonzero is enough; the colours at 36 and 39 are used only after
// this test.
bool MainMenuEffect_HasBurst(const uint8_t* rows, int32_t item) {
    const uint8_t* row = EffectsRow(rows, item);
    return row != nullptr && (row[4] != 0 || row[5] != 0);
}

// ---- The resume dialog ----

void MainMenu_InitResumeDialog(MainMenuDialog* d, const uint8_t* header, int32_t open_time, int32_t close_time) {
    *d = MainMenuDialog{};
    uint16_t word;
    // The first two header bytes are copied unswapped, so the word reaches Save_IsSlotWordSet in
    // the order in which it was stored. Its answer decides whether the dialog can open at all.
    std::memcpy(&word, header, sizeof word);
    d->shown = Save_IsSlotWordSet(&word) ? 1 : 0;
    // StepWindow divides by these times, so they are kept at 1 or more.
    d->open_time = std::max(open_time, 1);
    d->close_time = std::max(close_time, 1);
    // Both windows begin closed and off the screen: the first is shifted up by 480 and drops in
    // from above, the second is shifted right by 640 and comes in from that side.
    d->windows[0] = MainMenuDialogWindow{0, 0, 407, 321, 0, -480, 0, -480, 116, 75, 0};
    d->windows[1] = MainMenuDialogWindow{1, 0, 407, 134, 640, 0, 640, 0, 116, 173, 0};
}

// Does nothing unless the dialog may be shown and its flow is still 0. The flow isn't set back to
// 0 by the update, so a second opening needs MainMenu_InitResumeDialog first. The answer -1 means
// undecided, and state 6 of MainMenu_Step waits for it to change.
void MainMenu_OpenResumeDialog(MainMenuDialog* d) {
    if (d->shown != 0 && d->flow == 0) {
        d->flow = 1;
        d->answer = -1;
    }
}

// Stays true after an answer (flow 4), which is how state 7 of MainMenu_Step knows to use the
// shorter exit delay.
bool MainMenu_IsResumeDialogShown(const MainMenuDialog* d) {
    return d->shown != 0 && d->flow != 0;
}
bool MainMenu_IsResumeDialogBusy(const MainMenuDialog* d) {
    return d->shown != 0 && (d->flow == 2 || d->flow == 3);
}

// Flow 1 brings the first window in, 2 takes the choice there, 3 runs the confirmation and 4 means
// answered. Buttons are ignored while the window that would take them is sliding in. The windows
// are stepped after the switch, so one started in this call already makes its first move in it.
void MainMenu_UpdateResumeDialog(MainMenuDialog* d, uint16_t pressed) {
    if (d->shown == 0) {
        return;
    }
    MainMenuDialogWindow& resume = d->windows[0];
    MainMenuDialogWindow& confirm = d->windows[1];
    switch (d->flow) {
        case 1:
            if (resume.state == 0) {
                StartWindow(&resume, 1);
                d->focus = resume.id;
                Sound_PlayEventEffect(kSoundEventWindowIn);
            } else if (resume.state == 2) {
                d->flow = 2;
            }
            break;
        case 2:
            // The else chain lets one button act per call, with up before down before A.
            if ((pressed & U_JPAD) != 0) {
                Cursor(&d->cursor, int16_t(std::max(d->cursor - 1, 0)));
            } else if ((pressed & D_JPAD) != 0) {
                Cursor(&d->cursor, int16_t(std::min(d->cursor + 1, 2)));
            } else if ((pressed & A_BUTTON) != 0) {
                if (d->cursor == 0) {
                    d->answer = 1;
                    d->flow = 4;
                    Sound_PlayEventEffect(kSoundEventResume);
                } else if (d->cursor == 1) {
                    d->answer = 0;
                    d->flow = 4;
                    Sound_PlayEventEffect(kSoundEventOpenPanel);
                } else {
                    d->flow = 3;
                    // The confirmation starts on 1, the choice that goes back, so pressing A twice
                    // in a row doesn't erase anything.
                    d->confirm = 1;
                    Sound_PlayEventEffect(kSoundEventProceed);
                }
            }
            break;
        case 3:
            // This also waits out a confirmation window that is still sliding away (state 3) when
            // the player asks for it again; it starts anew once it is closed.
            if (confirm.state == 0) {
                StartWindow(&confirm, 1);
                d->focus = confirm.id;
                Sound_PlayEventEffect(kSoundEventWindowInRight);
            } else if (confirm.state == 2) {
                if ((pressed & U_JPAD) != 0) {
                    Cursor(&d->confirm, 0);
                } else if ((pressed & D_JPAD) != 0) {
                    Cursor(&d->confirm, 1);
                } else if ((pressed & A_BUTTON) != 0 && d->confirm == 0) {
                    d->answer = 0;
                    d->flow = 4;
                    Save_ResetBlock(21, 0);  // the suspended party is erased and sealed
                    Sound_PlayEventEffect(kSoundEventErased);
                } else if ((pressed & (A_BUTTON | B_BUTTON)) != 0) {
                    // The first window takes input again at once, while the confirmation is still
                    // sliding out.
                    d->flow = 2;
                    StartWindow(&confirm, 3);
                    Sound_PlayEventEffect(kSoundEventBack);
                    Sound_PlayEventEffect(kSoundEventWindowOutRight);
                    d->focus = 0;
                }
            }
            break;
        default: break;
    }
    // Stepped in every flow, so a slide under way finishes after the answer is given too.
    StepWindow(d, &resume);
    StepWindow(d, &confirm);
}

// ---- The menu ----

int32_t MainMenu_InitialItemForKind(int32_t kind) {
    if (kind >= 1 && kind <= 7) {
        return kind == 7 ? 1 : kind - 1;
    }
    return -1;
}

void MainMenu_StartBurstAtPointer(MainMenuFlow* f, int32_t item) {
    // Reset even when the item has no burst, so callers can go on to the exit delay either way.
    f->exit_counter = 0;
    const uint8_t* row = EffectsRow(f->effects.items, item);
    if (row != nullptr && MainMenuEffect_HasBurst(f->effects.items, item)) {
        MainMenu_StartBurst(&f->effects, f->pointer.x, f->pointer.y, row + 36, row + 39);
    }
}

// Pass 3 to open or 4 to close. The frame must restart, since a finished animation leaves it at 4
// and the next one would end on its first step.
void MainMenu_SetWindowAnimation(MainMenuFlow* f, int32_t state) {
    f->window_anim = state;
    f->window_frame = 0;
}

// States 3 and 4 run for four steps and then settle to 1 (open) and 0 (closed). On the first
// opening step t is 1, so y is 392 - 56 / 4 = 378 and the height is 28: the window grows from the
// middle line both ways.
void MainMenu_StepWindowAnimation(MainMenuFlow* f, int16_t rect[4]) {
    // Open: (59, 336, 500, 112); closed: a line across the middle of it.
    static constexpr int16_t kOpen[4] = {59, 336, 500, 112};
    static constexpr int16_t kClosed[4] = {59, 392, 500, 0};
    if (f->window_anim == 3 || f->window_anim == 4) {
        f->window_frame = std::min(f->window_frame + 1, 4);
        if (f->window_frame == 4) {
            f->window_anim = f->window_anim == 3 ? 1 : 0;
        }
    }
    int32_t t = f->window_frame;  // 0-4 of the way from closed to open
    if (f->window_anim == 4 || f->window_anim == 0) {
        t = 4 - t;
    }
    // A window that hasn't been animated yet has state 0 and frame 0, which the line above turns
    // into 4, fully open; this puts it back to closed.
    if (f->window_anim == 0 && f->window_frame == 0) {
        t = 0;
    }
    for (int32_t i = 0; i < 4; i++) {
        rect[i] = int16_t(kClosed[i] + (kOpen[i] - kClosed[i]) * t / 4);
    }
}

// Returns 0 while the player is deciding, 1 when the choice is complete and -1 to close the
// window. Step 1 picks the player count and step 2, reached for one player only, picks the
// strength from 0 to 2.
int32_t MainMenu_UpdatePlayerCountWindow(MainMenuFlow* f, uint16_t pressed, uint8_t connected) {
    MainMenuRequest* r = f->request;
    if (f->window_step == 1) {
        if ((pressed & L_JPAD) != 0 && r->player_choice != 0) {
            r->player_choice = 0;
            Sound_PlayEventEffect(kSoundEventCursor);
        } else if ((pressed & R_JPAD) != 0 && r->player_choice != 1) {
            r->player_choice = 1;
            Sound_PlayEventEffect(kSoundEventCursor);
        }
        if ((pressed & A_BUTTON) != 0) {
            // The mask bit of the controller that the choice depends on: bit 0 for choice 0, bit 1
            // for choice 1. With just the first controller connected the mask is 1, so choice 1
            // gives 1 & 2 = 0 and is refused.
            const uint8_t needed = r->player_choice == 0 ? 1 : 2;
            if ((connected & needed) == 0) {
                Sound_PlayEventEffect(kSoundEventRefused);
            } else if (r->player_choice == 1) {
                // The hop also clears the pointer's choice, which state 4 of MainMenu_Step then
                // waits to see set again.
                MainMenu_StartPointerHop(&f->pointer);
                return 1;
            } else {
                f->window_step = 2;
                // Set on each entry to step 2, so going back and returning forgets an earlier
                // strength.
                r->strength = 1;
                Sound_PlayEventEffect(kSoundEventEntryChosen);
            }
        } else if ((pressed & B_BUTTON) != 0) {
            Sound_PlayEventEffect(kSoundEventBack);
            return -1;
        }
    } else if (f->window_step == 2) {
        if ((pressed & L_JPAD) != 0 && r->strength > 0) {
            r->strength--;
            Sound_PlayEventEffect(kSoundEventCursor);
        } else if ((pressed & R_JPAD) != 0 && r->strength < 2) {
            r->strength++;
            Sound_PlayEventEffect(kSoundEventCursor);
        }
        if ((pressed & A_BUTTON) != 0) {
            MainMenu_StartPointerHop(&f->pointer);
            return 1;
        }
        // B goes back one step here and returns 0; closing the window takes a second B in step 1.
        if ((pressed & B_BUTTON) != 0) {
            f->window_step = 1;
            Sound_PlayEventEffect(kSoundEventBack);
        }
    }
    return 0;
}

// Takes the current state and returns the next, which the caller passes in again. The path is 0
// and 1 (fades), 2 (menu), then 3 and 4 (player count) or 6 (resume dialog), 7 (exit delay), 8
// (fade-out) and 9 (done). States without a case, 9 among them, return themselves.
int32_t MainMenu_Step(MainMenuFlow* f, int32_t state, uint16_t pressed) {
    switch (state) {
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1:
            if (f->fade_steps > 0) {
                f->fade_steps--;
                // Starting from 5 steps, alpha goes 204, 153, 102, 51, 0. The call that reaches 0
                // falls through and starts the menu without losing a step.
                f->fade_alpha = 51 * f->fade_steps;
                if (f->fade_steps > 0) {
                    return 1;
                }
            }
            f->running = true;
            // Has an effect only on a pointer that is waiting above the screen; one placed on a
            // starting item is already idle.
            MainMenu_StartPointer(&f->pointer);
            if (f->initial < 0 || MainMenu_IsItemSpecial(&f->pointer, f->initial)) {
                Sound_PlayEventEffect(kSoundEventSpecialCursor);
            }
            f->full_redraw = 2;
            return 2;
        case 2: {
            // The result is dropped on purpose: drawing one number per call makes later random
            // values depend on how long the menu was open.
            guRandom();
            if (f->pointer.state == kPointerIdle && f->record0_filled && (pressed & R_CBUTTONS) != 0) {
                f->request->round_flag ^= 1;
                Sound_PlayEventEffect(kSoundEventToggle);
            }
            // The pointer reports -1 for nothing yet, 0 to 5 for an item and -2 for B. Items above
            // 0 are reported once the flight has landed.
            const int32_t choice = f->pointer.choice;
            if (choice == -1) {
                return 2;
            }
            if (choice == 0) {
                // Item 0 doesn't leave the menu yet: the pointer stays idle while the window is
                // open, and hop, burst and exit follow after it.
                f->chosen = 0;
                f->exit_counter = 0;
                MainMenu_SetWindowAnimation(f, 3);
                f->window_step = 1;
                return 3;
            }
            if (choice == 1) {
                f->chosen = 1;
                if (f->dialog.shown != 0) {
                    MainMenu_OpenResumeDialog(&f->dialog);
                    f->title_slide = true;
                    f->full_redraw = 20;
                    f->redraw_list = 1;
                    return 6;
                }
                // This call already resets the exit count, so only the redraw value remains to be
                // set.
                MainMenu_StartBurstAtPointer(f, 1);
                f->full_redraw = -1;
                return 7;
            }
            if (choice >= 2 && choice <= 5) {
                f->chosen = int16_t(choice);
                MainMenu_StartBurstAtPointer(f, choice);
                StartExit(f);
                return 7;
            }
            f->chosen = -1;  // B
            // Backing out skips the delay of state 7 and fades at once.
            Screen_SetFillColor(1);
            Screen_FadeOut(5);
            Sound_FadeOutAllInFrames(15);
            return 8;
        }
        case 3: {
            const int32_t r = MainMenu_UpdatePlayerCountWindow(f, pressed, Input_GetConnectedMask());
            if (r == -1) {
                f->exit_counter = 0;
                MainMenu_SetWindowAnimation(f, 4);
                f->window_step = 0;
                // Without this, state 2 would find choice 0 again and reopen the window on the
                // next call.
                f->pointer.choice = -1;
                return 2;
            }
            if (r == 1) {
                f->exit_counter = 0;
                return 4;
            }
            return 3;
        }
        case 4:
            // StartPointerHop set the choice to -1; it becomes 0 when the flight lands, so the
            // burst starts at the landing point.
            if (f->pointer.choice != 0) {
                return 4;
            }
            MainMenu_StartBurstAtPointer(f, 0);
            StartExit(f);
            return 7;
        case 6:
            if (f->dialog.answer == -1) {
                return 6;
            }
            f->resume_answer = f->dialog.answer != 0;
            StartExit(f);
            return 7;
        case 7: {
            // With the dialog on screen there was no burst to wait for, so half the delay is
            // enough. The count goes up before the test: the 15th or 30th call starts the fade.
            const int32_t delay = MainMenu_IsResumeDialogShown(&f->dialog) ? 15 : 30;
            if (++f->exit_counter < delay) {
                return 7;
            }
            Screen_SetFillColor(uint16_t(-1));
            Screen_FadeOut(5);
            if (f->resume_answer) {
                Sound_FadeOutAllInFrames(5);
            } else {
                // Kind 512 stops the music, 256 fades out all sound, and any other kind lets the
                // sound play on.
                const uint16_t kind = MainMenuEffect_SoundKind(f->effects.items, f->chosen);
                if (kind == 512) {
                    Sound_StopMusic(10);
                } else if (kind == 256) {
                    Sound_FadeOutAllInFrames(5);
                }
            }
            return 8;
        }
        case 8: return Screen_GetFadeState() == 1 ? 9 : 8;
        default: return state;
    }
}

// Item 0 gives 1 and items 2 to 5 give 3 to 6. Item 1 gives 2, or 7 when the suspended party is
// resumed. Backing out (-1) gives 0. It reads chosen and resume_answer, so it is meaningful once
// MainMenu_Step has reached its end.
uint32_t MainMenu_GetResult(const MainMenuFlow* f) {
    switch (f->chosen) {
        case 0: return 1;
        case 1: return f->resume_answer ? 7 : 2;
        case 2:
        case 3:
        case 4:
        case 5: return uint32_t(f->chosen + 1);
        default: return 0;
    }
}
