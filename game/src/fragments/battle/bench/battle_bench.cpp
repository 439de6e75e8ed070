// Battle benchmark: battle-thread turns per second against a presentation that releases the thread
// at once; one "KIPT" hand-off to the battle thread and back beside a message round trip between
// two plain console threads (x_pingpong: the hand-off's time over the round trip's); and one
// headless presentation frame (the frame's steps without the scene, drawing or present) in µs.
// The battle runs on synthetic teams with no overlay loaded, so the moves do nothing and the
// battle never ends by itself.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fragments/battle/battle_records.h"
#include "fragments/battle/battle_setup.h"
#include "fragments/battle/battle_thread.h"
#include "fragments/battle/presentation.h"
#include "fragments/battle/turn_execution.h"
#include "fragments/battle/turn_records.h"
#include "game_link.h"
#include "game_testing/bench_boot.h"
#include "game_testing/game_thread_jobs.h"
#include "kernel/boot.h"
#include "kernel/game_os.h"
#include "kernel/heap.h"
#include "port/address/link_tables.h"
#include "port/runtime/cart_rom.h"
#include "port/runtime/ultra_os.h"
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
    }
    return setup;
}

// A presentation that plays every record at once and settles both commands at once.
void ReleaseUntilTurns(int32_t turns) {
    int32_t asked = 0;
    while (asked < turns) {
        if (gBattlePhase == 4) {
            for (int side = 0; side < 2; side++) {
                gBattle.team[side]->command = 0;
                gBattle.input[side].menuState = 11;
            }
            asked++;
            Battle_PostToThread(kBattleMesgInput);
        } else {
            gTurnRing.readIndex = gTurnRing.writeIndex;
            Battle_PostToThread(kBattleMesgPlayed);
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
            for (int32_t i = 0; i < rounds; i++) Battle_PostToThread(kBattleMesgInput);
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
