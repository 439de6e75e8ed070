// The battle's set-up on the booted kernel: team sources, the member in play, the clocks, the seed
// and the replay record, with synthetic move and species tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "battle_records/battle_records.h"
#include "fragments/battle/entry/battle_setup.h"
#include "fragments/battle/thread/battle_thread.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/ConsoleVariable.h"

namespace {

using namespace KernelTesting;

// Runs Battle_InitState on the booted kernel and checks the battle state it builds. Each test
// hands BootAndRun a lambda without captures, so what the lambda sees is copied into globals and
// checked after the run, when the set-ups themselves are gone. Inside, FillTables supplies the
// move and species data, Prepared builds a set-up, Init runs the battle's initialisation on it,
// and the scripted fakes answer for the cartridge and the legality check. One boot goes through
// several set-ups in a row, so the order of the blocks matters where they share a replay record or
// a fake.
class BattleSetupTest : public KernelTest {};

// Records are found by number minus one, as numbers start at 1. Byte 4 of a move record is its
// points, which vary by move so that a wrong lookup shows: move 251 gets 5 + 11 = 16. The base
// values of 50 keep the computed maximum HP above 0.
void FillTables() {
    for (int move = 1; move <= 251; move++) gMoveRecords[(move - 1) * 6 + 4] = uint8_t(5 + move % 30);
    for (int species = 1; species <= 251; species++) {
        uint8_t* base = gSpeciesBase + (species - 1) * 22;
        for (int i = 1; i <= 6; i++) base[i] = 50;
        base[7] = uint8_t(species % 17);
        base[8] = 1;
    }
}

// Every value tells side and member apart: member 2 of side 0 is species 22 with 102 HP and attack
// 62. The status is set so that its clearing can be seen. replayRecord stays null until the caller
// sets it, and the caller owns the set-up.
std::unique_ptr<BattleSetupFields> Prepared() {
    auto setup = std::make_unique<BattleSetupFields>();
    std::memset(setup.get(), 0, sizeof(BattleSetupFields));
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = setup->teams[side];
        team.controllerCount = 1;
        team.memberCount = team.broughtCount = 3;
        team.firstPort = uint8_t(side);
        team.secondPort = uint8_t(side + 2);
        for (int i = 0; i < 3; i++) {
            CreatureRecord& member = team.members[i];
            member.species = uint8_t(20 + 10 * side + i);
            member.moves[0] = uint8_t(33 + i);
            member.pp[0] = 10;
            member.hp = member.max_hp = uint16_t(100 + i);
            member.attack = uint16_t(60 + i);
            member.status = 0x40;
            member.level = 50;
        }
    }
    return setup;
}

// The thread is destroyed right after the set-up, so one boot can go through this several times
// and read gBattle at rest.
void Init(BattleSetupFields* setup) {
    Battle_InitState(7, reinterpret_cast<BattleSetup*>(setup));
    Battle_DestroyThread();
}

// Holds plain copies, as the set-ups are locals of the lambda. status starts at 0xFF, so the
// expected 0 has to come from the run.
struct Seen {
    uint8_t active_species = 0, card_species = 0, fighter_species = 0, status = 0xFF;
    uint16_t fighter_attack = 0, card_max_hp = 0;
    uint8_t ports[2][2] = {};
    uint8_t species[2][6] = {};
    uint8_t default_moves[4] = {}, default_pp = 0, friendship = 0;
    bool full_hp = false;
    uint8_t empty_cart_species[6] = {};
    uint8_t demo_times[2] = {};
    uint32_t demo_limit = 0, fps = 0;
    uint8_t demo_flags = 0, sure_hit = 0, demo_teams = 0;
    uint8_t plain_flags = 0;
    uint32_t kept_seed = 0;
    uint8_t kept_command = 0;
    uint32_t traced_seed = 0;
    uint8_t recorded_command = 0;
    bool own_replay = false, setup_pointer_kept = false;
    uint8_t blocked[2] = {};
    uint8_t blocked_any = 0;
    uint8_t phase_after_null = 0;
    bool null_setup = false;
};
Seen g_seen;

TEST_F(BattleSetupTest, TeamSourcesClocksSeedAndReplayRecord) {
    FakeCart().Load();
    g_seen = Seen{};
    Fakes& fakes = TheFakes();
    fakes.cart.lists.clear();
    // A cartridge member is a raw creature record whose first byte is the species. Just two are
    // listed, to show what happens to the other places.
    std::vector<uint8_t> cart_member(sizeof(CreatureRecord), 0);
    for (int i = 0; i < 2; i++) {
        cart_member[0] = uint8_t(200 + i);
        fakes.cart.List(0x20, 1, 0).push_back(cart_member);
    }
    ASSERT_TRUE(BootAndRun([] {
        Seen& s = g_seen;
        FillTables();
        // Prepared teams: the third member starts.
        auto setup = Prepared();
        BattleReplayRecord replay{};
        setup->replayRecord = &replay;
        setup->teams[0].activeIndex = 2;
        setup->teams[1].secondPort = 3;
        // Species 21, move 34, level 50 is member 1 of side 0 with its slot 0 move. Each member
        // has four bits, so this one refused move sets 1 << (4 * 1 + 0) = 0x10.
        TheFakes().Script("move_is_legal 21 34 50", {0});
        Init(setup.get());
        s.active_species = gBattle.member[0]->species;
        s.card_species = gBattle.card[0].species;
        s.card_max_hp = gBattle.card[0].maxHp;
        s.fighter_species = gBattle.fighter[0]->species;
        s.fighter_attack = gBattle.fighter[0]->stats[0];
        s.status = setup->teams[0].members[2].status;
        for (int side = 0; side < 2; side++) {
            s.ports[side][0] = gBattle.input[side].firstPort;
            s.ports[side][1] = gBattle.input[side].secondPort;
        }
        s.blocked[0] = gBattle.card[0].blockedMoves[0];
        s.blocked_any = gBattle.card[0].blockedAny;
        s.plain_flags = gBattle.timers.flags;
        s.fps = uint32_t(Video_GetFrameRate());

        // No prepared teams: a usable cartridge in slot 1 only.
        auto built = std::make_unique<BattleSetupFields>();
        std::memset(built.get(), 0, sizeof(BattleSetupFields));
        // The mask has a bit for each slot: 2 is slot 1 alone. Side 1 therefore reads its team
        // from the cartridge, while side 0 gets the default one.
        TheFakes().Script("GbCart_GetUsableMask", {2});
        Init(built.get());
        for (int side = 0; side < 2; side++) {
            for (int k = 0; k < 6; k++) s.species[side][k] = built->teams[side].members[k].species;
        }
        const CreatureRecord& first = built->teams[0].members[0];
        std::memcpy(s.default_moves, first.moves, 4);
        s.default_pp = first.pp[0];
        s.friendship = first.friendship;
        s.full_hp = first.hp == first.max_hp && first.max_hp != 0;
        // Without a record in the set-up the battle uses its own, and the set-up's pointer stays
        // null.
        s.own_replay = gBattle.replay == &gBattle.ownReplay;
        s.setup_pointer_kept = built->replayRecord == nullptr;
        // The cartridge is still usable but now lists nobody, so side 1 falls back to a default
        // team too.
        TheFakes().cart.lists.clear();
        TheFakes().Script("GbCart_GetUsableMask", {2});
        // Cleared again, since the teams built by the run before are still in it.
        std::memset(built.get(), 0, sizeof(BattleSetupFields));
        Init(built.get());
        for (int k = 0; k < 6; k++) s.empty_cart_species[k] = built->teams[1].members[k].species;

        // The demo: both time bytes become 7 and the limit 420 seconds.
        auto demo = Prepared();
        demo->demoFlag = 1;
        demo->replayRecord = &replay;
        Init(demo.get());
        s.demo_times[0] = demo->battleTimeMinutes;
        s.demo_times[1] = demo->commandTimeSeconds;
        s.demo_limit = gBattle.timers.battleLimit;
        s.demo_flags = gBattle.timers.flags;
        s.sure_hit = uint8_t(gBattle.sureHit);

        // Replaying keeps the seed and the commands; recording takes the traced seed and clears them.
        replay.seed = 0x12345678;
        replay.commands[0] = 0x21;
        setup->replayMode = 2;
        Init(setup.get());
        s.kept_seed = replay.seed;
        s.kept_command = replay.commands[0];
        BattleTraceHooks hooks{};
        // Stands in for the random source, so that the seed of a recording is known.
        hooks.random = [](uint32_t, const char*, uint32_t) -> uint32_t { return 0xCAFE; };
        Battle_SetTraceHooks(hooks);
        setup->replayMode = 1;
        Init(setup.get());
        // The hooks are global and would otherwise stay in place for later battles.
        Battle_SetTraceHooks(BattleTraceHooks{});
        s.traced_seed = replay.seed;
        s.recorded_command = replay.commands[0];

        Battle_InitState(0, nullptr);
        s.null_setup = gBattle.setup == nullptr;
        s.phase_after_null = gBattlePhase;
    }));
    const Seen& s = g_seen;
    EXPECT_EQ(s.active_species, 22);
    EXPECT_EQ(s.card_species, 22);
    EXPECT_EQ(s.card_max_hp, 102);
    EXPECT_EQ(s.fighter_species, 22);
    EXPECT_EQ(s.fighter_attack, 62);
    EXPECT_EQ(s.status, 0);  // statuses are cleared at the start
    EXPECT_EQ(s.ports[1][1], 3);
    EXPECT_EQ(s.ports[0][0], 0);
    EXPECT_EQ(s.blocked[0], 0x10);  // member 1, move slot 0: the high nibble
    EXPECT_EQ(s.blocked_any, 1);
    EXPECT_EQ(s.plain_flags, kTimerNotStarted);

    for (int k = 0; k < 6; k++) EXPECT_EQ(s.species[0][k], 6 + k) << k;
    EXPECT_EQ(s.species[1][0], 200);
    EXPECT_EQ(s.species[1][1], 201);
    // A short cartridge list is not topped up from the default team.
    EXPECT_EQ(s.species[1][2], 0);
    // The default moves count down from 251, so the first member's four end at 248.
    EXPECT_EQ(s.default_moves[0], 251);
    EXPECT_EQ(s.default_moves[3], 248);
    EXPECT_EQ(s.default_pp, 5 + 251 % 30);
    EXPECT_EQ(s.friendship, 255);
    EXPECT_TRUE(s.full_hp);
    EXPECT_TRUE(s.own_replay);
    EXPECT_TRUE(s.setup_pointer_kept);
    // Side 1's default team starts at species 9, three after side 0's.
    for (int k = 0; k < 6; k++) EXPECT_EQ(s.empty_cart_species[k], 9 + k) << k;

    EXPECT_EQ(s.demo_times[0], 7);
    EXPECT_EQ(s.demo_times[1], 7);
    // The limit is kept in frames: 7 * 60 = 420 seconds, which at 60 frames a second would be
    // 25200.
    EXPECT_EQ(s.demo_limit, 420 * s.fps);
    // The demo's two time bytes turn on both clocks. The prepared set-up leaves them at 0, so its
    // flags hold just the not-started bit.
    EXPECT_EQ(s.demo_flags, kTimerBattle | kTimerCommand | kTimerNotStarted);
    EXPECT_EQ(s.sure_hit, 1);

    EXPECT_EQ(s.kept_seed, 0x12345678u);
    EXPECT_EQ(s.kept_command, 0x21);
    EXPECT_EQ(s.traced_seed, 0xCAFEu);
    EXPECT_EQ(s.recorded_command, 0xFF);
    EXPECT_TRUE(s.null_setup);
    EXPECT_EQ(s.phase_after_null, 2);
    // The two set-ups without prepared teams loaded slot 1 once each; the prepared ones loaded
    // nothing, and slot 0 was left alone as its mask bit was clear.
    EXPECT_EQ(Recorder::Get().Count("GbCart_LoadMainBlock 1"), 2);
    EXPECT_EQ(Recorder::Get().Count("GbCart_LoadMainBlock 0"), 0);
}

// The launcher's "COM at 1 HP" (Debug and the checkbox both on): the side with a trainer byte starts
// each creature at 1 HP, its maximum kept and a fainted one at 0; the player's side and a replayed
// battle are as prepared.
struct WeakComSeen {
    uint16_t hp[2][3] = {}, max_hp[2][3] = {};
    float card_hp[2] = {};
};
// One entry for each run, in the order of the runs and of the expected table.
WeakComSeen g_weak_seen[3];

TEST_F(BattleSetupTest, TheComputersCreaturesStartAtOneHpWithTheDebugSwitch) {
    FakeCart().Load();
    // The settings below need a variable store to be written to; it is taken away again after the
    // run.
    CVarBridgeSetInstance(std::make_shared<Vev::ConsoleVariable>(nullptr));
    ASSERT_TRUE(BootAndRun([] {
        FillTables();
        // The debug setting is on in all three runs, so what differs is the second switch and, in
        // the last run, the replay mode.
        const struct {
            int32_t weak;
            uint8_t replay_mode;
        } runs[] = {{0, 0}, {1, 0}, {1, 2}};
        for (int run = 0; run < 3; run++) {
            CVarSetInteger(Setting::kDebug.key, 1);
            CVarSetInteger(Setting::kDebugWeakCom.key, runs[run].weak);
            auto setup = Prepared();
            // A trainer byte other than 0 makes side 1 the computer's; side 0 keeps the 0 from the
            // clearing.
            setup->teams[1].trainerSpeech = 4;
            // A fainted member in the middle shows that the switch does not revive it to 1 HP.
            setup->teams[1].members[1].hp = 0;
            setup->replayMode = runs[run].replay_mode;
            BattleReplayRecord replay{};
            setup->replayRecord = &replay;
            Init(setup.get());
            WeakComSeen& seen = g_weak_seen[run];
            for (int side = 0; side < 2; side++) {
                for (int i = 0; i < 3; i++) {
                    seen.hp[side][i] = setup->teams[side].members[i].hp;
                    seen.max_hp[side][i] = setup->teams[side].members[i].max_hp;
                }
                // Member 0 is in play on both sides, so the computer's card has to show the
                // lowered HP as well: 1, not 100.
                seen.card_hp[side] = gBattle.card[side].hp;
            }
        }
    }));
    CVarBridgeSetInstance(nullptr);
    const struct {
        const char* name;
        uint16_t computer_hp[3];
        float computer_card_hp;
    } expected[] = {
        {"switch off", {100, 0, 102}, 100.0f},
        {"switch on", {1, 0, 1}, 1.0f},
        {"switch on, a replay", {100, 0, 102}, 100.0f},
    };
    for (int run = 0; run < 3; run++) {
        const WeakComSeen& seen = g_weak_seen[run];
        const char* name = expected[run].name;
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(seen.hp[1][i], expected[run].computer_hp[i]) << name << ", member " << i;
            // The maximum stays 100 + i in every run, for the fainted member too.
            EXPECT_EQ(seen.max_hp[1][i], 100 + i) << name << ", member " << i;
            EXPECT_EQ(seen.hp[0][i], 100 + i) << name << ", the player's member " << i;
            EXPECT_EQ(seen.max_hp[0][i], 100 + i) << name << ", the player's member " << i;
        }
        EXPECT_EQ(seen.card_hp[1], expected[run].computer_card_hp) << name;
        EXPECT_EQ(seen.card_hp[0], 100.0f) << name;
    }
}

}  // namespace
