// The presentation's clocks, playback and outcome by HP, and the command input's menus, refusals
// and automatic choosers, on synthetic teams (no battle thread: nothing here releases it).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "battle_records/battle_records.h"
#include "fragments/battle/base/battle_hooks.h"
#include "fragments/battle/thread/battle_thread.h"
#include "fragments/battle/presentation/command_input.h"
#include "fragments/battle/hud/battle_hud.h"
#include "fragments/battle/presentation/presentation.h"
#include "fragments/battle/state/turn_records.h"
#include "hud_table.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending/pending.h"

namespace {

using KernelTesting::Recorder;

// Fixture that drives the presentation and the command input by calling their step functions
// directly, one call for one frame or one button press. The steps share state through gBattle,
// gBattlePhase, the turn ring and the bound setup, so a test writes the fields a step reads, calls
// it and checks the fields or HUD values it leaves. Menu states chain the input steps: 1 is the
// command menu, 2 the moves, 5 the party, 8 the give-up prompt, 9 a refusal and 11 a settled
// command.
class BattlePresentationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setup_ = std::make_unique<BattleSetupFields>();
        std::memset(setup_.get(), 0, sizeof(BattleSetupFields));
        // Has to come before the pads are wired below, since it would wipe their pointers.
        std::memset(&gBattle, 0, sizeof gBattle);
        for (BattleTeamFields& team : setup_->teams) {
            team.broughtCount = 3;
            team.memberCount = 3;
            team.firstGroupSize = 3;
            // Fills six members although three are brought, so a test that raises broughtCount to
            // 6 finds living members in slots 3 to 5.
            for (int i = 0; i < 6; i++) {
                team.members[i].species = uint8_t(10 + i);
                team.members[i].hp = 50;
                team.members[i].max_hp = 100;
            }
            team.fighter.moves[0] = 33;
            team.fighter.pp[0] = 10;
        }
        Battle_Bind(setup_.get());
        TurnRec_Reset();
        // FillSlots zeroes the whole element table, so it goes before BattleHud_Init; afterwards
        // it would erase what the HUD has set there.
        HudTesting::FillSlots();
        BattleHud_Init(0);
        for (int side = 0; side < 2; side++) {
            std::memset(&pads_[side], 0, sizeof pads_[side]);
            // Both pad pointers of a side lead to one InputPad, so a press arrives whichever of
            // them is read.
            gBattle.input[side].pads[0] = gBattle.input[side].pads[1] = &pads_[side];
            gBattle.input[side].inputEnabled = 1;
            gBattle.input[side].menuState = 1;
            gBattle.input[side].commandKind = 1;
        }
        gBattlePhase = 1;
    }
    BattleTeamFields& Team(int side) { return setup_->teams[side]; }
    // Runs one input step with the buttons set, then clears them, so the next step does not see
    // the same press again.
    void Press(int side, uint16_t pressed, uint16_t held = 0) {
        pads_[side].pressed = pressed;
        pads_[side].held = held;
        BattleInput_HumanStep(side);
        pads_[side].pressed = 0;
        pads_[side].held = 0;
    }
    uint32_t Refusal(int side) { return BattleHud_GetElementValue(kHudRefusal, side, 0); }
    KernelTesting::SmallHeap heap_{1u << 20};
    std::unique_ptr<BattleSetupFields> setup_;
    InputPad pads_[2];
};

TEST_F(BattlePresentationTest, BattleClockShowsHundredthsRoundedUpAndEndsTheBattle) {
    BattleTimers& timers = gBattle.timers;
    timers.flags = kTimerBattle;
    timers.battleLimit = 420 * 60;
    BattleFx_UpdateTimers();
    // 420 seconds give 42000 and the hundredths stand at 99, hence 42099. With no time left, the
    // 99 alone remains.
    EXPECT_EQ(BattleHud_GetElementValue(kHudBattleClock, 0, 0), 42099u);
    EXPECT_EQ(gBattle.limitReached, 0u);
    timers.elapsed = timers.battleLimit;
    BattleFx_UpdateTimers();
    EXPECT_EQ(BattleHud_GetElementValue(kHudBattleClock, 0, 0), 99u);
    EXPECT_EQ(gBattle.limitReached, 1u);

    // The clocks wait for the first command phase; a command clock alone never ends the battle.
    gBattle.limitReached = 0;
    timers.flags = kTimerCommand | kTimerNotStarted;
    timers.commandLimit = 30 * 60;
    // One frame past the limit, so the not-started flag alone keeps the time-out away in the first
    // update. Dropping that flag, with the elapsed time untouched, lets the second update report
    // it.
    timers.commandElapsed = uint16_t(timers.commandLimit + 1);
    BattleFx_UpdateTimers();
    EXPECT_EQ(gBattle.timedOut, 0u);
    timers.flags = kTimerCommand;
    BattleFx_UpdateTimers();
    EXPECT_EQ(gBattle.timedOut, 1u);
    EXPECT_EQ(gBattle.limitReached, 0u);
    EXPECT_EQ(BattleHud_GetElementValue(kHudCommandClock, 1, 0), 99u);
}

TEST_F(BattlePresentationTest, OutcomeByRemainingHp) {
    // Outcome 0 or 1 names the winning side and 2 is a draw. The count of members with HP decides
    // first, then the average of HP over maximum: in the third case one member stands on both
    // sides and 0.9 beats 0.1. In the last case 5 over a maximum taken as 1 gives 5.0, which beats
    // 0.9.
    struct Case {
        const char* name;
        uint16_t hp0[3], max0[3], hp1[3], max1[3];
        uint8_t outcome;
    } cases[] = {
        {"equal averages draw", {50, 50, 50}, {100, 100, 100}, {25, 75, 50}, {50, 150, 100}, 2},
        {"more members left wins", {1, 1, 0}, {100, 100, 100}, {100, 0, 0}, {100, 100, 100}, 0},
        {"equal counts, higher average", {10, 0, 0}, {100, 100, 100}, {90, 0, 0}, {100, 100, 100}, 1},
        {"a maximum HP of 0 counts as 1", {5, 0, 0}, {0, 100, 100}, {90, 0, 0}, {100, 100, 100}, 0},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; i++) {
            Team(0).members[i].hp = c.hp0[i];
            Team(0).members[i].max_hp = c.max0[i];
            Team(1).members[i].hp = c.hp1[i];
            Team(1).members[i].max_hp = c.max1[i];
        }
        EXPECT_EQ(Battle_DecideByHp(), c.outcome) << c.name;
        // The result is stored in the setup as well as returned.
        EXPECT_EQ(setup_->outcome, c.outcome) << c.name;
    }
}

TEST_F(BattlePresentationTest, HeldRecordKeepsItsMessagesHidden) {
    BattleTurnRecord& r = gTurnRing.playing;
    r.messageCount = 1;
    r.messageFrames = 40;
    // A delay of -1 holds the record: its message stays hidden and its 40 frames do not run down.
    // At 0 the message shows and the same update takes the first frame off, leaving 39.
    r.busyFrames = -1;
    gBattlePhase = 2;
    BattleFx_UpdateTexts();
    EXPECT_TRUE(BattleHud_TestElementFlag(kHudMessage, 0, 0, kHudHidden));
    EXPECT_EQ(r.messageFrames, 40);
    r.busyFrames = 0;
    BattleFx_UpdateTexts();
    EXPECT_FALSE(BattleHud_TestElementFlag(kHudMessage, 0, 0, kHudHidden));
    EXPECT_EQ(r.messageFrames, 39);
    r.messageFrames = 0;
    BattleFx_UpdateTexts();
    EXPECT_TRUE(BattleHud_TestElementFlag(kHudMessage, 0, 0, kHudHidden));
}

TEST_F(BattlePresentationTest, SendOutTakesEffectWhenPlayed) {
    Team(0).broughtCount = 6;
    // 77 differs from the 50 HP of the other members, so the card's value below shows whose HP it
    // took.
    Team(0).members[3].hp = 77;
    Team(0).activeIndex = 3;  // the rules name the new member before they write the change
    TurnRec_SetEvent(0, 20);
    TurnRec_AddHpChange(0, 0, 3.0f, 4);
    TurnRec_Next();
    // Writing the record does not move the shown member, even though activeIndex already says 3.
    EXPECT_EQ(gBattle.member[0], &Team(0).members[0]);
    gBattlePhase = 2;
    BattleFx_ReleaseBattleThread();  // plays the record
    EXPECT_EQ(gTurnRing.readIndex, 1);
    EXPECT_EQ(gBattle.member[0], &Team(0).members[0]);
    // Starting playback only advances the ring; the member and the card change when the HP step
    // handles the record's change. One step completes it, so the bars are idle right after.
    BattleFx_UpdateHpBars();
    EXPECT_EQ(gBattle.member[0], &Team(0).members[3]);
    EXPECT_EQ(gBattle.card[0].hp, 77.0f);
    EXPECT_TRUE(BattleFx_IsHpIdle());
}

TEST_F(BattlePresentationTest, HpBarMovesEvenlyAndLandsOnAWholeNumber) {
    gBattle.card[1].hp = 100.0f;
    TurnHpChange& change = gTurnRing.playing.hpChange[1];
    change.kind = 2;
    // -13 over 5 frames is -2.6 a frame, which a float cannot hold exactly. The exact comparison
    // with 87 below therefore also checks that the last frame lands on the whole number.
    change.amount = -13.0f;
    change.frames = 5;
    change.delay = -1;
    BattleFx_UpdateHpBars();  // waits for start flag bit 0
    EXPECT_EQ(change.frames, 5);
    gTurnRing.playing.startFlags = 1;
    int frames = 0;
    // The bound of 10 turns a change that never finishes into a failed check instead of an endless
    // loop.
    while (change.frames != 0 && frames < 10) {
        BattleFx_UpdateHpBars();
        frames++;
    }
    EXPECT_EQ(frames, 5);
    // A finished change drops from kind 2 to kind 1.
    EXPECT_EQ(change.kind, 1);
    EXPECT_EQ(gBattle.card[1].hp, 87.0f);
}

TEST_F(BattlePresentationTest, IdleStepsSkipASleepingFighter) {
    // Step 0 would be side 0's turn; as its fighter sleeps, the same call goes on to side 1.
    gBattle.idleStep = 0;
    Team(0).members[0].status = 0x03;  // asleep
    BattleFx_PlayIdleStep();
    EXPECT_EQ(gTurnRing.playing.actor, 1);
    EXPECT_EQ(gTurnRing.playing.event, 98);
    EXPECT_EQ(gBattle.released, 1);
    gTurnRing.playing.busyFrames = 3;  // still animating: nothing new
    gBattle.idleStep = 11;
    // These values must survive the busy call, which changes nothing. Once the delay is 0, step 11
    // with variant 1 plays event 99, and the counters come round to step 2 and variant 0.
    gBattle.idleVariant = 1;
    BattleFx_PlayIdleStep();
    EXPECT_EQ(gTurnRing.playing.event, 98);
    gTurnRing.playing.busyFrames = 0;
    BattleFx_PlayIdleStep();
    EXPECT_EQ(gTurnRing.playing.event, 99);
    EXPECT_EQ(gBattle.idleStep, 2);
    EXPECT_EQ(gBattle.idleVariant, 0);
}

TEST_F(BattlePresentationTest, RefusalsAndChoices) {
    BattleFighter& fighter = Team(0).fighter;
    fighter.moves[1] = 40;
    fighter.pp[1] = 0;
    fighter.moves[2] = 41;
    fighter.pp[2] = 4;
    // Move 2 keeps 4 PP, so its refusal can come only from being disabled, not from missing PP.
    fighter.disabledMove = 41;
    Team(0).members[1].hp = 0;
    struct Case {
        const char* name;
        bool move;
        int choice;
        int reason;  // -1: settled
        int command;
    } cases[] = {
        {"no PP", true, 1, kRefuseNoPp, 0},
        {"disabled", true, 2, kRefuseDisabled, 0},
        {"a move", true, 0, -1, 0},
        {"no HP", false, 1, kRefuseNoHp, 0},
        {"in battle", false, 0, kRefuseInBattle, 0},
        {"a member", false, 2, -1, 6},
    };
    for (const Case& c : cases) {
        // Set anew for each case, because a settled case leaves the state at 11.
        gBattle.input[0].menuState = c.move ? 2 : 5;
        if (c.move) {
            BattleInput_ChooseMove(0, c.choice);
        } else {
            BattleInput_ChooseMember(0, c.choice);
        }
        if (c.reason >= 0) {
            EXPECT_EQ(gBattle.input[0].menuState, 9) << c.name;
            EXPECT_EQ(Refusal(0), uint32_t(c.reason)) << c.name;
            BattleInput_AfterRefusal(0);
            // Reasons 0 and 1 concern moves and lead back to the move menu; higher ones concern
            // members and lead back to the party.
            EXPECT_EQ(gBattle.input[0].menuState, c.reason <= 1 ? 2 : 5) << c.name;
        } else {
            EXPECT_EQ(gBattle.input[0].menuState, 11) << c.name;
            // Moves settle as their index and members as 4 plus theirs, so member 2 gives 6.
            EXPECT_EQ(Team(0).command, c.command) << c.name;
        }
    }
    // Held by the other fighter: refused, but not for a forced replacement.
    Team(1).fighter.substatus17 = 0x80;
    BattleInput_ChooseMember(0, 2);
    EXPECT_EQ(Refusal(0), uint32_t(kRefuseHeld));
    // Kind 5 is the forced replacement, which the hold on this side does not stop.
    gBattle.input[0].commandKind = 5;
    BattleInput_ChooseMember(0, 2);
    EXPECT_EQ(gBattle.input[0].menuState, 11);
    // Nothing choosable: any move settles command 0, an empty slot only sounds.
    fighter.pp[0] = 0;
    // 255 is no command a choice here yields, so the 0 checked below must come from the call.
    Team(0).command = 255;
    // Earlier refusals in this test may have been recorded too, so the check is on the increase.
    int refusal_sounds = Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", kSoundEventRefused));
    BattleInput_ChooseMove(0, 3);
    EXPECT_EQ(Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", kSoundEventRefused)), refusal_sounds + 1);
    // Move 2 is still disabled, yet choosing it settles command 0, not 2, because no move is left
    // to choose.
    BattleInput_ChooseMove(0, 2);
    EXPECT_EQ(Team(0).command, 0);
}

TEST_F(BattlePresentationTest, SixMemberPartyPageAndTheGiveUpPrompt) {
    Team(0).broughtCount = 6;
    Team(0).activeIndex = 1;
    Press(0, kPadB);
    EXPECT_EQ(gBattle.input[0].menuState, 5);
    // On the page of six, A takes member 3 and, further down, B takes member 0. The B that opens
    // the party from the command menu picks nobody.
    Press(0, kPadA);
    EXPECT_EQ(gBattle.input[0].menuState, 11);
    EXPECT_EQ(Team(0).command, 4 + 3);
    Press(0, kPadL);  // taken back
    EXPECT_EQ(gBattle.input[0].menuState, 1);
    Press(0, kPadB);
    Press(0, kPadB);
    EXPECT_EQ(Team(0).command, 4 + 0);

    // One give-up prompt at a time.
    gBattle.input[1].menuState = 8;
    gBattle.input[0].menuState = 1;
    Press(0, kPadStart);
    EXPECT_EQ(gBattle.input[0].menuState, 1);
    gBattle.input[1].menuState = 1;
    Press(0, kPadStart);
    EXPECT_EQ(gBattle.input[0].menuState, 8);
    Press(0, kPadA);  // the cursor on "no": back to the menu
    EXPECT_EQ(gBattle.input[0].menuState, 1);
    Press(0, kPadStart);
    // The cursor begins on "no", so it takes one step right before A confirms. Side 0 giving up
    // gives outcome 3 and moves the battle to phase 7.
    Press(0, kPadRight);
    Press(0, kPadA);
    EXPECT_EQ(setup_->outcome, 3);
    EXPECT_EQ(gBattlePhase, 7);
}

TEST_F(BattlePresentationTest, ComputerPacing) {
    // The fixture fills only move 0, so move 2 needs an id and PP before it can be chosen.
    Team(1).fighter.moves[2] = 50;
    Team(1).fighter.pp[2] = 5;
    BattleSideInput& input = gBattle.input[1];
    input.menuState = 2;
    // With no wait running, the first step only loads one of 18 frames; the choice falls after 18
    // further steps.
    input.thinkFrames = 0;
    input.plannedChoice = 0x25;
    BattleInput_ComputerStep(1);
    EXPECT_EQ(input.thinkFrames, 18);
    int frames = 0;
    while (input.menuState == 2 && frames < 40) {
        BattleInput_ComputerStep(1);
        frames++;
    }
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(Team(1).command, 2);
}

TEST_F(BattlePresentationTest, ReplayAndTimeOutSteps) {
    BattleReplayRecord replay{};
    // The upper four bits are side 0's command, 5 = 4 + member 1, and the lower four side 1's, 0 =
    // move 0.
    replay.commands[0] = 0x50;  // side 0 switches to member 1, side 1 uses its first move
    gBattle.replay = &replay;
    setup_->replayMode = 2;
    BattleSideInput& input = gBattle.input[0];
    // A wait of 1 runs out in the next step, so that one call already opens the menu.
    input.thinkFrames = 1;
    BattleInput_ReplayStep(0);
    EXPECT_EQ(input.menuState, 5);  // the party menu for a switch
    for (int i = 0; i < 60 && input.menuState == 5; i++) BattleInput_ReplayStep(0);
    EXPECT_EQ(input.menuState, 11);
    EXPECT_EQ(Team(0).command, 5);

    // Time-out: the menu opens, then the first choosable move is taken.
    BattleFighter& fighter = Team(1).fighter;
    // Without PP, move 0 is passed over and move 1 becomes the first choosable one.
    fighter.pp[0] = 0;
    fighter.moves[1] = 40;
    fighter.pp[1] = 2;
    BattleInput_AutoStep(1);
    EXPECT_EQ(gBattle.input[1].menuState, 2);
    BattleInput_AutoStep(1);
    EXPECT_EQ(Team(1).command, 1);
    // A forced replacement takes the first member that can come in.
    gBattle.input[1].menuState = 5;
    gBattle.input[1].commandKind = 5;
    Team(1).members[1].hp = 0;
    BattleInput_AutoStep(1);
    EXPECT_EQ(Team(1).command, 4 + 2);
}

// The additions' per-frame steps: the order queue, then the reader's cards (which also mark the
// fainted), then the status cure; the cards' models are the loop's, after the HUD is drawn.
TEST_F(BattlePresentationTest, AFrameStepsTheQueueThenTheCardsThenTheStatusCure) {
    Recorder::Get().Clear();
    // The table the harness filled (the additions' recording fakes) comes back afterwards: the
    // tests after this one count their calls.
    const BattleHooks installed = BattleHooks_Get();
    BattleHooks hooks;
    hooks.order_queue_frame = [] { Recorder::Get().Add("queue"); };
    hooks.reader_update_cards = [] { Recorder::Get().Add("cards"); };
    hooks.cheat_status_cure_sync = [] { Recorder::Get().Add("cure"); };
    // Set so that a call from the frame step would show up in the log; the expected list leaves it
    // out on purpose.
    hooks.reader_update_card_models = [] { Recorder::Get().Add("models"); };
    BattleHooks_Set(hooks);
    BattleFx_RunFrame();
    BattleHooks_Set(installed);
    std::vector<std::string> steps;
    for (const std::string& e : Recorder::Get().Entries()) {
        // The frame may record other calls as well, so the list keeps just these four names and
        // compares their order.
        if (e == "queue" || e == "cards" || e == "cure" || e == "models") steps.push_back(e);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"queue", "cards", "cure"}));
}

}  // namespace
