// Board play (phase 5 of the hub): the goal dial of a new run, then round after round: a player
// chosen by the scoreboard's roulette throws the die, its face picks the round card, the game is
// picked with the game select and the hub answers it; back from the game the round is settled on
// the scoreboard by the round's type (the award, the transfer or nothing) until somebody reaches
// the goal, and the winner show ends the board, with the save to the winner's cartridge (the
// library's write-back) and the way out. Its answers to the hub: 1 a game, 2 left before the first
// round, 3 finished. The board draws its cards, scoreboard, badges and, while a round's die is out,
// the die's scene; from the ending on, the winner show. The board's player markers (the library's,
// 2D only) are drawn on the score panels of the players who can reach the goal.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_context.h"
#include "graphics/screen.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

namespace {

// Drives the board as a state machine on b->state: 0 dial, 1 round, 2 game select, 3 settlement, 4
// to 8 the ending, 9 the answer that a game was picked. MgHubBoard_Start chooses the opening from
// board_running and from whether there is a winner; MgHubBoard_Update then runs one step function
// a frame. The steps share b->frames, which Update raises before the step runs, so a reset to 0
// reads as 1 on the next call. Heap regions nest: MGCM lies beneath CMTV (dial) or CMLB (screen),
// so the upper one has to be popped first.
constexpr uint16_t kA = 0x8000;

// The range check comes before the shift, so a missing player such as -1 counts as not human. With
// humans = 5 (binary 101), players 0 and 2 are human.
bool Human(const MgContext* c, int32_t p) {
    return p >= 0 && p < 4 && (c->humans >> p & 1) != 0;
}

// A player's confirmation: his own newly pressed A when human, else the wait.
bool Confirmed(MgHubBoard* b, int32_t player, int32_t wait) {
    // A human gets no minimum wait here; a caller that wants one tests b->frames first. For a
    // computer player time replaces the press, so b->frames must have been reset when the prompt's
    // step began.
    if (Human(b->context, player)) {
        return (MgPad_ReadPlayer(MgHub_GetPadReader(), player, 1) & kA) != 0;
    }
    return int32_t(b->frames) > wait;
}

void HideHelp() {
    MgHubHud_SetBlink(-1);
    MgHubHud_SetMessage(-1);
    MgHubHud_SetButtons(-1);
}

// Leaves the blinking prompt alone; the steps switch that separately, usually once a press starts
// to count.
void Help(int32_t page, int32_t hints) {
    MgHubHud_SetMessage(page);
    MgHubHud_SetButtons(hints);
}

// A highlight of 4 or more names no player. Player 0 then stands in, so the result can be used as
// a player index.
int32_t TurnPlayer(const MgHubBoard* b) {
    return b->scores.highlight < 4 ? b->scores.highlight : 0;
}

bool AnyWinner(const MgContext* c) {
    return MgHubBoard_FirstWinner(c) >= 0;
}

// The card and the scoreboard's marks of what each player stands to get.
void MarkStakes(MgHubBoard* b) {
    // Reads the round as c->round[1] = amount and c->round[2] = type, so the card must be taken
    // first. With tokens 3, 1, 3, 2, amount 2 and type 1, players 0 and 2 share the maximum and
    // are marked to lose 2, while players 1 and 3 are marked to gain 2. For a type above 1 the
    // leaders get no mark.
    MgContext* c = b->context;
    const int32_t high = MgHubBoard_MaxTokens(c);
    for (int32_t p = 0; p < 4; p++) {
        if (c->players[p].tokens != high) {
            MgHubScores_MarkGain(&b->scores, p, c->round[1]);
        } else if (c->round[2] == 0) {
            MgHubScores_MarkGain(&b->scores, p, c->round[1]);
        } else if (c->round[2] == 1) {
            MgHubScores_MarkLoss(&b->scores, p, c->round[1]);
        }
    }
}

// Mode 5 makes SettlementStep wait until the cards and the scoreboard are at rest before it starts
// the next round.
void NextRoundOrWait(MgHubBoard* b) {
    MgHubCardRow_FlyAway(&b->cards);
    HideHelp();
    b->mode = 5;
    Sound_Play(kSoundRequestMenuConfirm);
}

// One round, told by b->sub: 0 waits for a press, 1 lets the roulette run, 2 asks for the throw, 3
// follows the die, 4 and 5 show the card and move it into the row, 6 asks for the last
// confirmation, 7 opens the game select.
void RoundStep(MgHubBoard* b) {
    MgContext* c = b->context;
    const uint16_t buttons = MgPad_Read(MgHub_GetPadReader(), -1);
    const bool moving = MgHubCardRow_Update(&b->cards) != 0;
    const bool busy = MgHubScores_Update(&b->scores) != 0;
    MgHubDie_Update(&b->die);
    // Holds the sub-steps while cards move. Unlike in SettlementStep, b->frames goes on counting
    // meanwhile, so card motion uses up part of the waits below.
    if (moving) {
        return;
    }
    const int32_t turn = TurnPlayer(b);
    switch (b->sub) {
        case 0:
            // Sub 0 is entered when the board resumes without a winner. The press counts from
            // frame 31 on and starts the roulette, which MgHubBoard_StartRound has already started
            // when a round begins at sub 1.
            if (b->frames < 31) {
                Help(42, 0);
            } else if ((buttons & kA) != 0) {
                Sound_Play(kSoundRequestMenuConfirm);
                MgHubScores_PickLowest(&b->scores);
                b->sub = 1;
            }
            break;
        case 1:
            if (busy) {
                Help(10, 0);
                MgHubHud_SetPlayerName(turn);
                break;
            }
            b->sub = 2;
            MgHubCardRow_Spread(&b->cards);
            MgHubScores_PlaceSide(&b->scores);
            b->frames = 0;
            HideHelp();
            MgHub_StartFade(3, 140, 20);
            break;
        case 2:
            Help(b->cards.help, 0);
            // A press in the first 15 frames is ignored, so the one that ended an earlier step
            // cannot throw the die at once. A computer player throws after one second.
            if (b->frames < 16) {
                break;
            }
            MgHubHud_SetBlink(0);
            if (Confirmed(b, turn, MgHub_FramesFor(1.0f))) {
                b->sub = 3;
                b->frames = 0;
                HideHelp();
                Sound_Play(kSoundRequestMenuConfirm);
                MgHubDie_Start(&b->die, turn);
                MgHub_SetHudUnder();
            }
            break;
        case 3:
            MgHubHud_SetBlink(b->die.phase == 1 && b->frames >= 10 ? 0 : -1);
            if (MgHubDie_IsDone(&b->die)) {
                b->sub = 4;
                b->frames = 0;
                // The die's face becomes the card index. MgHubBoard_TakeCard has to run before
                // MarkStakes and the help page, as both read c->round.
                b->game = b->die.face;
                MgHubCardRow_ShowChosen(&b->cards, b->game);
                MgHubBoard_TakeCard(b);
                MarkStakes(b);
                // Pages are laid out by type, three to a type: type 1 with amount 2 gives 3 + 2 +
                // 16 = page 21. Types above 2 have no page, so the message stays hidden as sub 2
                // left it.
                if (c->round[2] <= 2) {
                    Help(3 * c->round[2] + c->round[1] + 16, 2);
                }
                MgHub_StartFade(1, 140, 20);
            }
            break;
        case 4:
            if (b->frames >= 21) {
                b->sub = 5;
                MgHubCardRow_ToRow(&b->cards, b->game);
                MgHubScores_PlaceRow(&b->scores);
            }
            break;
        case 5:
            // Waits for the panels to reach their row before badges are sent to the panels of the
            // players at the goal.
            if (!busy) {
                MgHubScores_RaiseFinished(&b->scores);
                for (int32_t p = 0; p < 4; p++) {
                    if (c->players[p].flags & kMgAtGoal) {
                        MgHubBadges_ToPanel(&b->badges, p, b->scores.card[p]);
                    }
                }
                b->sub = 6;
                b->frames = 0;
                MgHub_StartFade(3, 140, 10);
            }
            break;
        case 6:
            // The scoreboard must be at rest and 46 frames must have passed before the prompt
            // appears, so a human cannot skip the stakes unseen.
            if (busy || b->frames < 46) {
                break;
            }
            MgHubHud_SetBlink(0);
            if (Confirmed(b, turn, MgHub_FramesFor(1.0f))) {
                MgHubCardRow_FlyAwayOne(&b->cards, b->game);
                MgHubScores_PlaceSide(&b->scores);
                MgHubBadges_AllHome(&b->badges);
                MgHubBadges_MarksBack(&b->badges);
                b->sub = 7;
                HideHelp();
                Sound_Play(kSoundRequestMenuConfirm);
                MgHub_StartFade(3, 140, 10);
            }
            break;
        case 7:
            // Reached only once the chosen card has stopped moving, because of the early return
            // above. The screen's region is popped before the select opens; turn was read from the
            // scoreboard earlier in this call, before the scoreboard is freed here.
            MgHubBoard_CloseScreen(b);
            b->state = 2;
            MgHubSelect_Open(&b->select, c);
            MgHubSelect_Start(&b->select, uint32_t(turn));
            MgHub_SetHudOnTop();
            break;
        default:
            break;
    }
}

// Runs once a transfer or award has ended. A player at the goal starts the ending without any
// confirmation; otherwise b->player confirms, or half a second passes for a computer player, and
// the next round follows.
void MgHubBoard_CheckGoal(MgHubBoard* b) {
    const int32_t p = MgHubBoard_FirstAtGoal(b->context);
    if (p >= 0) {
        MgHubBoard_StartEnding(b, p);
        MgHub_SetHudOnTop();
        MgHubScores_PlaceSideOrAside(&b->scores);
        MgHubCardRow_AllToRow(&b->cards);
        MgHubBadges_GoalHome(&b->badges);
        Help(36, 0);
        MgHubHud_SetPlayerName(p);
        MgHub_StartFade(3, 140, 20);
        return;
    }
    MgHubHud_SetBlink(0);
    if (Confirmed(b, b->player, MgHub_FramesFor(0.5f))) {
        MgHubHud_SetBlink(-1);
        NextRoundOrWait(b);
    }
}

// Settles a finished game by b->mode: 4 shows the outcome, 0 waits for the pick among the leaders,
// 1 and 3 wait for the transfer or award to end, 2 has nothing to move and asks for a
// confirmation, 5 leaves for the next round.
void SettlementStep(MgHubBoard* b) {
    MgContext* c = b->context;
    const bool moving = MgHubCardRow_Update(&b->cards) != 0;
    const bool busy = MgHubScores_Update(&b->scores) != 0;
    if (moving) {
        // Restarts the count, so the waits below are measured from the moment the cards come to
        // rest.
        b->frames = 0;
        return;
    }
    switch (b->mode) {
        case 4: {
            // The outcome stays for one second, but a human winner may cut it short after half of
            // it. At 60 frames a second that is 20 + 10 = 30 frames, so A counts from frame 31,
            // and without a press the step moves on at frame 61.
            const bool early = Human(c, b->player) &&
                               int32_t(b->frames) > MgHub_FramesFor(1.0f / 3) + MgHub_FramesFor(1.0f / 6) &&
                               (MgPad_ReadPlayer(MgHub_GetPadReader(), b->player, 1) & kA) != 0;
            if (int32_t(b->frames) <= MgHub_FramesFor(1.0f) && !early) {
                break;
            }
            b->frames = 0;
            for (int32_t k : {2, 1, 3}) {
                MgHubBadges_CaptionHome(&b->badges, k);
            }
            MgHubBoard_LeaveOutcome(b);
            // b->mode is read afresh here: the value MgHubBoard_LeaveOutcome leaves decides what
            // the scoreboard does next.
            if (b->mode == 2) {
                MgHubScores_StartIdle(&b->scores);
            } else if (b->mode == 0) {
                // A nonzero result means a pick is running and mode 0 waits for it. With zero
                // there is nothing to wait for, so the transfer starts at once.
                if (MgHubScores_PickLeaders(&b->scores) != 0) {
                    Help(35, 2);
                } else {
                    MgHubScores_StartTransfer(&b->scores);
                    b->mode = 1;
                }
            } else if (b->mode == 3) {
                MgHubScores_StartAward(&b->scores);
            }
            MgHub_StartFade(3, 200, 20);
            break;
        }
        case 0:
            if (!busy) {
                MgHubScores_StartTransfer(&b->scores);
                b->mode = 1;
            }
            break;
        case 1:
        case 3:
            if (busy) {
                // Held at 0 while tokens fly, so the half-second wait in MgHubBoard_CheckGoal
                // starts when the last one has landed.
                b->frames = 0;
            } else {
                MgHubBoard_CheckGoal(b);
            }
            break;
        case 2:
            MgHubHud_SetBlink(0);
            if (Confirmed(b, b->player, MgHub_FramesFor(0.5f))) {
                MgHubHud_SetBlink(-1);
                NextRoundOrWait(b);
            }
            break;
        case 5:
            if (!busy) {
                MgHubBoard_StartRound(b, 1);
            }
            break;
        default:
            break;
    }
    MgHubBoard_UpdateLeaders(c);
}

// Falls back to player 0, so callers can index the slots and read a pad without testing for -1.
int32_t GoalReacher(const MgContext* c) {
    const int32_t p = MgHubBoard_FirstAtGoal(c);
    return p >= 0 ? p : 0;
}

void EndingIntro(MgHubBoard* b) {
    MgHubAward_Update(&b->award);
    const bool moving = MgHubCardRow_Update(&b->cards) != 0;
    const bool busy = MgHubScores_Update(&b->scores) != 0;
    // The count stays at 0 until cards and scoreboard rest. The next update then reads 1, which
    // starts the music exactly once.
    if (moving || busy) {
        b->frames = 0;
    }
    if (b->frames == 1) {
        Music_Start(57);
        Sound_PlayWithOption(kSoundRequestWinner, 36);
    }
    // Tested for equality so that the drop starts once; at 60 frames a second this is frame 86,
    // and the step ends at frame 169.
    if (int32_t(b->frames) == MgHub_FramesFor(1.4333333f)) {
        MgHubAward_StartDrop(&b->award);
        MgHub_StartFade(3, 250, 30);
    }
    if (int32_t(b->frames) > MgHub_FramesFor(2.8f)) {
        b->frames = 0;
        // A computer's win skips the creature show and the save: it goes straight to the last wait
        // with the second confetti batch, and the drop object stays on stage.
        if (b->outcome == kMgHubOutcomeComputer) {
            b->state = 7;
            MgHubAward_StartConfetti(&b->award);
        } else {
            MgHubBadges_GoalAway(&b->badges);
            MgHubScores_Lift(&b->scores);
            b->state = 5;
            MgHub_SetBackdrop(2);
        }
        MgHubHud_SetBlink(-1);
        // Indexed by b->outcome, which must lie in 0 to 5; outcome 4 has no page and keeps the
        // message already set.
        static constexpr int32_t kPages[6] = {37, 38, 39, 40, -1, 41};
        if (kPages[b->outcome] >= 0) {
            Help(kPages[b->outcome], 0);
        }
        Sound_Play(kSoundRequestMenuConfirm);
        Music_Start(79);
    }
}

void ShowStep(MgHubBoard* b) {
    MgContext* c = b->context;
    if (b->frames == 120) {
        Music_Start(80);
    }
    if (b->frames == 20) {
        // Outcomes 1, 3 and 4 get no token ring. The others get as many tokens as the goal, up to
        // the nine the show has room for.
        const bool ring = b->outcome != 1 && b->outcome != 3 && b->outcome != 4;
        MgHubAward_Start(&b->award, ring ? c->goal : 0);
    }
    // The show's clock stands still through frame 20. MgHubAward_Start resets it on that frame,
    // and its first update comes on frame 21.
    if (b->frames <= 20) {
        return;
    }
    MgHubAward_Update(&b->award);
    if (b->frames >= 21) {
        MgHubBoard_CheckSequences();
    }
    const bool moving = MgHubCardRow_Update(&b->cards) != 0;
    const bool busy = MgHubScores_Update(&b->scores) != 0;
    if (moving || busy || b->frames <= 120) {
        return;
    }
    MgHubHud_SetBlink(0);
    const int32_t p = GoalReacher(c);
    // A human must press A. For a computer player at 60 frames a second the limit is 120 + 2 * 30
    // = 180, so the show moves on at frame 181.
    const bool go = Human(c, p) ? (MgPad_ReadPlayer(MgHub_GetPadReader(), p, 1) & kA) != 0
                                : int32_t(b->frames) > MgHub_FramesFor(2.0f) + 2 * MgHub_FramesFor(0.5f);
    if (!go) {
        return;
    }
    b->frames = 0;
    MgHubHud_SetBlink(-1);
    // Outcomes 3 and 4 skip the save and leave the show running behind the last wait. The others
    // ask the show to finish, and SaveStep waits for that.
    if (b->outcome == 3 || b->outcome == 4) {
        b->state = 7;
        Help(41, 0);
    } else {
        b->state = 6;
        MgHubAward_Finish(&b->award);
        MgHubHud_SetButtons(-1);
    }
    Sound_Play(kSoundRequestMenuConfirm);
}

void SaveStep(MgHubBoard* b) {
    MgContext* c = b->context;
    MgHubAward_Update(&b->award);
    const int32_t p = GoalReacher(c);
    if (b->frames == 30) {
        MgCtx_ResumeCartWatch(c);
        if ((c->slots[p].flags & kMgCartInUse) != 0) {
            Help(48, 0);
        }
    }
    // Keeps the count from passing 30 while still letting the block above run once: the next
    // update raises 30 to 31 before the test for 30, and this line sets it back.
    if (b->frames > 30) {
        b->frames = 30;
    }
    // The write-back is tried only after the show has reached its done phase, and is then called
    // again on each update until it returns nonzero.
    if (MgHubAward_GetPhase(&b->award) == 5 && MgCtx_WriteBackSlot(c, p) != 0) {
        b->frames = 0;
        b->state = 7;
        MgHubHud_SetBlink(0);
        Help(41, 0);
        MgCtx_SuspendCartWatch(c);
    }
}

void WaitStep(MgHubBoard* b) {
    MgContext* c = b->context;
    MgHubAward_Update(&b->award);
    MgHubCardRow_Update(&b->cards);
    MgHubScores_Update(&b->scores);
    // Music 80 otherwise starts in ShowStep, which a computer's win never enters.
    if (b->outcome == kMgHubOutcomeComputer && int32_t(b->frames) == MgHub_FramesFor(2.0f)) {
        Music_Start(80);
    }
    if (int32_t(b->frames) <= MgHub_FramesFor(0.5f)) {
        return;
    }
    MgHubHud_SetBlink(0);
    const int32_t p = MgHubBoard_FirstAtGoal(c);
    // Time alone does not end this wait. When a computer player won, A from the read that names no
    // player is taken instead.
    const bool go = p >= 0 && Human(c, p) ? (MgPad_ReadPlayer(MgHub_GetPadReader(), p, 1) & kA) != 0
                                          : (MgPad_Read(MgHub_GetPadReader(), -1) & kA) != 0;
    if (go) {
        b->state = 8;
        Sound_Play(kSoundRequestMenuConfirm);
        Music_Start(72);
        HideHelp();
        Screen_FadeOut(15);
    }
}

// Holds the count at 0 until the fade state reads 1, then lets it run to 6 before tearing down.
// The screen's region is closed first because MgHubBoard_SetRunning pops the MGCM region beneath
// it.
void FadeStep(MgHubBoard* b) {
    if (Screen_GetFadeState() != 1) {
        b->frames = 0;
        return;
    }
    if (b->frames > 5) {
        MgHubBoard_CloseScreen(b);
        MgHubBoard_SetRunning(b, 3);
        Screen_FadeIn(15);
    }
}

}  // namespace

// Rounds to the nearest frame. 1.4333333f at 60 frames a second comes out just under 86, which
// truncation would turn into 85, and the steps compare such results for equality.
int32_t MgHub_FramesFor(float seconds) {
    return int32_t(std::lround(double(Video_GetFrameRate()) * double(seconds)));
}

void MgHubBoard_OpenScreen(MgHubBoard* b) {
    Heap_PushRegion(HeapTag("CMLB"));
    MgHubCardRow_Init(&b->cards, b->context);
    MgHubScores_Init(&b->scores, b->context);
    MgHubAward_Init(&b->award, b->context);
    MgHubDie_Init(&b->die, b->context);
    MgHubBadges_Init(&b->badges, b->context);
    MgMarker_Init(&b->markers, b->context, nullptr);
    // The scoreboard keeps a pointer into the board itself, so the board must not be moved or
    // copied elsewhere while the screen is open.
    b->scores.markers = &b->markers;
    b->screen_open = 1;
}

void MgHubBoard_CloseScreen(MgHubBoard* b) {
    // Makes a second call harmless; without the flag the CMLB region would be popped twice.
    if (!b->screen_open) {
        return;
    }
    MgHubCardRow_Despawn(&b->cards);
    MgHubScores_Free(&b->scores);
    MgHubBadges_Free(&b->badges);
    MgHubDie_Free(&b->die);
    MgHubAward_Free(&b->award);
    b->screen_open = 0;
    MgHub_PopPageRegion(HeapTag("CMLB"));
}

void MgHubBoard_OpenDial(MgHubBoard* b) {
    Heap_PushRegion(HeapTag("CMTV"));
    MgHubGoalDial_Setup(&b->dial, 0, &b->context->goal, 9, 5);
    b->state = 0;
    MgHubGoalDial_Start(&b->dial);
}

void MgHubBoard_CloseDial(MgHubBoard* b) {
    MgHubGoalDial_Despawn(&b->dial);
    MgHub_PopPageRegion(HeapTag("CMTV"));
}

// Stage 1 only marks the board as running. Stages 2 and 3 end it and pop MGCM, so the dial or the
// screen must already be closed.
void MgHubBoard_SetRunning(MgHubBoard* b, uint32_t stage) {
    b->answer = stage;
    if (stage == 1) {
        b->context->board_running = 1;
    } else if (stage == 2 || stage == 3) {
        MgHubBoard_ResetPlayers(b->context);
        b->context->board_running = 0;
        // Scene roots are cleared before the pop, so that they do not keep links to nodes in
        // memory the region gives back.
        MgHub_ClearSceneRoots();
        Heap_PopRegion(HeapTag("MGCM"));
    }
}

// Sub 0 waits for a press before the roulette; sub 1 starts it right here. Cards, scoreboard and
// badges must exist, so the screen has to be open.
void MgHubBoard_StartRound(MgHubBoard* b, uint32_t sub) {
    b->frames = 0;
    b->state = 1;
    b->sub = sub;
    MgHubCardRow_Deal(&b->cards);
    MgHubCardRow_AllToRow(&b->cards);
    MgHubScores_Show(&b->scores);
    if (sub == 1) {
        MgHubScores_PickLowest(&b->scores);
    }
    MgHubBadges_GoalAway(&b->badges);
    MgHubHud_SetHeader(-1);
    HideHelp();
    MgHub_StartFade(3, 140, 20);
}

void MgHubBoard_StartSettlement(MgHubBoard* b) {
    MgContext* c = b->context;
    // FirstWinner is negative without a winner; the maximum with 0 keeps b->player a valid index.
    b->player = std::max(MgHubBoard_FirstWinner(c), 0);
    MgHubHud_SetPlayerName(b->player);
    MgHubBoard_PrepareWinner(c);
    MgHubHud_SetHeader(-1);
    MgHubHud_SetMessage(-1);
    MgHubHud_SetButtons(-1);
    MgHub_SetHudUnder();
    MgHubCardRow_Deal(&b->cards);
    MgHubCardRow_EnterRow(&b->cards, c->round[0]);
    MgHubScores_Show(&b->scores);
    MgHubScores_PlaceRow(&b->scores);
    MgHubBadges_GoalAway(&b->badges);
    b->state = 3;
    b->frames = 0;
    const int32_t caption = MgHubBoard_SettleByType(b);
    MgHubBadges_CaptionAway(&b->badges, caption);
    if (c->round[2] <= 2) {
        Help(b->help, 2);
    }
    MgHub_StartFade(3, 200, 40);
}

void MgHubBoard_Start(MgHubBoard* b, MgContext* c) {
    Heap_PushRegion(HeapTag("MGCM"));
    b->game = 0;
    b->context = c;
    b->answer = 0;
    b->frames = 0;
    b->screen_open = 0;
    b->sequence[0] = b->sequence[1] = 0;
    MgHubBoard_UpdateLeaders(c);
    MgHubBoard_ClearReachBits(c);
    // board_running is set to 1 when a game is answered, so finding it here means coming back from
    // that game: with a winner the round is settled, without one a fresh round waits for a press.
    if (c->board_running == 1) {
        MgHubBoard_OpenScreen(b);
        MgHub_SetBackdrop(1);
        if (AnyWinner(c)) {
            MgHubBoard_StartSettlement(b);
            Music_Start(77);
        } else {
            Music_Start(77);
            MgHubBoard_StartRound(b, 0);
            MgHubScores_PlaceSide(&b->scores);
        }
    } else {
        MgHubBoard_ResetPlayers(c);
        c->played = 0;
        MgHubBoard_OpenDial(b);
        MgHubBoard_UpdateLeaders(c);
    }
}

uint32_t MgHubBoard_Update(MgHubBoard* b) {
    MgContext* c = b->context;
    // An answer lasts for one call, so the hub has to act on it when it is returned. It is cleared
    // before the step because FadeStep sets it through MgHubBoard_SetRunning.
    b->answer = 0;
    b->frames++;
    if (b->screen_open) {
        MgHubBadges_Update(&b->badges);
        MgMarker_Update(&b->markers);
    }
    switch (b->state) {
        case 0: {
            const uint32_t a = MgHubGoalDial_Update(&b->dial);
            if (a == 0) {
                MgHubBoard_CloseDial(b);
                MgHubBoard_ResetPlayers(c);
                c->board_running = 0;
                MgHub_ClearSceneRoots();
                Heap_PopRegion(HeapTag("MGCM"));
                MgHub_SetBackdrop(0);
                b->answer = 2;
            } else if (a == 1) {
                MgHubBoard_CloseDial(b);
                MgHubBoard_OpenScreen(b);
                MgHubBoard_StartRound(b, 1);
                MgHub_SetBackdrop(1);
                Music_Start(77);
            }
            break;
        }
        case 1: RoundStep(b); break;
        case 2:
            if (MgHubSelect_Update(&b->select) == 0) {
                b->state = 9;
            }
            break;
        case 3: SettlementStep(b); break;
        case 4: EndingIntro(b); break;
        case 5: ShowStep(b); break;
        case 6: SaveStep(b); break;
        case 7: WaitStep(b); break;
        case 8: FadeStep(b); break;
        case 9:
            // Comes one update after the select has closed, and repeats for as long as the board
            // is updated in this state.
            b->answer = 1;
            c->board_running = 1;
            break;
        default:
            break;
    }
    return b->answer;
}

void MgHubBoard_Draw(MgHubBoard* b) {
    switch (b->state) {
        case 0:
            MgHubGoalDial_Render(&b->dial);
            MgHub_DrawScene();
            break;
        case 9:
            MgHub_DrawScene();
            break;
        case 1:
            MgHubCardRow_Render(&b->cards);
            MgHubScores_Draw(&b->scores);
            MgHub_DrawScene();
            // The die is drawn after the scene, and only from the throw prompt to the last
            // confirmation.
            if (b->sub >= 2 && b->sub <= 6) {
                MgHubDie_Draw(&b->die);
            }
            break;
        case 2:
            MgHubSelect_Draw(&b->select);
            MgHub_DrawScene();
            break;
        case 3:
            MgHubCardRow_Render(&b->cards);
            MgHubScores_Draw(&b->scores);
            MgHub_DrawScene();
            break;
        default:
            MgHubScores_Draw(&b->scores);
            MgHub_DrawScene();
            MgHubAward_Draw(&b->award);
            break;
    }
}
