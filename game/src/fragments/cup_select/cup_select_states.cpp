// The cup select's set-up, inputs, slide-in, fade and state machine.
//
// The cursor from the last choice (1-4, else cup 1), the progress bytes in cup order (6, 7, 9, 8),
// the divisions offered (the highest cleared division decides; never more than the four cards), the
// result word (0 when backed out), the cup input (up/down before left/right in one frame; A before
// B before R; a neighbour outside 0-3 is no move), the division input (the seeded-cup hook may take
// the frame), the slide-in and -out, the fade and the state machine with the background switch.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "data/session.h"
#include "fragments/balloons/balloons.h"
#include "fragments/cup_select/cup_select.h"
#include "graphics/screen.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "fragments/cup_select/cup_select_hooks.h"

namespace {

// These masks are tested against the newly pressed button word, so several can be set in one frame
// and the order of the tests below decides which one counts.
constexpr uint16_t kUp = 0x0800;
constexpr uint16_t kDown = 0x0400;
constexpr uint16_t kLeft = 0x0200;
constexpr uint16_t kRight = 0x0100;
constexpr uint16_t kA = 0x8000;
constexpr uint16_t kB = 0x4000;
constexpr uint16_t kR = 0x0010;

// Parallel tables indexed by clear mark: mark 4 reads cup 1 and division 3, mark 5 reads cup 2 and
// division 0. Both must keep kClearMarks entries in the same order, as Setup copies them pairwise
// into the marks.
constexpr int32_t kMarkCup[kClearMarks] = {0, 1, 1, 1, 1, 2, 3, 3, 3, 3};
constexpr int32_t kMarkDivision[kClearMarks] = {0, 0, 1, 2, 3, 0, 0, 1, 2, 3};

// The clamp keeps the lookup inside the table even while the chosen cup is -1 or -2; such a value
// yields cup 0's definition.
const CupDefinition& Cup(const CupSelectState* s, int32_t cup) {
    return s->tables->cups[std::clamp(cup, 0, kCupCount - 1)];
}

// A screen started without an argument counts as not being in the second round.
int32_t SecondRound(const CupSelectState* s) {
    return s->argument != nullptr ? s->argument->second_round : 0;
}

}  // namespace

// Reads only the low half, where CupSelect_Result stores the cup plus one, so a whole result word
// can be passed back: 0x00020004 gives cursor 3. A low half of 0 or 5 falls back to index 1.
int16_t CupSelect_CursorFrom(uint32_t last_choice) {
    const uint32_t v = last_choice & 0xFFFF;
    return v >= 1 && v <= 4 ? int16_t(v - 1) : 1;
}

// The record must be readable through byte 9. The caller tests for a null record, not this
// function.
void CupSelect_ProgressFrom(const uint8_t* record, uint16_t (&progress)[kCupCount]) {
    progress[0] = record[6];
    progress[1] = record[7];
    progress[2] = record[9];
    progress[3] = record[8];
}

// Each set bit overwrites the count found by the lower ones, so gaps do not matter: progress
// 0b0101 with four divisions gives 2 at bit 0, then 4 at bit 2. With no bit set one division is
// offered.
uint16_t CupSelect_Available(uint16_t progress, int16_t division_count) {
    // Four cards: no cup offers more than four divisions.
    const int32_t count = std::min<int32_t>(division_count, kCupCards);
    int32_t available = 1;
    for (int32_t k = 0; k < 4; k++) {
        if ((progress & (1u << k)) != 0) {
            available = std::min(count, k + 2);
        }
    }
    // A division count of 0 would otherwise give 0 here, and the callers subtract one from this
    // value to get an index.
    return uint16_t(std::max(available, 1));
}

// Packs both choices plus one, so that 0 can mean none: cup 3 with division 1 gives 0x00020004.
// The rules choice, -2, is negative too and also gives 0.
uint32_t CupSelect_Result(int16_t chosen, int16_t division) {
    if (chosen < 0) {
        return 0;  // backed out, whatever the division
    }
    const uint32_t low = uint32_t(chosen + 1);
    const uint32_t high = division < 0 ? 0 : uint32_t(division + 1);
    return low | high << 16;
}

// Starts only from state 0, with the cups fully out; in any other state the call does nothing.
// States 1, 2 and 3 are sliding in, at rest and sliding out.
void CupSelect_StartSlideIn(CupSelectState* s) {
    CupSlide& slide = s->slide;
    if (slide.state != 0) {
        return;
    }
    slide.state = 1;
    // Starting at -1 delays the cups: UpdateSlide raises this every third frame and a cup moves
    // once it exceeds the cup's order, so order 0 begins on frame 6 and order 1 on frame 9.
    slide.started = -1;
    slide.counter = 0;
    for (int32_t c = 0; c < kCupCount; c++) {
        slide.offset[c] = Cup(s, c).slide_distance;
        slide.step[c] = -1;
        slide.alpha[c] = 0;
        slide.alpha_counter[c] = 0;
    }
}

void CupSelect_StartSlideOut(CupSelectState* s) {
    if (s->slide.state != 2) {
        return;
    }
    s->slide.state = 3;
    // The slide-in leaves each step at 5, which the slide-out reads as finished; without this
    // reset the cups would jump out in one frame.
    std::fill(std::begin(s->slide.step), std::end(s->slide.step), int16_t(0));
}

// Resets the whole screen. The tables must be valid, since the slide distances and division counts
// come from them, while the argument and the player record may be null.
void CupSelect_Setup(CupSelectState* s, const CupSelectTables* tables, uint32_t last_choice,
                     CupSelectArgument* argument, const uint8_t* player_record) {
    // Has to come first, as it wipes every field. The zeroed progress is also what a null player
    // record leaves behind, giving one division per cup.
    std::memset(static_cast<void*>(s), 0, sizeof(*s));
    s->tables = tables;
    s->argument = argument;
    s->cursor = CupSelect_CursorFrom(last_choice);
    s->chosen = -1;
    s->division_cursor = 0;
    s->chosen_division = -1;
    s->flags = kCupFlagRulesHint | kCupFlagFrames;
    s->slide.started = -1;
    for (int32_t c = 0; c < kCupCount; c++) {
        s->slide.offset[c] = Cup(s, c).slide_distance;
        s->slide.step[c] = -1;
    }
    if (player_record != nullptr) {
        CupSelect_ProgressFrom(player_record, s->progress);
    }
    for (int32_t c = 0; c < kCupCount; c++) {
        // Depends on the progress bytes filled in just above.
        s->available[c] = CupSelect_Available(s->progress[c], Cup(s, c).division_count);
    }
    for (int32_t m = 0; m < kClearMarks; m++) {
        ClearMark& mark = s->marks[m];
        mark.cup = int16_t(kMarkCup[m]);
        mark.division = int16_t(kMarkDivision[m]);
    }
    // A nonzero value starts the reveal wipe; the returning state waits for that wipe to go idle
    // and then clears the value.
    if (argument != nullptr && argument->value != 0) {
        CupSelect_StartWipe(&s->wipe, kWipeReveal);
    }
}

// Needs the mark's position, which the UI callback stores at its set-up event before calling this.
// A mark whose division is not cleared keeps a null sparkle, so users must test the pointer.
void CupSelect_SetupMark(CupSelectState* s, int32_t index) {
    ClearMark& mark = s->marks[index];
    mark.sparkle = nullptr;
    if ((s->progress[mark.cup] & (1u << mark.division)) != 0) {
        const CupDefinition& cup = Cup(s, mark.cup);
        mark.sparkle = CupSelect_AllocSparkle(s->sparkles, int16_t(mark.x + cup.sparkle_offset[0]),
                                              int16_t(mark.y + cup.sparkle_offset[1]),
                                              uint16_t(cup.sparkle_phase[mark.division]));
    }
}

void CupSelect_SetupMarks(CupSelectState* s) {
    for (int32_t m = 0; m < kClearMarks; m++) {
        CupSelect_SetupMark(s, m);
    }
}

// Returns true only when a button settles the choice, not for a cursor move. The outcome is in
// chosen: 0 to 3 for a cup, -1 for back, -2 for the rules.
bool CupSelect_HandleCupInput(CupSelectState* s) {
    if (s->slide.state != 2 || !CupSelect_PanelIsIdle(&s->panel)) {
        return false;
    }
    const uint16_t pressed = s->pressed;
    const int16_t before = s->cursor;
    // This order must match the order of the neighbours array in the cup definition, because the
    // same index is used for both.
    const uint16_t directions[4] = {kUp, kDown, kLeft, kRight};
    for (int32_t d = 0; d < 4; d++) {
        if ((pressed & directions[d]) != 0) {
            // Looks up from the current cursor, not the one at the start of the frame, so down and
            // right together make two moves, the second from where the first ended.
            const int16_t next = Cup(s, s->cursor).neighbours[d];
            if (next >= 0 && next < kCupCount) {
                s->cursor = next;
            }
        }
    }
    // Compares the net move, so two directions play one sound and a pair that returns to the start
    // plays none.
    if (s->cursor != before) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    if ((pressed & kA) != 0) {
        s->chosen = s->cursor;
        Sound_PlayEventEffect(kSoundEventPick);
    } else if ((pressed & kB) != 0) {
        s->chosen = -1;
        Sound_PlayEventEffect(kSoundEventBack);
    } else if ((pressed & kR) != 0) {
        const int32_t index = Session_ModeToRulesIndex(uint16_t(Cup(s, s->cursor).mode_word), 1, SecondRound(s));
        s->chosen = -2;
        s->rules = Rules_GetPreset(index);
        Sound_PlayEventEffect(kSoundEventRulesOpen);
    } else {
        return false;
    }
    return true;
}

// Returns true on A or B; chosen_division tells them apart, with -1 for back. Input waits until
// the information window's fade has ended at mode 0 and the panel is open.
bool CupSelect_HandleDivisionInput(CupSelectState* s) {
    if (s->fade.mode != 0 || !CupSelect_PanelIsOpen(&s->panel)) {
        return false;
    }
    const int32_t taken = CupSelectHooks_SeededCupInput(s->chosen == 3, s->pressed, s->repeat);
    // Runs before the test of taken, so it happens whether or not the hook used up the frame.
    CupSelectHooks_SeededCupPublish();
    if (taken != 0) {
        return false;
    }
    const int16_t before = s->division_cursor;
    if ((s->pressed & kLeft) != 0) {
        s->division_cursor = int16_t(std::max(s->division_cursor - 1, 0));
    }
    if ((s->pressed & kRight) != 0) {
        // Three available divisions give a last index of 2. Left has already been applied, so both
        // directions together cancel out except at index 0, where left does nothing and right
        // moves to 1.
        const int32_t last = int32_t(s->available[std::clamp<int32_t>(s->chosen, 0, 3)]) - 1;
        s->division_cursor = int16_t(std::min(s->division_cursor + 1, std::max(last, 0)));
    }
    if (s->division_cursor != before) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    if ((s->pressed & kA) != 0) {
        s->chosen_division = s->division_cursor;
        Sound_PlayEventEffect(kSoundEventAccept);
        CupSelectHooks_SeededCupDivisionStart(s->chosen == 3);
        return true;
    }
    if ((s->pressed & kB) != 0) {
        s->chosen_division = -1;
        Sound_PlayEventEffect(kSoundEventBack);
        return true;
    }
    return false;
}

void CupSelect_UpdateSlide(CupSelectState* s) {
    CupSlide& slide = s->slide;
    if (slide.state == 1) {
        // The count stops once started reaches 4, so a cup's slide order must be below 4 or it
        // would never begin and the state would never reach 2.
        if (slide.started <= 3) {
            if (slide.counter % 3 == 2) {
                slide.started++;
            }
            slide.counter++;
        }
        bool shown = true;
        for (int32_t c = 0; c < kCupCount; c++) {
            const int16_t distance = Cup(s, c).slide_distance;
            if (slide.started > Cup(s, c).slide_order) {
                if (slide.step[c] <= 4) {
                    slide.step[c]++;
                    // Step 0 is the cup's first frame of motion, with the offset still at its full
                    // distance, so the sign tells which side it enters from and the sound plays
                    // once.
                    if (slide.step[c] == 0) {
                        Sound_PlayEventEffect(slide.offset[c] < 0 ? kSoundEventWindowInLeft : kSoundEventWindowInRight);
                    }
                    // Five equal steps: a distance of -200 gives -200, -160, -120, -80, -40 and
                    // then 0.
                    slide.offset[c] = slide.step[c] <= 4 ? int16_t(distance - slide.step[c] * distance / 5) : 0;
                } else {
                    // The fade begins only after the cup has arrived and takes ten frames: a count
                    // of 1 gives 25, 9 gives 229 and 10 gives exactly 255.
                    slide.offset[c] = 0;
                    if (slide.alpha_counter[c] < 10) {
                        slide.alpha_counter[c]++;
                    }
                    slide.alpha[c] = slide.alpha_counter[c] >= 10 ? 255 : int16_t(slide.alpha_counter[c] * 255 / 10);
                }
            }
            // A cup that has not started still has alpha 0, so it holds the whole screen in state
            // 1.
            shown = shown && slide.alpha[c] > 254;
        }
        if (shown) {
            slide.state = 2;
        }
    } else if (slide.state == 3) {
        bool done = true;
        for (int32_t c = 0; c < kCupCount; c++) {
            // All cups leave together, without the staggered start. A distance of 200 gives 40, 80
            // and so on to 200, and alpha is left as it was.
            slide.step[c] = int16_t(std::min(slide.step[c] + 1, 5));
            slide.offset[c] = int16_t(slide.step[c] * Cup(s, c).slide_distance / 5);
            done = done && slide.step[c] == 5;
        }
        if (done) {
            slide.state = 0;
        }
    }
}

// Modes 1 and 3 open and close the information window; 2 and 0 are the resting ends. A length of 1
// or less finishes on the first frame, without reaching the division.
void CupSelect_UpdateFade(CupSelectState* s) {
    CupFade& fade = s->fade;
    if (fade.mode == 1) {
        fade.counter++;
        if (fade.counter < s->tables->fade_in) {
            fade.value = float(fade.counter) / float(s->tables->fade_in);
        } else {
            // Stores exactly 1.0, which the UI tests for, and zeroes the counter because the state
            // machine starts the next fade by writing only the mode.
            fade = CupFade{2, 0, 1.0f};
        }
    } else if (fade.mode == 3) {
        fade.counter++;
        if (fade.counter < s->tables->fade_out) {
            fade.value = 1.0f - float(fade.counter) / float(s->tables->fade_out);
        } else {
            fade = CupFade{0, 0, 0.0f};
        }
    }
}

void CupSelect_UpdateFrame(CupSelectState* s) {
    if (s->wipe.state == kWipeRunning) {
        CupSelect_UpdateWipe(&s->wipe);
    }
    Balloon_Update();
    CupSelect_UpdateSlide(s);
    CupSelect_UpdateFade(s);
    CupSelect_PanelUpdate(&s->panel);
    // Runs after the panel's own update, so the cards animate from this frame's panel state.
    for (DivisionCard& card : s->panel.cards) {
        CupSelect_AnimateCard(&s->panel, &card, s->division_cursor);
    }
}

// Called each frame until it returns true. The frame counter must be 0 on entry, since both waits
// test for exactly 2.
bool CupSelect_SwitchToCupBackground(CupSelectState* s) {
    if (!CupSelect_PanelIsIdle(&s->panel)) {
        return false;
    }
    if (!s->cup_background_loaded) {
        if (++s->frame_counter == 2) {
            CupSelect_LoadCupBackground(s, s->chosen);
            CupSelect_StartWipe(&s->wipe, kWipeCover);
            // Cleared so that the second wait, after the wipe has covered the screen, counts its
            // own two frames.
            s->frame_counter = 0;
        }
        return false;
    }
    if (s->wipe.state != kWipeCovered) {
        return false;
    }
    if (++s->frame_counter == 2) {
        Sound_StopMusic(Video_GetFrameRate());
        return true;
    }
    return false;
}

// Advances one frame and returns the state for the next; the caller keeps it. States that count
// frames rely on the transition into them having zeroed the counter.
int32_t CupSelect_Step(CupSelectState* s, int32_t state, bool first_time) {
    switch (state) {
        case kCupOpening:
        case kCupReturning:
            // The first opening waits for the screen fade, a return waits for the reveal wipe
            // instead.
            if (state == kCupOpening ? Screen_GetFadeState() != 0 : s->wipe.state != kWipeIdle) {
                return state;
            }
            if (first_time) {
                Balloon_StartOpen(0);
            }
            CupSelect_StartSlideIn(s);
            s->fade.mode = 1;
            if (state == kCupReturning && s->argument != nullptr) {
                s->argument->value = 0;
            }
            return kCupChoice;
        case kCupChoice: {
            if (!CupSelect_HandleCupInput(s)) {
                return state;
            }
            // Cleared before the branches, so a cup without a division panel ends with division -1
            // and a zero high half in the result.
            s->division_cursor = 0;
            s->chosen_division = -1;
            if (s->chosen == -2) {
                s->frame_counter = 0;
                CupSelect_StartSlideOut(s);
                s->fade.mode = 3;
                return kCupRules;
            }
            if (s->chosen == -1) {
                Screen_SetFillColor(1);
                Screen_FadeOut(5);
                Sound_FadeOutAllInFrames(15);
                return kCupFade;
            }
            const CupDefinition& cup = Cup(s, s->chosen);
            // A single division leaves nothing to choose, so the panel is skipped and the cup goes
            // straight to one of the two exits.
            if (cup.division_count < 2) {
                s->frame_counter = 0;
                if (cup.fade_out_exit != 0) {
                    Sound_FadeOutAllInFrames(15);
                    return kCupPause;
                }
                CupSelect_ForgetCupBackground(s);
                // Stops the marker's bobbing and is passed to the sparkles while the background is
                // switched.
                s->flags |= kCupFlagFrozen;
                return kCupBackgroundSwitch;
            }
            // Starts on the highest division offered: three available gives index 2. The index is
            // valid because the negative choices have already returned.
            s->division_cursor = int16_t(s->available[s->chosen] - 1);
            Balloon_SetText(2, CupSelect_CupName(s, s->chosen));
            Balloon_StartOpen(2);
            CupSelect_PanelOpen(&s->panel, cup.mode_word, int16_t(s->available[s->chosen]));
            CupSelect_StartSlideOut(s);
            s->flags &= uint16_t(~kCupFlagRulesHint);
            s->fade.mode = 3;
            return kCupDivisionChoice;
        }
        case kCupDivisionChoice: {
            if (!CupSelect_HandleDivisionInput(s)) {
                return state;
            }
            if (s->chosen_division < 0) {
                Balloon_StartClose(2);
                CupSelect_PanelClose(&s->panel);
                CupSelect_StartSlideIn(s);
                s->flags |= kCupFlagRulesHint;
                s->fade.mode = 1;
                return kCupChoice;
            }
            // Shared by both exits below, which each count frames from zero.
            s->frame_counter = 0;
            CupSelect_PanelLeave(&s->panel);
            if (Cup(s, s->chosen).fade_out_exit != 0) {
                Sound_FadeOutAllInFrames(15);
                return kCupPause;
            }
            CupSelect_ForgetCupBackground(s);
            s->flags |= kCupFlagFrozen;
            return kCupBackgroundSwitch;
        }
        case kCupRules:
            if (s->slide.state != 0 || s->fade.mode != 0) {
                return state;
            }
            // Reaches 2 on the second frame after both the slide and the window's fade have ended.
            return ++s->frame_counter >= 2 ? kCupDone : state;
        case kCupBackgroundSwitch:
            return CupSelect_SwitchToCupBackground(s) ? kCupDone : state;
        case kCupPause:
            // The test is for equality, so the screen fade starts once, on the twentieth frame.
            if (++s->frame_counter == 20) {
                Screen_SetFillColor(1);
                Screen_FadeOut(5);
                return kCupFade;
            }
            return state;
        case kCupFade:
            return Screen_GetFadeState() == 1 ? kCupDone : state;
        default:
            return kCupDone;
    }
}
