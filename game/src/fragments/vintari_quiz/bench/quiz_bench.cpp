// Quiz benchmark (not a timed test), on the kernel booted over the synthetic image's quiz area:
// the question table loaded (the 598 entries of the archive read and converted to host order),
// one question's assembly (its script run, the subject drawn, the right and three wrong answers
// found, the choices shuffled) and a race frame waiting for answers (the style's step, its tree
// with four plates, the typed question and the choices, the timer bar) written into a command
// buffer beside a plain loop writing as many commands. Goals: the table within one 16.7 ms frame,
// an assembly under 0.1 ms, the race frame under 2 % of a frame.
// Counters: us (microseconds a run), frame_pct (of a 16.7 ms frame), and for the table and the
// frame, plain_us and x_plain (its time over its plain peer's, timed in the same run): the table's
// peer copies the same entries straight out of the image and converts them on the host thread;
// handoffs, the switches of threads a table's load makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fragments/vintari_quiz/quiz.h"
#include "fragments/vintari_quiz/quiz_race.h"
#include "game_link.h"
#include "game_testing/bench_boot.h"
#include "game_testing/frame_bench.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "host/runtime/cart_rom.h"
#include "host/runtime/ultra_os.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"

namespace {

using Clock = std::chrono::steady_clock;
using GameTesting::RunOnGame;

std::vector<Gfx> g_buffer(1 << 16);
std::vector<uint16_t> g_pixels(640 * 480);
GfxImage g_frame{0, 2, 640, 480, g_pixels.data(), nullptr};
QuizRequest g_request{};

bool Boot() {
    static const bool booted = [] {
        setenv("PORT_SPEED", "max", 1);
        SynthCart::Cart cart = SynthCart::Build({"quiz", "game-font", "graphics-tables"});
        return GameTesting::BootBenchOnImage(cart.Image(), "quiz");
    }();
    return booted;
}

// The quiz's set-up of a four-player race as its entry makes it, without the screen's loop.
void SetUp() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    RunOnGame([] {
        Heap_PushRegion(HeapTag("BNQZ"));
        RomTable_Load();
        Msg_LoadFixedFiles();
        Text_LoadCharMaps();
        ModelLoader_StartThread();  // the bench's boot has no model loader thread of its own
        Video_SetFrameRateForTests(60);
        Gfx_AllocDisplayLists(0x10000, 0);
        Archive_OpenCommon(0x10F);
        for (const int32_t file : {276, 239, 280, 51, 147, 435}) {
            Sprite_LoadFile(file);
        }
        Text_CreatePrinter(0x18, 0);
        for (const int32_t file : {58, 57, 49}) {
            Msg_LoadFile(file);
        }
        std::memset(&gQuiz, 0, sizeof gQuiz);
        g_request = {};
        g_request.kind = 4;
        g_request.level = 1;
        g_request.players = 0xF;
        gQuiz.request = &g_request;
        gQuiz.kind = 4;
        Quiz_LoadQuestionTable();
        func_8AB04210();
    });
}

void Report(benchmark::State& state, Clock::duration elapsed) {
    const double us = std::chrono::duration<double, std::micro>(elapsed).count() / double(state.iterations());
    state.counters["us"] = us;
    state.counters["frame_pct"] = us / 16667.0 * 100.0;
}

void BM_LoadQuestionTable(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no image");
        return;
    }
    SetUp();
    int32_t loaded = 0;
    Clock::duration elapsed{};
    uint64_t handoffs = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            // Each load in a region of its own, so that the heap holds one table's entries.
            Heap_PushRegion(HeapTag("BNQT"));
            const uint64_t before = ultra_handoff_count();
            const auto t = Clock::now();
            loaded = Quiz_LoadQuestionTable();
            elapsed += Clock::now() - t;
            handoffs += ultra_handoff_count() - before;
            Heap_PopRegion(HeapTag("BNQT"));
        });
    }
    // The peer: the same entries copied straight out of the image and converted, on this thread.
    std::vector<RomArchiveEntry> entries;
    RunOnGame([&] {
        Heap_PushRegion(HeapTag("BNQI"));
        if (RomArchive* archive = Archive_Open(kQuizArchiveStart, kQuizArchiveEnd, kArchiveIndexOnly, 1)) {
            entries.assign(archive->entries, archive->entries + archive->count);
        }
        Heap_PopRegion(HeapTag("BNQI"));
        Quiz_LoadQuestionTable();  // the table the other runs read
    });
    if (loaded != kQuizQuestions) {
        state.SkipWithError("the archive's entries were not all loaded");
        return;
    }
    std::vector<int16_t> words(1 << 16);
    const double plain = GameTesting::MicrosPerRun(int(state.iterations()), [&] {
        for (const RomArchiveEntry& e : entries) {
            const uint32_t n = std::min<uint32_t>(e.size / 2, uint32_t(words.size()));
            cart_rom_copy(kQuizArchiveStart + e.offset, words.data(), size_t(n) * 2);
            for (uint32_t w = 0; w < n; w++) {
                const auto u = uint16_t(words[w]);
                words[w] = int16_t(uint16_t(u << 8 | u >> 8));
            }
        }
    });
    const double us = std::chrono::duration<double, std::micro>(elapsed).count() / double(state.iterations());
    Report(state, elapsed);
    state.counters["plain_us"] = plain;
    state.counters["x_plain"] = plain > 0 ? us / plain : 0.0;
    state.counters["handoffs"] = double(handoffs) / double(state.iterations());
}
BENCHMARK(BM_LoadQuestionTable)->Unit(benchmark::kMicrosecond);

void BM_AssembleQuestion(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no image");
        return;
    }
    SetUp();
    Clock::duration elapsed{};
    RunOnGame([&] {
        for (auto _ : state) {
            const auto t = Clock::now();
            Quiz_PrepareQuestion();
            Quiz_ShuffleChoices();
            elapsed += Clock::now() - t;
            benchmark::DoNotOptimize(gQuiz.question.right_position);
            Quiz_AdvanceDeck();
        }
    });
    Report(state, elapsed);
}
BENCHMARK(BM_AssembleQuestion)->Unit(benchmark::kMicrosecond);

// A frame of the race while the four seats may answer: the question typed out, the choices shown,
// the timer running (started again before it ends).
void BM_RaceFrame(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no image");
        return;
    }
    SetUp();
    Clock::duration elapsed{};
    int64_t commands = 0;
    RunOnGame([&] {
        QuizRace_StartQuestion(1);
        for (int i = 0; i < 256 && Quiz_TypeStep(gQuiz.question_text, &gQuizRace.typed, i) == 0; i++) {
        }
        Quiz_ShowChoices();
        gQuiz.timer = 20;
        int32_t frame = 0;
        for (auto _ : state) {
            gQuizRace.frames = int16_t(frame++ % 240);
            gQuizRace.decided = 0;
            Gfx* start = g_buffer.data();
            gGfxWritePos = start;
            Gfx_SetColorImage(&gGfxWritePos, &g_frame);
            start = gGfxWritePos;
            const auto t = Clock::now();
            QuizRace_Run(26);
            QuizRace_Draw(26);
            Quiz_DrawTimerBar();
            elapsed += Clock::now() - t;
            commands = int64_t(gGfxWritePos - start);
            benchmark::ClobberMemory();
        }
        gGfxWritePos = nullptr;
    });
    const double us = std::chrono::duration<double, std::micro>(elapsed).count() / double(state.iterations());
    const double plain = GameTesting::MicrosPerRun(int(state.iterations()), [commands] {
        GameTesting::WritePlainCommands(g_buffer.data(), size_t(commands));
    });
    GameTesting::ReportAgainstPlain(state, size_t(commands), us, plain);
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
