#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/heap.h"
#include "host/address/address.h"
#include "host/address/address_hooks.h"
#include "host/address/dl_address_services.h"

#include <cstdio>

namespace {

std::vector<std::string> g_calls;
void Note(void*, uint64_t user) {
    g_calls.push_back(std::to_string(user));
}

std::vector<std::pair<const void*, size_t>> g_rtt;
void NoteRtt(const void* data, size_t length) {
    g_rtt.emplace_back(data, length);
}

class HeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        buffer_.assign(1 << 20, 0);
        Heap_Init(buffer_.data(), buffer_.data() + buffer_.size());
        g_calls.clear();
        g_rtt.clear();
        Heap_SetHooks({NoteRtt});
    }
    void TearDown() override { Heap_SetHooks({nullptr}); }
    std::string Calls() {
        std::string s;
        for (auto& c : g_calls) {
            s += (s.empty() ? "" : " ") + c;
        }
        return s;
    }
    std::vector<uint8_t> buffer_;
};

TEST_F(HeapTest, AllocationSizesAndExhaustion) {
    int32_t free0 = Heap_GetFreeSize();
    EXPECT_EQ(free0, int32_t((1 << 20) - 64 - 32));
    void* zero = Heap_Alloc(0, 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(Heap_GetBlockSize(zero), 0u);
    EXPECT_EQ(game_heap_block_size(zero), 0u);  // not positive
    EXPECT_EQ(Heap_GetFreeSize(), free0 - 32);
    void* a = Heap_Alloc(1, 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(Heap_GetBlockSize(a), 16u);
    EXPECT_EQ(game_heap_block_size(a), 16u);
    EXPECT_EQ(game_heap_block_size(buffer_.data() + buffer_.size() + 64), 0u);
    // A request whose rounded size plus 32 exceeds the free size: null, nothing changes.
    int32_t before = Heap_GetFreeSize();
    HeapState saved = *Heap_GetState();
    EXPECT_EQ(Heap_Alloc(uint32_t(before) + 1, 0), nullptr);
    EXPECT_EQ(Heap_Alloc(16, 2), nullptr);
    EXPECT_EQ(Heap_GetState()->bottom_end, saved.bottom_end);
    EXPECT_EQ(Heap_GetState()->top_end, saved.top_end);
    EXPECT_EQ(Heap_GetFreeSize(), before);
    // The largest request that can still succeed does.
    EXPECT_NE(Heap_Alloc(uint32_t(before) & ~15u, 0), nullptr);
    EXPECT_EQ(Heap_GetFreeSize(), 0);
}

TEST_F(HeapTest, FreeReleasesLaterBlocksNewestFirst) {
    void* b[5];
    for (int i = 0; i < 5; i++) {
        b[i] = Heap_AllocWithCallback(64, 0, uint64_t(i + 1), Note);
    }
    void* t[3];
    for (int i = 0; i < 3; i++) {
        t[i] = Heap_AllocWithCallback(32, 1, uint64_t(10 + i), Note);
    }
    int32_t all = Heap_GetFreeSize();
    Heap_Free(b[2]);
    EXPECT_EQ(Calls(), "5 4 3");
    EXPECT_EQ(Heap_GetFreeSize(), all + 3 * 96);
    g_calls.clear();
    Heap_Free(t[1]);
    EXPECT_EQ(Calls(), "12 11");
    g_calls.clear();
    Heap_Free(nullptr);
    Heap_Free(t[0]);
    Heap_Free(b[0]);
    EXPECT_EQ(Calls(), "10 2 1");
    EXPECT_EQ(Heap_GetFreeSize(), int32_t((1 << 20) - 96));
}

TEST_F(HeapTest, RegionsPopBothSidesAndCallEachCallbackOnce) {
    int32_t start = Heap_GetFreeSize();
    Heap_AllocWithCallback(16, 0, 1, Note);  // before the mark: stays
    int32_t before_a = Heap_GetFreeSize();
    Heap_PushRegion(HeapTag("AAAA"));
    Heap_AllocWithCallback(16, 0, 2, Note);
    Heap_AllocWithCallback(16, 1, 3, Note);
    Heap_PushRegion(HeapTag("BBBB"));
    Heap_AllocWithCallback(16, 0, 4, Note);
    Heap_AllocWithCallback(16, 1, 5, Note);
    EXPECT_EQ(Heap_PopRegion(HeapTag("AAAA")), before_a);
    EXPECT_EQ(Calls(), "5 3 4 2");
    EXPECT_EQ(Heap_GetState()->latest_mark, nullptr);
    // A tag never pushed pops to the oldest mark; popping with no mark pops nothing.
    g_calls.clear();
    Heap_PushRegion(HeapTag("OLD "));
    Heap_AllocWithCallback(16, 1, 6, Note);
    Heap_PushRegion(HeapTag("NEW "));
    Heap_AllocWithCallback(16, 0, 7, Note);
    EXPECT_EQ(Heap_PopRegion(HeapTag("NONE")), before_a);
    EXPECT_EQ(Calls(), "6 7");
    g_calls.clear();
    EXPECT_EQ(Heap_PopRegion(0), before_a);
    EXPECT_EQ(Heap_PopRegion(HeapTag("GAME")), before_a);
    EXPECT_EQ(Calls(), "");
    // Tag 0 takes the latest mark.
    Heap_PushRegion(HeapTag("ONE "));
    int32_t after_one = Heap_GetFreeSize();
    Heap_PushRegion(HeapTag("TWO "));
    Heap_Alloc(64, 1);
    EXPECT_EQ(Heap_PopRegion(0), after_one);
    EXPECT_EQ(Heap_PopRegion(0), before_a);
    Heap_Free(Heap_FindBlock(static_cast<uint8_t*>(Heap_GetState()->data_start) + 8, nullptr));
    EXPECT_EQ(Heap_GetFreeSize(), start);
}

TEST_F(HeapTest, PushWithoutRoomPushesNothing) {
    Heap_Alloc(uint32_t(Heap_GetFreeSize()) - 48, 0);  // leaves 48 bytes: less than a mark needs
    EXPECT_EQ(Heap_PushRegion(HeapTag("FULL")), Heap_GetFreeSize());
    EXPECT_EQ(Heap_GetState()->latest_mark, nullptr);
}

TEST_F(HeapTest, ResizeFindAndAnnouncements) {
    void* other = Heap_Alloc(32, 0);
    void* last = Heap_AllocWithCallback(32, 0, 9, Note);
    g_rtt.clear();
    EXPECT_EQ(Heap_Resize(last, 100), last);
    EXPECT_EQ(Heap_GetBlockSize(last), 112u);
    ASSERT_EQ(g_rtt.size(), 1u);
    EXPECT_EQ(g_rtt[0].second, 112u + 32);
    EXPECT_EQ(Heap_Resize(last, 0), last);
    EXPECT_EQ(Heap_GetBlockSize(last), 0u);
    EXPECT_EQ(Heap_Resize(other, 64), nullptr);                  // not the latest bottom block
    EXPECT_EQ(Heap_Resize(buffer_.data() - 64, 64), nullptr);    // outside the heap
    EXPECT_EQ(Heap_Resize(last, uint32_t(Heap_GetFreeSize()) + 64), nullptr);
    EXPECT_EQ(Calls(), "");
    uint32_t user = 0;
    EXPECT_EQ(Heap_FindBlock(static_cast<uint8_t*>(other) + 31, &user), other);
    Heap_Free(other);
    EXPECT_EQ(Calls(), "9");  // the resized block kept its callback
    void* top = Heap_AllocWithCallback(48, 1, 0x12345678ABull, Note);
    EXPECT_EQ(Heap_FindBlock(static_cast<uint8_t*>(top) + 47, &user), top);
    EXPECT_EQ(user, 0x345678ABu);
    EXPECT_EQ(Heap_FindBlock(static_cast<uint8_t*>(top) + 48, nullptr), nullptr);
    // Allocation tells the renderer the whole block with its header, pools the taken span.
    g_rtt.clear();
    void* p = Heap_Alloc(20, 0);
    ASSERT_EQ(g_rtt.size(), 1u);
    EXPECT_EQ(g_rtt[0].first, p);
    EXPECT_EQ(g_rtt[0].second, 32u + 32);
}

// Lookups by address through a life of allocations, frees, region pops and a resize on both
// sides, against the blocks the test knows are live: on a heap the size of the game's (looked up
// through its index) and on one larger than the index holds (looked up by walking the chains).
TEST(HeapLookup, FindsExactlyTheLiveBlocks) {
    for (const size_t size : {size_t(1) << 20, size_t(kHeapBufferSize) + 4096}) {
        SCOPED_TRACE(size);
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
        Heap_Init(buffer.get(), buffer.get() + size);
        struct Live {
            uint8_t* data;
            uint32_t user;
        };
        std::vector<Live> live;
        std::vector<uint8_t*> gone;
        auto alloc = [&](uint32_t bytes, int side) {
            auto* p = static_cast<uint8_t*>(Heap_AllocWithCallback(bytes, side, live.size() + 100, nullptr));
            live.push_back({p, uint32_t(live.size() + 100)});
            return p;
        };
        // Drops from the list whatever the heap no longer holds (the test's own record of it).
        auto forget = [&](auto dead) {
            for (auto it = live.begin(); it != live.end();) {
                if (dead(it->data)) {
                    gone.push_back(it->data);
                    it = live.erase(it);
                } else {
                    ++it;
                }
            }
        };
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            for (const Live& b : live) {
                const uint32_t n = Heap_GetBlockSize(b.data);
                if (n == 0) {
                    EXPECT_EQ(Heap_FindBlock(b.data, nullptr), nullptr);  // a block of no bytes holds none
                    continue;
                }
                uint32_t user = 0;
                EXPECT_EQ(Heap_FindBlock(b.data, &user), b.data);
                EXPECT_EQ(user, b.user);
                EXPECT_EQ(Heap_FindBlock(b.data + n - 1, nullptr), b.data);
                EXPECT_EQ(Heap_FindBlock(b.data - 1, nullptr), nullptr);  // its header
            }
            for (uint8_t* p : gone) {
                EXPECT_EQ(Heap_FindBlock(p, nullptr), nullptr);
            }
            const HeapState* h = Heap_GetState();
            EXPECT_EQ(Heap_FindBlock(reinterpret_cast<uint8_t*>(h->bottom_end) + 40, nullptr), nullptr);
            EXPECT_EQ(Heap_FindBlock(reinterpret_cast<uint8_t*>(h->top_end) - 1, nullptr), nullptr);
        };
        std::vector<uint8_t*> bottom, top;
        for (uint32_t i = 0; i < 40; i++) {
            bottom.push_back(alloc(i * 24 % 200, 0));
            top.push_back(alloc(i * 40 % 176, 1));
        }
        check("allocated");
        Heap_PushRegion(HeapTag("LKUP"));
        const HeapState marked = *Heap_GetState();
        for (uint32_t i = 0; i < 6; i++) {
            alloc(64, 0);
            alloc(16, 1);
        }
        check("inside a region");
        Heap_PopRegion(HeapTag("LKUP"));
        forget([&](uint8_t* p) { return p >= reinterpret_cast<uint8_t*>(marked.bottom_end) &&
                                        p < reinterpret_cast<uint8_t*>(marked.top_end); });
        check("region popped");
        Heap_Free(bottom[30]);
        forget([&](uint8_t* p) { return p >= bottom[30] && p < reinterpret_cast<uint8_t*>(marked.top_end); });
        Heap_Free(top[25]);
        forget([&](uint8_t* p) { return p >= reinterpret_cast<uint8_t*>(marked.top_end) && p <= top[25]; });
        check("freed in the middle");
        gone.clear();  // the resize and the next block take the freed room again
        ASSERT_EQ(Heap_Resize(bottom[29], 1000), bottom[29]);
        alloc(32, 0);
        check("resized and carved after");
        EXPECT_EQ(Heap_FindBlock(bottom[29] + 999, nullptr), bottom[29]);
    }
}

TEST_F(HeapTest, NewMemoryDropsBlobSlotsOverIt) {
    void* block = Heap_Alloc(256, 0);
    uint32_t window = vblob_alloc(block, 256, 0);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(vblob_contains(block));
    Heap_Free(block);
    void* again = Heap_Alloc(256, 0);
    EXPECT_EQ(again, block);
    EXPECT_FALSE(vblob_contains(block));
}

TEST_F(HeapTest, Arenas) {
    HeapArena* arena = Heap_CreateArena(256 + 32, 0);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->capacity, 256);
    void* a = Heap_ArenaAlloc(arena, 8, 0);
    EXPECT_EQ(a, arena->base);
    // A cursor ending in 8 with alignment 16 skips 8 bytes and counts them.
    void* b = Heap_ArenaAlloc(arena, 16, 16);
    EXPECT_EQ(static_cast<uint8_t*>(b), arena->base + 16);
    EXPECT_EQ(arena->used, 32u);
    EXPECT_EQ(Heap_ArenaAlloc(arena, 0, 0), nullptr);
    EXPECT_EQ(Heap_ArenaAlloc(arena, 225, 0), nullptr);
    EXPECT_NE(Heap_ArenaAlloc(arena, 224, 0), nullptr);
    Heap_RewindArena(arena, 300);  // beyond the capacity: nothing
    EXPECT_EQ(arena->used, 256u);
    Heap_RewindArena(arena, 40);
    EXPECT_EQ(arena->cursor, arena->base + 40);
    EXPECT_EQ(Heap_TrimArena(arena), arena);
    EXPECT_EQ(arena->capacity, 48);  // (40 + 47) & ~15 - 32
    EXPECT_EQ(Heap_GetBlockSize(arena), 80u);
    Heap_ResetArena(arena);
    EXPECT_EQ(arena->used, 0u);
    uint8_t local[100];
    HeapArena* in = Heap_InitArena(local, 99);
    EXPECT_EQ(in->capacity, 96 - 32);
}

TEST_F(HeapTest, PoolsSplitAndMerge) {
    HeapPool* pool = Heap_CreatePool(80 + 256, 0);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->capacity, 256);
    void* a = Heap_PoolAlloc(pool, 30);  // 32 + 16
    void* b = Heap_PoolAlloc(pool, 48);  // 64
    void* c = Heap_PoolAlloc(pool, 16);  // 32
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 48);
    // 112 bytes remain: a request of 80 (96 with its header) leaves 16, which stays inside it.
    void* d = Heap_PoolAlloc(pool, 80);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(pool->free_list, nullptr);
    EXPECT_EQ(reinterpret_cast<HeapPoolBlock*>(static_cast<uint8_t*>(d) - 16)->size, 112u);
    EXPECT_EQ(Heap_PoolAlloc(pool, 1), nullptr);
    // Freeing neighbours merges them with each other and with free space around them.
    Heap_PoolFree(pool, b);
    Heap_PoolFree(pool, d);
    Heap_PoolFree(pool, c);
    ASSERT_NE(pool->free_list, nullptr);
    EXPECT_EQ(pool->free_list->size, 256u - 48);
    EXPECT_EQ(pool->free_list->next, nullptr);
    Heap_PoolFree(pool, a);
    EXPECT_EQ(pool->free_list->size, 256u);
    EXPECT_EQ(Heap_PoolAlloc(pool, 240), pool->first + 1);
    Heap_PoolFree(pool, nullptr);
}

TEST_F(HeapTest, PoolBlocksStayAlignedForPointers) {
    HeapPool* pool = Heap_CreatePool(80 + 256, 0);
    ASSERT_NE(pool, nullptr);
    // Each request takes its size rounded up to 8, plus the 16-byte header.
    struct Case {
        uint32_t size, taken;
    };
    auto* at = reinterpret_cast<uint8_t*>(pool->first) + 16;
    for (const Case c : {Case{1, 24}, Case{5, 24}, Case{13, 32}, Case{8, 24}, Case{20, 40}}) {
        SCOPED_TRACE(c.size);
        auto* data = static_cast<uint8_t*>(Heap_PoolAlloc(pool, c.size));
        ASSERT_EQ(data, at);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 8, 0u);
        EXPECT_EQ(reinterpret_cast<HeapPoolBlock*>(data - 16)->size, c.taken);
        at += c.taken;
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pool->free_list) % 8, 0u);
}

} // namespace

namespace {

// The boot's memory set-up: the memory-size words, the scratch pool at the bottom, Heap_Free as
// the address space's free hook, and the display-list services of the heap.
TEST(HeapBoot, InitMemory) {
    Boot_InitMemory();
    EXPECT_EQ(Mem_GetSize(), 0x800000u);
    EXPECT_EQ(Mem_GetUpperBase(), 0x400000u);
    HeapPool* scratch = Heap_ScratchPool();
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(scratch), Heap_Buffer() + 32);
    EXPECT_EQ(scratch->capacity, int32_t(kScratchPoolSize - 80));
    void* block = Heap_Alloc(64, 0);
    ASSERT_NE(address_hooks().heap_free, nullptr);
    int32_t before = Heap_GetFreeSize();
    address_hooks().heap_free(block);
    EXPECT_EQ(Heap_GetFreeSize(), before + 96);
    DlAddressServices s = address_dl_services();
    EXPECT_EQ(s.heap_block_size, nullptr);
    Heap_AddDlServices(&s);
    EXPECT_EQ(s.heap_block_size(scratch), kScratchPoolSize);
    EXPECT_EQ(s.heap_start, Heap_Buffer());
    EXPECT_EQ(s.heap_end - s.heap_start, ptrdiff_t(kHeapBufferSize));
}

// A heap laid out after the boot's keeps no scratch pool of the boot's heap: the pool's memory and
// its lock are no longer the heap's.
TEST(HeapBoot, ANewHeapHasNoScratchPoolOfTheOldOne) {
    Boot_InitMemory();
    ASSERT_NE(Heap_ScratchPool(), nullptr);
    static std::vector<uint8_t> buffer(1 << 18, 0);  // outlives the test: the heap stays on it
    Heap_Init(buffer.data(), buffer.data() + buffer.size());
    EXPECT_EQ(Heap_ScratchPool(), nullptr);
    EXPECT_EQ(Heap_AllocScratch(16), nullptr);
    Heap_CreateScratchPool();
    HeapPool* scratch = Heap_ScratchPool();
    ASSERT_NE(scratch, nullptr);
    EXPECT_GE(reinterpret_cast<uint8_t*>(scratch), buffer.data());
    EXPECT_LT(reinterpret_cast<uint8_t*>(scratch), buffer.data() + buffer.size());
}

// The game's code reaches the queue operations only through the runtime's locked ones.
TEST(GameLibrary, CallsNoneOfTheUnlockedQueueFunctions) {
    std::string cmd = std::string("nm --undefined-only ") + NORVANE_GAME_LIBRARIES;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char line[512];
    while (std::fgets(line, sizeof line, p) != nullptr) {
        out += line;
    }
    ASSERT_EQ(pclose(p), 0);
    EXPECT_NE(out.find("ultra_recv_mesg_narrow"), std::string::npos);
    for (const char* name : {"osSendMesg", "osRecvMesg", "osJamMesg", "osCreateMesgQueue", "osSetEventMesg"}) {
        EXPECT_EQ(out.find(std::string(" ") + name + "\n"), std::string::npos) << name;
    }
}

} // namespace
