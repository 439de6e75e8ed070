// The main menu's items and pointer: the drop, squash, idle bob, moves between neighbours, the hop
// and flight to the chosen item's landing point.
//
// The item table, read and written in place, big-endian (six 28-byte rows); a neighbour reference
// naming an item above 5 counts as no neighbour. The right move tests the row named by the left
// field, as the game does. The drop, squash, idle bob, move, hop and flight.
#include <algorithm>
#include <cmath>

#include "fragments/main_menu/main_menu.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "libultra/os_cont.h"
#include "sound/game_sound.h"

namespace {

// The scale at rest on both axes; the animations stretch one axis while the other shrinks, and
// return to this.
constexpr float kIdleScale = 0.75f;
// The y at which the drop is stopped and the squash begins.
constexpr int32_t kGround = 341;

// Doesn't check the item, so callers test it with Valid first or take it from a loop over the
// table.
uint8_t* Row(uint8_t* items, int32_t item) {
    return items + item * kMainMenuItemRowSize;
}
const uint8_t* Row(const uint8_t* items, int32_t item) {
    return items + item * kMainMenuItemRowSize;
}
int32_t Word(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}
// Signed, unlike the reader of the same name in the flow file: FF F0 is -16, which lets positions
// and landing offsets be negative.
int16_t Half(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}
void PutHalf(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}
void PutWord(uint8_t* p, int32_t v) {
    PutHalf(p, int16_t(uint32_t(v) >> 16));
    PutHalf(p + 2, int16_t(v));
}
bool Valid(int32_t item) {
    return item >= 0 && item < kMainMenuItemCount;
}

// StepPointer raises the counter before using it, so a timed state sees 1 on its first step.
// Changing the state without this reset would cut the next animation short.
void SetState(MainMenuPointer* p, uint16_t state) {
    p->state = state;
    p->counter = 0;
}

// The difference is taken as int, so it can't overflow 16 bits. t isn't limited here; callers keep
// it from 0 to 1.
int16_t Lerp(int16_t from, int16_t to, float t) {
    return int16_t(MainMenu_Round(float(from) + float(to - from) * t));
}

// The two angles advance by fixed amounts and wrap at 65536, so the bob repeats every 16 steps
// (65536 / 4096). Height swings by a fifth around the rest scale, between about 0.6 and 0.9.
void StepIdle(MainMenuPointer* p, uint16_t pressed, uint16_t repeated) {
    p->breathing = uint16_t(p->breathing + 6144);
    p->bob = uint16_t(p->bob + 4096);
    p->scale_y = (Math_Sin(p->breathing) * 0.20000005f + 1.0f) * kIdleScale;
    p->scale_x = MainMenu_Complement15(p->scale_y);
    const bool side = (p->flags & 1) != 0;
    const float b = Math_Sin(p->bob) * 10.0f;
    int16_t ix, iy;
    MainMenu_GetItemPos(p, p->item, &ix, &iy);
    // The pointer bobs along a diagonal; the side flag mirrors it to match the side of the item it
    // stands on.
    p->offset_x = int16_t(MainMenu_Round(side ? b : -b));
    // Worked out from the item's place in the table every time, not from the last x, so rounding
    // doesn't add up and a moved item takes the pointer with it.
    p->x = int16_t(ix + p->offset_x);
    p->offset_y = int16_t(-MainMenu_Round(b));
    p->y = int16_t(iy - MainMenu_Round(b));
    // After a choice the pointer goes on bobbing but takes no more buttons, which keeps it still
    // behind the player-count window until the flow clears the choice.
    if (p->choice != -1) {
        return;
    }
    if ((pressed & A_BUTTON) != 0) {
        // Item 0 reports at once because its window opens first; the other items hop and fly, and
        // StepFly reports them on landing.
        if (p->item == 0) {
            p->choice = 0;
            Sound_PlayEventEffect(kSoundEventOpenPanel);
            return;
        }
        Sound_PlayEventEffect(p->item == 2 ? kSoundEventPointerChooseModes : kSoundEventPointerChoose);
        SetState(p, kPointerHop);
        // The hop is interpolated from the bobbed place where the pointer is now, so it starts
        // without a jump.
        p->start_x = p->x;
        p->start_y = p->y;
        p->scale_x = p->scale_y = kIdleScale;
    } else if ((pressed & B_BUTTON) != 0) {
        p->choice = -2;
        Sound_PlayEventEffect(kSoundEventBack);
    } else if ((repeated & U_JPAD) != 0) {
        MainMenu_MovePointer(p, 0);
    } else if ((repeated & D_JPAD) != 0) {
        MainMenu_MovePointer(p, 1);
    } else if ((repeated & L_JPAD) != 0) {
        MainMenu_MovePointer(p, 2);
    } else if ((repeated & R_JPAD) != 0) {
        MainMenu_MovePointer(p, 3);
    }
}

void HopTarget(const MainMenuPointer* p, int16_t* tx, int16_t* ty) {
    int16_t ix, iy;
    MainMenu_GetItemPos(p, p->item, &ix, &iy);
    *tx = int16_t(ix + ((p->flags & 1) != 0 ? -16 : 16));
    *ty = int16_t(iy + 16);
}

// Holds for four steps at the hop's end, then flies on counts 5 to 10, with h going from 0 to 1 in
// fifths.
void StepFly(MainMenuPointer* p) {
    if (p->counter < 5) {
        return;
    }
    const float h = float(p->counter - 5) / 5.0f;
    int16_t ix, iy;
    MainMenu_GetItemPos(p, p->item, &ix, &iy);
    const uint8_t* row = Row(p->items, p->item);
    // The landing point is the item's position plus the signed offset in bytes 16 and 18 of its
    // row.
    const int16_t tx = int16_t(ix + Half(row + 16));
    const int16_t ty = int16_t(iy + Half(row + 18));
    p->x = Lerp(p->start_x, tx, h);
    p->y = Lerp(p->start_y, ty, h);
    p->offset_x = int16_t(p->x - p->start_x);
    p->offset_y = int16_t(p->y - iy);
    // Width depends on the horizontal distance left: 24 or more keeps 0.75, since 24 / 40 + 0.4 =
    // 1, and nearer than that it narrows to 0.3 at the target.
    const float u = std::min((std::fabs(float(tx - p->x)) / 40.0f + 0.4f) * kIdleScale, kIdleScale);
    // Shrinks both axes to a tenth over the flight, so on landing the scales are about 0.03 by
    // 0.12.
    const float k = 1.0f - 0.9f * h;
    p->scale_y = k * (1.5f - u);
    p->scale_x = u * k;
    if (p->counter - 5 >= 5) {
        SetState(p, kPointerGone);
        p->x = tx;
        p->y = ty;
        // This ends the wait in MainMenu_Step, which reads the choice and goes on to the burst or
        // the dialog.
        p->choice = p->item;
    }
}

}  // namespace

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3, since the cast drops the fraction.
int32_t MainMenu_Round(float v) {
    return v > 0.0f ? int32_t(v + 0.5f) : int32_t(v - 0.5f);
}

bool MainMenuItem_Enabled(const uint8_t* items, int32_t item) {
    return Valid(item) && Word(Row(items, item)) != 0;
}
bool MainMenuItem_Side(const uint8_t* items, int32_t item) {
    return Valid(item) && Word(Row(items, item) + 8) != 0;
}
// Directions are 0 up, 1 down, 2 left and 3 right, with one halfword each in bytes 20 to 27 of the
// row. A set top bit means no neighbour; 00 03 gives item 3 and 00 06 gives -1.
int32_t MainMenuItem_Neighbour(const uint8_t* items, int32_t item, int32_t direction) {
    if (!Valid(item) || direction < 0 || direction > 3) {
        return -1;
    }
    const uint8_t* ref = Row(items, item) + 20 + 2 * direction;
    if ((ref[0] & 0x80) != 0) {
        return -1;
    }
    const int32_t target = ref[0] * 256 + ref[1];
    return Valid(target) ? target : -1;  // a reference past the table is no neighbour
}

// Run this before MainMenu_InitPointer, which reads the initial item stored here. The enabled word
// of every row is overwritten: items 0 to 4 are on, item 5 follows mobile_option.
void MainMenu_InitItems(MainMenuPointer* p, int32_t initial, int32_t mobile_option) {
    for (int32_t i = 0; i < kMainMenuItemCount; i++) {
        PutWord(Row(p->items, i), i < 5 ? 1 : (mobile_option != 0 ? 1 : 0));
    }
    if (initial >= kMainMenuItemCount) {
        initial = kMainMenuItemCount - 1;
    }
    // Walks down to an enabled item: 5 with the option off becomes 4. A negative value skips both
    // adjustments and is kept, meaning no starting item.
    while (initial > 0 && !MainMenuItem_Enabled(p->items, initial)) {
        initial--;
    }
    p->initial = int16_t(initial);
}

void MainMenu_InitPointer(MainMenuPointer* p) {
    p->counter = 0;
    if (p->initial < 0) {
        // With no starting item the pointer waits at y -32 over item 1, the height from which the
        // drop formula starts, until MainMenu_StartPointer releases it.
        p->state = kPointerWaiting;
        p->item = 1;
        p->y = -32;
    } else {
        p->state = kPointerIdle;
        p->item = p->initial;
        p->y = Half(Row(p->items, p->item) + 14);
    }
    p->x = Half(Row(p->items, p->item) + 12);
    p->choice = -1;
    p->breathing = p->bob = 0;
    p->scale_x = p->scale_y = kIdleScale;
    p->flags = MainMenuItem_Side(p->items, p->item) ? 1u : 0u;
    p->offset_x = p->offset_y = 0;
    for (int32_t n = 0; n < 2; n++) {
        p->sprites[n] =
            p->nodes != nullptr ? Sprite_Get(int32_t(p->nodes[2 * n]), int32_t(p->nodes[2 * n + 1])) : nullptr;
    }
}

// Returns 0 and changes nothing unless the pointer is waiting, so it can be called for a pointer
// that began on an item.
int32_t MainMenu_StartPointer(MainMenuPointer* p) {
    if (p->state != kPointerWaiting) {
        return 0;
    }
    SetState(p, kPointerDrop);
    return 1;
}

int32_t MainMenu_StartPointerHop(MainMenuPointer* p) {
    if (p->state != kPointerIdle) {
        return 0;
    }
    SetState(p, kPointerHop);
    p->start_x = p->x;
    p->start_y = p->y;
    p->scale_x = p->scale_y = kIdleScale;
    // Clears the 0 that opened the player-count window, so that the landing can be told from the
    // earlier press.
    p->choice = -1;
    Sound_PlayEventEffect(kSoundEventPointerHop);
    return 1;
}

bool MainMenu_IsItemSpecial(const MainMenuPointer* p, int32_t item) {
    return Valid(item) && Word(Row(p->items, item) + 4) != 0;
}

// An item outside the table gives 0, 0, so both outputs are set in every case.
void MainMenu_GetItemPos(const MainMenuPointer* p, int32_t item, int16_t* x, int16_t* y) {
    if (!Valid(item)) {
        *x = *y = 0;
        return;
    }
    *x = Half(Row(p->items, item) + 12);
    *y = Half(Row(p->items, item) + 14);
}
void MainMenu_SetItemPos(MainMenuPointer* p, int32_t item, int16_t x, int16_t y) {
    if (Valid(item)) {
        PutHalf(Row(p->items, item) + 12, x);
        PutHalf(Row(p->items, item) + 14, y);
    }
}
// The offset isn't applied to the item's own position; StepFly adds it to find where the pointer
// lands.
void MainMenu_SetItemOffset(MainMenuPointer* p, int32_t item, int16_t dx, int16_t dy) {
    if (Valid(item)) {
        PutHalf(Row(p->items, item) + 16, dx);
        PutHalf(Row(p->items, item) + 18, dy);
    }
}

void MainMenu_MovePointer(MainMenuPointer* p, int32_t direction) {
    const int32_t target = MainMenuItem_Neighbour(p->items, p->item, direction);
    // The right move tests the row that the left field names (the game's own quirk, kept).
    const int32_t tested = direction == 3 ? MainMenuItem_Neighbour(p->items, p->item, 2) : target;
    if (target < 0 || tested < 0 || !MainMenuItem_Enabled(p->items, tested) || target == p->item) {
        return;
    }
    const int32_t old = p->item;
    // The item changes at once and the slide follows, so the move state already looks up the new
    // item's position as its target.
    p->item = int16_t(target);
    SetState(p, kPointerMove);
    // Replaces bit 0 alone and keeps the other flag bits.
    p->flags = (p->flags & ~1u) | (MainMenuItem_Side(p->items, target) ? 1u : 0u);
    p->start_x = p->x;
    p->start_y = p->y;
    // Entering or leaving a special item plays the special sound, so both ends of the move are
    // tested.
    const bool special = MainMenu_IsItemSpecial(p, old) || MainMenu_IsItemSpecial(p, target);
    Sound_PlayEventEffect(special ? kSoundEventSpecialCursor : kSoundEventCursor);
}

// Advances the pointer by one step. A first entry goes through drop and squash to idle; from there
// it either moves and returns to idle, or hops, flies and is gone. The buttons matter in the idle
// state alone.
void MainMenu_StepPointer(MainMenuPointer* p, uint16_t pressed, uint16_t repeated) {
    // The range test relies on the move, hop and fly states being numbered in a row. Waiting, idle
    // and gone have no use for the counter.
    if (p->state == kPointerDrop || p->state == kPointerSquash ||
        (p->state >= kPointerMove && p->state <= kPointerFly)) {
        p->counter++;
    }
    switch (p->state) {
        case kPointerDrop: {
            // Distance grows with the square of the count. With an acceleration of 4, step 9 gives
            // 4 * 81 - 32 = 292 and step 10 gives 368, which is held at 341 and counts as landed.
            const float fall = p->acceleration * float(p->counter) * float(p->counter) - 32.0f;
            const float clamped = std::min(fall, float(kGround));
            p->y = int16_t(MainMenu_Round(clamped));
            // Full height until y passes 320, then flattened in proportion: at 341 it is 14 / 35 *
            // 0.75 = 0.3, the same height from which the squash recovers.
            p->scale_y = std::min((355.0f - clamped) / 35.0f * kIdleScale, kIdleScale);
            p->scale_x = MainMenu_Complement15(p->scale_y);
            p->offset_x = p->offset_y = 0;
            if (fall > float(kGround)) {
                SetState(p, kPointerSquash);
                if (p->effects != nullptr) {
                    MainMenu_SpawnSparkle(p->effects, p->x, p->y);
                }
                Sound_PlayEventEffect(kSoundEventPointerLand);
            }
            break;
        }
        case kPointerSquash: {
            if (p->counter < 2) {
                break;
            }
            // The first step holds the flat shape; counts 2 to 7 then bring the height from 0.3
            // back to 0.75 in fifths.
            const float a = float(p->counter - 2) / 5.0f;
            p->scale_y = a >= 1.0f ? kIdleScale : (0.6f * a + 0.4f) * kIdleScale;
            p->scale_x = MainMenu_Complement15(p->scale_y);
            p->y = int16_t(MainMenu_Round(355.0f - 35.0f * p->scale_y));
            if (a >= 1.0f) {
                SetState(p, kPointerIdle);
                p->breathing = 0;
                p->scale_x = p->scale_y = kIdleScale;
                p->y = 320;
            }
            break;
        }
        case kPointerIdle: StepIdle(p, pressed, repeated); break;
        case kPointerMove: {
            int16_t ix, iy;
            MainMenu_GetItemPos(p, p->item, &ix, &iy);
            // Steps 1 to 4 cover 20 to 80 percent of the way, and the fifth sets the exact
            // position. The bob restarts from zero, so idling begins close to the item's own
            // place.
            if (p->counter > 4) {
                SetState(p, kPointerIdle);
                p->bob = 0;
                p->x = ix;
                p->y = iy;
            } else {
                p->x = Lerp(p->start_x, ix, float(p->counter) / 5.0f);
                p->y = Lerp(p->start_y, iy, float(p->counter) / 5.0f);
            }
            break;
        }
        case kPointerHop: {
            int16_t tx, ty, ix, iy;
            HopTarget(p, &tx, &ty);
            MainMenu_GetItemPos(p, p->item, &ix, &iy);
            if (p->counter >= 5) {
                SetState(p, kPointerFly);
                // The end of the hop becomes the start from which StepFly interpolates, so both
                // are set together.
                p->x = p->start_x = tx;
                p->y = p->start_y = ty;
            } else {
                p->x = Lerp(p->start_x, tx, float(p->counter) / 5.0f);
                p->y = Lerp(p->start_y, ty, float(p->counter) / 5.0f);
                p->offset_x = int16_t(p->x - p->start_x);
                p->offset_y = int16_t(p->y - iy);
            }
            break;
        }
        case kPointerFly: StepFly(p); break;
        // Zero scale hides the pointer from the step after landing; this state isn't left until
        // the pointer is set up again.
        case kPointerGone: p->scale_x = p->scale_y = 0.0f; break;
        default: break;
    }
}
