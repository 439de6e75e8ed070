// The hub's benchmark (timed by hand; the tests only smoke-run it): a game-select frame (twelve
// cards and the title strip stepping their tweens, two mascot slots, the tag and its frame, the
// hand and the presenter, then the thirteen faces' drawing), a menu frame (four cards, the
// hand, the presenter, four faces) and the board's die, scoreboard and winner show frames, in µs
// and display-list commands, against a plain loop easing as many positions by a cosine (x_plain).
// frame_% is the share of a 16.7 ms frame. No cartridge: the sprites and trees are absent, so the
// faces draw their fills and set-up only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "models/objects.h"
#include "host/address/link_tables.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

struct Fixture {
    std::vector<uint8_t> memory = std::vector<uint8_t>(8u << 20);
    std::vector<Gfx> buffer = std::vector<Gfx>(1u << 16);
    MgContext context{};
    Fixture() {
        link_install(&game_link);
        Heap_Init(memory.data(), memory.data() + memory.size());
        Scene_InitRoots();  // no slots of an earlier fixture's heap under the resident root
        static ScreenContext screen{};
        gScreenCurrent = &screen;
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = std::sin(float(i) * 6.2831853f / 4096.0f);
        }
        context.humans = 1;
        context.kind = 0;
        gMgHubState = {};
        gMgHub = &gMgHubState;
        gMgHubState.context = &context;
        gMgHubState.phase = kMgHubSelect;
        MgHubHud_Init(&gMgHubState.hud, &context);
        gMgHubState.hud.speaker = 0;
        gMgHubState.hud.figure[0].value = 255;
        gMgHubState.hud.text = "THE PRESENTER READS THIS TEXT OUT LOUD, ONE CHARACTER A FRAME.";
        gMgHubState.hud.text_flags = 1;
        MgHubPointer_Init(&gMgHubState.pointer);
        MgHubPointer_Show();
    }
    ~Fixture() {
        gMgHub = nullptr;
        gScreenCurrent = nullptr;
        gGfxWritePos = nullptr;
    }
};

void Report(benchmark::State& state, double ours, uint32_t commands, int moving) {
    std::vector<float> x(size_t(moving), 0.0f);
    const auto t = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < int64_t(state.iterations()); n++) {
        for (int i = 0; i < moving; i++) {
            const float e = (1.0f + std::cos(3.14159265f * float((n + i) % 20) / 20.0f)) * 0.5f;
            x[size_t(i)] = x[size_t(i)] * e + 100.0f * (1.0f - e);
        }
        benchmark::ClobberMemory();
    }
    const double peer = Seconds(t);
    state.counters["commands"] = commands;
    state.counters["x_plain"] = peer > 0 ? ours / peer : 0;
    state.counters["frame_%"] = ours / double(state.iterations()) / kFrameSeconds * 100;
}

void BM_SelectFrame(benchmark::State& state) {
    Fixture f;
    MgHubState& h = gMgHubState;
    gGfxWritePos = f.buffer.data();
    MgHubSelect_Open(&h.select, &f.context);
    MgHubSelect_Start(&h.select, 0);
    uint32_t commands = 0;
    double ours = 0;
    int frame = 0;
    for (auto _ : state) {
        gGfxWritePos = f.buffer.data();
        if (++frame % 40 == 0) {  // a new cursor now and then: the cards and the marks move again
            h.select.cursor = (h.select.cursor + 1) % 12;
        }
        const auto t = std::chrono::steady_clock::now();
        MgHubSelect_Update(&h.select);
        MgHubHud_Update();
        MgHubPointer_Update();
        MgHubSelect_Draw(&h.select);
        MgHubPointer_Draw();
        MgHubHud_Draw();
        ours += Seconds(t);
        commands = uint32_t(gGfxWritePos - f.buffer.data());
        benchmark::ClobberMemory();
    }
    Report(state, ours, commands, 17);
}
BENCHMARK(BM_SelectFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuFrame(benchmark::State& state) {
    Fixture f;
    MgHubState& h = gMgHubState;
    h.phase = kMgHubMenu;
    gGfxWritePos = f.buffer.data();
    MgHubMenu_Init(&h.menu, &f.context);
    MgHubMenu_Start(&h.menu);
    uint32_t commands = 0;
    double ours = 0;
    for (auto _ : state) {
        gGfxWritePos = f.buffer.data();
        const auto t = std::chrono::steady_clock::now();
        MgHubMenu_Update(&h.menu);
        MgHubHud_Update();
        MgHubPointer_Update();
        MgHubMenu_Draw(&h.menu);
        MgHubPointer_Draw();
        MgHubHud_Draw();
        ours += Seconds(t);
        commands = uint32_t(gGfxWritePos - f.buffer.data());
        benchmark::ClobberMemory();
    }
    Report(state, ours, commands, 4);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// A rolling frame of the board's die (20 substeps of eight corners on a cube of 100), thrown again
// whenever it settles, against the plain loop easing its 160 corner steps.
void BM_DieRollingFrame(benchmark::State& state) {
    Fixture f;
    for (int i = 0; i < 8; i++) {
        gMgHubDieCorners[3 * i] = (i & 1) ? 100.0f : -100.0f;
        gMgHubDieCorners[3 * i + 1] = (i & 2) ? 100.0f : -100.0f;
        gMgHubDieCorners[3 * i + 2] = (i & 4) ? 100.0f : -100.0f;
    }
    static constexpr uint8_t kFaces[24] = {1, 3, 5, 7, 0, 2, 4, 6, 2, 3, 6, 7, 0, 1, 4, 5, 4, 5, 6, 7, 0, 1, 2, 3};
    std::copy(kFaces, kFaces + 24, gMgHubDieFaces);
    static MgHubDie die;
    MgHubDie_Init(&die, &f.context);
    Rand_SetSeed(5);
    MgHubDie_Start(&die, 1);
    die.phase = 2;
    MgHubDie_Update(&die);
    double ours = 0;
    for (auto _ : state) {
        if (die.phase != 3) {
            MgHubDie_Start(&die, 1);
            die.phase = 2;
            MgHubDie_Update(&die);
        }
        const auto t = std::chrono::steady_clock::now();
        MgHubDie_Update(&die);
        ours += Seconds(t);
        benchmark::ClobberMemory();
    }
    Report(state, ours, 0, 160);
}
BENCHMARK(BM_DieRollingFrame)->Unit(benchmark::kMicrosecond);

// The scoreboard's frame with three tokens flying over its four panels (a transfer and an award
// started again as they end), the four faces painted.
void BM_ScoreboardFrame(benchmark::State& state) {
    Fixture f;
    f.context.goal = 9;
    gGfxWritePos = f.buffer.data();
    static MgHubScores scores;
    MgHubScores_Init(&scores, &f.context);
    MgHubScores_Show(&scores);
    uint32_t commands = 0;
    double ours = 0;
    for (auto _ : state) {
        if (scores.tokens.pool.count < 3) {
            for (int p = 0; p < 4; p++) {
                f.context.players[p].tokens = 1;
                f.context.players[p].flags = p < 3 ? kMgWinner : 0;
            }
            f.context.round[1] = 1;
            MgHubScores_StartAward(&scores);
            scores.counter = 100;
            for (MgTween& t : scores.motion) {
                MgTween_Cancel(&t);
            }
        }
        gGfxWritePos = f.buffer.data();
        const auto t = std::chrono::steady_clock::now();
        MgHubScores_Update(&scores);
        MgHubScores_Draw(&scores);
        ours += Seconds(t);
        commands = uint32_t(gGfxWritePos - f.buffer.data());
        benchmark::ClobberMemory();
    }
    Report(state, ours, commands, 7);
}
BENCHMARK(BM_ScoreboardFrame)->Unit(benchmark::kMicrosecond);

// A frame of the winner show with 32 confetti pieces falling, the drop object rising away and a
// ring of nine tokens (an empty stage), the clock started again before the show ends.
void BM_WinnerShowFrame(benchmark::State& state) {
    Fixture f;
    f.context.goal = 9;
    static MgHubAward show;
    MgHubAward_Init(&show, &f.context);
    MgHubAward_StartDrop(&show);
    MgHubAward_Start(&show, 9);
    double ours = 0;
    for (auto _ : state) {
        if (show.phase == 3) {
            MgHubAward_Start(&show, 9);
        }
        const auto t = std::chrono::steady_clock::now();
        MgHubAward_Update(&show);
        ours += Seconds(t);
        benchmark::ClobberMemory();
    }
    Report(state, ours, 0, 42);
}
BENCHMARK(BM_WinnerShowFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
