// The castle's entry and room screen loop: the views and the rule viewer, the room screen's state
// machine over the halls' operations (castle_halls.h), the result word and the marks' blink levels.
#include <cmath>

#include "data/rules.h"
#include "data/save.h"
#include "fragments/gym_leader_castle/castle.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/mode.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

// Shared by the views of one castle visit. Castle_Run clears it once, and each room screen then
// resets its own fields but not the cursor.
CastleScreenState gCastleScreen;

// Turns the zero-based choice into the castle's return value: 0 gives 1 and 5 gives 6. No choice,
// -1, gives 0, and the ceremony's -2 gives 100.
uint32_t Castle_GetResult(int16_t result) {
    if (result == -2) {
        return 100;
    }
    return result < 0 ? 0 : uint32_t(result + 1);
}

void Castle_SaveCursor(CastleArgument* a, int16_t view, int16_t row, int16_t row_next_view) {
    a->view = view;
    if (view == 3) {
        a->cursor_view3 = row;
    } else if (view == 2) {
        a->cursor_view2 = row;
    } else if (view == 1) {
        // In view 1 a row that leads to another view is stored one lower, with rows 0 and 1 both
        // stored as 0: row 3 is kept as 2. A row without a next view is stored as it is.
        a->cursor_view1 = row_next_view != -1 ? int16_t(row <= 1 ? 0 : row - 1) : row;
    }
}

namespace {

void OpenPanel(CastleScreenState* s, bool from_rules) {
    CastlePanel_Open();
    // After a return from the rule viewer the balloon is not opened again.
    if (!from_rules) {
        Balloon_StartOpen(0);
    }
    gCastle.blink = 1;
}

// The castle's view 4: the rule viewer (fragment83) on the castle's preset rules.
void Castle_RunRuleViewer() {
    Frag_RunImage(kLinkRange_fragment83, 768, uint64_t(reinterpret_cast<uintptr_t>(Rules_GetPreset(6))));
}

void FadeTo(int32_t sound_frames) {
    Screen_SetFillColor(0xFFFF);
    Screen_FadeOut(5);
    if (sound_frames > 0) {
        Sound_FadeOutAllInFrames(sound_frames);
    }
}

}  // namespace

// Runs one frame of the room screen and returns the state for the next. State 0 waits for the fade
// in, 1 pauses, 2 reads the hall, 3 and 4 wait for the panel to leave, 5 asks for confirmation, 6
// is the ceremony, 7 waits for the panel before fading, and 8 waits for the fade.
int32_t Castle_Step(CastleScreenState* s, int32_t state, bool from_rules) {
    switch (state) {
        case 0:
            if (Screen_GetFadeState() != 0) {
                return state;
            }
            if (Castle_ShouldWaitOnEnter(s->view, s->cursor, s->argument != nullptr ? s->argument->last_room : -1,
                                         gCastle.entries, gCastle.hall2_bits) != 0) {
                s->frame_counter = 0;
                return 1;
            }
            OpenPanel(s, from_rules);
            return 2;
        case 1:
            // Half a second and ten frames: at a rate of 60 the pause lasts 40 calls.
            if (++s->frame_counter < Video_GetFrameRate() / 2 + 10) {
                return state;
            }
            s->frame_counter = 0;
            s->sound_counter = 0;
            if (s->view == 1 && Castle_RowSlot(s->cursor) == 14) {
                gCastle.blink = 1;
            } else {
                OpenPanel(s, from_rules);
            }
            return 2;
        case 2: {
            const int32_t input = Castle_HandleHallInput();
            if (input == 0) {
                return state;
            }
            // Input codes: -4 starts the ceremony, -3 leaves, -2 leaves for the rule viewer, and
            // other negative values fade out. A positive value is the picked row plus one. The
            // special codes must be tested before the general negative case.
            if (input == -4) {
                return 6;
            }
            if (input == -3) {
                s->result = -1;
                return 4;
            }
            if (input == -2) {
                s->result = -1;
                s->next_view = 4;
                s->clock_stop = true;
                return 3;
            }
            if (input < 0) {
                s->result = -1;
                FadeTo(15);
                return 8;
            }
            const int32_t row = input - 1;
            s->cursor = int16_t(row);
            // The row's value is stored less one, and Castle_GetResult adds it back: value 3 is
            // kept as 2 and returned as 3.
            s->result = int16_t(Castle_RowValue(row) - 1);
            if (Castle_AsksConfirmation() != 0 || Castle_RowPartyCount(row) != 1) {
                // The cards have to exist before the panel starts to show the team, because it
                // spreads those it finds and counts.
                Castle_AddTrainerCards(Castle_EntryState(row));
                const int32_t entry = Castle_RowConfirmEntry(row);
                if (entry != -1) {
                    CastlePanel_ShowTeam(49, entry);
                } else {
                    const CastleEntryState* st = Castle_EntryState(row);
                    CastlePanel_ShowTeam(41, st != nullptr ? Castle_GetLeaderHeading(st->team, st->team_size) : 0xFFFF);
                }
                Sound_PlayEventEffect(kSoundEventPick);
                s->rules_hint = false;
                return 5;
            }
            CastlePanel_Exit();
            Sound_PlayEventEffect(kSoundEventAccept);
            Sound_StopMusic(Video_GetFrameRate());
            return 7;
        }
        case 3:
        case 4:
            return CastlePanel_IsIdle() != 0 ? kCastleDone : state;
        case 5: {
            const int32_t answer = Castle_HandleTeamInput();
            if (answer == -1) {
                // Cancelling goes back to the hall input. The stored result is left alone, as the
                // next choice or exit there overwrites it.
                s->rules_hint = true;
                return 2;
            }
            if (answer == 1) {
                CastlePanel_Exit();
                Sound_PlayEventEffect(kSoundEventAccept);
                Sound_StopMusic(Video_GetFrameRate());
                return 7;
            }
            return state;
        }
        case 6:
            if (Castle_IsCeremonyIdle() == 0) {
                return state;
            }
            if (Castle_GetCeremonyEvent() == 513) {
                s->result = -2;
                FadeTo(5);
                return 8;
            }
            return 2;
        case 7:
            if (CastlePanel_IsIdle() == 0) {
                return state;
            }
            // No sound fade is asked for here, since the music was already told to stop when the
            // choice was accepted.
            FadeTo(0);
            return 8;
        case 8:
            return Screen_GetFadeState() == 1 ? kCastleDone : state;
        default:
            return kCastleDone;
    }
}

// Brightness from 0 to 1 over a cycle of rise, hold, fall and dark. With timing 10, 20, 10, 20 the
// cycle is 60 long: t 5 gives 0.5, 10 to 29 give 1, 35 gives 0.5, and 40 to 59 give 0.
float Castle_BlinkLevel(int32_t t, const int32_t (&timing)[4], bool* first_hold) {
    const int32_t in = timing[0], hold = timing[1], out = timing[2], off = timing[3];
    const int32_t period = in + hold + out + off;
    if (first_hold != nullptr) {
        *first_hold = false;
    }
    if (period <= 0) {
        return 1.0f;  // no cycle: the mark stays up
    }
    int32_t u = t % period;
    // The remainder of a negative t is negative in C++, and Castle_MarkLevel does pass such times.
    // With a period of 60, t -5 becomes 55.
    if (u < 0) {
        u += period;
    }
    // A phase of length 0 is skipped by these tests, so its length is not used as a divisor.
    if (u < in) {
        return float(u) / float(in);
    }
    if (u < in + hold) {
        if (first_hold != nullptr) {
            *first_hold = u == in;
        }
        return 1.0f;
    }
    if (u < in + hold + out) {
        return 1.0f - float(u - in - hold) / float(out);
    }
    return 0.0f;
}

// Returns -1 for a mark that is not to be shown, as distinct from 0, the dark part of a blink. In
// mode 1 the focused mark blinks even if not cleared; in the other modes an uncleared mark has no
// level.
float Castle_MarkLevel(const CastleMarkInput& in, bool* first_hold) {
    if (first_hold != nullptr) {
        *first_hold = false;
    }
    const bool focused = in.row == in.cursor || in.same_cup;
    if (in.mode == 1) {
        if (focused) {
            return Castle_BlinkLevel(in.clock, in.timing_b, first_hold);
        }
        return in.cleared ? 1.0f : -1.0f;
    }
    if (!in.cleared) {
        return -1.0f;
    }
    if (in.mode == 2) {
        // Each row runs ten ticks behind the one before, so the blink travels down the list: row 3
        // lags row 0 by 30.
        return Castle_BlinkLevel(in.clock - 10 * in.row, in.timing_a, first_hold);
    }
    return focused ? Castle_BlinkLevel(in.clock, in.timing_b, first_hold) : 1.0f;
}

int32_t Castle_RunRoomScreen(int32_t view, bool from_rules) {
    CastleScreenState* s = &gCastleScreen;
    Archive_OpenCommon(327);
    for (int32_t file : {49, 41, 42}) {
        Msg_LoadFile(file);
    }
    s->view = int16_t(view);
    s->next_view = -1;
    s->result = -1;
    s->frame_counter = 0;
    s->rules_hint = true;
    s->clock_stop = false;
    Castle_SetupHall(view, from_rules ? 1 : 0);
    Screen_EmitSegments();
    if (Screen_GetFadeState() != 0) {
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(5);
    }
    int32_t state = 0;
    // Castle_Step comes after the drawing, so a state change or a panel started by it shows from
    // the next frame on. The pads are read first, so that step sees this frame's input.
    while (state != kCastleDone) {
        Input_ReadPads();
        CastlePanel_Step();
        Balloon_Update();
        Castle_CeremonyStep();
        Castle_DrawFrame();
        state = Castle_Step(s, state, from_rules);
    }
    Screen_WaitGfxReady();
    Archive_ForgetCommon();
    Sound_PlayEventEffect(kSoundEventCastleStop);
    // Views 1 to 4 are passed on, and anything else, such as the initial -1, becomes 5, which ends
    // the loop in Castle_Run.
    return s->next_view >= 1 && s->next_view <= 4 ? s->next_view : 5;
}

uint32_t Castle_Run(uint64_t, uint64_t argument_word) {
    auto* argument = reinterpret_cast<CastleArgument*>(static_cast<uintptr_t>(argument_word));
    CastleScreenState* s = &gCastleScreen;
    *s = CastleScreenState{};
    s->argument = argument;
    s->result = -1;
    s->cursor = 0;
    int32_t view = argument != nullptr ? argument->view : 1;
    Heap_PushRegion(HeapTag("GYML"));
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Text_CreatePrinter(28, 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Save_OpenBank(3);
    Castle_Begin();
    Screen_Open(screen);
    Screen_WaitGfxReady();
    if (GameFlags_Test(0x301)) {
        Input_ReadPads();
        if ((Input_Held(0) & 0x2000) != 0) {
            view = 0;
        }
    }
    int32_t previous = argument != nullptr ? argument->view : view;
    for (;;) {
        int32_t next = 5;
        // Each view allocates inside its own region, which is dropped when the view ends, so
        // nothing allocated there may be kept for the next one. The region must be popped before
        // the loop is left, as the outer one is popped after it.
        Heap_PushRegion(HeapTag("loop"));
        if (view == 4) {
            Castle_RunRuleViewer();
            // The rule viewer returns to the view it was opened from. Going from 2 to 4 and back,
            // previous is then 4, which tells the room screen that it comes from the rules.
            next = previous;
        } else if (view >= 1 && view <= 3) {
            next = Castle_RunRoomScreen(view, previous == 4);
            if (argument != nullptr) {
                // Saved after each room screen, not only at the end, so the argument also holds
                // the cursor of views passed on the way.
                Castle_SaveCursor(argument, s->view, s->cursor, int16_t(Castle_RowNextView(s->cursor)));
            }
        } else if (view == 0) {
            Music_Play(62);
            next = CastleDebug_Run();
        }
        Heap_PopRegion(HeapTag("loop"));
        if (next == 5) {
            break;
        }
        previous = view;
        view = next;
    }
    Screen_Close();
    Text_FreePrinter();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("GYML"));
    return Castle_GetResult(s->result);
}
