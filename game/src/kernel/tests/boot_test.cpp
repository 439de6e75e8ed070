#include "kernel_testing.h"

#include <regex>

#include "fragments/battle/base/battle_trace.h"
#include "kernel/dma.h"
#include "kernel/sched.h"
#include "libultra/os_thread.h"
#include "models/scene_draw.h"
#include "host/runtime/game_hooks.h"

using namespace KernelTesting;

namespace {

class BootTest : public KernelTest {};

// Threads start in the boot order; the main thread first runs after the boot thread lowered
// itself and every service thread above it reached its first wait; the rounding threads round
// toward zero.
TEST_F(BootTest, OrderFirstRunAndRounding) {
    FakeCart().Load();
    SetEnv("PORT_TRACE", "1");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(BootAndRun([] {}));
    std::string err = testing::internal::GetCapturedStderr();
    unsetenv("PORT_TRACE");
    rt_env_reset_for_tests();
    std::vector<int> started;
    std::regex start_re(R"(\[os\] start thread id=(\d+))");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), start_re); it != std::sregex_iterator(); ++it) {
        started.push_back(std::stoi((*it)[1]));
    }
    EXPECT_EQ(started, (std::vector<int>{1, 2, 20, 3, 4, 5, 21, 6})) << err.substr(0, 4000);
    const FirstRun& r = FirstMainRun();
    EXPECT_EQ(r.boot_priority, 0);
    for (int id : {2, 3, 4, 5, 20, 21}) {
        EXPECT_EQ(r.states.at(id), 2) << "thread " << id << " had not reached its first wait";
    }
    auto rec = Recorder::Get().Entries();
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec.front(), "replay-start");
}

// The control word of the rounding threads makes their float arithmetic round toward zero; the
// boot thread's default rounds to nearest.
TEST_F(BootTest, RoundingControlWord) {
    FakeCart().Load();
    static std::atomic<uint32_t> nearest{0}, truncated{0};
    ASSERT_TRUE(BootAndRun([] {
        volatile float one = 1.0f, three = 3.0f;
        float q = one / three;
        uint32_t bits;
        std::memcpy(&bits, &q, 4);
        nearest = bits;
        Kernel_SetFpuControl();
        q = one / three;
        std::memcpy(&bits, &q, 4);
        truncated = bits;
    }));
    EXPECT_EQ(nearest.load(), 0x3EAAAAABu);
    EXPECT_EQ(truncated.load(), 0x3EAAAAAAu);
}

// Each thread entry point acts as its runtime operation.
TEST_F(BootTest, ThreadEntryPoints) {
    FakeCart().Load();
    static OSThread child;
    static std::atomic<int> ran{0};
    ASSERT_TRUE(BootAndRun([] {
        EXPECT_EQ(__osGetActiveQueue(), ultra_get_active_queue());
        EXPECT_EQ(osGetThreadId(nullptr), 6);
        EXPECT_EQ(osGetThreadPri(nullptr), 20);
        osCreateThread(&child, 33, [](void*) { ran++; }, nullptr, nullptr, 10);
        EXPECT_EQ(osGetThreadId(&child), 33);
        EXPECT_EQ(ultra_thread_state(&child), 0);
        osStartThread(&child);  // lower priority: does not run yet
        EXPECT_EQ(ran.load(), 0);
        osSetThreadPri(&child, 30);  // raising another above oneself does not preempt by itself
        EXPECT_EQ(osGetThreadPri(&child), 30);
        osYieldThread();
        EXPECT_EQ(ran.load(), 1);
        static OSThread stopped;
        osCreateThread(&stopped, 34, [](void*) { ran += 10; }, nullptr, nullptr, 5);
        osStartThread(&stopped);
        osStopThread(&stopped);
        EXPECT_EQ(ultra_thread_state(&stopped), 0);
        osDestroyThread(&stopped);
        EXPECT_NE(ultra_thread_state(&stopped), 1);
    }));
    EXPECT_EQ(ran.load(), 1);
}

} // namespace

namespace {

uint32_t TraceRandom(uint32_t, const char*, uint32_t value) { return value + 1; }
uint32_t TraceHit(uint32_t value) { return value ^ 1; }
void TraceExecute(uint32_t) {}
void TraceTag(uint64_t) {}

// The program's trace calls handed over through the game's hooks reach both the scene drawing
// and the battle; calls the program leaves null stay null.
TEST(GameHooksTest, TraceCallsReachTheSceneAndTheBattle) {
    game_install_hooks();
    ASSERT_NE(game_hooks().set_trace_calls, nullptr);
    GameTraceCalls calls;
    calls.tag_context = TraceTag;
    calls.battle_random = TraceRandom;
    calls.battle_hit = TraceHit;
    calls.battle_execute = TraceExecute;
    game_hooks().set_trace_calls(calls);
    EXPECT_EQ(Scene_TraceHooks().tag_context, &TraceTag);
    const BattleTraceHooks& battle = Battle_GetTraceHooks();
    EXPECT_EQ(battle.random, &TraceRandom);
    EXPECT_EQ(battle.hit, &TraceHit);
    EXPECT_EQ(battle.execute, &TraceExecute);
    EXPECT_EQ(battle.begin, nullptr);
    EXPECT_EQ(battle.party, nullptr);
    game_hooks().set_trace_calls(GameTraceCalls{});
    EXPECT_EQ(Battle_GetTraceHooks().random, nullptr);
    EXPECT_EQ(Scene_TraceHooks().tag_context, nullptr);
}

}  // namespace
