// The battle's presentation loop.
#include "fragments/battle/presentation/presentation.h"

#include <cmath>
#include <cstring>

#include "fragments/battle/ai/battle_ai.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/hud/battle_hud.h"
#include "fragments/battle/base/overlay_variables.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/thread/battle_thread.h"
#include "fragments/battle/presentation/command_input.h"
#include "fragments/battle/state/turn_records.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// Plays the battle back frame by frame. PlayRecord copies one published turn record from the ring
// into gTurnRing.playing, and the per-frame updates count down the delays and frame counts in that
// copy. When the copy has run out, BattleFx_TryAdvance fetches the next record, posts a message to
// the battle thread or starts the ending. gBattlePhase selects the frame's other work: the steps
// here lead from 5 to 1 and from 1 to 3, and idle animations fill phase 1. The order inside
// BattleFx_RunFrame matters, because start flags must be used before they are cleared.
constexpr uint16_t kLeaveDemoButtons = 0xD000;
constexpr uint16_t kButtonStart = 0x1000;
constexpr uint8_t kIdleNoAnimation = 0x27;
constexpr uint8_t kPadRows[] = {0, 1, 2, 10, 14, 15, 28};

struct IdleRecord {
    uint8_t actor;
    uint8_t event;
};
// Steps 0 and 1 are played only after idleStep was set back to 0; after that steps 2 to 11 repeat.
// The last two entries hold event 95, which BattleFx_PlayIdleStep replaces with 99 while
// idleVariant is set.
constexpr IdleRecord kIdleSteps[12] = {{0, 98}, {1, 98}, {0, 92}, {0, 93}, {0, 96}, {0, 97},
                                       {1, 96}, {1, 97}, {0, 94}, {0, 100}, {0, 95}, {1, 95}};

// The seconds shown on the previous frame. The shown values are 0 or more, so -1 differs from any
// of them and the first update counts as a change.
int32_t gLastBattleSeconds = -1;
BATTLE_OVERLAY_VARIABLE(gLastBattleSeconds);
int32_t gLastCommandSeconds = -1;
BATTLE_OVERLAY_VARIABLE(gLastCommandSeconds);

BattleTurnRecord& Playing() { return gTurnRing.playing; }

// The steps of phases 1, 3, 4 and 7 wait on this, so neither side can be carried into the next
// phase while the other side's input is still disabled.
bool BothEnabled() { return gBattle.input[0].inputEnabled != 0 && gBattle.input[1].inputEnabled != 0; }

bool EitherKind(uint8_t kind) { return gBattle.input[0].commandKind == kind || gBattle.input[1].commandKind == kind; }

bool Shown(int32_t type) { return !BattleHud_TestElementFlag(type, 0, 0, kHudHidden); }

void Hud(int32_t type, int32_t side, int32_t index, int32_t command, int32_t value = 0) {
    BattleHud_ApplyToElement(type, side, index, command, value);
}

void CloseSpeechBoxes() {
    if (Shown(kHudSpeech)) BattleFx_HideSpeech();
}

void CloseMessageBox() {
    if (Shown(kHudMessage)) BattleFx_HideMessageBox();
}

// Runs while speechFrames is not 0. With a delay of 2 and 3 speech frames, two frames pass closed
// and the next three show the box. A negative delay holds the speech back, and busyFrames of -1
// stops the counting and closes the box.
void UpdateSpeechFirst(BattleTurnRecord& r) {
    bool showing = false;
    if (r.busyFrames != -1) {
        if (r.speechDelay > 0) {
            r.speechDelay--;
        } else if (r.speechDelay == 0 && r.speechFrames > 0) {
            r.speechFrames--;
            showing = true;
            // The hidden test limits the opening and the announcer's reaction to the first shown
            // frame; without it they would be repeated on each frame of the countdown.
            if (!Shown(kHudSpeech)) {
                BattleFx_ShowSpeech();
                BattleFx_ReactToMessages(&r);
                // Speech that plays first replaces the message box, so the box does not open once
                // the speech is over.
                r.messageFrames = 0;
            }
        }
    }
    if (!showing) CloseSpeechBoxes();
    CloseMessageBox();
}

// Counts the message box down the same way, with the speech boxes kept closed. A speechDelay of -2
// means that the speech follows the message; any higher value means the message cancels it.
void UpdateMessages(BattleTurnRecord& r) {
    if (r.messageFrames != 0 && r.busyFrames != -1) {
        if (r.messageDelay > 0) {
            r.messageDelay--;
        } else if (r.messageDelay == 0) {
            r.messageFrames--;
            if (!Shown(kHudMessage)) {
                BattleFx_ShowMessageBox();
                BattleFx_ReactToMessages(&r);
            }
            if (r.speechDelay < -1) {
                // Makes BattleFx_IsSpeechIdle hold back the next record until the speech that is
                // still to come has used up its frames.
                gBattle.speechWait = 1;
            } else {
                r.speechFrames = 0;
            }
        }
    } else if (r.messageFrames == 0) {
        CloseMessageBox();
        if (r.speechDelay == -2) {
            // Hands over to the waiting speech: with the delay at 0, BattleFx_UpdateTexts picks
            // UpdateSpeechFirst on the next frame. The message count is zeroed so that opening the
            // speech does not report the same message ids a second time.
            r.speechDelay = 0;
            r.messageCount = 0;
        }
    }
    CloseSpeechBoxes();
}

// For this kind of change, amount carries a member index instead of hit points, and an index
// outside 0 to 11 falls back to 0. The card takes its values from the record, so it shows what was
// recorded for this moment of the playback.
void PlaySendOut(int32_t side, TurnHpChange& change) {
    BattleTeamFields* team = gBattle.team[side];
    int32_t member = int32_t(change.amount);
    if (member < 0 || member >= 12) member = 0;
    gBattle.member[side] = &team->members[member];
    BattleHooks_ReaderSentOut(side, member);
    BattleCard& card = gBattle.card[side];
    card.nameHandle = change.nameHandle;
    card.hp = float(change.hp);
    card.maxHp = change.maxHp;
    card.status = change.status;
    card.dvs = change.dvs;
    card.species = change.species;
    card.level = change.level;
    BattleSideInput& input = gBattle.input[side];
    // With two controllers on a team, the member's group decides whose pad is used: with a
    // firstGroupSize of 3, members 0 to 2 use the first pad and member 3 onwards the second.
    if (team->controllerCount == 2) input.useSecondPad = member >= team->firstGroupSize ? 1 : 0;
    Hud(kHudCard, side, 0, 5, 16);
    Hud(2, side, 0, 5, 16);
    Hud(kHudCard, side, 0, 2);
    Hud(kHudCard, side, 0, 15);
    Hud(kHudCard, side, 0, 10);
    for (uint8_t row : kPadRows) Hud(row, side, 0, 8, input.useSecondPad);
}

// A change is finished when frames is 0. A positive delay is counted down first, and a negative
// one waits until BattleFx_UpdateHpBars turns it into 0 on a start flag.
void UpdateHpChange(int32_t side, TurnHpChange& change) {
    if (change.frames == 0) return;
    if (change.delay > 0) {
        change.delay--;
        return;
    }
    if (change.delay < 0) return;
    BattleCard& card = gBattle.card[side];
    switch (change.kind) {
        case 1: case 2: case 3: {
            change.frames--;
            // Kind 2 passes its remaining frames to the card once, then goes on as kind 1 so that
            // the command is not sent again.
            if (change.kind == 2) {
                Hud(kHudCard, side, 0, 16, change.frames);
                change.kind = 1;
            }
            // Spreads what is left evenly over the frames left. With amount -30 and 4 frames,
            // three steps of -10 are taken, and the fourth frame has nothing left to move. The
            // lower bound of 1 avoids dividing by zero on the last frame.
            float step = change.amount / float(change.frames < 2 ? 1 : change.frames);
            change.amount -= step;
            card.hp += step;
            // Adding fractions can leave the bar slightly beside a whole number, so the finished
            // value is rounded to the nearest one.
            if (change.amount == 0.0f) card.hp = std::floor(card.hp + 0.5f);
            break;
        }
        case 4:
            change.frames--;
            PlaySendOut(side, change);
            break;
        case 5: case 6:
            change.frames--;
            Hud(kHudCard, side, 0, change.kind == 5 ? 11 : 17);
            break;
        default: break;
    }
}

// Works on a copy, so the countdowns do not alter the ring slot. It overwrites the record being
// played, so callers first make sure that one is finished or may be cut short. The read index
// moves on after the copy and the hooks have used the slot.
void PlayRecord() {
    int32_t slot = gTurnRing.readIndex;
    std::memcpy(&Playing(), &gTurnRing.records[slot], sizeof(BattleTurnRecord));
    BattleHooks_ReaderRecordPlayed(slot);
    BattleHooks_HueBattlePlay(slot);
    BattleHooks_CheatStatusCurePlayed(slot);
    if (Playing().pending != 0 && BattleFx_CheckIdleReset(&Playing())) gBattle.idleStep = 0;
    gTurnRing.readIndex = uint8_t(TurnRec_NextIndex(slot));
    gBattle.speechWait = 0;
}

void Release() {
    BattleFx_ReleaseBattleThread();
    gBattle.released = 0;
}

// Phases 1 to 5 and 7 obey hudDrawing, which the ending switches off before its fade. Phase 8
// steps the fighters here instead of drawing the HUD.
void DrawHud() {
    switch (gBattlePhase) {
        case 1: case 2: case 3: case 4: case 5: case 7:
            if (gBattle.hudDrawing) BattleHud_Draw(gBattle.demoFlag);
            break;
        case 6: BattleHud_DrawClosing(); break;
        case 8: BattleFx_StepFightersLate(); break;
        default: break;
    }
}

// Leaves the battle (a fade of 20 frames, then phase 7) on the demo's or the replay's buttons, the
// system's quit request or a Move Debug battle's L + R.
void CheckLeave(bool move_debug_quit) {
    // In phase 7 the battle is already on its way out, so a second fade is not started. While
    // demoGuard is still counting down, every way out is ignored, including a quit request.
    if (gBattlePhase == 7 || gBattle.demoGuard != 0) return;
    uint16_t pressed = Input_Pressed(0);
    bool leave = false;
    if (gBattle.demoFlag != 0 && (pressed & kLeaveDemoButtons) != 0) leave = true;
    if (gBattle.setup->replayMode == 2 && (pressed & kButtonStart) != 0) {
        gBattle.result = 1;
        leave = true;
    }
    if (battle_quit_requested() || move_debug_quit) leave = true;
    if (leave) BattleFx_FadeOutToEnd(20);
}

void StepCommandsChosen() {
    BattleSideInput* input = gBattle.input;
    BattleTimers& timers = gBattle.timers;
    // A menuState up to 10 means that the side is still choosing. The clocks start on the first
    // such frame, with elapsed set to 0 so that the time spent before the first menu does not
    // count.
    if (input[0].menuState <= 10 || input[1].menuState <= 10) {
        if ((timers.flags & kTimerNotStarted) && (timers.flags & (kTimerBattle | kTimerCommand))) {
            timers.flags &= uint8_t(~kTimerNotStarted);
            timers.elapsed = 0;
        }
        BattleInput_Update();
        return;
    }
    if (!BothEnabled()) return;
    BattleHud_ResetRows(0);
    BattleHud_ResetRows(1);
    if (timers.flags & kTimerBattle) {
        Hud(kHudBattleClock, 0, 0, 11, 0);
        Hud(kHudBattleClock, 0, 0, 4, 4);
    }
    if (gBattle.setup->replayMode == 1) {
        for (int32_t side = 0; side < 2; side++) {
            if (input[side].commandKind != 12) BattleReplay_PutCommand(side, gBattle.team[side]->command);
        }
    }
    // The counter stops at 255 instead of wrapping. It is raised before the replay comparison, so
    // a replay of 12 turns sets limitReached at the twelfth choice, and StepCommandsAsked then
    // ends the battle.
    if (gBattle.turnCounter < 255) gBattle.turnCounter++;
    if (gBattle.setup->replayMode == 2 && gBattle.turnCounter == gBattle.replay->turnCount) gBattle.limitReached = 1;
    Hud(kHudPrompt, 0, 0, 7, EitherKind(5) ? 2 : 0);
    Hud(kHudPrompt, 0, 0, 10);
    Hud(kHudPrompt, 0, 0, 4, 4);
    Sound_SendStageEvent(38, 0);
    gBattlePhase = 3;
}

// Zeroing busyFrames and pending drops the hold that the idle animation has on playback. Raising
// idleStep to 2 keeps the two opening idle steps from playing after commands have been given.
void StepCommandsSettled() {
    if (!BothEnabled()) return;
    gBattle.turnsPlayed++;
    Announcer_TurnEvent(0);
    Playing().busyFrames = 0;
    Playing().pending = 0;
    if (gBattle.idleStep < 2) gBattle.idleStep = 2;
    Battle_PostQueue(kBattleMesgInput);
}

void StepCommandsAsked() {
    if (!BothEnabled()) return;
    BattleHud_ResetSide(0);
    BattleHud_ResetSide(1);
    gBattle.idleVariant = 1;
    if (Shown(kHudPrompt)) BattleHud_UpdatePrompt();
    // At the limit the battle is decided by HP and an end record is written; the function returns
    // before phase 5, so no new prompt is set up.
    if (gBattle.limitReached) {
        Announcer_TurnEvent(0);
        uint8_t outcome = Battle_DecideByHp();
        Sound_SendStageEvent(52, 0);
        Battle_WriteEndRecord(outcome, 104);
        return;
    }
    if (gBattle.input[0].menuState == 12 && gBattle.input[1].menuState == 12) {
        Hud(kHudFade, 0, 0, 10, 120);
        Hud(kHudFade, 0, 0, 4, 4);
    }
    gBattlePhase = 5;
}

void StepPromptSetUp() {
    BattleTimers& timers = gBattle.timers;
    for (int32_t side = 0; side < 2; side++) {
        const BattleTeamFields* team = gBattle.team[side];
        // The AI decides only for a computer-controlled side that has a trainerSpeech and has not
        // yet finished its choice.
        if (gBattle.input[side].menuState <= 10 && team->trainerSpeech != 0 && gBattle.computerInput[side] != 0) {
            BattleAi_Decide(side);
        }
    }
    if (timers.flags & kTimerCommand) {
        gBattle.timedOut = 0;
        int32_t fps = Video_GetFrameRate();
        // Carries over the part of a second already run on the battle clock, so both clocks change
        // their digit together when their limits are whole seconds. An elapsed of 150 at 60 frames
        // a second gives 30.
        timers.commandElapsed = uint16_t(fps > 0 ? timers.elapsed % uint32_t(fps) : 0);
        for (int32_t side = 0; side < 2; side++) {
            if (gBattle.input[side].menuState > 10) continue;
            Hud(kHudCommandClock, side, 0, 10);
            Hud(kHudCommandClock, side, 0, 4, 4);
        }
    }
    if (timers.flags & kTimerBattle) {
        Hud(kHudBattleClock, 0, 0, 10);
        Hud(kHudBattleClock, 0, 0, 4, 4);
    }
    Sound_SendStageEvent(39, 0);
    gBattlePhase = 1;
}

}  // namespace

// Members with HP left decide first, and the average share only breaks a tie. Three members at
// 50/100, 0/80 and 30/30 give 2 left and an average of 0.5. Empty slots add nothing, but the sum
// is still divided by broughtCount.
uint8_t Battle_DecideByHp() {
    int32_t left[2] = {};
    float average[2] = {};
    for (int32_t side = 0; side < 2; side++) {
        const BattleTeamFields* team = gBattle.team[side];
        float sum = 0.0f;
        for (int32_t i = 0; i < team->broughtCount && i < 12; i++) {
            const CreatureRecord& member = team->members[i];
            if (member.species == 0) continue;
            if (member.hp > 0) left[side]++;
            sum += float(member.hp) / float(member.max_hp != 0 ? member.max_hp : 1);
        }
        average[side] = team->broughtCount != 0 ? sum / float(team->broughtCount) : 0.0f;
    }
    uint8_t outcome = 2;
    if (left[0] != left[1]) {
        outcome = left[0] > left[1] ? 0 : 1;
    } else if (average[0] != average[1]) {
        outcome = average[0] > average[1] ? 0 : 1;
    }
    gBattle.setup->outcome = outcome;
    return outcome;
}

// Adds the retraces of the last frame instead of 1, so the clocks keep real time when a frame
// takes longer. The battle limit is reached at 0 remaining, the command time only below 0.
void BattleFx_UpdateTimers() {
    BattleTimers& timers = gBattle.timers;
    if ((timers.flags & kTimerNotStarted) || !(timers.flags & (kTimerBattle | kTimerCommand))) return;
    int32_t fps = Video_GetFrameRate();
    if (fps <= 0) fps = 60;
    int32_t retraces = Video_GetLastFrameRetraces();
    timers.elapsed += uint32_t(retraces);
    timers.commandElapsed = uint16_t(timers.commandElapsed + retraces);
    // A clock that is off never ends the battle or the turn.
    int64_t remaining = 0;
    if (timers.flags & kTimerBattle) {
        remaining = int64_t(timers.battleLimit) - int64_t(timers.elapsed);
        if (remaining <= 0) {
            gBattle.limitReached = 1;
            remaining = 0;
        }
    }
    int64_t command_remaining = int64_t(timers.commandLimit) - int64_t(timers.commandElapsed);
    if (timers.flags & kTimerCommand) {
        // At 60 frames a second, 601 frames left give state 0, 600 give state 1 and 180 give state
        // 2.
        int32_t state = command_remaining <= 3 * fps ? 2 : command_remaining <= 10 * fps ? 1 : 0;
        Hud(kHudCommandClock, 0, 0, 3, state);
        Hud(kHudCommandClock, 1, 0, 3, state);
        if (command_remaining < 0) {
            gBattle.timedOut = 1;
            command_remaining = 0;
        }
    } else {
        command_remaining = 0;
    }
    int64_t command_shown_frames = command_remaining < int64_t(timers.commandLimit) ? command_remaining : timers.commandLimit;
    // Hundredths of a second, with 99 added so that the whole seconds round up: at 60 frames a
    // second, 61 frames left give 200 and show 2, 60 give 199 and show 1, and 0 gives 99 and shows
    // 0.
    int32_t battle_shown = int32_t(remaining * 100 / fps + 99);
    int32_t command_shown = int32_t(command_shown_frames * 100 / fps + 99);
    if (gBattle.demoFlag == 0) {
        if (Shown(kHudBattleClock) && battle_shown / 100 != gLastBattleSeconds) Sound_SendStageEvent(50, 0);
        bool command_clock = !BattleHud_TestElementFlag(kHudCommandClock, 0, 0, kHudHidden) ||
                             !BattleHud_TestElementFlag(kHudCommandClock, 1, 0, kHudHidden);
        if (command_clock && command_shown / 100 != 0 && command_shown / 100 != gLastCommandSeconds) {
            Sound_SendStageEvent(51, command_shown / 100);
        }
    }
    // Stored even when the clock is hidden or a demo runs, so a clock that comes back does not
    // sound for seconds that passed unseen.
    gLastBattleSeconds = battle_shown / 100;
    gLastCommandSeconds = command_shown / 100;
    timers.shownElapsedSeconds = uint16_t(timers.elapsed / uint32_t(fps));
    Hud(kHudBattleClock, 0, 0, 7, battle_shown);
    Hud(kHudCommandClock, 0, 0, 7, command_shown);
    Hud(kHudCommandClock, 1, 0, 7, command_shown);
}

bool BattleFx_CheckIdleReset(const BattleTurnRecord* record) {
    switch (record->event) {
        case 33: case 35: case 36: case 41: case 42: case 43: case 45: case 46: case 47: return true;
        default: return false;
    }
}

void BattleFx_ReleaseBattleThread() {
    if (gTurnRing.readIndex != gTurnRing.writeIndex) {
        PlayRecord();
        return;
    }
    if (gBattlePhase != 6) {
        Battle_PostQueue(kBattleMesgPlayed);
        return;
    }
    // While the announcer is busy nothing changes, and the same test is made again on a later
    // frame through BattleFx_TryAdvance.
    if (Announcer_IsBusyAtEnd()) return;
    gBattle.hudDrawing = 0;
    BattleFx_FadeOutToEnd(20);
}

bool BattleFx_IsHpIdle() { return Playing().hpChange[0].frames == 0 && Playing().hpChange[1].frames == 0; }

// A message box alone does not hold the next record back: only busyFrames, pending and the HP
// changes count here, and BattleFx_IsSpeechIdle adds the speech.
bool BattleFx_CanAdvance() { return Playing().busyFrames == 0 && Playing().pending == 0 && BattleFx_IsHpIdle(); }

bool BattleFx_IsSpeechIdle() {
    if (gBattle.speechWait == 0) return true;
    if (Playing().speechFrames != 0) return false;
    gBattle.speechWait = 0;
    return true;
}

void BattleFx_TryAdvance() {
    // Set by the idle animation, which may be cut off at any point; the tests for a finished
    // record are skipped once and Release clears the flag.
    if (gBattle.released != 0) {
        Release();
    } else if (BattleFx_CanAdvance() && BattleFx_IsSpeechIdle()) {
        Release();
    }
}

void BattleFx_AdvanceByPhase() {
    if (gBattlePhase == 2 || gBattlePhase == 6) {
        BattleFx_TryAdvance();
    } else if (gBattlePhase == 1) {
        BattleFx_PlayIdleStep();
    }
}

// Writes an idle record straight into the playing copy, without the ring, as soon as the previous
// one has run out. A side whose status matches the mask loses its opening step: if both match,
// step 0 becomes 1 and then 2.
void BattleFx_PlayIdleStep() {
    BattleTurnRecord& r = Playing();
    if (r.busyFrames == 0 && gBattle.skipPrompt == 0) {
        std::memset(&r, 0, sizeof r);
        BattleHooks_HueBattleClear(-1);
        int32_t step = gBattle.idleStep;
        if (step == 0 && (gBattle.member[0]->status & kIdleNoAnimation) != 0) step = 1;
        if (step == 1 && (gBattle.member[1]->status & kIdleNoAnimation) != 0) step = 2;
        if (step > 11) step = 2;
        IdleRecord idle = kIdleSteps[step];
        if (step >= 10 && gBattle.idleVariant != 0) idle.event = 99;
        Battle_WriteTurnRecord(&r, idle.actor, idle.event);
        if (++step > 11) {
            step = 2;
            gBattle.idleVariant = 0;
        }
        gBattle.idleStep = uint8_t(step);
    }
    // Set on every phase 1 frame, so the first playback frame after the prompt does not wait for
    // the idle animation to end.
    gBattle.released = 1;
}

void BattleFx_UpdateHpBars() {
    BattleTurnRecord& r = Playing();
    if (r.busyFrames == -1) return;
    for (int32_t side = 0; side < 2; side++) {
        TurnStatusChange& status = r.statusChange[side];
        TurnHpChange& hp = r.hpChange[side];
        // A delay of -1 waits for a start flag: bit 4 starts status changes, bit 1 HP changes and
        // texts. The flags last for one frame, so this must run before BattleFx_ClearStartFlags.
        if ((r.startFlags & 4) && status.delay == -1) status.delay = 0;
        if ((r.startFlags & 1) && hp.delay == -1) hp.delay = 0;
        if (status.present != 0) {
            if (status.delay > 0) {
                status.delay--;
            } else if (status.delay == 0) {
                status.present--;
                gBattle.card[side].status = status.status;
            }
        }
        UpdateHpChange(side, hp);
    }
}

void BattleFx_UpdateTexts() {
    BattleTurnRecord& r = Playing();
    if (r.startFlags & 1) {
        if (r.messageDelay == -1) r.messageDelay = 0;
        if (r.speechDelay == -1) r.speechDelay = 0;
    }
    // Speech goes first only with fewer than two messages and when it was not marked with -2 to
    // follow them.
    if (r.speechFrames != 0 && r.messageCount < 2 && r.speechDelay != -2) {
        UpdateSpeechFirst(r);
    } else {
        UpdateMessages(r);
    }
}

void BattleFx_ShowSpeech() {
    const BattleTurnRecord& r = Playing();
    Hud(kHudSpeech, 0, 0, 6, r.speechTag1);
    Hud(kHudSpeech, 0, 0, 8, r.speechTag2);
    Hud(kHudSpeechTail, 0, 0, 6, r.speechTag1);
    Hud(kHudSpeech, 0, 0, 5, 3);
    Hud(kHudSpeechTail, 0, 0, 5, 3);
}

void BattleFx_HideSpeech() {
    Hud(kHudSpeech, 0, 0, 4, 3);
    Hud(kHudSpeechTail, 0, 0, 4, 3);
}

void BattleFx_ShowMessageBox() {
    Hud(kHudMessage, 0, 0, 8, Playing().messagePort);
    Hud(kHudMessage, 0, 0, 5, 3);
}

void BattleFx_HideMessageBox() { Hud(kHudMessage, 0, 0, 4, 3); }

BattleTurnRecord* BattleFx_GetMessageArea() { return &Playing(); }

BattleTurnRecord* BattleFx_GetSpeechArea() { return &Playing(); }

void BattleFx_ReactToMessage(int32_t side, int32_t message) {
    switch (message) {
        case 0: break;
        case 16: case 18: case 22: case 39: case 69: Announcer_OnSendOut(side, gBattle.fighter[side & 1]->species); break;
        case 17: case 19: case 20: case 21: Announcer_OnRecall(side); break;
        case 111: Announcer_OnFaint(side); break;
        default: Announcer_CollectMessage(message); break;
    }
}

void BattleFx_ReactToMessages(const BattleTurnRecord* record) {
    for (int32_t i = 0; i < record->messageCount && i < 3; i++) {
        BattleFx_ReactToMessage(record->messageSide, record->messageIds[i]);
        BattleHooks_ReaderItemMessage(record->messageSide, record->messageIds[i], record->messageText[i]);
    }
    Announcer_ReactToMessages(record->messageSide);
}

void BattleFx_ClearStartFlags() { Playing().startFlags &= uint8_t(~7); }

// Takes the scene's part in the record's timing. Flags 5 release the HP, text and status delays
// together, and 44 busy frames then hold the record. It runs after BattleFx_RunFrame, so the flags
// survive until the next frame uses them.
void BattleFx_StepWithoutScene() {
    Gfx_ClearScreen(&gGfxWritePos, 1);
    BattleTurnRecord& r = Playing();
    if (r.pending != 0) {
        r.startFlags = 5;
        r.pending = 0;
        r.busyFrames = 44;
    } else if (r.busyFrames > 0) {
        r.busyFrames--;
    }
}

void BattleFx_StepPhase() {
    switch (gBattlePhase) {
        case 1: StepCommandsChosen(); break;
        case 3: StepCommandsSettled(); break;
        case 4: StepCommandsAsked(); break;
        case 5: StepPromptSetUp(); break;
        case 7:
            if (BothEnabled()) gBattle.running = 0;
            break;
        case 8: BattleFx_StepScenePausable(); break;
        default: break;
    }
}

void BattleFx_RunFrame() {
    BattleFx_UpdateTimers();
    if (gBattle.demoGuard != 0) gBattle.demoGuard--;
    BattleHud_StepAnimations();
    BattleFx_StepPhase();
    BattleHooks_OrderQueueFrame();
    BattleHooks_ReaderUpdateCards();
    BattleHooks_CheatStatusCureSync();
    if (gBattle.firstFrame != 0) {
        Announcer_OnPresentationStart();
        gBattle.firstFrame = 0;
    }
    // Phase 8 has already stepped the scene through BattleFx_StepPhase, so it must not be stepped
    // twice in a frame.
    if (gBattlePhase != 8 && gBattle.scenePresent != 0) BattleFx_StepScene();
    // Advancing before the texts and HP bars lets a newly fetched record start its countdowns in
    // this same frame.
    BattleFx_AdvanceByPhase();
    BattleFx_UpdateTexts();
    BattleFx_UpdateHpBars();
    BattleFx_ClearStartFlags();
}

void BattleFx_RunBattleLoop() {
    BattleSetupFields* setup = gBattle.setup;
    if (setup->replayMode == 2) {
        Hud(kHudReplayBanner, 0, 0, 5, 3);
    } else if (gBattle.demoFlag != 0) {
        Hud(kHudDemoBanner, 0, 0, 5, 3);
    } else {
        // An ordinary battle opens with a record of event 101, written before the battle thread
        // starts and can add its own.
        TurnRec_SetEvent(0, 101);
        TurnRec_Next();
    }
    Hud(kHudEnd, 0, 0, 7, 1);
    gBattle.running = 1;
    gBattle.hudDrawing = 1;
    gBattle.firstFrame = 1;
    gLastBattleSeconds = gLastCommandSeconds = -1;
    Battle_StartThread();
    if (gBattle.demoFlag != 0) {
        gBattlePhase = 1;
    } else {
        // Clears pending on the slot just before the write index, so PlayRecord skips the idle
        // reset test for that record and playback does not wait for it to be taken up.
        gTurnRing.records[TurnRec_PrevIndex(gTurnRing.writeIndex)].pending = 0;
    }
    Hud(kHudCard, 0, 0, 15);
    Hud(kHudCard, 1, 0, 15);
    BattleHooks_OrderQueueBattleStart();
    if (gBattle.demoFlag == 0) BattleHooks_ReaderBattleStart();
    do {
        Input_ReadPads();
        BattleFx_RunFrame();
        Screen_BeginDraw();
        if (gBattle.scenePresent != 0) {
            BattleFx_DrawScene();
        } else {
            BattleFx_StepWithoutScene();
        }
        DrawHud();
        BattleHooks_ReaderUpdateCardModels();
        const bool move_debug_quit = BattleHooks_DbgMoveQuitCheck();
        Screen_PresentFrame();
        CheckLeave(move_debug_quit);
    } while (gBattle.running != 0);
    BattleHooks_ReaderBattleEnd();
    Battle_DestroyThread();
}
