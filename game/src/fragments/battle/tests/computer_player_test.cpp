// The computer player on synthetic teams: its view, the marking and choice of candidates, the
// knowledge, the round simulation and scoring, the estimates and the values of secondary effects.
//
// The tests run on the rules' fixture (rules_fixture.h); a counting allocator shows that a decision
// allocates nothing.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "data/species.h"
#include "fragments/battle/ai/battle_ai.h"
#include "graphics/vectors.h"
#include "rules_fixture.h"

// Counts the allocations of the whole test program, so that a decision can show it makes none.
namespace {
std::atomic<long> gAllocations{0};
}
void* operator new(std::size_t size) {
    gAllocations++;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kTackle = 1;   // plain, power 40
constexpr int kStrong = 2;   // plain, power 120
constexpr int kDrain = 3;    // effect 3
constexpr int kBoom = 4;     // effect 7
constexpr int kSwift = 5;    // effect 17
constexpr int kCountdown = 6;  // effect 114
constexpr int kSpeedUp = 7;    // effect 12
constexpr int kBurn = 8;       // effect 4, chance 30
constexpr int kProtect = 9;    // effect 111
constexpr int kNightmare = 10;  // effect 107
constexpr int kFixedLevel = 11;  // effect 38
constexpr int kGuardAll = 12;    // effect 98

class ComputerPlayerTest : public RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        SetMove(kTackle, 0, 40, 0);
        SetMove(kStrong, 0, 120, 0);
        SetMove(kDrain, 3, 40, 0);
        SetMove(kBoom, 7, 250, 0);
        SetMove(kSwift, 17, 60, 0);
        SetMove(kCountdown, 114, 0, 0);
        SetMove(kSpeedUp, 12, 0, 0);
        SetMove(kBurn, 4, 60, 20);
        gMoveRecords[(kBurn - 1) * 6 + 5] = 30;
        SetMove(kProtect, 111, 0, 0);
        SetMove(kNightmare, 107, 0, 0);
        SetMove(kFixedLevel, 38, 0, 0, 76);
        SetMove(kGuardAll, 98, 0, 0);
        for (uint8_t& w : BattleAiWeights) w = 1;
        BattleAiStayScale[0] = 1;
        BattleAiDamageScale[0] = 1.0;
        for (int side = 0; side < 2; side++) {
            BattleTeamFields& team = Team(side);
            team.activeIndex = 0;
            team.members[0].moves[0] = kTackle;
            team.members[0].pp[0] = 10;
            team.members[0].speed = 100;
            team.fighter.moves[0] = kTackle;
            team.fighter.pp[0] = 10;
            team.trainerSpeech = 1;
            std::memset(team.personality, 0, sizeof team.personality);
            Personality(side, 0x8000);  // each side knows the other's moves
            for (int n = 5; n < 68; n++) team.personality[n] = 128;
            gBattle.input[side].commandKind = 0;
        }
        BattleAi_Reset();
    }
    void Personality(int side, uint32_t flags) { std::memcpy(Team(side).personality, &flags, 4); }
    // Member n of side with HP, one move and the stats of the fixture.
    void AddMember(int side, int n, int hp, int move = kTackle) {
        BattleTeamFields& team = Team(side);
        CreatureRecord& m = team.members[n];
        m = team.members[0];
        m.hp = uint16_t(hp);
        m.max_hp = 200;
        std::memset(m.moves, 0, 4);
        m.moves[0] = uint8_t(move);
        m.pp[0] = 10;
        if (n >= team.memberCount) team.memberCount = team.broughtCount = uint8_t(n + 1);
        team.ableCount = 0;
        for (int i = 0; i < team.broughtCount; i++) team.ableCount += team.members[i].hp > 0 ? 1 : 0;
    }
    void FighterMoves(int side, std::initializer_list<int> moves) {
        int i = 0;
        std::memset(Fighter(side).moves, 0, 4);
        for (int m : moves) {
            Fighter(side).moves[i] = uint8_t(m);
            Fighter(side).pp[i] = 10;
            Member(side).moves[i] = uint8_t(m);
            i++;
        }
    }
    uint8_t Flags(int n) { return BattleAi_GetCandidate(n)->flags; }
    // The slot or entry the planned command names, and its menu.
    int PlannedValue(int side) { return gBattle.input[side].plannedChoice >> 4; }
    int PlannedMenu(int side) { return gBattle.input[side].plannedMenu & 0xF0; }
};

TEST_F(ComputerPlayerTest, ViewOfASmallPartyAndSwitchingInIt) {
    AddMember(0, 1, 150, kStrong);
    Team(0).members[1].attack = 77;
    AddMember(1, 1, 120);
    BattleAi_Reset();
    BattleAi_BuildView(0);
    AiView* view = BattleAi_GetView();
    EXPECT_EQ(view->aiSide, 0);
    EXPECT_EQ(view->side[0].partyCount, 2);
    EXPECT_EQ(view->side[0].summary[1].moves[0], kStrong);
    EXPECT_EQ(view->side[0].summary[1].stats[0], 77);
    const uint8_t zero[sizeof(AiEntrySummary)] = {};
    for (int i = 2; i < 6; i++) EXPECT_EQ(0, std::memcmp(&view->side[0].summary[i], zero, sizeof zero)) << i;
    // The other side's summaries are what the knowledge holds: the moves (known here), 70 friendship.
    EXPECT_EQ(view->side[1].summary[1].moves[0], kTackle);
    EXPECT_EQ(view->side[1].summary[1].happiness, 70);

    view->side[1].fighter.volatiles[0] = kSub13Infatuated;
    AiView before = *view;
    BattleAi_SwitchInView(0, 0);
    EXPECT_EQ(0, std::memcmp(&before, view, sizeof before));
    BattleAi_SwitchInView(0, 1);
    EXPECT_EQ(view->side[0].activeEntry, 1);
    EXPECT_EQ(view->side[0].fighter.hp, 150);
    EXPECT_EQ(view->side[0].fighter.moves[0], kStrong);
    EXPECT_EQ(view->side[0].fighter.stages[3], 7);
    EXPECT_EQ(view->side[1].fighter.volatiles[0], 0);

    BattleAi_PushView();
    view->side[0].fighter.hp = 1;
    BattleAi_PopView();
    EXPECT_EQ(view->side[0].fighter.hp, 150);
    EXPECT_EQ(BattleAi_ViewDepth(), 0);
}

TEST_F(ComputerPlayerTest, PersonalityZeroAndPastTheImageReadAsZeros) {
    uint8_t record[68];
    std::memset(record, 0xAA, sizeof record);
    BattleAi_ReadPersonality(0, record);
    for (uint8_t b : record) EXPECT_EQ(b, 0);
    std::memset(record, 0xAA, sizeof record);
    BattleAi_ReadPersonality(255, record);  // no image here: every record lies past its end
    for (uint8_t b : record) EXPECT_EQ(b, 0);
}

TEST_F(ComputerPlayerTest, MarkingByCommandKindAndTheLastFighter) {
    FighterMoves(0, {kBoom, kCountdown, kGuardAll, kTackle});
    Team(0).ableCount = 1;
    BattleAi_MarkCandidates(0);
    EXPECT_EQ(Flags(0), 0);
    EXPECT_EQ(Flags(1), 0);
    EXPECT_EQ(Flags(2), 0);
    EXPECT_EQ(Flags(3), kAiEnabled);
    // Nothing else usable: the second pass enables them.
    FighterMoves(0, {kBoom, kCountdown, kGuardAll});
    BattleAi_MarkCandidates(0);
    EXPECT_EQ(Flags(0), kAiEnabled);
    EXPECT_EQ(Flags(2), kAiEnabled);

    AddMember(0, 1, 100);
    AddMember(0, 2, 0);
    struct Case {
        uint8_t kind, otherKind;
        uint8_t active, switchTo, fainted;
    } cases[] = {
        {0, 0, kAiEnabled, 3, 0},
        {2, 0, kAiEnabled, 0, 0},
        {5, 0, 0, 7, 0},
        {5, 5, 0, 15, 0},
    };
    for (const Case& c : cases) {
        gBattle.input[0].commandKind = c.kind;
        gBattle.input[1].commandKind = c.otherKind;
        BattleAi_MarkCandidates(0);
        EXPECT_EQ(Flags(0), c.active) << int(c.kind);
        EXPECT_EQ(Flags(4), c.switchTo) << int(c.kind);
        EXPECT_EQ(Flags(5), 0) << "empty slot";
        EXPECT_EQ(Flags(8), c.fainted) << "no HP";
    }
    gBattle.input[0].commandKind = 0;
    Fighter(0).trapTurns = 2;  // bound: no switch candidates
    BattleAi_MarkCandidates(0);
    EXPECT_EQ(Flags(4), 0);
}

// The PP byte's top two bits are PP-ups: a slot with PP-ups but no PP left is not usable while
// another slot has PP, as the command input refuses it; with no PP left anywhere every move is.
TEST_F(ComputerPlayerTest, AnEmptySlotWithPpUpsIsNotUsable) {
    FighterMoves(0, {kTackle, kStrong});
    Fighter(0).pp[0] = 0xC0;  // three PP-ups, no PP
    BattleAi_MarkCandidates(0);
    EXPECT_EQ(Flags(0), 0);
    EXPECT_EQ(Flags(1), kAiEnabled);
    Fighter(0).pp[1] = 0x40;
    BattleAi_MarkCandidates(0);
    EXPECT_EQ(Flags(0), kAiEnabled);
    EXPECT_EQ(Flags(1), kAiEnabled);
}

// A replacement whose able members know no move marks nothing (the fainted fighter's moves stay
// unmarked: the party menu would read a slot as a member) and plans the party menu with the first
// member that can come in.
TEST_F(ComputerPlayerTest, AReplacementWithoutCandidatesPlansTheFirstMemberThatCanComeIn) {
    FighterMoves(0, {kTackle, kStrong});
    AddMember(0, 1, 0);
    AddMember(0, 2, 80);
    std::memset(Team(0).members[2].moves, 0, 4);
    Member(0).hp = 0;
    Team(0).ableCount = 1;
    gBattle.input[0].commandKind = 5;
    BattleAi_MarkCandidates(0);
    for (int n = 0; n < 24; n++) EXPECT_EQ(Flags(n), 0) << n;
    EXPECT_EQ(BattleAi_ChooseAction(0), -1);
    EXPECT_EQ(PlannedMenu(0), 0x50);
    EXPECT_EQ(PlannedValue(0), 2);
}

TEST_F(ComputerPlayerTest, EqualTotalsAreEachChosenAboutHalfTheTime) {
    FighterMoves(0, {kTackle, kTackle});
    int second = 0;
    for (uint32_t seed = 1; seed <= 400; seed++) {
        Rand_SetSeed(seed);
        for (int n = 0; n < 24; n++) *BattleAi_GetCandidate(n) = AiCandidate{};
        BattleAi_GetCandidate(0)->flags = kAiEnabled;
        BattleAi_GetCandidate(1)->flags = kAiEnabled;
        BattleAi_GetCandidate(0)->total = BattleAi_GetCandidate(1)->total = 5;
        second += BattleAi_ChooseAction(0) == 1 ? 1 : 0;
    }
    EXPECT_GT(second, 150);
    EXPECT_LT(second, 250);
    // A low-value candidate is taken only when nothing else is enabled.
    BattleAi_GetCandidate(0)->flags = kAiEnabled | kAiLowValue;
    BattleAi_GetCandidate(0)->total = 1000;
    BattleAi_GetCandidate(1)->total = -1000;
    EXPECT_EQ(BattleAi_ChooseAction(0), 1);
    BattleAi_GetCandidate(1)->flags = 0;
    EXPECT_EQ(BattleAi_ChooseAction(0), 0);
}

TEST_F(ComputerPlayerTest, NothingEnabledPlansTheMoveMenuAndSlotZero) {
    for (int n = 0; n < 24; n++) *BattleAi_GetCandidate(n) = AiCandidate{};
    gBattle.input[0].plannedMenu = gBattle.input[0].plannedChoice = 0xFF;
    EXPECT_EQ(BattleAi_ChooseAction(0), -1);
    EXPECT_EQ(PlannedMenu(0), 0x20);
    EXPECT_EQ(PlannedValue(0), 0);
    EXPECT_LT(gBattle.input[0].plannedMenu & 0x0F, 8);
}

TEST_F(ComputerPlayerTest, FirstSlotOnceThenNormalChoices) {
    FighterMoves(0, {kTackle, kStrong});
    Personality(0, 0x8000 | kAiFirstSlotOnce);
    for (int n = 0; n < 24; n++) *BattleAi_GetCandidate(n) = AiCandidate{};
    BattleAi_GetCandidate(0)->flags = BattleAi_GetCandidate(1)->flags = kAiEnabled;
    BattleAi_GetCandidate(0)->total = 1;
    BattleAi_GetCandidate(1)->total = 9;
    BattleAi_ChooseAction(0);
    EXPECT_EQ(PlannedValue(0), 0);
    BattleAi_ChooseAction(0);
    EXPECT_EQ(PlannedValue(0), 1);
    BattleAi_NoteFighterLoaded(0, 0);  // a new fighter: the rule applies again
    BattleAi_ChooseAction(0);
    EXPECT_EQ(PlannedValue(0), 0);
    // A switch is written to the party menu.
    AddMember(0, 1, 100);
    BattleAi_GetCandidate(4)->flags = kAiEnabled | kAiSwitch;
    BattleAi_GetCandidate(4)->total = 50;
    BattleAi_ChooseAction(0);
    EXPECT_EQ(PlannedMenu(0), 0x50);
    EXPECT_EQ(PlannedValue(0), 1);
}

TEST_F(ComputerPlayerTest, RandomMoveFlagPicksAmongEnabledSlots) {
    FighterMoves(0, {kTackle, kStrong, kSwift});
    Personality(0, 0x8000 | kAiRandomMove);
    int seen[4] = {};
    for (uint32_t seed = 1; seed <= 90; seed++) {
        Rand_SetSeed(seed * 2654435761u);
        for (int n = 0; n < 24; n++) *BattleAi_GetCandidate(n) = AiCandidate{};
        for (int n = 0; n < 3; n++) BattleAi_GetCandidate(n)->flags = kAiEnabled;
        BattleAi_GetCandidate(0)->total = 100;
        BattleAi_ChooseAction(0);
        seen[PlannedValue(0)]++;
    }
    EXPECT_GT(seen[0], 10);
    EXPECT_GT(seen[1], 10);
    EXPECT_GT(seen[2], 10);
    EXPECT_EQ(seen[3], 0);
}

TEST_F(ComputerPlayerTest, KnowledgeOfSpecies202AndOfMovesUsed) {
    Team(1).members[0].species = 202;
    Team(1).members[0].moves[1] = kStrong;
    Personality(0, 0);
    BattleAi_Reset();
    const AiKnowledgeEntry* k = BattleAi_GetKnowledgeEntry(1, 0);
    EXPECT_EQ(k->flags, 0x1E);
    EXPECT_EQ(k->moves[1], kStrong);
    EXPECT_EQ(k->friendship, 70);
    // Without the flag the moves are unseen until used.
    Personality(1, 0);
    BattleAi_Reset();
    EXPECT_EQ(BattleAi_GetKnowledgeEntry(0, 0)->moves[0], 255);
    BattleAi_NoteMoveSlotUsed(0, 0);
    EXPECT_EQ(BattleAi_GetKnowledgeEntry(0, 0)->moves[0], kTackle);
    EXPECT_EQ(BattleAi_GetKnowledge(0)->seenMoves[0], kTackle);
    EXPECT_EQ(BattleAi_GetMoveUsedAgainst(0, 0, 0), kTackle);
}

TEST_F(ComputerPlayerTest, RoundHpEffects) {
    BattleAi_BuildView(0);
    AiFighter* me = BattleAi_GetFighter(0);
    AiFighter* foe = BattleAi_GetFighter(1);
    AiRound t{};
    t.move[0] = kDrain;
    foe->decoyHp = 30;
    BattleAi_SimMoveHpEffects(&t, 0);
    EXPECT_EQ(t.damage[0], 0);
    EXPECT_EQ(t.subDamage[0], 0);
    EXPECT_EQ(t.ownRegain[0], 0);
    foe->decoyHp = 0;
    me->hp = 190;
    BattleAi_SimMoveHpEffects(&t, 0);
    EXPECT_GT(t.damage[0], 0);
    EXPECT_EQ(t.ownRegain[0], std::min(t.damage[0] >> 1, 10));

    // A faint countdown at 1 takes the whole HP whatever the other losses.
    AiRound r{};
    me->status = kStatusBurn;
    me->volatiles[0] = kSub13FaintCountdown;
    me->volatiles[10] = 1;
    BattleAi_SimResidual(&r, 0);
    EXPECT_EQ(r.residual[0], 190);
    BattleAi_ApplyResidual(&r, 0);
    EXPECT_EQ(me->hp, 0);
    me->volatiles[10] = 2;
    AiRound q{};
    BattleAi_SimResidual(&q, 0);
    EXPECT_EQ(q.residual[0], 200 >> 3);
}

TEST_F(ComputerPlayerTest, SpeedTiesPutTheDecidingSideSecond) {
    BattleAi_BuildView(0);
    BattleAi_GetFighter(0)->stats[2] = BattleAi_GetFighter(1)->stats[2] = 100;
    AiRound t{};
    t.move[0] = t.move[1] = kTackle;
    EXPECT_FALSE(BattleAi_AiFirst(&t));
    BattleAi_GetFighter(0)->stats[2] = 101;
    EXPECT_TRUE(BattleAi_AiFirst(&t));
    BattleAi_GetFighter(0)->stats[2] = 10;
    t.move[0] = kProtect;  // a higher priority class
    EXPECT_TRUE(BattleAi_AiFirst(&t));
}

TEST_F(ComputerPlayerTest, AggressionMovesHitChancesBy76) {
    struct Case {
        uint8_t aggression;
        uint8_t own, other;
        uint8_t ownAfter, otherAfter;
    } cases[] = {{255, 200, 50, 255, 0}, {255, 100, 100, 176, 24}, {0, 100, 100, 24, 176}, {0, 50, 200, 0, 255}};
    for (const Case& c : cases) {
        Team(0).personality[5] = c.aggression;
        BattleAi_BuildView(0);
        AiCandidate cand{};
        cand.roundCount = 1;
        cand.round[0].weight = 255;
        cand.round[0].hitChance[0] = c.own;
        cand.round[0].hitChance[1] = c.other;
        BattleAi_ScoreRounds(&cand, 0);
        EXPECT_EQ(cand.round[0].hitChance[0], c.ownAfter) << int(c.aggression);
        EXPECT_EQ(cand.round[0].hitChance[1], c.otherAfter) << int(c.aggression);
    }
}

TEST_F(ComputerPlayerTest, KillSharesAndLowValue) {
    BattleAi_BuildView(0);
    AiCandidate none{};
    BattleAi_ScoreRounds(&none, 0);
    EXPECT_TRUE(none.flags & kAiLowValue);

    AiCandidate c{};
    c.roundCount = 1;
    AiRound& t = c.round[0];
    t.weight = 255;
    t.move[0] = kTackle;
    t.move[1] = kBoom;
    t.actChance[0] = 255;
    t.hitChance[0] = 255;
    t.damage[0] = 250;  // at least the opponent's 200 HP
    BattleAi_ScoreRounds(&c, 0);
    EXPECT_EQ(c.koShare[0], 255);
    EXPECT_EQ(c.koShare[1], 0);
    EXPECT_FALSE(c.flags & kAiLowValue);
    // The opponent's effect-7 move gives the deciding side a full share whatever the damage.
    c = AiCandidate{};
    c.roundCount = 1;
    c.round[0].weight = 255;
    c.round[0].move[1] = kBoom;
    BattleAi_ScoreRounds(&c, 0);
    EXPECT_EQ(c.koShare[0], 255);
    EXPECT_TRUE(c.flags & kAiLowValue);  // it cannot act
}

TEST_F(ComputerPlayerTest, HandComputedScoresOfASmallView) {
    // One round: side 0 deals 50 of the foe's 200 HP with full act and hit chances and takes
    // nothing; every weight 1 and byte 128 (aggression neutral).
    BattleAi_BuildView(0);
    AiCandidate c{};
    c.roundCount = 1;
    AiRound& t = c.round[0];
    t.weight = 255;
    t.move[0] = kTackle;
    t.actChance[0] = t.hitChance[0] = 255;
    t.damage[0] = 50;
    BattleAi_ScoreRounds(&c, 0);
    // dealt share 50 x 255 / 200 = 63; valueA = 1 x 63; scoreHp = 128 x 63 + 50.
    EXPECT_EQ(c.scoreHp, 128 * 63 + 50);
    EXPECT_EQ(c.dealtExpected, 50);
    EXPECT_EQ(c.takenExpected, 0);
    EXPECT_EQ(c.scoreEffect, 0);
}

TEST_F(ComputerPlayerTest, PredictionScoresGiveOneOrTwoWeightedRounds) {
    FighterMoves(0, {kTackle});
    for (int p : {0, 255}) {
        BattleAi_BuildView(0);
        BattleAi_MarkCandidates(0);
        Personality(0, 0x8000 | kAiNoSwitchPrediction);
        Team(0).personality[0] |= 0x04;
        BattleAi_SetSwitchPrediction(0, p);
        BattleAi_SimulateCandidates();
        const AiCandidate& c = *BattleAi_GetCandidate(0);
        if (p == 0) {
            EXPECT_EQ(c.roundCount, 1);
            EXPECT_EQ(c.round[0].weight, 255);
        } else {
            EXPECT_EQ(c.roundCount, 2);
            EXPECT_EQ(c.round[0].weight, 0);
            EXPECT_EQ(c.round[1].weight, 255);
            EXPECT_TRUE(c.round[1].flags & 0x04);
        }
        EXPECT_EQ(BattleAi_ViewDepth(), 0);
    }
}

TEST_F(ComputerPlayerTest, EstimatesOfFixedLevelDamageAndFrozenFighters) {
    Member(0).level = 55;
    Member(1).level = 50;
    BattleAi_BuildView(0);
    AiFighter* foe = BattleAi_GetFighter(1);
    EXPECT_EQ(BattleAi_MoveDamage(0, kFixedLevel), 65535);
    EXPECT_EQ(BattleAi_MoveHitChance(0, kFixedLevel), (76 + 2 * 5) & 0xFF);
    // The search takes it only against a marked defender.
    AiBestMove best{};
    best.side = 0;
    best.move = kFixedLevel;
    BattleAi_EstimateMove(&best);
    EXPECT_EQ(best.bestDamage, 0);
    foe->volatiles[4] = kSub17Marked;
    BattleAi_EstimateMove(&best);
    EXPECT_EQ(best.bestDamage, 65535);

    // A frozen or sleeping fighter without move 214 predicts nothing from its own moves.
    BattleAi_SetKnowledgeFlags(1, 0, 0x02);
    EXPECT_EQ(BattleAi_PredictMove(1), kTackle);
    foe->status = kStatusFreeze;
    EXPECT_EQ(BattleAi_PredictMove(1), 0);
    foe->status = 2;
    EXPECT_EQ(BattleAi_PredictMove(1), 0);
}

// The searches keep the type factors of each match-up for the decision: defenders that differ
// only in their second type scale apart, each as the chart says, and a new decision reads a
// changed chart.
TEST_F(ComputerPlayerTest, DamageEstimatesScaleByEachMatchUpOfTheTypeChart) {
    const uint8_t chart[] = {0, 3, 20, 0, 4, 5, 0xFF};
    std::memcpy(gTypeChart, chart, sizeof chart);
    BattleAi_BuildView(0);
    BattleAi_ForgetDecisionCaches();
    AiFighter* self = BattleAi_GetFighter(0);
    AiFighter* foe = BattleAi_GetFighter(1);
    self->type1 = self->type2 = 9;
    foe->type1 = foe->type2 = 9;
    const int32_t base = BattleAi_MoveDamage(0, kTackle);
    ASSERT_GT(base, 4);
    const int pairs[][2] = {{3, 3}, {3, 4}, {4, 9}, {3, 3}};
    for (const auto& p : pairs) {
        foe->type1 = uint8_t(p[0]);
        foe->type2 = uint8_t(p[1]);
        int32_t expected = base;
        Type_ScaleDamage(&expected, 0, p[0], p[1], 0);
        EXPECT_EQ(BattleAi_MoveDamage(0, kTackle), expected) << p[0] << "/" << p[1];
    }
    gTypeChart[2] = 0;
    BattleAi_ForgetDecisionCaches();
    EXPECT_EQ(BattleAi_MoveDamage(0, kTackle), 0);
}

TEST_F(ComputerPlayerTest, OneAbleEntryIsNeverPredictedToSwitch) {
    AddMember(1, 1, 0);
    BattleAi_BuildView(0);
    BattleAi_SetSwitchPrediction(3, 99);
    BattleAi_PredictSwitch(1);
    EXPECT_EQ(BattleAi_GetPredictedEntry(), 0);
    EXPECT_EQ(BattleAi_GetSwitchScore(), 0);
}

// On a side with the entry hazard each alternative takes an eighth of its maximum HP on the way
// in: one that would faint scores -200, a survivor is preferred, and a best that is still
// negative gives score 0.
TEST_F(ComputerPlayerTest, AlternativesFaintingOnTheHazardGiveANegativeBestThatScoresZero) {
    struct Case {
        int hp1, hp2;
        std::initializer_list<int> entries;
    };
    const Case cases[] = {{1, 20, {1, 2}}, {1, 100, {2}}, {100, 24, {1}}};
    for (const Case& c : cases) {
        AddMember(0, 1, c.hp1);
        AddMember(0, 2, c.hp2);
        BattleAi_BuildView(0);
        BattleAi_GetSideRecord(0)->sideFlags |= kSideHazard;
        BattleAi_SetSwitchPrediction(0, 99);
        BattleAi_EvaluateSwitches(0);
        EXPECT_EQ(BattleAi_GetSwitchScore(), 0) << c.hp1 << "/" << c.hp2;
        EXPECT_NE(std::find(c.entries.begin(), c.entries.end(), BattleAi_GetPredictedEntry()), c.entries.end())
            << c.hp1 << "/" << c.hp2 << ": entry " << BattleAi_GetPredictedEntry();
    }
}

TEST_F(ComputerPlayerTest, EffectValuesOnlyForTheDecidingSide) {
    BattleAi_BuildView(0);
    AiRound t{};
    t.move[1] = kSpeedUp;
    BattleAi_ValueSecondaryEffect(&t, 1);
    EXPECT_EQ(t.value[1], 0);
    EXPECT_EQ(t.effectFlags, 0);

    // Raising speed: a value while slower, none while already faster.
    t.move[0] = kSpeedUp;
    BattleAi_GetFighter(1)->stats[2] = 100;
    BattleAi_GetFighter(0)->stats[2] = 90;
    BattleAi_ValueSecondaryEffect(&t, 0);
    EXPECT_EQ(t.value[0], int32_t(255 * 1 * 128 * (6 * 1) / 255));
    EXPECT_EQ(t.effectChance[0], 255);
    EXPECT_TRUE(t.effectFlags & 0x02);
    t = AiRound{};
    t.move[0] = kSpeedUp;
    BattleAi_GetFighter(0)->stats[2] = 110;
    BattleAi_ValueSecondaryEffect(&t, 0);
    EXPECT_EQ(t.value[0], 0);
}

TEST_F(ComputerPlayerTest, StatusRulesAndTheFrozenFoe) {
    BattleAi_BuildView(0);
    AiFighter* foe = BattleAi_GetFighter(1);
    AiRound t{};
    t.move[0] = kBurn;
    BattleAi_ValueSecondaryEffect(&t, 0);
    int32_t x = 30 * 1 * 128 / 255;
    EXPECT_EQ(t.value[0], x);
    EXPECT_EQ(t.effectChance[0], 30);
    foe->status = kStatusPoison;
    t = AiRound{};
    t.move[0] = kBurn;
    BattleAi_ValueSecondaryEffect(&t, 0);
    EXPECT_EQ(t.value[0], 0);
    EXPECT_EQ(t.effectChance[0], 0);
    foe->status = kStatusFreeze;
    BattleAi_ValueSecondaryEffect(&t, 0);
    EXPECT_EQ(t.value[0], -x);
    EXPECT_EQ(t.effectFlags, 0);
}

TEST_F(ComputerPlayerTest, ProtectionAndNightmareValues) {
    BattleAi_BuildView(0);
    AiFighter* me = BattleAi_GetFighter(0);
    AiFighter* foe = BattleAi_GetFighter(1);
    me->volatiles[12] = 2;  // third protection in a row
    AiRound t{};
    t.move[0] = kProtect;
    foe->volatiles[2] = kSub15Charging;
    BattleAi_ValueSecondaryEffect(&t, 0);
    EXPECT_EQ(t.effectChance[0], 63);
    EXPECT_EQ(t.value[0], int32_t(63 * 128 / 255));
    // Effect 107 sets the value rather than adding to it.
    t = AiRound{};
    t.move[0] = kNightmare;
    t.value[0] = 5000;
    foe->status = 3;
    BattleAi_ValueSecondaryEffect(&t, 0);
    EXPECT_EQ(t.value[0], 128);
}

// Effect 109 of a fighter of type 8 sets the value to the general weight times personality byte
// 22, unless the foe is already hexed or behind a decoy.
TEST_F(ComputerPlayerTest, Effect109OfATypeEightFighterSetsTheValue) {
    constexpr int kHex = 13;
    SetMove(kHex, 109, 0, 0);
    struct Case {
        const char* what;
        uint8_t volatile0, volatile3;
        int32_t value;
    };
    const Case cases[] = {
        {"clean foe", 0, 0, 128},
        {"hexed foe", kSub13Hexed, 0, 5000},
        {"decoy", 0, kSub16Decoy, 5000},
    };
    for (const Case& c : cases) {
        BattleAi_BuildView(0);
        BattleAi_GetFighter(0)->type1 = 8;
        AiFighter* foe = BattleAi_GetFighter(1);
        foe->volatiles[0] = c.volatile0;
        foe->volatiles[3] = c.volatile3;
        AiRound t{};
        t.move[0] = kHex;
        t.value[0] = 5000;
        BattleAi_ValueSecondaryEffect(&t, 0);
        EXPECT_EQ(t.value[0], c.value) << c.what;
    }
}

TEST_F(ComputerPlayerTest, DecisionChoosesTheKnockOutAndAllocatesNothing) {
    FighterMoves(0, {kTackle, kStrong});
    Member(1).hp = 60;
    Rand_SetSeed(7);
    BattleAi_Decide(0);  // warm
    long before = gAllocations.load();
    BattleAi_Decide(0);
    EXPECT_EQ(gAllocations.load(), before);
    EXPECT_EQ(PlannedMenu(0), 0x20);
    EXPECT_EQ(PlannedValue(0), 1);
    EXPECT_EQ(BattleAi_ViewDepth(), 0);
    EXPECT_GT(BattleAi_GetCandidate(1)->total, BattleAi_GetCandidate(0)->total);
}

TEST_F(ComputerPlayerTest, AMaximumHpOfZeroCountsAsOne) {
    // The stay values and effect 116's HP share divide by the maximum HP.
    AddMember(0, 1, 100);
    Member(0).max_hp = 0;
    Team(0).members[1].max_hp = 0;
    for (int n = 0; n < 24; n++) *BattleAi_GetCandidate(n) = AiCandidate{};
    BattleAi_GetCandidate(0)->flags = kAiEnabled;
    BattleAi_GetCandidate(4)->flags = kAiEnabled | kAiSwitch;
    BattleAi_AddStayValues(0);
    EXPECT_EQ(BattleAi_GetCandidate(0)->scoreStay, 0);  // no division by zero, nothing to add

    SetMove(kTackle, 116, 0, 0);
    FighterMoves(0, {kTackle, kStrong});
    SetMove(kStrong, 99, 0, 0);
    BattleAi_BuildView(0);
    BattleAi_GetFighter(0)->maxHp = 0;
    AiRound t{};
    t.move[0] = kTackle;
    BattleAi_ValueSecondaryEffect(&t, 0);
    EXPECT_EQ(t.effectChance[0], 255);
    EXPECT_GT(t.value[0], 0);
}

}  // namespace
