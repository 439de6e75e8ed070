// The game heap: one two-ended stack heap over a 96 MiB host buffer, region marks tagged by
// four-character codes, bump arenas and first-fit pools carved from heap blocks, and the 64 KiB
// scratch pool. Side 0 is the bottom chain, side 1 the top chain; both are stacks, so freeing a
// block frees every block carved after it on the same side (callbacks run newest first).
//
// Locked operations take the heap's one-slot lock queue; a free callback runs with the lock held
// and must not call a locked operation. Exhaustion answers null and changes nothing.
//
// The buffer is static storage, zero at the first boot and cleared only by a later one, so that
// only what the game uses becomes resident. Heap_FindBlock searches an index of the live blocks
// kept beside the chains, and walks the chains only for a heap larger than the index holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libultra/os_message.h"
#include "host/address/dl_address_services.h"

typedef void (*HeapFreeCallback)(void* data, uint64_t user);

struct HeapBlockHeader {
    HeapBlockHeader* lower;  // header of the block below in the same chain
    HeapBlockHeader* upper;  // header just above the block's data
    HeapFreeCallback callback;
    uint64_t user;
};
static_assert(sizeof(HeapBlockHeader) == 32);

struct HeapState {
    OSMesg lock_slot;
    OSMesgQueue lock;
    uint64_t free_size;  // top end - bottom end - 32
    uint8_t* data_start;
    HeapBlockHeader* top_sentinel;
    HeapBlockHeader* bottom_end;
    HeapBlockHeader* top_end;
    void* latest_mark;
};

struct HeapArena {
    int32_t capacity;
    int32_t pad;
    uint64_t used;
    uint8_t* base;
    uint8_t* cursor;
};
static_assert(sizeof(HeapArena) == 32);

struct HeapPoolBlock {
    HeapPoolBlock* next;
    uint32_t size;  // including this header
    uint32_t pad;
};
static_assert(sizeof(HeapPoolBlock) == 16);

struct HeapPool {
    OSMesg lock_slot;
    OSMesgQueue lock;
    int32_t capacity;
    HeapPoolBlock* first;
    HeapPoolBlock* free_list;
    uint64_t zero;
};
static_assert(sizeof(HeapPool) == 80);

constexpr uint32_t kHeapBufferSize = 0x6000000;
constexpr uint32_t kScratchPoolSize = 0x10000;

constexpr uint32_t HeapTag(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}

// Announcements of new memory (the renderer's render-target copies over it are dropped). Null
// hooks do nothing; the blob slots are told through the address space directly.
struct HeapHooks {
    void (*gfx_forget_rtt_range)(const void* data, size_t length);
};
void Heap_SetHooks(const HeapHooks& hooks);
// Tells the renderer that the game rewrote memory it may hold a render-target copy of.
void Heap_ForgetRenderCopies(const void* data, size_t length);

// Memory set-up of the boot path: memory-size words, the heap over the host buffer (zeroed
// again), the loaders' reply queue, the scratch pool; installs Heap_Free as the address space's
// free hook.
void Boot_InitMemory();
// The loaders' shared reply queue (one slot), made by Boot_InitMemory: the cartridge loaders
// (rom.h) and the DMA helpers (dma.h) wait on it for each piece they post.
void Rom_InitReplyQueue();
OSMesgQueue* Rom_ReplyQueue();
uint8_t* Heap_Buffer();
uint32_t Mem_GetSize();
uint32_t Mem_GetUpperBase();

// A new heap over [start, end), without a scratch pool (the one of an earlier heap is forgotten).
void Heap_Init(void* start, void* end);
// Tests: no heap at all, as before the first Heap_Init of the process (a test's own buffer that
// held the heap is about to go).
void heap_reset_for_tests();
void* Heap_Alloc(uint32_t size, int side);
void* Heap_AllocWithCallback(uint32_t size, int side, uint64_t user, HeapFreeCallback callback);
HeapBlockHeader* Heap_SetBlockCallback(void* data, uint64_t user, HeapFreeCallback callback);
void Heap_Free(void* data);
void* Heap_AllocUnlocked(uint32_t size, int side);
void Heap_FreeUnlocked(void* data, int run_callbacks);
void* Heap_Resize(void* data, uint32_t size);
int32_t Heap_GetFreeSize();
int32_t Heap_PushRegion(uint32_t tag);
// With no mark pushed, pops nothing.
int32_t Heap_PopRegion(uint32_t tag);
void* Heap_FindBlock(const void* pointer, uint32_t* out_user);
uint32_t Heap_GetBlockSize(const void* data);
// The block's data size, 0 outside the heap or when not positive (the display-list code's test
// for raw data held in heap blocks).
uint32_t game_heap_block_size(const void* data);
HeapState* Heap_GetState();
// Gives the display-list code game_heap_block_size and the heap buffer's range.
void Heap_AddDlServices(DlAddressServices* services);

HeapArena* Heap_CreateArena(uint32_t size, int side);
HeapArena* Heap_InitArena(void* memory, uint32_t size);
void* Heap_ArenaAlloc(HeapArena* arena, int32_t size, int32_t alignment);
void Heap_RewindArena(HeapArena* arena, uint64_t mark);
void* Heap_TrimArena(HeapArena* arena);
void Heap_ResetArena(HeapArena* arena);

HeapPool* Heap_CreatePool(uint32_t size, int side);
HeapPool* Heap_InitPool(void* memory, uint32_t size);
void* Heap_PoolAlloc(HeapPool* pool, uint32_t size);
void Heap_PoolFree(HeapPool* pool, void* data);
void* Heap_AllocScratch(uint32_t size);
void Heap_FreeScratch(void* data);
HeapPool* Heap_ScratchPool();
// A new scratch pool from the current heap's bottom (for a heap set up with Heap_Init alone).
void Heap_CreateScratchPool();
