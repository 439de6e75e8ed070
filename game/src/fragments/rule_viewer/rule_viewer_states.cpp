// The rule viewer's states: set-up, input by state, the line chosen, the grid's input and the
// window, box and slide animations.
//
// The set-up (a frame count of 0 from the image counts as 1, so every animation ends), the input by
// state (the line cursor with wrap-around, the detail box that only B closes, the grid's up/down
// with hold repeat, the target kept within 0-2257, C-right cycling the three orders back to the
// top), and the window, box and slide animations.
#include <cstring>

#include "fragments/rule_viewer/rule_viewer.h"
#include "fragments/rules_common/rules_common.h"
#include "kernel/assets.h"
#include "libultra/os_cont.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

constexpr int32_t kTitleFile = 19;
constexpr int32_t kTitleVar = 38;
// Given to the grid for a move by rows; a jump back to the top uses 1 instead.
constexpr uint8_t kGridEaseFrames = 4;

// The title's message of file 19 by kind 0-13 (the custom kind shows its own name).
constexpr int16_t kTitleByKind[14] = {3, 2, 2, 2, 2, 0, 9, 1, 1, 1, 1, 10, 6, 6};

// The counts are also divisors in Grow and Shrink, where a 0 would divide by zero.
uint8_t AtLeastOne(uint8_t count) {
    return count == 0 ? 1 : count;
}

// The height of a rectangle growing to its full size over `count` frames, f left, centred.
void Grow(RuleViewerRect* current, const RuleViewerRect& full, int32_t count, int32_t f) {
    // f runs from count down to 1. For a height of 136 over 4 frames the first step gives 136 * 1
    // / 4 = 34, placed 51 below the full top, and the last gives 136 at the full top. An f of 0
    // would overshoot to 170, so frames has to be set to the count before the state starts.
    const int32_t h = full.h * (count - f + 1) / count;
    current->h = int16_t(h);
    current->y = int16_t(full.y + (full.h - h) / 2);
}

void Shrink(RuleViewerRect* current, const RuleViewerRect& full, int32_t count, int32_t f) {
    // The mirror of Grow: f equal to count gives the full height, and the last step, f 1, still
    // leaves 1/count of it rather than nothing.
    const int32_t h = full.h * f / count;
    current->h = int16_t(h);
    current->y = int16_t(full.y + (full.h - h) / 2);
}

// Counts the running animation down; true on its last frame.
bool Tick(RuleViewer* v) {
    // Tests the value from before the countdown, so a count of 3 gives false, false, true. At 0 it
    // stays at 0 and keeps returning true.
    const uint8_t f = v->frames;
    v->frames = f > 0 ? uint8_t(f - 1) : 0;
    return f <= 1;
}

void FormatTitle(RuleViewer* v) {
    const RulesRecord* r = v->rules;
    v->title[0] = 0;
    if (r->kind == kRulesCustomKind) {
        char name[kRuleNameSize];
        std::memcpy(name, r->name, sizeof name);
        // Forces an end on the copy, since the record's name may fill its whole field; the last
        // byte is lost in that case.
        name[sizeof name - 1] = 0;
        Msg_SetStringVar(kTitleVar, name);
    } else if (r->kind >= 0 && r->kind < 14) {
        const char* text = Msg_Get(kTitleFile, kTitleByKind[r->kind]);
        Msg_SetStringVar(kTitleVar, text != nullptr ? text : "");
    } else {
        return;
    }
    if (Msg_Format(v->title, sizeof v->title, kRuleViewerMessageFile, 1) == nullptr) {
        v->title[0] = 0;
    }
}

}  // namespace

// Needs the message files loaded. The record is kept by pointer and read again whenever the grid
// is used, so it must outlive the viewer. The window starts at full size here, but the first
// RuleViewer_Animate cuts it down before anything is drawn.
void RuleViewer_Setup(RuleViewer* v, uint32_t context, const RulesRecord* rules, const RuleViewerData* data) {
    std::memset(v, 0, sizeof *v);
    v->state = kRuleViewerOpening;
    v->alpha = 255;
    v->open_count = AtLeastOne(data->open_frames);
    v->slide_count = AtLeastOne(data->slide_frames);
    v->frames = v->open_count;
    std::memcpy(v->rects, data->rects, sizeof v->rects);
    v->clip = v->rects[0];
    v->window = v->rects[1];
    v->rules = rules;
    RuleViewer_BuildLines(&v->lines, rules, context);
    FormatTitle(v);
    // Number variable 3 is also set while the line texts are built, so it is given the species
    // count only after that and right before its own text is formatted.
    Msg_SetNumberVar(3, RulesBits_Count(rules->species_set));
    if (Msg_Format(v->count_text, sizeof v->count_text, kRuleViewerMessageFile, 4) == nullptr) {
        v->count_text[0] = 0;
    }
}

void RuleViewer_Input(RuleViewer* v) {
    switch (v->state) {
        case kRuleViewerChoosing: {
            const int32_t n = v->lines.count;
            if (n > 0 && (v->repeat & U_JPAD)) {
                // Adding n before the modulo keeps the value from going negative: with 7 lines, up
                // from 0 gives (0 + 7 - 1) % 7 = 6.
                v->cursor = uint8_t((v->cursor + n - 1) % n);
                Sound_PlayEventEffect(kSoundEventCursor);
            } else if (n > 0 && (v->repeat & D_JPAD)) {
                v->cursor = uint8_t((v->cursor + 1) % n);
                Sound_PlayEventEffect(kSoundEventCursor);
            }
            // Tested after the cursor has moved, so A together with a direction opens the line
            // just reached. A also wins over B.
            if ((v->pressed & A_BUTTON) && v->cursor < n) {
                RuleViewer_SelectLine(v);
            } else if (v->pressed & B_BUTTON) {
                v->state = kRuleViewerFinished;
                Sound_PlayEventEffect(kSoundEventBack);
            }
            break;
        }
        // B is 0x4000 and all lower bits together reach only 0x3FFF, so B passes with or without
        // them and no other button does alone. A with B is 0xC000, negative as int16_t.
        case kRuleViewerBoxShown:
            // Signed: A (the top bit) and A with B leave the box open.
            if (int16_t(v->pressed) >= 0x4000) {
                v->state = kRuleViewerBoxClosing;
                v->frames = v->open_count;
                Sound_PlayEventEffect(kSoundEventBack);
            }
            break;
        case kRuleViewerGrid: RuleViewer_SpeciesGridInput(v); break;
        default: break;
    }
}

void RuleViewer_SelectLine(RuleViewer* v) {
    const RuleViewerLine& line = v->lines.lines[v->cursor];
    if (line.kind == kRuleLineSpeciesGrid) {
        SpeciesGrid& g = v->grid;
        // The grid keeps its position between visits, so it is reset here to open at the top in
        // the first order. As in the order change below, target and frames are set after
        // SpeciesGrid_SetOrder.
        g.first_row = 0;
        g.ring_top = 0;
        g.eased = 0;
        g.offset = 0;
        SpeciesGrid_SetOrder(&g, kGridOrderFirst, v->rules);
        g.target = 0;
        g.frames = 1;
        v->state = kRuleViewerToGrid;
        v->frames = v->slide_count;
        Sound_PlayEventEffect(kSoundEventConfirm);
    } else {
        v->state = kRuleViewerBoxOpening;
        v->frames = v->open_count;
        Sound_PlayEventEffect(kSoundEventConfirm);
        Sound_PlayEventEffect(kSoundEventPanelOpen);
    }
}

void RuleViewer_SpeciesGridInput(RuleViewer* v) {
    SpeciesGrid& g = v->grid;
    const int32_t step = SpeciesGrid_HoldStep(&v->repeat_counter, v->held, v->pressed);
    if (step != 0) {
        // Computed in 32 bits because the stored target is unsigned 16-bit: a negative step from 0
        // has to reach the clamp instead of wrapping. At either end the target does not change, so
        // there is no sound.
        int32_t target = int32_t(g.target) + step * kGridRowHeight;
        target = target < 0 ? 0 : (target > kRuleViewerGridBottom ? kRuleViewerGridBottom : target);
        if (target != g.target) {
            g.target = uint16_t(target);
            g.frames = kGridEaseFrames;
            Sound_PlayEventEffect(kSoundEventCursor);
        }
    }
    // C-right is taken before B, and its return to the top overrides a row step made on the same
    // frame.
    if (v->pressed & R_CBUTTONS) {
        SpeciesGrid_SetOrder(&g, uint8_t((g.order_mode + 1) % kGridOrderCount), v->rules);
        g.target = 0;
        g.frames = 1;
        Sound_PlayEventEffect(kSoundEventToggle);
    } else if (v->pressed & B_BUTTON) {
        v->state = kRuleViewerFromGrid;
        v->frames = v->slide_count;
        Sound_PlayEventEffect(kSoundEventBack);
    }
    // Runs on every frame of the grid state, with or without input, so a move already under way
    // can finish.
    SpeciesGrid_Scroll(&g, v->rules);
}

void RuleViewer_Animate(RuleViewer* v) {
    const int32_t f = v->frames;
    switch (v->state) {
        case kRuleViewerOpening:
            Grow(&v->window, v->rects[1], v->open_count, f);
            if (Tick(v)) {
                v->state = kRuleViewerChoosing;
                // RuleViewer_DrawFrame keeps drawing the window's frame in the list while this is
                // not 0, which makes two frames.
                v->frames = 2;
            }
            break;
        case kRuleViewerChoosing: Tick(v); break;
        case kRuleViewerBoxOpening: {
            // The cursor moves only in the choosing state, so opening, showing and closing all
            // work on the same line.
            RuleViewerLine& line = v->lines.lines[v->cursor];
            Grow(&line.current, line.box, v->open_count, f);
            if (Tick(v)) {
                v->state = kRuleViewerBoxShown;
            }
            break;
        }
        case kRuleViewerBoxClosing: {
            RuleViewerLine& line = v->lines.lines[v->cursor];
            Shrink(&line.current, line.box, v->open_count, f);
            if (Tick(v)) {
                v->state = kRuleViewerChoosing;
                v->frames = 2;
            }
            break;
        }
        case kRuleViewerToGrid:
            // With a slide count of 8, slide[0] goes from -7 to 0 and slide[1] from 0 to 7;
            // leaving the grid runs both backwards.
            v->slide[0] = int16_t(1 - f);
            v->slide[1] = int16_t(v->slide_count - f);
            if (Tick(v)) {
                v->state = kRuleViewerGrid;
            }
            break;
        case kRuleViewerGrid: v->clip = v->rects[2]; break;
        case kRuleViewerFromGrid:
            // The list returns under the window's rectangle as its clip, not the initial one from
            // the set-up.
            v->clip = v->rects[1];
            v->slide[0] = int16_t(f - v->slide_count);
            v->slide[1] = int16_t(f - 1);
            if (Tick(v)) {
                // frames stays 0 here, so the list comes back without the window's frame.
                v->state = kRuleViewerChoosing;
            }
            break;
        default: break;
    }
}
