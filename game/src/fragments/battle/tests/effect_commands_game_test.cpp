// Whole battles on the booted kernel with scripts of the effect commands: a multi-hit move and a
// stage raise against a plain hit, replayed twice from one record to the same published turn
// records; and demonstration battles with the demo teams: one runs to its end after its two turns,
// one is left with A once the input guard has passed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "battle_kernel_harness.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/presentation/command_input.h"
#include "fragments/battle/state/turn_records.h"
#include "fragments/demo_teams/demo_teams.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/input.h"

using namespace KernelTesting;

namespace {

// Command bytes of the synthetic overlay: byte 3 starts the hit, as the multi-hit loop expects.
enum Command : uint8_t {
    // The values after kCritical count up from 4 to kStartWeather1 = 18. A new command must not be
    // put before kCritical, because the multi-hit loop looks for byte 3 in the script.
    kAnnounce = 1, kDeductPp = 2, kCritical = 3, kStats, kFormula, kTypeMods, kSpread, kCheckHit, kFailure,
    kApplyDamage, kShowHit, kShowMultiHit, kMultiHitLoop, kDefenderFainted, kRaiseAttack2, kShowRaise,
    kShowRaiseFailed, kStartWeather1,
};
// Pairs each command byte with the console address of its handler. OverlayImage writes these into
// the handler table, so an address must be one that resolves to a host function.
constexpr std::pair<uint8_t, uint32_t> kHandlers[] = {
    {kAnnounce, 0x841278E4},     {kDeductPp, 0x84127B00},       {kCritical, 0x84127C88},
    {kStats, 0x84127DB8},        {kFormula, 0x84101020},        {kTypeMods, 0x841280D8},
    {kSpread, 0x84128204},       {kCheckHit, 0x841284A4},       {kFailure, 0x84128664},
    {kApplyDamage, 0x84128954},  {kShowHit, 0x84130EA8},        {kShowMultiHit, 0x84131174},
    {kMultiHitLoop, 0x8412A454}, {kDefenderFainted, 0x84128B4C}, {kRaiseAttack2, 0x8412F8AC},
    {kShowRaise, 0x8412FC9C},    {kShowRaiseFailed, 0x8412FF04}, {kStartWeather1, 0x8412F65C},
};
constexpr uint8_t kHit = 33, kMultiHit = 34, kSwordsUp = 35;

// Builds the overlay in memory: an empty fragment image, then the scripts, the table pointing to
// them, the handler table and the data lists that the rules read.
std::vector<uint8_t> OverlayImage() {
    std::vector<uint8_t> image = FragmentImage(kBattleOverlayLink, kBattleOverlayRomEnd - kBattleOverlayRom);
    // Stores a word with its high byte first, as the console does: 0x84102000 becomes 84 10 20 00.
    // Addresses are link addresses, so the link base is taken off to get the offset in the image.
    auto put32 = [&](uint32_t address, uint32_t value) {
        for (int i = 0; i < 4; i++) image[address - kBattleOverlayLink + i] = uint8_t(value >> (24 - 8 * i));
    };
    auto put = [&](uint32_t address, const std::vector<uint8_t>& bytes) {
        std::memcpy(image.data() + (address - kBattleOverlayLink), bytes.data(), bytes.size());
    };
    const std::vector<uint8_t> hit = {kAnnounce, kDeductPp, kCritical, kStats, kFormula, kTypeMods, kSpread,
                                      kCheckHit, kFailure, kApplyDamage, kShowHit, kDefenderFainted, 255};
    // The loop command stands last, so a fainted defender is noticed before another round starts.
    // It goes back to kCritical, which leaves the announcement and the PP cost outside the
    // repeated part.
    const std::vector<uint8_t> multi = {kAnnounce, kDeductPp, kCritical, kStats, kFormula, kTypeMods, kSpread,
                                        kCheckHit, kFailure, kApplyDamage, kShowMultiHit, kDefenderFainted,
                                        kMultiHitLoop, 255};
    const std::vector<uint8_t> raise = {kAnnounce, kDeductPp, kStartWeather1, kRaiseAttack2, kShowRaise,
                                        kShowRaiseFailed, 255};
    // The key is the effect number in a move's record, so it must agree with SetGameData. Effect
    // 29, for example, has its pointer at 0x84185C3C + 4 * 29 = 0x84185CB0.
    const std::pair<uint8_t, const std::vector<uint8_t>*> scripts[] = {{1, &hit}, {29, &multi}, {50, &raise}};
    uint32_t at = 0x84102000;
    for (const auto& [effect, script] : scripts) {
        put32(0x84185C3C + 4 * effect, at);
        put(at, *script);
        // Each script gets 64 bytes. The longest has 14, so they cannot overlap.
        at += 0x40;
    }
    for (const auto& [command, address] : kHandlers) put32(0x84185EB0 + 4 * command, address);
    // A list that holds just the end byte 255 is empty.
    put(0x8418545C, {255});
    put(0x84185400, {255});
    put(0x84185410, {25, 100, 28, 100, 33, 100, 40, 100, 50, 100, 66, 100, 1, 1, 15, 10, 2, 1, 25, 10, 3, 1,
                     35, 10, 4, 1});
    put(0x8418542C, {33, 100, 36, 100, 43, 100, 50, 100, 60, 100, 75, 100, 1, 1, 133, 100, 166, 100, 2, 1,
                     233, 100, 133, 50, 3, 1});
    put(0x8418547C, {255});
    put(0x8418549C, {255});
    for (uint32_t list : {0x841854B4u, 0x841854D4u, 0x841854DCu, 0x841854E8u}) put(list, {255});
    return image;
}

void SetMove(uint8_t move, uint8_t effect, uint8_t power) {
    uint8_t* r = gMoveRecords + (move - 1) * 6;
    r[0] = effect, r[1] = power, r[2] = 0, r[3] = 255, r[4] = 30, r[5] = 0;
}

void SetGameData() {
    gTypeChart[0] = 0xFF;
    SetMove(kHit, 1, 30);
    SetMove(kMultiHit, 29, 10);
    SetMove(kSwordsUp, 50, 0);
}

// What one run leaves behind. The setup holds a pointer to replay, so a Battle must stay alive
// while its run lasts. result starts at 0xFF so that a run that never returned cannot pass for the
// expected 0.
struct Battle {
    std::unique_ptr<BattleSetupFields> after = std::make_unique<BattleSetupFields>();
    BattleReplayRecord replay{};
    std::vector<std::vector<uint8_t>> played;
    uint32_t result = 0xFF;
};

// One setup block serves all runs and is never freed, so its address stays valid. It still holds
// the previous battle, so the callers clear it before filling it.
BattleSetupFields* SharedSetup() {
    static auto* setup = new BattleSetupFields;
    return setup;
}

void Run(Battle& battle, int32_t arg) {
    // The record is copied as bytes at the moment it is played, because its slot in the ring can
    // be used again later in the battle.
    TheFakes().battle_play_slot = [&battle](int32_t slot) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&gTurnRing.records[slot]);
        battle.played.emplace_back(bytes, bytes + sizeof(BattleTurnRecord));
    };
    battle.result = Frag_RunImage(kLinkRange_fragment79, uint64_t(arg), reinterpret_cast<uint64_t>(SharedSetup()));
    // The copy is taken before another run can clear the shared block.
    std::memcpy(battle.after.get(), SharedSetup(), sizeof(BattleSetupFields));
    // The hook holds a reference to this battle, so it is removed before another one runs.
    TheFakes().battle_play_slot = nullptr;
}

// Side 0: one member with the multi-hit move and the raise; side 1: one with a plain hit.
void RunReplayed(Battle& battle) {
    SetGameData();
    BattleSetupFields* setup = SharedSetup();
    std::memset(setup, 0, sizeof(BattleSetupFields));
    battle.replay.seed = 4321;
    // The upper digit selects side 0's move slot and the lower digit side 1's. The later commands
    // stay 0, so from turn 2 on both sides use slot 0, which is the multi-hit move for side 0.
    battle.replay.commands[0] = 0x10;  // turn 1: side 0 raises, side 1 hits
    battle.replay.turnCount = 100;
    setup->replayRecord = &battle.replay;
    setup->replayMode = 2;
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = setup->teams[side];
        team.controllerCount = 1;
        team.memberCount = team.broughtCount = team.ableCount = team.firstGroupSize = 1;
        team.firstPort = uint8_t(side);
        CreatureRecord& member = team.members[0];
        member.species = uint8_t(30 + side);
        member.moves[0] = side == 0 ? kMultiHit : kHit;
        member.moves[1] = side == 0 ? kSwordsUp : 0;
        member.pp[0] = member.pp[1] = 20;
        member.hp = member.max_hp = 150;
        member.attack = member.defence = member.special_attack = member.special_defence = 50;
        // Side 0 is faster, so its raise comes before the first plain hit.
        member.speed = uint16_t(side == 0 ? 60 : 50);
        member.level = 50;
    }
    Run(battle, 5);
}

bool Played(const Battle& battle, int message) {
    for (const auto& bytes : battle.played) {
        const auto* r = reinterpret_cast<const BattleTurnRecord*>(bytes.data());
        // Only the first messageCount ids belong to the record; what lies behind them is not
        // looked at.
        for (int m = 0; m < r->messageCount; m++) {
            if (r->messageIds[m] == message) return true;
        }
    }
    return false;
}

// Demo battles on zeroed records: pool 5's species learn the plain hit by a machine.
void RunDemo(Battle& battle) {
    SetGameData();
    gMachineMoves[0] = kHit;
    // Bit 0 of byte 14 stands for machine 1, the one that teaches the plain hit.
    for (int species = 40; species < 46; species++) gSpeciesBase[(species - 1) * 22 + 14] = 1;
    // The first byte is the count. A build needs six different species, so a shorter pool would
    // leave places with species 0.
    const uint8_t pool[] = {6, 40, 41, 42, 43, 44, 45};
    std::memcpy(&DemoTeamPools[256 * 5], pool, sizeof pool);
    BattleSetupFields* setup = SharedSetup();
    std::memset(setup, 0, sizeof(BattleSetupFields));
    setup->demoFlag = 1;
    setup->replayRecord = &battle.replay;
    Run(battle, 40);
}

class EffectCommandsGameTest : public BattleKernelTest {
  protected:
    void SetUp() override {
        LoadOverlay(OverlayImage());
        TheFakes().message_override = [](int32_t file, int32_t) -> const char* { return file == 16 ? "x" : nullptr; };
    }
    void TearDown() override {
        // The hook is cleared before the base class tears the kernel down, so it does not reach
        // the next test.
        TheFakes().message_override = nullptr;
        KernelTest::TearDown();
    }
};

// The function given to BootAndRun captures nothing, so the results have to live outside it to be
// checked after the kernel has stopped.
Battle g_first, g_second, g_demo, g_left;
uint8_t g_demo_turns = 0, g_left_turns = 0;

TEST_F(EffectCommandsGameTest, MultiHitsAndRaisesReplayToTheSameRecords) {
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        RunReplayed(g_first);
        RunReplayed(g_second);
    }, std::chrono::seconds(120)));
    EXPECT_EQ(g_first.result, 0u);
    EXPECT_EQ(g_first.after->outcome, 0);
    EXPECT_EQ(g_first.after->teams[1].members[0].hp, 0);
    EXPECT_TRUE(Played(g_first, 35));   // the weather started
    EXPECT_TRUE(Played(g_first, 144));  // attack rose by two
    EXPECT_TRUE(Played(g_first, 156));  // "hit n times"
    // Two empty lists would also compare equal, so the comparison below needs at least one record.
    ASSERT_FALSE(g_first.played.empty());
    EXPECT_EQ(g_first.played, g_second.played);
}

TEST_F(EffectCommandsGameTest, ADemoRunsToItsEndAfterTwoTurnsAndEarlierOnA) {
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        RunDemo(g_demo);
        // Read straight after the run, because the next battle counts its turns in the same field.
        g_demo_turns = gBattle.turnsPlayed;
        // A held from the first frame counts once the guard has passed.
        std::array<OSContPad, 4> pressed{};
        pressed[0] = Pad(kPadA);
        // Each round queues one sample with no button and one with A, 80 in all, so A is released
        // and pressed anew throughout.
        for (int i = 0; i < 40; i++) {
            TheFakes().pads.push_back(std::array<OSContPad, 4>{});
            TheFakes().pads.push_back(pressed);
        }
        RunDemo(g_left);
        g_left_turns = gBattle.turnsPlayed;
    }, std::chrono::seconds(120)));
    const BattleSetupFields& demo = *g_demo.after;
    EXPECT_EQ(demo.teams[0].broughtCount, 3);
    EXPECT_EQ(demo.teams[1].members[2].species != 0, true);
    EXPECT_EQ(demo.teams[0].members[0].moves[0], kHit);
    EXPECT_GE(g_demo.played.size(), 4u);
    EXPECT_EQ(g_demo_turns, 2);  // ended by its two turns, no faint
    // Both leads still have HP, which rules out a faint as the reason for the end.
    EXPECT_EQ(demo.teams[0].members[0].hp != 0 && demo.teams[1].members[0].hp != 0, true);
    EXPECT_LT(g_left_turns, 2);
    // Left with A: far fewer records played than the two turns need.
    EXPECT_LT(g_left.played.size(), g_demo.played.size());
}

}  // namespace
