// The cup select's effects: the tile wipe and its drawing, the sparkle slots, the information
// window's opened height, and the division panel with its cards' motion and the highlight pulse.
//
// The tile wipe (two columns a frame, each tile over 10 frames; drawing skips tiles past the end of
// a short picture and a missing picture), the sparkle slots, the information window's opened
// height, the division panel and its cards' motion on the menu library's two easing curves (a 0
// length arrives at once, a 0 interval starts every card together) and the 45-frame pulse.
#include <algorithm>
#include <cmath>

#include "fragments/cup_select/cup_select.h"
#include "fragments/menu_library/menu_library.h"
#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "port/dl/dl.h"
#include "sound/game_sound.h"

namespace {

constexpr uint32_t k2DSetupList = 0x80094E38;

// Halves go away from zero on both sides, 2.5 to 3 and -2.5 to -3, so leftward and rightward
// motion round alike.
int16_t RoundHalfAway(float v) {
    return int16_t(std::lround(v));
}

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

// Loads one 16x16 tile as a block of 256 texels and draws it as a 32x32 rectangle, so a 320x240
// picture fills 640x480. Corners are in quarter pixels: column 19 gives left 2432 and right 2560,
// which is pixel 640. The texture step 0x200 is half a texel per pixel, which doubles the size.
void TileRect(const uint8_t* tile, int32_t row, int32_t column) {
    Emit(0xFD100000u, uint64_t(reinterpret_cast<uintptr_t>(tile)));
    Emit(0xF5100000u, 0x07080200u);
    Emit(0xE6000000u, 0);
    Emit(0xF3000000u, 0x070FF200u);
    Emit(0xE7000000u, 0);
    Emit(0xF5100800u, 0x00080200u);
    Emit(0xF2000000u, 0x0003C03Cu);
    const uint32_t left = uint32_t(32 * column) * 4;
    const uint32_t top = uint32_t(32 * row) * 4;
    const uint32_t right = left + 128;
    const uint32_t bottom = top + 128;
    Emit(0xE4000000u | right << 12 | bottom, left << 12 | top);
    Emit(0xE1000000u, 0);
    Emit(0xF1000000u, 0x02000200u);
}

}  // namespace

const char* const kClearMarkTags[kClearMarks] = {"b_cp", "ni_0", "ni_1", "ni_2", "ni_3",
                                                 "u_cp", "ch_0", "ch_1", "ch_2", "ch_3"};

// ---- Tile wipe ----

void CupSelect_StartWipe(WipeState* wipe, int16_t direction) {
    wipe->state = kWipeRunning;
    // The update counts before it uses the value, so starting at -1 makes the first frame work
    // with 0.
    wipe->count = -1;
    wipe->direction = direction;
    for (WipeTile& tile : wipe->tiles) {
        tile.step = -1;
        // This is the opacity of the cup's picture over the select screen, so a reveal begins with
        // the picture fully shown.
        tile.opacity = direction == kWipeReveal ? 1.0f : 0.0f;
    }
}

void CupSelect_UpdateWipe(WipeState* wipe) {
    if (wipe->state != kWipeRunning) {
        return;
    }
    wipe->count++;
    // The furthest due column: 0 on the first frame, then 2, 4 and so on to 18, and 19 from the
    // eleventh frame. Tiles started then need ten frames including that one, so the wipe ends on
    // its twentieth update.
    const int32_t n = std::min(2 * int32_t(wipe->count), 19);
    bool finished = true;
    for (int32_t r = 0; r < kWipeRows; r++) {
        for (int32_t c = 0; c < kWipeColumns; c++) {
            WipeTile& tile = wipe->tiles[r * kWipeColumns + c];
            const bool due = (r % 2 == 0) ? c <= n : c >= 19 - n;
            // A tile still waiting holds the whole wipe open and keeps its starting opacity.
            if (!due && tile.step < 0) {
                finished = false;
                continue;
            }
            if (tile.step < 0) {
                tile.step = 0;
            }
            float b = 1.0f;
            // The step stops at 10, after which b stays 1 while the later columns catch up.
            if (tile.step <= 9) {
                tile.step++;
                b = float(tile.step) / 10.0f;
            }
            tile.opacity = wipe->direction == kWipeCover ? b : 1.0f - b;
            // Comparing floats for equality works here: the last step divides 10 by 10, which is
            // exactly 1, and 1 - 1 is exactly 0.
            const float end = wipe->direction == kWipeCover ? 1.0f : 0.0f;
            finished = finished && tile.opacity == end;
        }
    }
    if (finished) {
        // A finished cover keeps a state of its own, so that the frame drawing can go on showing
        // the whole picture.
        wipe->state = wipe->direction == kWipeCover ? kWipeCovered : kWipeIdle;
        wipe->count = 0;
    }
}

void CupSelect_DrawWipe(const WipeState* wipe, const void* picture, uint32_t bytes) {
    if (picture == nullptr) {
        return;
    }
    const auto* base = static_cast<const uint8_t*>(picture);
    auto inside = [bytes](int32_t r, int32_t c) {
        // A row of 20 tiles takes 10240 bytes. The last tile, row 14 and column 19, ends at 143360
        // + 9728 + 512 = 153600, the length a picture needs to be drawn whole.
        return uint32_t(10240 * r + 512 * c + kWipeTileBytes) <= bytes;
    };
    Gfx_Begin2D();
    for (int32_t r = 0; r < kWipeRows; r++) {
        for (int32_t c = 0; c < kWipeColumns; c++) {
            if (wipe->tiles[r * kWipeColumns + c].opacity == 1.0f && inside(r, c)) {
                TileRect(base + 10240 * r + 512 * c, r, c);
            }
        }
    }
    Emit(0xDE000000u, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(k2DSetupList))));
    for (int32_t r = 0; r < kWipeRows; r++) {
        for (int32_t c = 0; c < kWipeColumns; c++) {
            const float opacity = wipe->tiles[r * kWipeColumns + c].opacity;
            if (opacity > 0.0f && opacity < 1.0f && inside(r, c)) {
                Emit(0xE7000000u, 0);
                // The opacity travels as the alpha byte of the environment colour over white: 0.5
                // gives 127.5, rounded to 128.
                Emit(0xFB000000u, 0xFFFFFF00u | uint32_t(std::lround(opacity * 255.0f)));
                TileRect(base + 10240 * r + 512 * c, r, c);
            }
        }
    }
}

// ---- Sparkles ----

SparkleSlot* CupSelect_AllocSparkle(SparkleSlot (&slots)[kSparkleSlots], int16_t x, int16_t y, uint16_t phase) {
    for (SparkleSlot& slot : slots) {
        if (slot.state == 0) {
            // Size 0 is only a placeholder, since the first step works it out from the phase. The
            // returned pointer leads into the caller's array and is valid only as long as that
            // array.
            slot = SparkleSlot{0, 1, x, y, 0, phase, 0};
            return &slot;
        }
    }
    return nullptr;
}

void CupSelect_StepSparkle(SparkleSlot* slot, bool frozen) {
    if (slot->state == 1) {
        slot->size = int16_t(std::trunc(16.0f * Math_Sin(slot->phase))) + 16;
        if (!frozen) {
            slot->phase = uint16_t(slot->phase + 0x1000);
            // The 16-bit phase wraps after sixteen steps, so a slot waits once per turn. Because
            // the test is for equality, only a phase that began as a multiple of 0x1000 meets it;
            // one begun at 0x0800 steps from 0x7800 to 0x8800 and never waits.
            if (slot->phase == 0x8000) {
                slot->state = 2;
                slot->wait = int16_t(20 + (Rand_GetU16() & 7));
            }
        }
    } else if (slot->state == 2 && !frozen) {
        if (--slot->wait <= 0) {
            // The phase is still 0x8000 here, so growing resumes towards 0x9000 and does not run
            // into the same wait at once.
            slot->state = 1;
        }
    }
}

// ---- Information window ----

int32_t CupSelect_WindowHeight(int32_t height, float fade) {
    // A height of 60 gives 15 at fade 0.25, too low for the fill, and 30 at 0.5.
    return int32_t(std::lround(float(height) * fade));
}

bool CupSelect_WindowFills(int32_t opened, int32_t width) {
    return opened >= 17 && width > 16;
}

// ---- Division panel ----

void CupSelect_PanelSetup(DivisionPanel* panel, const PanelTimings& timings, const int16_t (&bases)[kCupCards][2]) {
    *panel = DivisionPanel{};
    panel->timings = timings;
    for (int16_t i = 0; i < kCupCards; i++) {
        DivisionCard& card = panel->cards[i];
        card.index = i;
        card.base[0] = bases[i][0];
        card.base[1] = bases[i][1];
        // Start and exit are offsets from the card's base, not screen positions.
        card.start[0] = 640;
        card.start[1] = -480;
        card.exit[0] = (i & 1) != 0 ? 640 : -640;
        card.exit[1] = (i & 1) != 0 ? 480 : -480;
        card.scale = 1.0f;
    }
}

void CupSelect_PanelOpen(DivisionPanel* panel, int16_t mode_word, int16_t available) {
    // Any other mode word leaves the scheme as it was.
    if (mode_word == 1 || mode_word == 2) {
        panel->scheme = mode_word;
    }
    panel->available = available;
    panel->state = kPanelOpening;
    panel->counter = -1;
}

void CupSelect_PanelClose(DivisionPanel* panel) {
    panel->state = kPanelClosing;
    panel->counter = -1;
}

void CupSelect_PanelLeave(DivisionPanel* panel) {
    panel->state = kPanelLeaving;
    panel->counter = -1;
}

namespace {

// Frames per card start; 0 starts them all at once.
int32_t Stagger(int32_t counter, int32_t interval) {
    // The result is the highest place in the starting order that may go: counter 9 with interval 4
    // gives 2, so three cards have started. Returning kCupCards for interval 0 passes every card's
    // test and avoids the division.
    return interval > 0 ? counter / interval : kCupCards;
}

bool AllCards(const DivisionPanel* panel, int16_t state) {
    for (const DivisionCard& card : panel->cards) {
        if (card.state != state) {
            return false;
        }
    }
    return true;
}

void StartCard(DivisionCard* card, int16_t state, int32_t sound) {
    card->state = state;
    card->counter = 0;
    if (sound >= 0) {
        Sound_PlayEventEffect(sound);
    }
}

}  // namespace

// Starts cards and notices when all have arrived, while CupSelect_AnimateCard does the moving.
// Both must keep running, or an opening or closing panel never reaches its next state.
void CupSelect_PanelUpdate(DivisionPanel* panel) {
    switch (panel->state) {
        case kPanelOpening: {
            panel->counter++;
            const int32_t k = Stagger(panel->counter, panel->timings.opening_interval);
            for (int32_t c = 0; c < kCupCards; c++) {
                // A started card is no longer hidden, so it is started, and heard, only once per
                // opening.
                if (panel->cards[c].state == kCardHidden && k >= c) {
                    StartCard(&panel->cards[c], kCardFlyingIn, kSoundEventCardsFlyIn);
                }
            }
            if (AllCards(panel, kCardInPlace)) {
                panel->state = kPanelOpen;
                panel->counter = 0;
            }
            break;
        }
        case kPanelClosing: {
            panel->counter++;
            const int32_t k = Stagger(panel->counter, panel->timings.closing_interval);
            for (int32_t c = kCupCards - 1; c >= 0; c--) {
                // Cards return in reverse order: with interval 4, card 3 starts at counter 0, card
                // 2 at 4, card 1 at 8 and card 0 at 12.
                if (panel->cards[c].state == kCardInPlace && k >= kCupCards - 1 - c) {
                    StartCard(&panel->cards[c], kCardFlyingBack, kSoundEventCardsFlyBack);
                }
            }
            if (AllCards(panel, kCardHidden)) {
                panel->state = kPanelIdle;
                panel->counter = 0;
            }
            break;
        }
        case kPanelLeaving:
            for (DivisionCard& card : panel->cards) {
                // There is no stagger here. A card still flying in is picked up once it has
                // landed, and only card 0 makes the sound.
                if (card.state == kCardInPlace) {
                    StartCard(&card, kCardFlyingOff, card.index == 0 ? kSoundEventCardsFlyOff : -1);
                }
            }
            if (AllCards(panel, kCardHidden)) {
                panel->state = kPanelIdle;
                panel->counter = 0;
            }
            break;
        default:
            break;
    }
}

namespace {

// Counts first, so a length of 10 gives nine moving frames and arrives on the tenth. A length of 0
// or 1 arrives on the first frame, and 0 never reaches the division.
void Move(DivisionCard* card, int32_t length, int16_t end_state) {
    card->counter++;
    if (card->counter < length) {
        const float t = float(card->counter) / float(length);
        const float ex = Menu_EaseA(t);
        const float ey = Menu_EaseB(t);
        if (card->state == kCardFlyingIn) {
            card->offset[0] = RoundHalfAway(card->start[0] * (1.0f - ex));
            card->offset[1] = RoundHalfAway(card->start[1] * (1.0f - ey));
        } else {
            const int16_t* to = card->state == kCardFlyingBack ? card->start : card->exit;
            card->offset[0] = RoundHalfAway(ex * to[0]);
            card->offset[1] = RoundHalfAway(ey * to[1]);
        }
        return;
    }
    // The old state is kept because the end state overwrites it before the offset and the sound
    // are chosen. A card that flew back is reset to offset 0, while one that flew off stays at its
    // exit.
    const int16_t state = card->state;
    card->state = end_state;
    card->offset[0] = state == kCardFlyingOff ? card->exit[0] : 0;
    card->offset[1] = state == kCardFlyingOff ? card->exit[1] : 0;
    if (state == kCardFlyingIn && card->index != 0) {
        Sound_PlayEventEffect(kSoundEventCardLands);
    }
}

}  // namespace

void CupSelect_AnimateCard(DivisionPanel* panel, DivisionCard* card, int16_t division_cursor) {
    // Card 0 alone advances the shared pulse, once per frame however many cards there are, and
    // does so before the hidden check so that the cycle also runs with the panel shut.
    if (card->index == 0) {
        panel->pulse++;
    }
    if (card->state == kCardHidden) {
        return;
    }
    switch (card->state) {
        case kCardFlyingIn: Move(card, panel->timings.fly_in, kCardInPlace); break;
        case kCardFlyingBack: Move(card, panel->timings.fly_back, kCardHidden); break;
        case kCardFlyingOff: Move(card, panel->timings.fly_off, kCardHidden); break;
        default: break;
    }
    card->alpha = card->index < panel->available ? 255 : 128;
    const bool under = card->index == division_cursor;
    card->scale = under ? 1.05f : 1.0f;
    if (under) {
        // Taken after the motion, so the cursor follows this frame's place of the card. With no
        // visible card under the cursor the last position stays.
        panel->cursor_position[0] = int16_t(card->base[0] + card->offset[0]);
        panel->cursor_position[1] = int16_t(card->base[1] + card->offset[1]);
    }
}

int32_t CupSelect_Pulse(uint16_t counter) {
    const int32_t b = counter % 45;
    if (b <= 4) {
        return 51 * b;
    }
    if (b <= 9) {
        return 255;
    }
    if (b <= 39) {
        // Halfway down, at b = 25, the drop is 3825 / 30 = 127 in whole numbers, which leaves 128.
        return 255 - (255 * (b - 10)) / 30;
    }
    return 0;
}
