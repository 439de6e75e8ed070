// The battle commentary: the set picker, the queue and its pump, the waiting lines, the move
// evaluation and hit comments, the messages of a step and the comments between turns. The comment
// block holds a one-line set at every fourth offset (set +n says line 0x5000 + n) unless a test
// places its own; the battle is a bound setup of two teams of three.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game_link.h"
#include "resident_data.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"
#include "sound_testing.h"

using namespace SoundTesting;

namespace {

constexpr uint32_t SetLine(int32_t set) {
    return 0x5000u + uint32_t(set);
}
constexpr uint32_t P(int32_t frames) {
    return kCommentPause + uint32_t(frames);
}

void PutSet(int32_t offset, const std::vector<uint16_t>& lines, int count = -1) {
    uint8_t* p = AnnouncerCommentTable + offset;
    p[0] = 0;
    p[1] = uint8_t(count < 0 ? lines.size() : size_t(count));
    for (size_t i = 0; i < lines.size(); i++) {
        p[2 + 2 * i] = uint8_t(lines[i] >> 8);
        p[3 + 2 * i] = uint8_t(lines[i]);
    }
}

class Commentary : public ::testing::Test {
protected:
    void SetUp() override {
        StartDriver();
        sound_scene_reset_for_tests();
        sound_moves_reset_for_tests();
        sound_commentary_reset_for_tests();
        gEventEffects = EventEffectState{};
        std::memset(gMoveRecords, 0, sizeof gMoveRecords);
        std::memset(gTypeChart, 0xFF, sizeof gTypeChart);
        std::memset(AnnouncerCommentTable, 0, sizeof AnnouncerCommentTable);
        for (int32_t set = 0; set + 4 <= 1404; set += 4) {
            PutSet(set, {uint16_t(SetLine(set))});
        }
        static constexpr uint8_t kPower[14] = {10, 1, 20, 2, 30, 3, 40, 4, 48, 5, 48, 6, 0, 7};
        std::memcpy(AnnouncerCommentTable + 1404, kPower, sizeof kPower);
        setup_ = BattleSetupFields{};
        for (int s = 0; s < 2; s++) {
            BattleTeamFields& t = setup_.teams[s];
            t.memberCount = t.broughtCount = t.ableCount = 3;
            t.firstGroupSize = 3;
            for (int i = 0; i < 3; i++) {
                CreatureRecord& m = t.members[i];
                m.species = uint8_t(10 + i);
                m.hp = m.max_hp = 100;
                m.level = 50;
            }
            t.fighter.species = 10;
            std::fill(std::begin(t.fighter.statStages), std::end(t.fighter.statStages), uint8_t(7));
            std::fill(std::begin(t.fighter.baseStats), std::end(t.fighter.baseStats), uint16_t(100));
        }
        gCommentary.commentaryOn = 1;
        gCommentary.sceneCommentary = 1;
        Announcer_BindBattle(&setup_);
    }
    void Move(int32_t move, uint8_t effect, uint8_t power, uint8_t type = 5) {
        uint8_t* r = gMoveRecords + (move - 1) * 6;
        r[0] = effect;
        r[1] = power;
        r[2] = type;
    }
    // The commands are asked for and the turn is carried out; the queue is empty afterwards.
    void CarryOutTurn() {
        Announcer_TurnEvent(1);
        Announcer_TurnEvent(0);
        Announcer_ClearQueue();
    }
    static std::vector<uint32_t> Queue() {
        const CommentaryState& c = gCommentary;
        return std::vector<uint32_t>(c.queue, c.queue + std::min(c.queueWritten, 10));
    }
    static bool Has(uint32_t entry) {
        const std::vector<uint32_t> q = Queue();
        return std::find(q.begin(), q.end(), entry) != q.end();
    }
    CreatureRecord& Member(int side, int index = 0) { return setup_.teams[side].members[index]; }
    BattleSetupFields setup_;
};

TEST_F(Commentary, TheSetPicker) {
    CommentaryState& c = gCommentary;
    PutSet(200, {0x2101, 0x2102, 0x2103});
    for (int i = 0; i < 5; i++) {
        std::fill(std::begin(c.recentLines), std::end(c.recentLines), 0u);
        c.recentLines[22] = 0x2101;
        c.recentLines[23] = 0x2102;
        EXPECT_EQ(Announcer_PickFromSet(200), 0x2103);
    }
    // All three recent: the one drawn longest ago, moved to the newest place.
    std::fill(std::begin(c.recentLines), std::end(c.recentLines), 0u);
    c.recentLines[20] = 0x2102;
    c.recentLines[21] = 0x2103;
    c.recentLines[22] = 0x2101;
    c.recentLines[23] = 0x2999;
    EXPECT_EQ(Announcer_PickFromSet(200), 0x2102);
    EXPECT_EQ(std::vector<uint32_t>(c.recentLines + 20, c.recentLines + 24),
              (std::vector<uint32_t>{0x2103, 0x2101, 0x2999, 0x2102}));
    // An all-zero set yields nothing and leaves the history alone.
    PutSet(300, {0, 0});
    const std::vector<uint32_t> before(std::begin(c.recentLines), std::end(c.recentLines));
    EXPECT_EQ(Announcer_PickFromSet(300), 0);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(c.recentLines), std::end(c.recentLines)), before);
    // A count above 30 uses the first 30 lines; a set past the block's end yields nothing.
    std::vector<uint16_t> forty(40, 0);
    for (int i = 30; i < 40; i++) forty[size_t(i)] = uint16_t(0x2200 + i);
    PutSet(400, forty);
    EXPECT_EQ(Announcer_PickFromSet(400), 0);
    PutSet(1404, {0x2300, 0x2301, 0x2302, 0x2303, 0x2304, 0x2305});  // 1,418 bytes
    for (int32_t set : {1404, 1414, 1416, -4}) {
        EXPECT_EQ(Announcer_PickFromSet(set), 0) << set;
    }
}

TEST_F(Commentary, TheQueueRingPausesAndThePump) {
    CommentaryState& c = gCommentary;
    for (uint32_t i = 1; i <= 11; i++) {
        Announcer_SayLine(0x2000 + i);
    }
    EXPECT_EQ(c.queue[0], 0x200Bu);
    EXPECT_EQ(c.queue[1], 0x2002u);
    Announcer_ClearQueue();
    Announcer_SayPause(10);
    Announcer_SayLine(0x2105);
    CommandTap tap;
    for (int frame = 1; frame <= 11; frame++) {
        Announcer_PumpQueue();
    }
    EXPECT_EQ(c.queueRead, 1);
    Announcer_PumpQueue();
    EXPECT_EQ(c.queueRead, 2);
    for (int i = 0; i < 3; i++) Announcer_UpdateLines();
    const std::vector<Queued> sent = tap.Take();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                            [](const Queued& q) { return (q.word & 0xFFFFFF00u) == 0x06040100u; }));
    // With the option off nothing is queued, but the bookkeeping goes on.
    Announcer_ClearQueue();
    Announcer_SetCommentaryEnabled(0);
    Announcer_NoteChosenMove(0, 33);
    Announcer_NoteChosenMove(1, -1);
    Member(1).hp = 60;
    Announcer_TurnEvent(1);
    Announcer_SayFromSet(16);
    EXPECT_EQ(c.queueWritten, 0);
    EXPECT_EQ(c.notedMove[0], 33);
    EXPECT_EQ(c.notedMove[1], 0);
    EXPECT_EQ(c.lastHp[1], 60u);
    EXPECT_EQ(c.awaitingCommands, 1);
}

TEST_F(Commentary, WaitingLinesWhileThePlayersChoose) {
    CommentaryState& c = gCommentary;
    Announcer_SayLine(kCommentEnd);
    c.awaitingCommands = 1;
    std::vector<std::pair<int, uint32_t>> said;
    for (int frame = 1; frame <= 2000; frame++) {
        const int32_t written = c.queueWritten;
        Announcer_PumpQueue();
        if (c.queueWritten != written) said.emplace_back(frame, c.queue[(c.queueWritten - 1) % 10]);
    }
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said[0], (std::pair<int, uint32_t>{2, 0x20E2}));
    EXPECT_EQ(said[1], (std::pair<int, uint32_t>{2 + 599, 0x20E3}));
    EXPECT_EQ(said[2], (std::pair<int, uint32_t>{2 + 599 + 600, 0x20E4}));
}

TEST_F(Commentary, DamageEstimates) {
    Move(1, 41, 77);
    Move(2, 40, 0);
    Move(3, 87, 0);
    Move(4, 0, 40);
    Move(5, 0, 250);
    Move(6, 7, 0);
    Move(7, 200, 90);
    Member(1).hp = 90;
    EXPECT_EQ(Announcer_EstimateDamage(0, 1), 77);
    EXPECT_EQ(Announcer_EstimateDamage(0, 2), 45);
    EXPECT_EQ(Announcer_EstimateDamage(0, 3), 50);
    EXPECT_EQ(Announcer_EstimateDamage(0, 4), 17);  // 40 x 100 x (50 x 26216 / 65536 + 2) / 100 / 50
    EXPECT_EQ(Announcer_EstimateDamage(0, 6), -3);
    EXPECT_EQ(Announcer_EstimateDamage(0, 7), 0);
    EXPECT_EQ(Announcer_EstimateDamage(2, 1), 0);
    EXPECT_EQ(Announcer_EstimateDamage(0, 252), 0);
    // Never above 998; a defence of 0 counts as 1.
    setup_.teams[0].fighter.baseStats[0] = 999;
    setup_.teams[1].fighter.baseStats[1] = 0;
    Announcer_RefreshSide(0);
    Announcer_RefreshSide(1);
    Member(0).level = 100;
    EXPECT_EQ(Announcer_EstimateDamage(0, 5), 998);
    // The HP power: the first of six thresholds at least the HP in 48ths; a maximum of 0 counts as 1.
    EXPECT_EQ(Announcer_HpPower(24, 48), 3);
    EXPECT_EQ(Announcer_HpPower(48, 48), 5);
    EXPECT_EQ(Announcer_HpPower(30, 0), 7);
}

TEST_F(Commentary, MovesAreNamedOnFirstUseAndJudgedByOutcomeAfter) {
    CommentaryState& c = gCommentary;
    CarryOutTurn();
    Move(5, 0, 40);    // 17 against 100 HP
    Move(6, 41, 150);
    Announcer_EvaluateMove(0, 5, 10);
    EXPECT_EQ(c.outcomeKind, 3);  // the ratio kind, never named
    Announcer_OnMoveSound(0, 6, 10);
    EXPECT_EQ(c.outcomeKind, 14);
    EXPECT_TRUE(Has(0x3005));
    Announcer_EvaluateMove(0, 6, 10);
    EXPECT_EQ(c.outcomeKind, 1);
    EXPECT_FALSE(Announcer_WasMoveNamed(5));
    // The opposing team's last member: 131 against 100 HP is kind 15, 130 the ratio kind.
    c.remaining[1] = 1;
    for (const auto& [move, power, kind] : {std::tuple{7, 131, 15}, std::tuple{8, 130, 1}}) {
        Move(move, 41, uint8_t(power));
        Announcer_EvaluateMove(0, move, 10);
        EXPECT_EQ(c.outcomeKind, 14);
        Announcer_EvaluateMove(0, move, 10);
        EXPECT_EQ(c.outcomeKind, kind) << power;
    }
}

TEST_F(Commentary, TheMoveEventAndItsSoundEvaluateOnce) {
    CommentaryState& c = gCommentary;
    CarryOutTurn();
    Move(9, 0, 10);
    Member(1).hp = 80;
    Announcer_ReactToEvent(0, 9, 10, 0);
    EXPECT_EQ(c.lastDamage, 20);
    Member(1).hp = 50;
    Announcer_OnMoveSound(0, 9, 10);
    EXPECT_EQ(c.lastHp[1], 80u);
    Announcer_ReactToEvent(0, 9, 10, 0);
    EXPECT_EQ(c.lastDamage, 30);
    EXPECT_EQ(c.lastHp[1], 50u);
    // Move 300 and species outside the table are ignored.
    Announcer_ReactToEvent(0, 300, 10, 0);
    Announcer_ReactToEvent(0, 9, 252, 0);
    EXPECT_EQ(c.lastMove, 9);
}

TEST_F(Commentary, HitsAreCommentedByThePercentageOfTheMaximum) {
    CommentaryState& c = gCommentary;
    CarryOutTurn();
    for (const auto& [damage, set] : {std::pair{70, 564}, {71, 548}, {20, 576}}) {
        Announcer_ClearQueue();
        c.outcomeKind = 0;
        c.lastDamage = damage;
        Member(1).hp = 30;
        Announcer_ReactToEvent(1, 9, 10, 1);
        EXPECT_EQ(Queue(), (std::vector<uint32_t>{P(10), SetLine(set)})) << damage;
    }
    // A hit already commented by the step's messages is skipped once.
    c.hitCommented = 1;
    Announcer_ClearQueue();
    Announcer_ReactToEvent(1, 9, 10, 1);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(c.hitCommented, 0);
}

TEST_F(Commentary, TheMessagesOfAStep) {
    CommentaryState& c = gCommentary;
    CarryOutTurn();
    auto step = [](std::initializer_list<int32_t> messages, int32_t side) {
        Announcer_ClearQueue();
        for (int32_t m : messages) Announcer_CollectMessage(m);
        Announcer_ReactToMessages(side);
    };
    c.lastDamage = 50;
    step({37, 41}, 0);
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{SetLine(496)}));
    c.lastDamage = 0;
    step({30, 31, 37}, 0);
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{0x21C9}));
    setup_.teams[1].chosenMove = 77;
    step({43, 37, 41}, 1);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(c.moveUserSide, 1);
    EXPECT_EQ(c.moveUserMove, 77);
    EXPECT_EQ(c.eventCount, 0);
    // Two stat stages falling in one step, whichever they are.
    for (const auto& [a, b] : {std::pair{0, 2}, {4, 1}}) {
        c.side[0].cooldownC = 0;
        uint8_t* stages = setup_.teams[0].fighter.statStages;
        std::fill(stages, stages + 7, uint8_t(7));
        stages[a] = 6;
        stages[b] = 5;
        Announcer_RefreshSide(0);
        std::fill(&c.statSnapshot[0][0], &c.statSnapshot[0][0] + 7, uint8_t(7));
        step({141}, 0);
        EXPECT_EQ(Queue(), (std::vector<uint32_t>{0x20A0}));
    }
    // Ten messages: every one after the ninth lands in the tenth place, which is never read.
    step({129, 129, 129, 129, 129, 129, 129, 129, 129, 30}, 0);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(Commentary, SendOutsRecallsAndFaints) {
    CommentaryState& c = gCommentary;
    // Before the first turn a send-out says nothing.
    setup_.teams[1].activeIndex = 2;
    Announcer_OnSendOut(1, 12);
    EXPECT_TRUE(Queue().empty());
    CarryOutTurn();
    setup_.teams[1].activeIndex = 1;
    Announcer_OnSendOut(1, 26);
    EXPECT_EQ(Queue().front(), 0x3159u);
    // A member seen before gets its set; a recall right after a faint says nothing.
    Announcer_ClearQueue();
    setup_.teams[1].activeIndex = 2;
    Announcer_OnSendOut(1, 12);
    EXPECT_EQ(Queue().front(), SetLine(968));
    Announcer_ClearQueue();
    Announcer_OnFaint(1);
    const size_t after_faint = Queue().size();
    EXPECT_GT(after_faint, 0u);
    Announcer_OnRecall(1);
    EXPECT_EQ(Queue().size(), after_faint);
    EXPECT_EQ(c.switchExpected, 1);
}

TEST_F(Commentary, BetweenTurns) {
    CommentaryState& c = gCommentary;
    const std::vector<uint32_t> quiet = {P(15), P(600), kCommentEnd};
    Announcer_TurnEvent(1);
    EXPECT_EQ(Queue(), quiet);  // before the first turn
    Announcer_TurnEvent(0);
    c.switchByMove = 1;
    Announcer_TurnEvent(1);
    EXPECT_EQ(Queue(), quiet);
    Announcer_TurnEvent(0);
    c.switchByMove = 0;
    // A fainted member just replaced: three against three, then three against two.
    c.faintSeen = 1;
    Announcer_TurnEvent(1);
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{P(15), P(10), SetLine(60), P(600), kCommentEnd}));
    Announcer_TurnEvent(0);
    c.faintSeen = 1;
    c.kindOneStage = 1;
    Announcer_TurnEvent(1);
    EXPECT_EQ(Queue()[2], SetLine(44));
    Announcer_TurnEvent(0);
    c.kindOneStage = 0;
    c.faintSeen = 1;
    setup_.teams[1].ableCount = 2;
    c.turnsOut[0] = c.turnsOut[1] = 0;
    Announcer_TurnEvent(1);
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{P(15), 0x2130, P(6), 0x2138, P(600), kCommentEnd}));
    Announcer_TurnEvent(0);
}

TEST_F(Commentary, TheTimerLineIsSaidOnce) {
    CarryOutTurn();
    Announcer_SetTimer(200, 1000);
    Announcer_TurnEvent(1);
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{P(15), P(10), 0x2223, P(600), kCommentEnd}));
    Announcer_TurnEvent(0);
    Announcer_SetTimer(200, 1000);
    Announcer_TurnEvent(1);
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{P(15), P(10), SetLine(60), P(600), kCommentEnd}));
    // A maximum HP of 0 counts as 1 in the percentages.
    Announcer_TurnEvent(0);
    Member(0).max_hp = Member(1).max_hp = 0;
    Announcer_TurnEvent(1);
    EXPECT_EQ(Queue().back(), kCommentEnd);
}

TEST_F(Commentary, TheEndOfTheBattleWaitsAtMost360Frames) {
    Announcer_SayLine(0x2100);
    int busy = 0;
    while (Announcer_IsBusyAtEnd() && busy < 1000) busy++;
    EXPECT_EQ(busy, 360);
    EXPECT_TRUE(Announcer_IsBusyAtEnd());
    Announcer_ClearQueue();
    EXPECT_FALSE(Announcer_IsBusyAtEnd());
}

TEST_F(Commentary, TheIntroAndTheWinningLine) {
    gSceneMusic.stageType = 3;
    AnnouncerBattleIntroLines[29] = 0x3120;
    AnnouncerBattleIntroLines[27] = 0x3121;
    Announcer_SetBattleStage(3, 2);
    Announcer_OnPresentationStart();
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{0x3120}));
    Announcer_ClearQueue();
    Announcer_SetBattleStage(3, 11);
    Announcer_OnPresentationStart();
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{0x3116, P(6), 0x3121}));
    Announcer_ClearQueue();
    Announcer_SetBattleStage(10, 4);
    Announcer_OnBattleWon();
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{0x20A8}));
    Announcer_ClearQueue();
    setup_.teams[0].ableCount = 0;
    Announcer_OnBattleWon();
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{0x20A6}));
}

// A progression cursor at the block's start: its run is the nodes up to the first with a
// threshold; after that many uses it moves on to the next node.
TEST_F(Commentary, ProgressionLists) {
    KernelTesting::InstallGameTables();
    std::memset(AnnouncerCommentTable, 0, 64);
    for (int32_t set : {100, 104, 108}) PutSet(set, {uint16_t(SetLine(set))});
    constexpr uint32_t kBlock = 0x80091B90;
    auto put32 = [](int32_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) AnnouncerCommentTable[at + i] = uint8_t(v >> (24 - 8 * i));
    };
    put32(4, kBlock + 8);  // the cursor: 0 uses, node 8
    const uint32_t nodes[3][4] = {{8, 0, 100, 20}, {20, 2, 104, 32}, {32, 0, 108, 0}};
    for (const auto& n : nodes) {
        put32(int32_t(n[0]), n[1]);
        put32(int32_t(n[0]) + 4, kBlock + n[2]);
        put32(int32_t(n[0]) + 8, n[3] != 0 ? kBlock + n[3] : 0);
    }
    EXPECT_EQ(Announcer_ProgressionNode(kBlock + 8, 1), kBlock + 20);
    EXPECT_EQ(Announcer_ProgressionNode(kBlock + 8, 5), kBlock + 32);
    for (int i = 0; i < 2; i++) {
        Announcer_ClearQueue();
        Announcer_PickFromFirstProgression();
        ASSERT_EQ(Queue().size(), 1u);
        EXPECT_TRUE(Queue()[0] == SetLine(100) || Queue()[0] == SetLine(104)) << Queue()[0];
    }
    Announcer_ClearQueue();
    Announcer_PickFromFirstProgression();
    EXPECT_EQ(Queue(), (std::vector<uint32_t>{SetLine(108)}));
    EXPECT_EQ(AnnouncerCommentTable[3], 3);  // three uses
    // A cursor whose node lies outside the lifted data draws nothing.
    uint8_t cursor[8] = {0, 0, 0, 0, 0x80, 0x7F, 0, 0};
    Announcer_ClearQueue();
    Announcer_PickFromProgression(cursor);
    EXPECT_TRUE(Queue().empty());
    // The history helpers.
    Announcer_RememberLine(0x2345);
    EXPECT_EQ(Announcer_IsRecent(0x2345), 0u);
    Announcer_ForgetRecent(23);
    EXPECT_EQ(Announcer_IsRecent(0x2345), 0x2345u);
}

}  // namespace
