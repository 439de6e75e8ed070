// The translation arena: generations, the size guard, retirement by age, the conservative scan.
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "dl_testing.h"
#include "host/runtime/tests/fake_threads.h"
#include "host/runtime/ultra_os.h"

using namespace dltest;

namespace {

std::set<const uint8_t*> g_freed;
bool g_all_a5 = true;

void observe(const uint8_t* chunk, size_t size, void*) {
    g_freed.insert(chunk);
    for (size_t i = 0; i < size; ++i) {
        g_all_a5 = g_all_a5 && chunk[i] == 0xA5;
    }
}

// Freed when the chunk holding p was freed.
bool Freed(const void* p) {
    for (const uint8_t* c : g_freed) {
        if (static_cast<const uint8_t*>(p) >= c && static_cast<const uint8_t*>(p) < c + 32) {
            return true;
        }
    }
    return false;
}

// Read by the scan as part of the program's writable data.
const void* volatile g_global_reference = nullptr;

class Arena : public DlTest {
  protected:
    void SetUp() override {
        DlTest::SetUp();
        g_freed.clear();
        g_all_a5 = true;
        heap = map->Heap(0x10000);
        seg = map->Segment(2, 0x1000);
        for (uint32_t i = 0; i < 8; ++i) {
            PutRaw(seg + 0x100 * i, {{0xE7000000u, i}, {kEnd, 0}});
        }
        // List 8 calls list 1.
        PutRaw(seg + 0x800, {{0xDE000000u, 0x02000100u}, {kEnd, 0}});
        Install();
        dl_arena_set_release_observer(observe, nullptr);
    }
    void TearDown() override {
        g_global_reference = nullptr;
        SetSwitch("PORT_ARENA_STRESS", nullptr);
        DlTest::TearDown();
    }
    Gfx* List(uint32_t i) { return dl_resolve_display_list(0x02000000u + 0x100 * i); }

    uint8_t* heap = nullptr;
    uint8_t* seg = nullptr;
};

TEST_F(Arena, NothingIsRetiredWithoutAnInvalidation) {
    Gfx* a = List(0);
    for (int f = 0; f < 700; ++f) {
        dl_end_frame();
    }
    const DlArenaStats s = dl_arena_stats();
    EXPECT_EQ(s.frame, 700u);
    EXPECT_EQ(s.generations, 0u);
    EXPECT_EQ(s.retired_chunks, 0u);
    EXPECT_EQ(s.scans, 0u);
    EXPECT_EQ(s.current_chunks, 1u);
    EXPECT_EQ(List(0), a);
}

TEST_F(Arena, CrossingThe32MiBGuardDropsTheCaches) {
    Gfx* a = List(0);
    std::vector<uint8_t> big(0x2000000);
    dl_swap_vertices(big.data(), 0x2000000 / 16);
    EXPECT_GT(dl_arena_stats().current_bytes, 0x2000000u);
    dl_end_frame();
    const DlArenaStats s = dl_arena_stats();
    EXPECT_EQ(s.current_bytes, 0u);
    EXPECT_EQ(s.generations, 1u);
    EXPECT_EQ(s.cached_lists, 0u);
    EXPECT_NE(List(0), a);
}

TEST_F(Arena, AGenerationRetiredAtFrameFMovesOnAtFPlus4) {
    List(0);
    for (int f = 0; f < 10; ++f) {
        dl_end_frame();
    }
    dl_invalidate_caches();  // retired at frame 10
    for (uint64_t f = 11; f <= 14; ++f) {
        dl_end_frame();
        EXPECT_EQ(dl_arena_stats().retired_chunks, f == 14 ? 1u : 0u) << f;
    }
    EXPECT_EQ(dl_arena_stats().generations, 0u);
}

TEST_F(Arena, TheScanKeepsWhatTheHeapAGlobalOrAKeptChunkReaches) {
    Gfx* byHeap = List(0);
    Gfx* byGlobal = List(2);
    Gfx* caller = List(8);  // its call target, list 1, is reached only from this chunk
    const auto* callee = reinterpret_cast<const Gfx*>(caller[0].w1);
    Gfx* unreferenced = List(3);
    // A heap word at an odd offset is not read; one at an 8-byte boundary is.
    std::memcpy(heap + 0x40, &byHeap, 8);
    std::memcpy(heap + 0x81, &unreferenced, 8);
    g_global_reference = byGlobal;
    std::memcpy(heap + 0x48, &caller, 8);
    dl_invalidate_caches();
    dl_arena_scan_now();
    EXPECT_TRUE(Freed(unreferenced));
    EXPECT_FALSE(Freed(byHeap));
    EXPECT_FALSE(Freed(byGlobal));
    EXPECT_FALSE(Freed(caller));
    EXPECT_FALSE(Freed(callee));
    EXPECT_EQ(dl_arena_stats().kept_chunks, 4u);

    // Kept chunks are scanned again and go once nothing points at them.
    std::memset(heap + 0x40, 0, 16);
    g_global_reference = nullptr;
    dl_arena_scan_now();
    EXPECT_TRUE(Freed(byHeap));
    EXPECT_TRUE(Freed(byGlobal));
    EXPECT_TRUE(Freed(caller));
    EXPECT_TRUE(Freed(callee));
    EXPECT_EQ(dl_arena_stats().kept_chunks, 0u);
}

TEST_F(Arena, StressFreesWithinEightFramesAndFillsWithA5) {
    SetSwitch("PORT_ARENA_STRESS", "1");
    Gfx* a = List(0);
    dl_invalidate_caches();
    uint64_t frames = 0;
    while (!Freed(a) && frames < 20) {
        dl_end_frame();
        ++frames;
    }
    EXPECT_TRUE(Freed(a));
    EXPECT_LE(frames, 9u);
    EXPECT_TRUE(g_all_a5);
}

// A scan that cannot have the game now gives the chunks back for a later frame.
TEST_F(Arena, AScanThatCannotHoldTheGameWaits) {
    Gfx* a = List(0);
    DlRuntimeHooks hooks{};
    hooks.hold_game = [] { return false; };
    dl_set_runtime_hooks(hooks);
    dl_invalidate_caches();
    dl_arena_scan_now();
    EXPECT_FALSE(Freed(a));
    EXPECT_EQ(dl_arena_stats().retired_chunks, 1u);
    dl_set_runtime_hooks({});
    dl_arena_scan_now();
    EXPECT_TRUE(Freed(a));
}

// On the console runtime: a pointer that lives only in a parked game thread's frames keeps its
// chunk, and the scan runs while no game thread runs game code even as one keeps translating.
class ArenaOnTheRuntime : public Arena {
  protected:
    void SetUp() override {
        Arena::SetUp();
        DlRuntimeHooks hooks{};
        hooks.hold_game = [] { return ultra_hold_game(2000000000); };
        hooks.release_game = ultra_release_game;
        hooks.visit_roots = ultra_visit_parked_stacks;
        dl_set_runtime_hooks(hooks);
    }
};

__attribute__((noinline)) void HoldInFrameAndBlock(OSMesgQueue* q, std::atomic<const void*>* seen) {
    // The pointer stays in this frame (or in a register spilled when the thread parks) only.
    Gfx* volatile held = dl_resolve_display_list(0x02000400u);
    seen->store(reinterpret_cast<const void*>(uintptr_t(held) ^ 1));
    ultra_recv_mesg_narrow(q, nullptr, OS_MESG_BLOCK, 8);
    EXPECT_EQ(held[0].w1, 4u);  // still readable after the scan
}

TEST_F(ArenaOnTheRuntime, AParkedThreadsStackKeepsItsChunk) {
    OSMesgQueue q;
    OSMesg slot[1];
    ultra_create_mesg_queue(&q, slot, 1);
    std::atomic<const void*> seen{nullptr};
    std::atomic<bool> done{false};
    auto* t = fake::Make(71, 10, [&] {
        HoldInFrameAndBlock(&q, &seen);
        done = true;
    });
    ultra_start_thread(&t->os);
    ASSERT_TRUE(fake::WaitFor([&] { return ultra_thread_state(&t->os) == 2; }));
    const void* held = reinterpret_cast<const void*>(uintptr_t(seen.load()) ^ 1);
    Gfx* other = List(5);
    dl_invalidate_caches();
    dl_arena_scan_now();
    EXPECT_FALSE(Freed(held));
    EXPECT_TRUE(Freed(other));
    ultra_post_mesg(&q, fake::M(1));
    ASSERT_TRUE(fake::WaitFor([&] { return done.load(); }));
    ASSERT_TRUE(fake::WaitIdle());
}

TEST_F(ArenaOnTheRuntime, ScansAlternateWithAGameThreadThatKeepsTranslating) {
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    auto* t = fake::Make(72, 10, [&] {
        while (!stop.load()) {
            for (uint32_t i = 0; i < 8; ++i) {
                Gfx* l = List(i);
                EXPECT_EQ(l[0].w1, i);
            }
            dl_invalidate_caches();
            rounds++;
            ultra_yield_thread();
        }
    });
    ultra_start_thread(&t->os);
    for (int i = 0; i < 200; ++i) {
        dl_end_frame();
        if (i % 10 == 0) {
            dl_arena_scan_now();
        }
    }
    stop = true;
    ASSERT_TRUE(fake::WaitIdle());
    EXPECT_GT(rounds.load(), 0);
    dl_arena_scan_now();
    EXPECT_GT(dl_arena_stats().freed_chunks, 0u);
}

}  // namespace
