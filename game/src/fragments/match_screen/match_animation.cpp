// The board elements' state machine: waiting, entering (slide or the message box's growth),
// shown (the kinds' own animation: shutters, covers, text, the star burst; the highlight flash),
// moving and leaving; and the colour blends the drawing applies with an element's fade.
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

// Each element carries one of these states, and MatchScreen_StepElement runs the matching step
// once a call. The usual path is waiting, entering, shown, leaving and back to waiting, with
// moving as a detour from shown that returns to it. The Start functions act just from the one
// state they expect and restart the timer, which the step functions then count up to time the
// slides, covers and shutters. Waiting is zero, so an element cleared by memset starts there.
enum ElementState : int16_t { kWaiting = 0, kEntering = 1, kShown = 2, kMoving = 3, kLeaving = 4 };

// MatchScreen_AddElement sets all three of these bits on a new element, so it flashes and opens
// its covers unless its set-up clears a bit, as the boxes do with the flash.
constexpr uint16_t kFlagFlash = 0x1;
constexpr uint16_t kFlagCoversOpening = 0x2;
constexpr uint16_t kFlagCoversClosing = 0x4;

// Ends an entrance. The caller picks the starting timer because the shown animations count from
// it; a negative value delays them.
void Settle(BoardElement* e, int16_t timer) {
    e->state = kShown;
    e->timer = timer;
    e->fade = 0;
    e->flash = 0;
    e->offset_x = 0;
    e->offset_y = 0;
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

// The cap keeps the 16-bit timer from wrapping negative, which would run the timed animations
// again on an element left shown for long.
void GrowTimer(BoardElement* e, int16_t limit) {
    if (e->timer < limit) {
        e->timer++;
    }
}

// Entry i of row p starts opening when the timer passes 3 * i + 12 * p and takes six frames. For
// entry 2 of row 1 the start is 18, so at timer 21 the step is 3 and the shutter is 255 - 127 =
// 128.
void StepOpponentRow(BoardElement* e) {
    GrowTimer(e, 30000);
    OpponentRowData& d = e->row;
    if (d.reveal == 0) {
        return;
    }
    for (int i = 0; i < d.entry_count && i < 4; i++) {
        OpponentEntry& en = d.entries[i];
        // A shutter at 0 is already open, and entries from d.revealed on stay shut.
        if (en.shutter == 0 || i >= d.revealed) {
            continue;
        }
        const int32_t c = e->timer - 3 * i - 12 * e->instance;
        const int32_t step = Clamp(c, 0, 6);
        const int16_t was = en.shutter;
        en.shutter = int16_t(255 - 255 * step / 6);
        // The old value is 255 just on the frame the shutter first lifts (at c = 1 it drops to
        // 213), so each entry sounds once.
        if (was == 255 && c > 0) {
            Sound_PlayEventEffect(i == d.current_entry ? kSoundEventShutterCurrent : kSoundEventShutter);
        }
    }
}

// The covers of a panel's slots lift one after another in the panel's slot order, whose entries
// number the slots across the board (this panel's start at its first slot); true once every slot
// is open. An entry that names no slot of this panel lifts nothing.
bool OpenCovers(BoardElement* e) {
    // Large panels open faster because they have more covers: twelve are done at timer 2 * 11 + 3
    // = 25, six small ones at 4 * 5 + 6 = 26.
    PanelData& d = e->panel;
    const int32_t frames = d.large != 0 ? 3 : 6;
    const int32_t stagger = d.large != 0 ? 2 : 4;
    bool all = true;
    for (int i = 0; i < d.portrait_count && i < 12; i++) {
        const int32_t step = Clamp(e->timer - stagger * i, 0, frames);
        // Counted before the slot check, so an entry that lifts nothing still takes its turn and
        // delays the result.
        all = all && step == frames;
        const int32_t cell = d.slot_order[i] - d.first_slot;
        if (cell < 0 || cell >= d.portrait_count || cell >= 12) {
            continue;
        }
        const int16_t was = d.cover[cell];
        d.cover[cell] = int16_t(255 - 255 * step / frames);
        // Both panels can lift their covers on the same frames, so panel 0 alone plays the sound.
        if (e->instance == 0 && was == 255 && d.cover[cell] != 255) {
            Sound_PlayEventEffect(kSoundEventShutter);
        }
    }
    return all;
}

// Each cover closes by its own drain counter: a negative one has not been started and holds the
// result at false, while one from 0 up advances a frame a call. With six frames, a counter
// reaching 3 gives a cover of 127.
bool CloseCovers(BoardElement* e) {
    PanelData& d = e->panel;
    const int32_t frames = d.large != 0 ? 3 : 6;
    bool all = true;
    for (int i = 0; i < 6 && i < d.portrait_count; i++) {
        if (d.drain[i] < 0) {
            all = false;
            continue;
        }
        if (d.drain[i] < frames) {
            d.drain[i]++;
        }
        d.cover[i] = int16_t(255 * d.drain[i] / frames);
        all = all && d.drain[i] >= frames;
    }
    return all;
}

// Takes the first free particle and places it on a circle around (74, 144) in the panel. When none
// is free the new star is dropped without notice.
void StartParticle(PanelData& d, int32_t radius, uint16_t angle) {
    for (StarParticle& p : d.particles) {
        if (p.active == 0) {
            p.active = 1;
            p.age = 0;
            p.size = 64;
            p.start_size = 64;
            p.x = int16_t(float(radius) * Math_Sin(angle) + 74.0f);
            p.y = int16_t(float(radius) * Math_Cos(angle) + 144.0f);
            return;
        }
    }
}

// Party panels run the opening on each call, which is harmless once the covers are at 0. Status
// panels go by flags: closing is not looked at while the opening flag is set, so the two never
// write the covers in the same call.
void StepShownPanel(BoardElement* e) {
    GrowTimer(e, 2048);
    if (e->kind == kBoardPartyPanel) {
        OpenCovers(e);
        return;
    }
    if ((e->flags & kFlagCoversOpening) != 0) {
        if (OpenCovers(e)) {
            e->flags &= uint16_t(~kFlagCoversOpening);
        }
    } else if (e->panel.cover_closing != 0 && (e->flags & kFlagCoversClosing) != 0) {
        if (CloseCovers(e)) {
            e->flags &= uint16_t(~kFlagCoversClosing);
        }
    }
    MatchScreen_StepStarBurst(e);
}

// The fade climbs by 51 a frame to 204, peaks at 255 on frame 5, then falls to 0 on frame 20,
// where the flag clears itself. Frame 12 gives 255 - 1785 / 15 = 136. The counter keeps its last
// value until Settle or the end of a leave resets it.
void StepFlash(BoardElement* e) {
    if ((e->flags & kFlagFlash) == 0) {
        return;
    }
    const int32_t c = e->flash + 1;
    e->flash = int16_t(c);
    if (c <= 4) {
        e->fade = int16_t(51 * c);
    } else if (c <= 20) {
        e->fade = int16_t(255 - (255 * c - 1275) / 15);
    }
    if (c >= 20) {
        e->flags &= uint16_t(~kFlagFlash);
    }
}

// Sixteen-bit slide offsets: the element leaves the widened screen entirely.
int16_t LeaveDirection(const BoardElement* e) {
    // Gives a signed distance of one screen plus both side margins; dx holds just the direction,
    // which the last line reduces to 1 or -1. An element with no layout place (index -1) counts as
    // even.
    const MatchBoard* b = MatchScreen_Board();
    const bool odd_layout = e->layout_index >= 0 && (e->layout_index & 1) != 0;
    int32_t dx = -640;
    switch (e->kind) {
        // The row holding the current match goes left wherever it stands; another row goes right
        // from an odd layout place.
        case kBoardOpponentRow: dx = e->row.current_entry >= 0 || !odd_layout ? -640 : 640; break;
        case kBoardModeTitle: dx = b->mode == 1 ? -640 : (odd_layout ? 640 : -640); break;
        case kBoardRoundTitle: dx = odd_layout ? 640 : -640; break;
        case kBoardPartyPanel:
        case kBoardProgressPanel: dx = (e->instance & 1) != 0 ? 640 : -640; break;
        case kBoardMessageBox:
        case kBoardMenuBox: dx = 640; break;
        case kBoardStatusPanel:
            if (e->instance == 0) {
                dx = -640;
            } else {
                const bool table = b->context != nullptr && b->context->trainer_table != nullptr;
                dx = !table || (b->flags & kBoardNoCentredMessage) != 0 ? 640 : -640;
            }
            break;
        default: dx = -640; break;
    }
    return int16_t((640 + 2 * MatchScreen_WideMargin()) * (dx / 640));
}

// t runs from 0 (base) to 255 (target). The difference is signed so that a colour can also darken:
// from 200 towards 100 at t = 51 gives 200 - 20 = 180.
uint8_t Blend(uint8_t base, uint8_t target, int32_t t) {
    return uint8_t(base + t * (int32_t(target) - int32_t(base)) / 255);
}

// Palette colours lie four bytes apart, but just the first three are blended; the fourth byte of
// the output is left as it was.
void BlendTriple(uint8_t* out, const uint8_t* base, const uint8_t* target, int32_t t) {
    for (int i = 0; i < 3; i++) {
        out[i] = Blend(base[i], target[i], t);
    }
}

}  // namespace

// A second call during the slide does nothing, so it cannot restart it. The start offset is
// whatever saved_x and saved_y hold: the set-up's values at first, and after a leave the side the
// element went out by.
void MatchScreen_StartEnter(BoardElement* e) {
    if (e == nullptr || e->state != kWaiting) {
        return;
    }
    e->state = kEntering;
    e->timer = 0;
}

// The message box's way in: MatchScreen_StepEnter grows that kind from these places, while other
// kinds slide by their saved offsets. Source and target share one y, so the box travels sideways
// only.
void MatchScreen_StartGrow(BoardElement* e, int16_t from_x, int16_t to_x, int16_t y) {
    if (e == nullptr || e->state != kWaiting) {
        return;
    }
    e->state = kEntering;
    e->timer = 0;
    e->source_x = from_x;
    e->source_y = y;
    e->target_x = to_x;
    e->target_y = y;
    Sound_PlayEventEffect(kSoundEventGrow);
}

// The target centres the element in a height of 480 and lifts it by raise: a height of 112 with a
// raise of 40 gives 184 - 40 = 144. The x stays at home.
void MatchScreen_StartMove(BoardElement* e, int16_t raise) {
    if (e == nullptr || e->state != kShown) {
        return;
    }
    e->state = kMoving;
    e->timer = 0;
    e->source_x = e->target_x = e->home_x;
    e->source_y = e->home_y;
    e->target_y = int16_t((480 - e->height) / 2 - raise);
}

void MatchScreen_StartLeave(BoardElement* e) {
    if (e == nullptr || e->state != kShown) {
        return;
    }
    e->state = kLeaving;
    e->timer = 0;
    // The entrance's start offset is reused as the exit's end offset; a zero y makes each exit
    // horizontal.
    e->saved_x = LeaveDirection(e);
    e->saved_y = 0;
}

void MatchScreen_StepEnter(BoardElement* e) {
    const int32_t t = e->timer;
    if (e->kind == kBoardMessageBox) {
        if (t >= 8) {
            Settle(e, 0);
            e->home_x = e->target_x;
            e->home_y = e->target_y;
            e->width = e->rect_width;
            e->height = e->rect_height;
            return;
        }
        // Frames 0 to 3 widen the box and move it sideways, frames 4 to 7 make it taller. Here
        // rect_x and rect_y are the starting width and height, not a place: from 128 to a final
        // width of 328, frame 2 gives 228.
        e->home_y = e->source_y;
        if (t < 4) {
            e->home_x = int16_t(e->source_x + (e->target_x - e->source_x) * t / 4);
            e->width = int16_t(e->rect_x + (e->rect_width - e->rect_x) * t / 4);
            e->height = e->rect_y;
        } else {
            e->home_x = e->target_x;
            e->width = e->rect_width;
            e->height = int16_t(e->rect_y + (e->rect_height - e->rect_y) * (t - 4) / 4);
        }
        e->timer++;
        return;
    }
    if (t >= 8) {
        // An opponent row starts at -8, so its first shutter moves on the ninth shown step, when
        // the timer reaches 1.
        Settle(e, int16_t(e->kind == kBoardOpponentRow ? -8 : 0));
        const bool sounds = e->kind == kBoardModeTitle || e->kind == kBoardPartyPanel ||
                            e->kind == kBoardStatusPanel || e->kind == kBoardProgressPanel;
        if (e->instance == 0 && sounds) {
            Sound_PlayEventEffect(kSoundEventAppear);
        }
        return;
    }
    // The offset shrinks evenly to nothing: from a saved y of -480, frame 2 gives -480 + 120 =
    // -360.
    e->offset_x = int16_t(e->saved_x - e->saved_x * t / 8);
    e->offset_y = int16_t(e->saved_y - e->saved_y * t / 8);
    e->timer++;
}

void MatchScreen_StepShown(BoardElement* e) {
    switch (e->kind) {
        case kBoardOpponentRow: StepOpponentRow(e); break;
        case kBoardPartyPanel:
        case kBoardStatusPanel: StepShownPanel(e); break;
        case kBoardMessageBox:
            GrowTimer(e, 1000);
            // The timer has already grown by one here, so the text goes from 51 to full 255 over
            // five frames.
            e->message.text_alpha = int16_t(51 * (e->timer < 5 ? e->timer : 5));
            break;
        default: break;
    }
    StepFlash(e);
}

// State 1 draws the particles inwards, state 2 flashes and fades the star, and state 3 is the end;
// in any other state the call changes nothing.
void MatchScreen_StepStarBurst(BoardElement* e) {
    PanelData& d = e->panel;
    switch (d.burst_state) {
        case 1: {
            d.burst_timer++;
            for (StarParticle& p : d.particles) {
                if (p.active == 0) {
                    continue;
                }
                p.age++;
                // A particle shrinks by an eighth of its start size each frame, from 64 to 8 at
                // age 7, and its slot is freed at age 8.
                if (p.age >= 8) {
                    p = StarParticle{};
                } else {
                    p.size = int16_t(p.start_size - p.age * p.start_size / 8);
                }
            }
            const int32_t t = d.burst_timer;
            // For eleven frames four new particles start a quarter turn apart, on a circle that
            // shrinks and turns. At t = 6 the radius is 50, the angle 8192 and the star's alpha
            // 127.
            if (t <= 11) {
                d.sparkle = 0;
                d.star_alpha = int16_t(255 * t / 12);
                const int32_t radius = 100 - (100 * t) / 12;
                const uint16_t angle = uint16_t(16384 * t / 12);
                for (int k = 0; k < 4; k++) {
                    StartParticle(d, radius, uint16_t(angle + 16384 * k));
                }
                break;
            }
            // The shine waits until the last particles have gone; those started at frame 11 are
            // freed at frame 19.
            for (const StarParticle& p : d.particles) {
                if (p.active != 0) {
                    return;
                }
            }
            d.burst_state = 2;
            d.burst_timer = 0;
            d.sparkle = 0;
            d.star_alpha = 255;
            Sound_PlayEventEffect(kSoundEventShine);
            break;
        }
        case 2: {
            // The sparkle rises to 255 at frame 8 and falls until frame 15, the star holds through
            // frame 39, then fades from 255 at frame 40 to 26 at frame 49. Frame 50 clears it and
            // ends the burst.
            const int32_t t = ++d.burst_timer;
            if (t <= 7) {
                d.sparkle = int16_t(255 * t / 8);
            } else if (t <= 15) {
                d.sparkle = int16_t(255 - (255 * t - 2040) / 8);
            } else if (t <= 39) {
                d.sparkle = 0;
                d.star_alpha = 255;
            } else if (t <= 49) {
                d.sparkle = 0;
                d.star_alpha = int16_t(255 - (255 * t - 10200) / 10);
            } else {
                d.burst_state = 3;
                d.sparkle = 0;
                d.star_alpha = 0;
            }
            break;
        }
        default: break;
    }
}

void MatchScreen_StepMove(BoardElement* e) {
    // The timer is raised before the test, so a frame count of 1 or less lands at once and never
    // divides by zero. The last step copies the target itself, free of rounding.
    const int32_t t = ++e->timer;
    const int32_t n = gMatchMoveFrames;
    if (t < n) {
        e->home_x = int16_t(e->source_x + t * (e->target_x - e->source_x) / n);
        e->home_y = int16_t(e->source_y + t * (e->target_y - e->source_y) / n);
        return;
    }
    e->state = kShown;
    e->home_x = e->target_x;
    e->home_y = e->target_y;
    if (e->kind == kBoardOpponentRow && e->row.current_entry >= 0) {
        Sound_PlayEventEffect(kSoundEventRowMoved);
    }
}

void MatchScreen_StepLeave(BoardElement* e) {
    const int32_t t = ++e->timer;
    const int32_t m = gMatchLeaveFrames;
    if (t < m) {
        e->offset_x = int16_t(e->saved_x * t / m);
        e->offset_y = int16_t(e->saved_y * t / m);
        return;
    }
    // The element waits with zero offsets but keeps saved_x, so MatchScreen_StartEnter can bring
    // it back from the same side.
    e->state = kWaiting;
    e->timer = 0;
    e->fade = 0;
    e->flash = 0;
    e->offset_x = 0;
    e->offset_y = 0;
}

// One state is stepped per call, so a state set during a step first runs on the next call.
void MatchScreen_StepElement(BoardElement* e) {
    switch (e->state) {
        case kEntering: MatchScreen_StepEnter(e); break;
        case kShown: MatchScreen_StepShown(e); break;
        case kMoving: MatchScreen_StepMove(e); break;
        case kLeaving: MatchScreen_StepLeave(e); break;
        default: break;
    }
}

void MatchScreen_BlendFrameColours(int32_t kind, uint8_t* env, uint8_t* prim, int32_t t, bool flag8) {
    const uint8_t* p = gMatchFramePalette;
    // The palette holds pairs of env and prim colours four bytes apart: the plain base at 0, the
    // flag8 one at 8, the suspend prompt's at 16 and the shared target at 24. The prompt's base
    // wins over flag8.
    const int32_t base = kind == kBoardSuspendPrompt ? 16 : (flag8 ? 8 : 0);
    BlendTriple(env, p + base, p + 24, t);
    BlendTriple(prim, p + base + 4, p + 28, t);
}

void MatchScreen_BlendColours(uint8_t* env, uint8_t* prim, const uint8_t* env_target, const uint8_t* prim_target,
                              int32_t t) {
    BlendTriple(env, gMatchFramePalette + 32, env_target, t);
    BlendTriple(prim, gMatchFramePalette + 36, prim_target, t);
}

void MatchScreen_BlendAltColours(uint8_t* env, uint8_t* prim, int32_t t) {
    const uint8_t* p = gMatchFramePalette;
    BlendTriple(env, p + 40, p + 48, t);
    BlendTriple(prim, p + 44, p + 52, t);
}
