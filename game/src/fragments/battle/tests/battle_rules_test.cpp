// The battle's records, turn records, command scripts and random list on synthetic teams.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle_records/battle_records.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/turn/turn_order.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "host/address/address.h"

namespace {

// Runs the battle's rule functions one by one on a small synthetic set-up and checks the globals
// they leave behind. SetUp clears gBattle, gMoveRecords and gBattleMove, builds two teams with one
// filled member each, binds them and empties the turn-record ring, since these globals outlive a
// test. A test then changes a few fields through Team(side), calls a rule with a side number and
// reads the result from the set-up, gBattleMove, gTurnRing or the random list. The tests count on
// no overlay being loaded: scripts come out empty and commands have no handler unless a test
// brings its own lookup.
class BattleRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        link_install(&game_link);
        // No overlay is loaded here and no card is set: a whole battle run before in this process
        // leaves the overlay's slot noted and its cards filled.
        fragment_set_slot_rom(((kLinkAddress_fragment79 >> 20) & 0xFF) - 16, 0);
        std::memset(&gBattle, 0, sizeof gBattle);
        std::memset(gMoveRecords, 0, sizeof gMoveRecords);
        setup_ = std::make_unique<BattleSetupFields>();
        std::memset(setup_.get(), 0, sizeof(BattleSetupFields));
        std::memset(setup_->faintLog, 0xFF, sizeof setup_->faintLog);
        // Filling with 0xFF makes every written byte stand out, and the replay test reads an
        // untouched byte back as 0xFF.
        std::memset(&replay_, 0xFF, sizeof replay_);
        setup_->replayRecord = &replay_;
        for (BattleTeamFields& team : setup_->teams) {
            // 255 means that no command has been chosen yet; the rules then leave that side's
            // chosenMove alone.
            team.command = 255;
            team.members[0].species = 4;
            team.members[0].hp = 100;
            // The maximum differs from the current HP, so a test can tell which of the two was
            // copied.
            team.members[0].max_hp = 200;
            team.fighter.moves[0] = 33;
            team.fighter.pp[0] = 10;
        }
        // The rules get just a side number and reach setup_ through this binding, so it has to
        // come after the clearing of gBattle.
        Battle_Bind(setup_.get());
        gBattle.turnCounter = 0;
        std::memset(&gBattleMove, 0, sizeof gBattleMove);
        TurnRec_Reset();
        // RingWritersAndAFullRing leaves a wait callback installed that moves the read index; it
        // must not carry over into the next test.
        TurnRec_SetFullWait(nullptr);
    }
    BattleTeamFields& Team(int side) { return setup_->teams[side]; }
    std::unique_ptr<BattleSetupFields> setup_;
    BattleReplayRecord replay_;
};

TEST_F(BattleRulesTest, SwitchTargetsAndChoosableMoves) {
    Team(0).crossSwitchOnly = 1;
    Team(0).firstGroupSize = 3;
    Team(0).activeIndex = 1;
    // With groups of three and member 1 in play, the other group is members 3 to 5. Their records
    // are all zero, HP included, and are still accepted: this check looks at the groups and not at
    // who can fight.
    for (int member = 0; member < 6; member++) EXPECT_EQ(BattleInput_CanSwitchTo(0, member), member >= 3) << member;
    Team(0).crossSwitchOnly = 0;
    EXPECT_TRUE(BattleInput_CanSwitchTo(0, 2));

    BattleFighter& fighter = Team(1).fighter;
    fighter.moves[1] = 40;
    fighter.pp[0] = 0xC0;  // raises only, no points
    fighter.pp[1] = 3;
    fighter.disabledMove = 40;
    // Slot 1 still has 3 points, so a usable move exists. It is also the disabled move, which is
    // what the choosable check leaves out in addition.
    EXPECT_TRUE(BattleFighter_HasUsableMove(1));
    EXPECT_FALSE(BattleFighter_HasChoosableMove(1));
    fighter.moves[1] = 0;  // an empty slot ends the search
    fighter.moves[2] = 41;
    fighter.pp[2] = 5;
    EXPECT_FALSE(BattleFighter_HasUsableMove(1));
}

TEST_F(BattleRulesTest, CardFromAMember) {
    CreatureRecord& member = Team(1).members[0];
    member.status = 0x20;
    member.level = 42;
    BattleCard_SetFromMember(1, &member);
    // The card keeps the current HP as a float, while its maximum stays an integer.
    EXPECT_EQ(BattleCard_GetHp(1), 100.0f);
    EXPECT_EQ(BattleCard_Get(1)->maxHp, 200);
    EXPECT_EQ(BattleCard_Get(1)->status, 0x20);
    EXPECT_EQ(BattleCard_Get(1)->level, 42);
    EXPECT_EQ(BattleCard_Get(1)->species, 4);
    // Side 0's card is still zero from SetUp, so the copy went to the given side alone.
    EXPECT_EQ(BattleCard_Get(0)->level, 0);
}

TEST_F(BattleRulesTest, ReplayNibblesOnlyForTheRecordedTurns) {
    BattleReplay_PutCommand(0, 5);
    BattleReplay_PutCommand(1, 2);
    // Side 0 takes the high nibble and side 1 the low one: 5 << 4 | 2 = 0x52. The second write has
    // to keep the nibble of the first.
    EXPECT_EQ(replay_.commands[0], 0x52);
    EXPECT_EQ(BattleReplay_GetCommand(0), 5);
    EXPECT_EQ(BattleReplay_GetCommand(1), 2);
    // Turn 103 lies past the recorded turns: the write is dropped, and a read answers 0xFF, which
    // no nibble (at most 15) can be mistaken for.
    gBattle.turnCounter = 103;
    BattleReplay_PutCommand(0, 1);
    EXPECT_EQ(replay_.turnCount, 0xFF);  // the byte after the last turn is untouched
    EXPECT_EQ(BattleReplay_GetCommand(0), 0xFF);
}

TEST_F(BattleRulesTest, ScriptCopyAndNavigation) {
    uint8_t full[40];
    // The values 1 to 40 never reach 255, so it is the 30-byte limit that stops this copy and not
    // an end mark.
    for (int i = 0; i < 40; i++) full[i] = uint8_t(i + 1);
    Battle_CopyScript(full);
    EXPECT_EQ(0, std::memcmp(gBattleMove.script, full, 30));
    const uint8_t short_script[] = {3, 7, 9, 255, 42};
    Battle_CopyScript(short_script);
    // The copy before left 5 at index 4. Finding 255 there shows that the bytes behind a short
    // script are overwritten, so no old command survives.
    EXPECT_EQ(gBattleMove.script[3], 255);
    EXPECT_EQ(gBattleMove.script[4], 255);  // nothing past the end mark
    Battle_CopyScript(nullptr);
    EXPECT_EQ(gBattleMove.script[0], 255);

    const uint8_t script[] = {1, 2, 3, 2, 4, 255};
    Battle_CopyScript(script);
    // A skip tests the current byte first and stops on the match itself. A jump back stops one
    // before its match: the nearest 2 before index 4 is at index 3, so the position becomes 2, and
    // one step forward lands on it. For the same reason a failed jump gives -1, one step before
    // index 0.
    struct Case {
        const char* name;
        int32_t start;
        bool skip;
        uint8_t command;
        int32_t end;
    } cases[] = {
        {"skip already there", 1, true, 2, 1},
        {"skip forward", 0, true, 4, 4},
        {"skip stops at the end mark", 2, true, 9, 5},
        {"jump back to the nearest", 4, false, 2, 2},
        {"jump back not found restarts", 4, false, 1, -1},
    };
    for (const Case& c : cases) {
        gBattleMove.scriptPos = c.start;
        if (c.skip) Battle_SkipToCommand(c.command);
        else Battle_JumpBackToCommand(c.command);
        EXPECT_EQ(gBattleMove.scriptPos, c.end) << c.name;
    }
}

TEST_F(BattleRulesTest, EndingAScriptStaysInsideItsThirtyBytes) {
    uint8_t script[30];
    std::memset(script, 8, sizeof script);
    Battle_CopyScript(script);
    // From position 1 the end marks reach up to index 4. The running command at 1 and the byte at
    // 5 keep their 8.
    gBattleMove.scriptPos = 1;
    Battle_EndScript();
    EXPECT_EQ(gBattleMove.script[1], 8);
    EXPECT_EQ(gBattleMove.script[2], 255);
    EXPECT_EQ(gBattleMove.script[4], 255);
    EXPECT_EQ(gBattleMove.script[5], 8);
    // Near the end only index 29 is written; the field after the script keeps its value.
    gBattleMove.scriptPos = 28;
    Battle_EndScript();
    EXPECT_EQ(gBattleMove.script[29], 255);
    EXPECT_EQ(gBattleMove.scriptPos, 28);
    // A skip that finds nothing stops at the last byte.
    std::memset(gBattleMove.script, 8, sizeof gBattleMove.script);
    // Thirty 8s hold neither a 9 nor an end mark, so the length of the script is the one thing
    // left to stop this search.
    gBattleMove.scriptPos = 0;
    Battle_SkipToCommand(9);
    EXPECT_EQ(gBattleMove.scriptPos, 29);
}

TEST_F(BattleRulesTest, ACommandWithoutAHandlerEndsTheScript) {
    // No overlay is loaded here, so no command has a handler.
    for (uint8_t command : {uint8_t(5), uint8_t(200)}) {
        const uint8_t script[] = {command, 7, 255};
        Battle_CopyScript(script);
        testing::internal::CaptureStderr();
        Battle_RunScript();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string line = "[battle] command " + std::to_string(command) + " has no handler\n";
        EXPECT_NE(err.find(line), std::string::npos) << err;
        // The first and the last match coincide only if the message was printed exactly once.
        EXPECT_EQ(err.find(line), err.rfind(line)) << err;
        // The position still points at the command without a handler, so the 7 behind it was not
        // reached.
        EXPECT_EQ(gBattleMove.scriptPos, 0);
    }
    EXPECT_EQ(Battle_GetCommandHandler(168), nullptr);
}

TEST_F(BattleRulesTest, RandomListRegeneratesOnTheEleventhDraw) {
    Battle_SeedRandomList(0x12345678);
    uint8_t first[10];
    std::memcpy(first, gBattleRandomBytes, 10);
    Battle_SeedRandomList(0x12345678);
    EXPECT_EQ(0, std::memcmp(first, gBattleRandomBytes, 10));  // the same seed, the same list
    // The ten bytes come out in list order and unchanged. The tenth draw leaves the index at 10;
    // the list is renewed by the next draw, not by this one.
    for (int i = 0; i < 10; i++) EXPECT_EQ(Battle_RandomByte(), first[i]);
    EXPECT_EQ(Battle_GetRandomIndex(), 10);
    // Each byte b becomes 5 * b + 1 in eight bits: 64 gives 321, which is kept as 65. The draw
    // then returns the new first byte and leaves the index at 1.
    EXPECT_EQ(Battle_RandomByte(), uint8_t(5 * first[0] + 1));
    EXPECT_EQ(Battle_GetRandomIndex(), 1);
    EXPECT_EQ(Battle_RandomByte(), uint8_t(5 * first[1] + 1));
    // A peek reads by position without drawing, so the index stays at 2. Byte 9 is already renewed
    // although two draws were made since, so the whole list changes at once.
    EXPECT_EQ(Battle_PeekRandomByte(9), uint8_t(5 * first[9] + 1));
    EXPECT_EQ(Battle_GetRandomIndex(), 2);
}

TEST_F(BattleRulesTest, TurnStartResolvesEachSidesMove) {
    BattleFighter& fighter = Team(0).fighter;
    // Command 0 picks slot 0, which holds move 33. A pp byte of 0x40 carries a raise but no points
    // (0x40 & 0x3F = 0), so move 165 takes its place. A forced repeat takes lastMoveUsed and does
    // not ask for points, stored energy gives 117 whatever the slot holds, and a switch leaves no
    // move.
    struct Case {
        const char* name;
        uint8_t command, pp, sub15, sub17, expected;
    } cases[] = {
        {"slot with points", 0, 10, 0, 0, 33},
        {"no points left", 0, 0x40, 0, 0, 165},
        {"forced repeat without points", 0, 0, 0, 0x10, 77},
        {"storing energy", 0, 10, 0x01, 0, 117},
        {"a switch", 5, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Team(0).command = c.command;
        fighter.pp[0] = c.pp;
        fighter.substatus15 = c.sub15;
        fighter.substatus17 = c.sub17;
        // 77 is in none of the fighter's slots, so it can reach chosenMove through lastMoveUsed
        // alone.
        fighter.lastMoveUsed = 77;
        Team(1).chosenMove = 99;
        Battle_ResolveChosenMoves();
        EXPECT_EQ(Team(0).chosenMove, c.expected) << c.name;
        EXPECT_EQ(Team(1).chosenMove, 99) << c.name;  // no command yet: unchanged
    }
    // Anger survives only the effect that keeps it; the chain only effect 119.
    gMoveRecords[(33 - 1) * 6] = 81;
    Team(0).command = 0;
    fighter.pp[0] = 5;
    fighter.substatus15 = 0;
    fighter.substatus17 = 0;
    fighter.substatus16 = 0x40;
    fighter.chainCount = 2;
    fighter.guardChain = 3;
    fighter.calledMove = 1;
    // Move 33 now has effect 81, the first byte of its six-byte record. That keeps the 0x40 bit,
    // but it is not 119, so both chain counters drop to 0; calledMove is cleared as well.
    Battle_ResolveChosenMoves();
    EXPECT_EQ(fighter.substatus16, 0x40);
    EXPECT_EQ(fighter.chainCount, 0);
    EXPECT_EQ(fighter.guardChain, 0);
    EXPECT_EQ(fighter.calledMove, 0);
}

TEST_F(BattleRulesTest, LoadingTheChosenMove) {
    // Move numbers start at 1, so move 50 begins at byte 49 * 6 = 294. The record's order is
    // effect, power, type, accuracy, then the points.
    std::memcpy(gMoveRecords + (50 - 1) * 6, std::vector<uint8_t>{3, 80, 21, 230, 10, 0}.data(), 6);
    BattleFighter& fighter = Team(1).fighter;
    fighter.moves[1] = 50;
    fighter.moves[2] = 50;  // the first match counts
    // Starting from slot 3 makes the write visible: the search has to replace it with 1.
    fighter.moveSlot = 3;
    Team(1).chosenMove = 50;
    // The load takes no side argument and works for the attacker, which must be set before the
    // call.
    gBattleMove.attacker = 1;
    Battle_LoadChosenMove();
    EXPECT_EQ(fighter.moveInUse, 50);
    EXPECT_EQ(fighter.moveSlot, 1);
    EXPECT_EQ(gBattleMove.moveSlot, 1);
    EXPECT_EQ(gBattleMove.moveEffect, 3);
    EXPECT_EQ(gBattleMove.movePower, 80);
    EXPECT_EQ(gBattleMove.moveType, 21);
    EXPECT_EQ(gBattleMove.moveAccuracy, 230);
    EXPECT_EQ(Battle_IsSpecialMove(50), 1);
    EXPECT_EQ(gBattleMove.script[0], 255);  // no overlay: an empty script
    // A move the fighter does not know keeps the fighter's slot and loads slot 0.
    Team(1).chosenMove = 60;
    Battle_LoadChosenMove();
    EXPECT_EQ(fighter.moveSlot, 1);
    EXPECT_EQ(gBattleMove.moveSlot, 0);
}

TEST_F(BattleRulesTest, FaintLogFillsInOrderThenTheLastEntry) {
    Battle_LogFaint(1, 2);
    // An entry is the side in the high nibble and the low four bits of the number: 17 is 0x11,
    // which leaves 1, so a large number cannot spill into the side.
    Battle_LogFaint(0, 17);
    EXPECT_EQ(setup_->faintLog[0], 0x12);
    EXPECT_EQ(setup_->faintLog[1], 0x01);
    // 0xFF marks a free entry. Zeroing the first eleven leaves index 11 as the last free one: the
    // next faint takes it with 0x15, and the one after overwrites it with 0x04.
    std::memset(setup_->faintLog, 0, 11);
    Battle_LogFaint(1, 5);
    Battle_LogFaint(0, 4);
    EXPECT_EQ(setup_->faintLog[11], 0x04);
}

TEST_F(BattleRulesTest, SmallPredicates) {
    // Just the low two nibbles trade places; the 1 above them stays.
    EXPECT_EQ(Battle_SwapNibbles(0x1A5), 0x15A);
    const uint8_t list[] = {3, 9, 255};
    EXPECT_EQ(Battle_ListContains(9, list), 1);
    // 255 ends the list and is never matched as a member of it.
    EXPECT_EQ(Battle_ListContains(255, list), 0);
    Team(1).fighter.moves[1] = 50;
    // The answer is the slot plus one, so that 0 can mean an unknown move: slot 1 gives 2. The
    // slots kept by Battle_LoadChosenMove count from 0 instead.
    EXPECT_EQ(Battle_FindMoveSlot(1, 50), 2);
    EXPECT_EQ(Battle_FindMoveSlot(1, 60), 0);
    Team(1).trainerSpeech = 255;
    EXPECT_EQ(Battle_IsTrainerSpeechArmed(1), 0);
    Team(1).trainerSpeech = 3;
    EXPECT_EQ(Battle_IsTrainerSpeechArmed(1), 1);
    Team(1).speechBlocked = 1;
    EXPECT_EQ(Battle_IsTrainerSpeechArmed(1), 0);
}

TEST_F(BattleRulesTest, HpChangeFramesAndTheHpBefore) {
    // The figures fit a share of a full bar's frames, cut to a whole number: 13 / 200 of 90 is
    // 5.85, so 5, and for kind 3, 100 / 200 of 20 is 10. A change too small for one frame still
    // gets 1, no change gets 0, and 90 or 20 is the cap.
    struct Case {
        const char* name;
        uint16_t max_hp;
        float amount;
        int32_t kind;
        uint16_t frames;
    } cases[] = {
        {"-13 on 200", 200, -13.0f, 1, 5},
        {"-1 on 200 is never 0", 200, -1.0f, 1, 1},
        {"kind 3 is faster", 200, -100.0f, 3, 10},
        {"no change", 200, 0.0f, 2, 0},
        {"maximum HP 0 counts as 1, capped", 0, -30.0f, 1, 90},
        {"kind 3 capped", 0, -30.0f, 3, 20},
        {"send-out", 200, 2.0f, 4, 1},
    };
    for (const Case& c : cases) {
        Team(0).members[0].max_hp = c.max_hp;
        TurnRec_AddHpChange(0, 0, c.amount, c.kind);
        EXPECT_EQ(TurnRec_GetCurrent()->hpChange[0].frames, c.frames) << c.name;
    }
    Team(0).members[0].max_hp = 200;
    TurnRec_AddHpChange(0, -1, -30.0f, 1);
    TurnRec_SetEvent(1, 33);
    const BattleTurnRecord* record = TurnRec_GetCurrent();
    // The member's 100 HP already include the change, so the HP before it are 100 + 30 = 130. The
    // +2 left by the loop no longer counts, and side 1, without a change, shows its 100.
    EXPECT_EQ(record->card[0].hp, 130);
    EXPECT_EQ(record->card[1].hp, 100);
    EXPECT_EQ(record->pending, 1);
}

TEST_F(BattleRulesTest, RingWritersAndAFullRing) {
    // The ring has 30 records, 0 to 29, and both neighbours wrap around.
    EXPECT_EQ(TurnRec_PrevIndex(0), 29);
    EXPECT_EQ(TurnRec_NextIndex(29), 0);
    TurnRec_SetFlags(0x18);
    TurnRec_SetMotion(5);
    // The motion goes into the same byte as the flags: 0x18 | 5 = 0x1D.
    EXPECT_EQ(TurnRec_GetCurrent()->flags, 0x1D);
    // The slot remembers the record being written, so a flag can still be added after it was
    // published: 0x1D | 0x40 = 0x5D.
    TurnRec_Remember(0);
    TurnRec_Next();
    TurnRec_SetFlagsRemembered(0, 0x40);
    TurnRec_SetFlagsRemembered(4, 0x80);  // beyond the slots: nothing
    TurnRec_SetHitCountsPrev(2, 3);
    EXPECT_EQ(gTurnRing.records[0].flags, 0x5D);
    EXPECT_EQ(gTurnRing.records[0].hitLast, 3);
    EXPECT_EQ(TurnRec_GetCurrent(), &gTurnRing.records[1]);

    // 29 unplayed records fill the ring: the next publish waits, and without a presentation the
    // record stays where it is instead of overwriting the unplayed one at the read index.
    gTurnRing.records[0].event = 7;
    // One publish was made above, so 28 more bring the write index to 29. The step after that
    // would land on 0, the read index, so the ring counts as full with one record still open for
    // writing.
    for (int i = 0; i < 28; i++) TurnRec_Next();
    EXPECT_EQ(gTurnRing.writeIndex, 29);
    // The callback is a lambda without captures, so its counter has to be static, and it is reset
    // by hand for a repeated run.
    static int waits;
    waits = 0;
    TurnRec_SetFullWait([] { waits++; });
    testing::internal::CaptureStderr();
    TurnRec_Next();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[battle] turn-record ring full\n");
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(gTurnRing.writeIndex, 29);
    EXPECT_EQ(gTurnRing.records[0].event, 7);
    // The presentation played one: the publish goes through.
    TurnRec_SetFullWait([] { gTurnRing.readIndex = 1; });
    // With the read index at 1, record 0 is free again and the write index can wrap from 29 to 0.
    // The capture just keeps output away from the test log.
    testing::internal::CaptureStderr();
    TurnRec_Next();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gTurnRing.writeIndex, 0);
}

TEST_F(BattleRulesTest, ScriptDriverLimitsAndEnds) {
    // Handlers are plain functions without arguments, so they count through a static.
    static int runs;
    static std::string seen;
    auto lookup = [](int32_t command) -> BattleCommandHandler {
        switch (command) {
            case 1: return [] { runs++; };
            case 2: return [] { runs++; Battle_SkipToCommand(9); };  // finds no 9: stops on the end mark
            case 3: return [] { runs++; Battle_EndScript(); };
            default: return nullptr;
        }
    };
    // Thirty 1s without an end mark stop after 27 commands. In the second case the driver must
    // notice the end mark the skip stopped on before it steps on; otherwise the two 1s behind it
    // would raise the count to 4. 254 ends a script just as 255 does.
    struct Case {
        const char* name;
        std::vector<uint8_t> script;
        int expected_runs;
    } cases[] = {
        {"27 commands at most", std::vector<uint8_t>(30, 1), 27},
        {"a skip that finds nothing ends it", {1, 2, 255, 1, 1, 255}, 2},
        {"ended by a command", {3, 1, 1, 1, 1, 255}, 1},
        {"254 ends it", {1, 254, 1, 255}, 1},
    };
    for (const Case& c : cases) {
        runs = 0;
        // The copy gets no length, so a script without an end mark must be a full 30 bytes long,
        // as the first case is.
        Battle_CopyScript(c.script.data());
        Battle_RunScriptWith(lookup);
        EXPECT_EQ(runs, c.expected_runs) << c.name;
    }
}

TEST_F(BattleRulesTest, TurnOrder) {
    // Sets just the commands. The order is decided from chosenMove, which the cases below set
    // themselves.
    auto order = [&](uint8_t command0, uint8_t command1) {
        Team(0).command = command0;
        Team(1).command = command1;
        return Battle_DecideOrder();
    };
    // Commands from 4 up are switches. Both sides switching gives 5, side 0 alone 3 and side 1
    // alone 4; when both use a move, the result is 1 or 2 for the side that goes first.
    EXPECT_EQ(order(4, 5), 5);
    EXPECT_EQ(order(6, 0), 3);
    EXPECT_EQ(order(1, 9), 4);
    // Move 233 always goes after the others (no overlay here: every other move has priority 1).
    Team(0).chosenMove = 233;
    Team(1).chosenMove = 33;
    EXPECT_EQ(order(0, 0), 2);
    EXPECT_EQ(Battle_GetChosenPriority(0), 0);
    EXPECT_EQ(Battle_ComparePriority(), 2);
    Team(0).chosenMove = 33;
    // stats[2] is the speed. It decides once the priorities are equal, and the higher one goes
    // first.
    Team(0).fighter.stats[2] = 50;
    Team(1).fighter.stats[2] = 40;
    EXPECT_EQ(order(0, 0), 1);
    Team(1).fighter.stats[2] = 60;
    EXPECT_EQ(order(0, 0), 2);
    // Equal speed: the item-order byte, then the tie byte decides.
    Team(1).fighter.stats[2] = 50;
    // The border lies in the middle of the byte: up to 0x7F side 0 goes first, from 0x80 on side
    // 1.
    for (auto [tie, expected] : {std::pair{0x7F, 1}, std::pair{0x80, 2}}) {
        gBattleRandomBytes[0] = 0x01;
        gBattleRandomBytes[1] = uint8_t(tie);
        gBattleMove.randomIndex = 0;
        EXPECT_EQ(order(0, 0), expected) << tie;
        // Both bytes are drawn even though neither fighter holds an item, so a tie always moves
        // the index by two.
        EXPECT_EQ(Battle_GetRandomIndex(), 2);
    }
}

TEST_F(BattleRulesTest, ResetForStart) {
    replay_.seed = 0x12345678;
    Battle_SeedRandomList(0x12345678);
    uint8_t seeded[10];
    std::memcpy(seeded, gBattleRandomBytes, 10);
    // The expected list was noted from a seeding by hand. With the bytes cleared, a match can come
    // only from the reset seeding again from the replay record.
    std::memset(gBattleRandomBytes, 0, 10);
    setup_->weather = 2;
    setup_->faintLog[3] = 1;
    Team(1).command = 2;
    Team(1).physicalScreenTurns = 4;
    Team(0).fighter.substatus17 = 0x81;
    // 7 is the neutral stage, so a stage raised to 13 has to come back to 7 and not to 0.
    Team(0).fighter.statStages[6] = 13;
    Team(1).activeIndex = 0;
    Team(1).members[0].hp = 77;
    Battle_Bind(setup_.get());
    Battle_ResetForStart();
    EXPECT_EQ(0, std::memcmp(seeded, gBattleRandomBytes, 10));
    EXPECT_EQ(setup_->weather, 0);
    EXPECT_EQ(setup_->openingFlag, 1);
    EXPECT_EQ(setup_->faintLog[3], 0xFF);
    EXPECT_EQ(Team(1).command, 255);
    EXPECT_EQ(Team(1).physicalScreenTurns, 0);
    EXPECT_EQ(Team(0).fighter.substatus17, 0);
    EXPECT_EQ(Team(0).fighter.statStages[6], 7);
    EXPECT_EQ(Team(1).fighter.hpAtEntry, 77);
    // The two opening send-outs, side 0 then side 1, each in a record of its own.
    EXPECT_EQ(gTurnRing.writeIndex, 2);
    EXPECT_EQ(gTurnRing.records[0].hpChange[0].kind, 4);
    EXPECT_EQ(gTurnRing.records[1].hpChange[1].kind, 4);
    EXPECT_EQ(gTurnRing.records[1].hpChange[1].hp, 77);
    // The demo opens without them.
    TurnRec_Reset();
    // The ring was emptied just above, so a write index of 0 means that the demo published no
    // record.
    setup_->demoFlag = 1;
    Battle_ResetForStart();
    EXPECT_EQ(gTurnRing.writeIndex, 0);
}

TEST_F(BattleRulesTest, ChoicePreparation) {
    // Mode 1 lets the side choose, mode 12 holds it to the move it is in. The chain and the 0x40
    // bit survive only a free choice without stored energy.
    struct Case {
        const char* name;
        uint8_t sub13, sub15, sub16;
        int32_t mode;
        bool counters_cleared;
    } cases[] = {
        {"free", 0, 0, 0, 1, false},
        {"free but storing", 0, 0x01, 0, 1, true},
        {"recharging", 0, 0, 0x20, 12, true},
        {"rampaging", 0, 0x02, 0, 12, true},
        {"rolling", 0x40, 0, 0, 12, true},
    };
    for (const Case& c : cases) {
        BattleFighter& fighter = Team(1).fighter;
        fighter.substatus13 = c.sub13;
        // Both bits are set again for every case, because the call before may have cleared them.
        fighter.substatus15 = uint8_t(c.sub15 | 0x08);
        fighter.substatus16 = uint8_t(c.sub16 | 0x40);
        fighter.chainCount = 3;
        Team(1).command = 2;
        EXPECT_EQ(Battle_PrepareChoice(1), c.mode) << c.name;
        EXPECT_EQ(Team(1).command, 255) << c.name;
        EXPECT_EQ(fighter.chainCount == 0, c.counters_cleared) << c.name;
        EXPECT_EQ((fighter.substatus16 & 0x40) == 0, c.counters_cleared) << c.name;
        EXPECT_EQ((fighter.substatus15 & 0x08) != 0, c.sub16 != 0) << c.name;  // flinch stays while recharging
    }
}

}  // namespace
