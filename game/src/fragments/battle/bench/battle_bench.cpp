// Battle benchmark: battle-thread turns per second against a presentation that releases the thread
// at once; one "KIPT" hand-off to the battle thread and back beside a message round trip between
// two plain console threads (x_pingpong: the hand-off's time over the round trip's); one
// headless presentation frame (the frame's steps without the scene, drawing or present) in µs;
// the damage chain of one hit in ns; and turns per second with the rules' own commands (two
// damaging hits that poison, the residual damage and the end of turn) beside the composed turns
// of moves that do nothing (x_composed: the rule turns' time over the composed turns').
// The composed turns run on synthetic teams with no overlay loaded, so the moves do nothing and
// the battle never ends by itself; the rule turns read an overlay image of the rules' tables and
// scripts, and the presentation stand-in restores HP and PP between turns. Then the effects:
// BattleObj_UpdateAll over 300 live objects with colour tracks and motion in µs (frame_pct: per
// cent of a 16.7 ms frame), one effect strip in ns, and one demo-team build in ms. Last the
// computer player: one decision of 24 candidates with two rounds each and the searches over 251
// moves in µs (frame_pct), and the team choice of six against six in ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fragments/battle/ai/battle_ai.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/entry/battle_setup.h"
#include "fragments/battle/thread/battle_thread.h"
#include "fragments/battle/rules/damage.h"
#include "fragments/battle/effects/machine/effect_objects.h"
#include "fragments/battle/effects/machine/effect_strip.h"
#include "fragments/demo_teams/demo_teams.h"
#include "fragments/team_pick/team_pick.h"
#include "graphics/display_list.h"
#include "fragments/battle/rules/hit_checks.h"
#include "fragments/battle/rules/hp_changes.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/presentation/presentation.h"
#include "fragments/battle/turn/turn_execution.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "game_testing/bench_boot.h"
#include "game_testing/game_thread_jobs.h"
#include "kernel/boot.h"
#include "kernel/game_os.h"
#include "kernel/heap.h"
#include "host/address/address.h"
#include "host/address/link_tables.h"
#include "host/runtime/cart_rom.h"
#include "host/runtime/ultra_os.h"
#include "testing/BenchSmoke.h"

namespace {

using Clock = std::chrono::steady_clock;
using GameTesting::RunOnGame;

BattleSetupFields* Setup() {
    static auto* setup = new BattleSetupFields;
    std::memset(setup, 0, sizeof(BattleSetupFields));
    static BattleReplayRecord replay;
    setup->replayRecord = &replay;
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = setup->teams[side];
        team.controllerCount = 1;
        team.memberCount = team.broughtCount = team.firstGroupSize = 1;
        team.firstPort = uint8_t(side);
        CreatureRecord& member = team.members[0];
        member.species = uint8_t(1 + side);
        member.moves[0] = 1;
        member.pp[0] = 30;
        member.hp = member.max_hp = 500;
        member.speed = uint16_t(100 - side);
        member.attack = member.defence = member.special_attack = member.special_defence = 100;
        member.level = 50;
    }
    return setup;
}

// An overlay image at the overlay's link address: the rules' tables and effect 99's script of
// the rules' commands (the low-HP power runs the stats and the base formula), poisoning the target.
std::vector<uint8_t>& RulesImage() {
    static std::vector<uint8_t> image = [] {
        std::vector<uint8_t> bytes(0x88000, 0);
        auto put = [&](uint32_t address, std::initializer_list<uint8_t> values) {
            std::memcpy(bytes.data() + (address - 0x84100000), values.begin(), values.size());
        };
        auto put32 = [&](uint32_t address, uint32_t value) {
            put(address, {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
        };
        put(0x84185400, {255});
        put(0x84185410, {25, 100, 28, 100, 33, 100, 40, 100, 50, 100, 66, 100, 1, 1, 15, 10, 2, 1, 25, 10, 3, 1,
                         35, 10, 4, 1});
        put(0x8418542C, {33, 100, 36, 100, 43, 100, 50, 100, 60, 100, 75, 100, 1, 1, 133, 100, 166, 100, 2, 1,
                         233, 100, 133, 50, 3, 1});
        put(0x84185448, {1, 200, 4, 150, 9, 100, 16, 80, 32, 40, 48, 20});
        put(0x8418545C, {255});
        put(0x8418547C, {255});
        put(0x84185484, {17, 32, 64, 85, 128});
        put(0x8418549C, {255});
        for (uint32_t list : {0x841854B4u, 0x841854D4u, 0x841854DCu, 0x841854E8u}) put(list, {255});
        const uint32_t handlers[] = {0x841278E4, 0x84127B00, 0x84127C88, 0x8412C95C, 0x841280D8, 0x84128204,
                                     0x84128B30, 0x841284A4, 0x84128664, 0x84128954, 0x84128D48, 0x84128B4C};
        for (uint32_t i = 0; i < std::size(handlers); i++) put32(0x84185EB0 + 4 * i, handlers[i]);
        put32(0x84185C3C + 4 * 99, 0x84102000);
        put(0x84102000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255});
        return bytes;
    }();
    return image;
}

// The overlay's ROM offset, which its command rows are linked under.
constexpr uint32_t kOverlayRom = 0x36F890;

// Rule turns: the overlay image in place and move 1 of effect 99 on a type chart without entries.
void UseRules(bool on) {
    const uint32_t slot = ((kLinkAddress_fragment79 >> 20) & 0xFF) - 16;
    Battle_SetOverlayImageForTests(on ? RulesImage().data() : nullptr, uint32_t(RulesImage().size()));
    fragment_set_slot_rom(slot, on ? kOverlayRom : 0);
    gTypeChart[0] = 0xFF;
    gMoveRecords[0] = on ? 99 : 0;
    gMoveRecords[1] = on ? 60 : 0;
    gMoveRecords[3] = 255;
}

// Between turns the rule battle's members get their HP and PP back, so it never ends.
void Restore() {
    for (int side = 0; side < 2; side++) {
        CreatureRecord* member = gBattle.member[side];
        member->hp = member->max_hp;
        member->pp[0] = gBattle.fighter[side]->pp[0] = 30;
    }
}

// A presentation that plays every record at once and settles both commands at once.
void ReleaseUntilTurns(int32_t turns, bool restore = false) {
    int32_t asked = 0;
    while (asked < turns) {
        if (gBattlePhase == 4) {
            if (restore) Restore();
            for (int side = 0; side < 2; side++) {
                gBattle.team[side]->command = 0;
                gBattle.input[side].menuState = 11;
            }
            asked++;
            Battle_PostQueue(kBattleMesgInput);
        } else {
            gTurnRing.readIndex = gTurnRing.writeIndex;
            Battle_PostQueue(kBattleMesgPlayed);
        }
    }
}

void BM_BattleTurns(benchmark::State& state) {
    const int32_t turns = Testing::BenchAmount(20000, 50);
    double seconds = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            Battle_InitState(0, reinterpret_cast<BattleSetup*>(Setup()));
            Battle_StartThread();
            const auto t0 = Clock::now();
            ReleaseUntilTurns(turns);
            seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            Battle_DestroyThread();
        });
    }
    state.counters["turns_per_s"] = turns / seconds;
}
BENCHMARK(BM_BattleTurns)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RuleTurns(benchmark::State& state) {
    const int32_t turns = Testing::BenchAmount(20000, 50);
    double rule_seconds = 0, composed_seconds = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            for (bool rules : {false, true}) {
                UseRules(rules);
                Battle_InitState(0, reinterpret_cast<BattleSetup*>(Setup()));
                Battle_StartThread();
                const auto t0 = Clock::now();
                ReleaseUntilTurns(turns, rules);
                (rules ? rule_seconds : composed_seconds) = std::chrono::duration<double>(Clock::now() - t0).count();
                Battle_DestroyThread();
            }
            UseRules(false);
        });
    }
    state.counters["rule_turns_per_s"] = turns / rule_seconds;
    state.counters["composed_turns_per_s"] = turns / composed_seconds;
    state.counters["x_composed"] = rule_seconds / composed_seconds;
}
BENCHMARK(BM_RuleTurns)->Iterations(1)->Unit(benchmark::kMillisecond);

// One hit's chain: critical roll, stats, base formula, type modifiers, spread, hit check and the
// damage taken.
void BM_DamageChain(benchmark::State& state) {
    const int32_t hits = Testing::BenchAmount(2000000, 1000);
    double hit_ns = 0;
    int64_t dealt = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            UseRules(true);
            BattleSetupFields* setup = Setup();
            Battle_Bind(setup);
            for (int side = 0; side < 2; side++) BattleFighter_Init(gBattle.fighter[side], gBattle.member[side]);
            BattleMoveState& move = gBattleMove;
            move.attacker = 0;
            move.defender = 1;
            Battle_LoadMove(1);
            move.movePower = 60;
            const auto t0 = Clock::now();
            for (int32_t i = 0; i < hits; i++) {
                move.effectiveness = 10;
                move.moveFailed = 0;
                move.moveAccuracy = 230;
                BattleCmd_CriticalRoll();
                BattleCmd_SelectDamageStats();
                Battle_CalcDamage();
                BattleCmd_ApplyTypeModifiers();
                BattleCmd_RandomSpread();
                BattleCmd_CheckHit();
                BattleCmd_ApplyDamage();
                dealt += move.damageDealt;
                gBattle.member[1]->hp = gBattle.member[1]->max_hp;
            }
            hit_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / hits;
            UseRules(false);
        });
    }
    benchmark::DoNotOptimize(dealt);
    state.counters["hit_ns"] = hit_ns;
}
BENCHMARK(BM_DamageChain)->Iterations(1)->Unit(benchmark::kMillisecond);

// The plain peer of the hand-off: a message to a console thread of the battle thread's priority
// and its answer.
struct PingPong {
    OSThread thread{};
    OSMesgQueue ping, pong;
    OSMesg ping_slot, pong_slot;
};

void Pong(void* arg) {
    auto* p = static_cast<PingPong*>(arg);
    for (;;) {
        OSMesg m;
        ultra_recv_mesg(&p->ping, &m, OS_MESG_BLOCK);
        ultra_send_mesg(&p->pong, m, OS_MESG_BLOCK);
    }
}

void BM_HandOff(benchmark::State& state) {
    const int32_t rounds = Testing::BenchAmount(50000, 100);
    double hand_off_ns = 0;
    double ping_pong_ns = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            Battle_InitState(0, reinterpret_cast<BattleSetup*>(Setup()));
            Battle_DestroyThread();
            Battle_CreateThread([](void*) {
                for (;;) Battle_WaitForCommands(1, 1, 1);
            });
            Battle_StartThread();
            auto t0 = Clock::now();
            for (int32_t i = 0; i < rounds; i++) Battle_PostQueue(kBattleMesgInput);
            hand_off_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / rounds;
            Battle_DestroyThread();

            static PingPong* p = nullptr;
            if (p == nullptr) {
                p = new PingPong;  // its thread stays blocked
                ultra_create_mesg_queue(&p->ping, &p->ping_slot, 1);
                ultra_create_mesg_queue(&p->pong, &p->pong_slot, 1);
                ultra_create_thread(&p->thread, 600, Pong, p, nullptr, 25);
                ultra_start_thread(&p->thread);
            }
            t0 = Clock::now();
            for (int32_t i = 0; i < rounds; i++) {
                ultra_send_mesg(&p->ping, nullptr, OS_MESG_BLOCK);
                ultra_recv_mesg(&p->pong, nullptr, OS_MESG_BLOCK);
            }
            ping_pong_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / rounds;
        });
    }
    state.counters["hand_off_ns"] = hand_off_ns;
    state.counters["ping_pong_ns"] = ping_pong_ns;
    state.counters["x_pingpong"] = hand_off_ns / ping_pong_ns;
}
BENCHMARK(BM_HandOff)->Iterations(1)->Unit(benchmark::kMillisecond);

// The frame's steps in the command phase with one side thinking and the other waiting, the idle
// animations and the clocks running.
void BM_PresentationFrame(benchmark::State& state) {
    const int32_t frames = Testing::BenchAmount(200000, 100);
    double frame_us = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            BattleSetupFields* setup = Setup();
            setup->battleTimeMinutes = 5;
            setup->commandTimeSeconds = 30;
            Battle_InitState(0, reinterpret_cast<BattleSetup*>(setup));
            Battle_DestroyThread();
            gBattlePhase = 1;
            setup->teams[1].trainerSpeech = 1;
            gBattle.input[1].plannedMenu = 0x27;
            const auto t0 = Clock::now();
            for (int32_t i = 0; i < frames; i++) {
                BattleFx_RunFrame();
                BattleFx_StepWithoutScene();
                gBattle.input[1].menuState = 1;  // the computer thinks again
            }
            frame_us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / frames;
        });
    }
    state.counters["frame_us"] = frame_us;
}
BENCHMARK(BM_PresentationFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// 300 moving objects, each sampling two linear colour tracks of three keys from effect data in a
// segment, turning and stepping along its own angles.
void BM_EffectObjectUpdate(benchmark::State& state) {
    const int32_t frames = Testing::BenchAmount(20000, 20);
    double update_us = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            static std::vector<uint8_t> data(0x200, 0);
            auto put32 = [](uint32_t at, uint32_t v) {
                for (int i = 0; i < 4; i++) data[at + i] = uint8_t(v >> (24 - 8 * i));
            };
            Seg_SetSegment(7, reinterpret_cast<uint64_t>(data.data()), data.size());
            // The track: linear, wrapping, length 60, three keys at 0, 20, 40.
            data[0] = 1, data[2] = 60, data[3] = 3;
            put32(4, 0x07000040);
            put32(8, 0x07000080);
            for (int k = 0; k < 3; k++) data[0x41 + 2 * k] = uint8_t(20 * k);
            for (int k = 0; k < 3; k++) put32(0x80 + 4 * k, 0x40608000u + uint32_t(k) * 0x10101010u);
            static EffectTemplate templ{};
            templ.colorTrack = templ.envTrack = 0x07000000;
            templ.direction = 6;
            static bool pooled = false;
            if (!pooled) BattleObj_InitPool();
            pooled = true;
            BattleObj_ClearAll(true);
            for (int i = 0; i < kBattleObjCount; i++) {
                EffectParticle* object = BattleObj_Alloc();
                object->kind = 1;
                object->templ = &templ;
                object->speed = 1.5f;
                object->angleSteps[1] = 300;
                object->flags = kObjKeep;
            }
            const auto t0 = Clock::now();
            for (int32_t f = 0; f < frames; f++) BattleObj_UpdateAll();
            update_us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / frames;
            benchmark::DoNotOptimize(gBattleObjects.objects[299].position);
            BattleObj_ClearAll(true);
            Seg_ClearSegment(7);
        });
    }
    state.counters["update_us"] = update_us;
    state.counters["frame_pct"] = update_us / 16700.0 * 100.0;
}
BENCHMARK(BM_EffectObjectUpdate)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EffectStrip(benchmark::State& state) {
    const int32_t strips = Testing::BenchAmount(2000000, 1000);
    double strip_ns = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            static bool lists = false;
            if (!lists) Gfx_AllocDisplayLists(0x20000, 0);
            lists = true;
            const Vec3f p{-40.0f, 10.0f, 5.0f}, q{60.0f, 30.0f, -5.0f}, eye{0.0f, 50.0f, -300.0f};
            const auto t0 = Clock::now();
            for (int32_t i = 0; i < strips; i++) {
                if ((i & 255) == 0) Gfx_SwapDisplayList();  // 256 strips fit in a buffer
                gGfxWritePos = BattleFx_BuildStrip(gGfxWritePos, &p, &q, &eye, 20.0f, 255, 200, 100, 255);
            }
            strip_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / strips;
        });
    }
    state.counters["strip_ns"] = strip_ns;
}
BENCHMARK(BM_EffectStrip)->Iterations(1)->Unit(benchmark::kMillisecond);

// Both demo teams from a pool whose first species learns every freely learnable move.
void BM_DemoTeamBuild(benchmark::State& state) {
    const int32_t builds = Testing::BenchAmount(2000, 5);
    double build_ms = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            const uint8_t pool[] = {6, 235, 1, 2, 3, 4, 5};
            std::memcpy(&DemoTeamPools[256 * 5], pool, sizeof pool);
            for (int m = 1; m < 252; m++) {
                gMoveRecords[(m - 1) * 6] = uint8_t(m % 160);
                gMoveRecords[(m - 1) * 6 + 2] = uint8_t(m % 10);
                gMoveRecords[(m - 1) * 6 + 4] = 10;
                DemoMoveClasses[m] = uint8_t(((m % 5) << 5) | (m % 32));
            }
            BattleSetupFields* setup = Setup();
            const auto t0 = Clock::now();
            for (int32_t i = 0; i < builds; i++) DemoTeams_Build(setup, 40);
            build_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / builds;
        });
    }
    state.counters["build_ms"] = build_ms;
}
BENCHMARK(BM_DemoTeamBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

// Six entries of four moves per side of the species that learns every freely learnable move, so
// that every prediction searches all 251 moves; the opponent predicted to switch (two rounds).
BattleSetupFields* ComputerSetup() {
    BattleSetupFields* setup = Setup();
    for (int m = 1; m < 252; m++) {
        gMoveRecords[(m - 1) * 6] = uint8_t(m % 160);
        gMoveRecords[(m - 1) * 6 + 1] = uint8_t(20 + m % 100);
        gMoveRecords[(m - 1) * 6 + 2] = uint8_t(m % 10);
        gMoveRecords[(m - 1) * 6 + 3] = 230;
        gMoveRecords[(m - 1) * 6 + 4] = 10;
    }
    for (uint8_t& w : BattleAiWeights) w = 3;
    BattleAiStayScale[0] = 2;
    BattleAiDamageScale[0] = 1.0;
    for (uint8_t& w : TeamPickWeights) w = 2;
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = setup->teams[side];
        team.memberCount = team.broughtCount = team.ableCount = team.firstGroupSize = 6;
        team.trainerSpeech = 255;
        for (int n = 4; n < 68; n++) team.personality[n] = uint8_t(100 + n);
        team.personality[0] = team.personality[1] = team.personality[2] = team.personality[3] = 0;
        for (int i = 0; i < 6; i++) {
            CreatureRecord& member = team.members[i];
            member = team.members[0];
            member.species = 235;
            member.hp = uint16_t(300 + 30 * i);
            member.speed = uint16_t(90 + i + side);
            for (int slot = 0; slot < 4; slot++) {
                member.moves[slot] = uint8_t(1 + (17 * i + 5 * slot + 40 * side) % 251);
                member.pp[slot] = 20;
            }
        }
    }
    Battle_Bind(setup);
    for (int side = 0; side < 2; side++) BattleFighter_Init(gBattle.fighter[side], gBattle.member[side]);
    return setup;
}

void BM_ComputerDecision(benchmark::State& state) {
    const int32_t decisions = Testing::BenchAmount(300, 2);
    double decision_us = 0;
    int32_t candidates = 0, rounds = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            ComputerSetup();
            BattleAi_Reset();
            const auto t0 = Clock::now();
            for (int32_t i = 0; i < decisions; i++) {
                BattleAi_SetSwitchPrediction(1, 120);
                BattleAi_Decide(0);
            }
            decision_us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / decisions;
            candidates = rounds = 0;
            for (int32_t n = 0; n < 24; n++) {
                const AiCandidate* c = BattleAi_GetCandidate(n);
                if (c->flags & kAiEnabled) candidates++;
                rounds += c->roundCount;
            }
        });
    }
    state.counters["decision_us"] = decision_us;
    state.counters["frame_pct"] = decision_us / 16683.0 * 100.0;
    state.counters["candidates"] = candidates;
    state.counters["rounds"] = rounds;
}
BENCHMARK(BM_ComputerDecision)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TeamPick(benchmark::State& state) {
    const int32_t picks = Testing::BenchAmount(20, 1);
    double pick_ms = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            static RulesRecord rules{};
            rules.level_sum_limit = 1000;
            const auto t0 = Clock::now();
            for (int32_t i = 0; i < picks; i++) {
                BattleSetupFields* setup = ComputerSetup();
                setup->teams[0].broughtCount = 3;
                func_842033EC(setup->teams, &rules);
                TeamPick_Choose(0);
            }
            pick_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / picks;
        });
    }
    state.counters["pick_ms"] = pick_ms;
}
BENCHMARK(BM_TeamPick)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("PORT_SPEED", "max", 1);
    if (!GameTesting::BootBenchOnImage(std::vector<uint8_t>(0x480000, 0), "battle")) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    _exit(0);
}
