/*
 * Runs one large buffer as a two-ended stack: bottom blocks grow up from its start, top blocks
 * down from its end, and headers chain neighbours by address. Carve and Release do the work for
 * the locked and unlocked calls, while region marks remember both ends so that a pop can drop what
 * was allocated since. Arenas and pools are laid out inside such blocks or in memory the caller
 * gives. Heap_Init has to run before the rest, since the lock is a queue whose single message it
 * puts in.
 */
#include "heap.h"

#include <algorithm>
#include <cstring>

#include "game_os.h"
#include "host/address/address.h"
#include "host/address/address_hooks.h"

namespace {

constexpr uint32_t kHeader = sizeof(HeapBlockHeader);
constexpr uint32_t kMarkData = 32;
constexpr uint32_t kPoolRecord = sizeof(HeapPool);
constexpr uint32_t kPoolHeader = sizeof(HeapPoolBlock);
// Pool blocks are carved in steps of the block header's alignment, which is that of a host pointer
// (8): each header, and the data after it, stays aligned for the pointers stored there.
constexpr uint64_t kPoolStep = alignof(HeapPoolBlock);

alignas(16) uint8_t g_buffer[kHeapBufferSize];
// Allocation keeps free_size equal to the distance from bottom_end to top_end less one header,
// which is the room set aside for the bottom sentinel.
HeapState g_heap;
HeapHooks g_hooks;
OSMesgQueue g_reply;
OSMesg g_reply_slot[1];
HeapPool* g_scratch;
uint32_t g_mem_size;
uint32_t g_mem_upper;

// The live blocks' headers in address order, as offsets from the first header, so that a lookup
// by address is a binary search instead of a walk down the chain. The bottom chain fills the
// table from its start, the top chain from its end (the newest top block lowest); the two never
// meet, as every block takes at least a header's room. A heap larger than the table can index is
// looked up by the walk.
constexpr uint32_t kIndexCapacity = kHeapBufferSize / kHeader;
uint32_t g_index[kIndexCapacity];
uint32_t g_bottom_count;
uint32_t g_top_count;
bool g_indexed;

HeapBlockHeader* FirstHeader() {
    return reinterpret_cast<HeapBlockHeader*>(g_heap.data_start - kHeader);
}
uint32_t OffsetOf(const void* p) {
    return uint32_t(static_cast<const uint8_t*>(p) - reinterpret_cast<uint8_t*>(FirstHeader()));
}
HeapBlockHeader* IndexedHeader(uint32_t offset) {
    return reinterpret_cast<HeapBlockHeader*>(reinterpret_cast<uint8_t*>(FirstHeader()) + offset);
}

// Entries are added in allocation order, which is address order on both sides, so the table stays
// sorted for IndexFloor without moving anything.
void IndexAdd(HeapBlockHeader* h, int side) {
    if (!g_indexed) {
        return;
    }
    if (side == 0) {
        g_index[g_bottom_count++] = OffsetOf(h);
    } else {
        g_index[kIndexCapacity - ++g_top_count] = OffsetOf(h);
    }
}

// Drops the entries of blocks no longer live after a free or a pop.
void IndexTrim() {
    if (!g_indexed) {
        return;
    }
    const uint32_t bottom_end = OffsetOf(g_heap.bottom_end);
    while (g_bottom_count > 0 && g_index[g_bottom_count - 1] >= bottom_end) {
        g_bottom_count--;
    }
    const uint32_t top_end = OffsetOf(g_heap.top_end);
    while (g_top_count > 0 && g_index[kIndexCapacity - g_top_count] < top_end) {
        g_top_count--;
    }
}

// The index agrees with the chains' ends (it always should; the walk answers otherwise).
bool IndexInStep() {
    if (!g_indexed) {
        return false;
    }
    // During Release's callbacks the ends may have moved while the index is not trimmed yet; this
    // then answers false and Heap_FindBlock walks the chain.
    const bool bottom = g_bottom_count == 0 ? g_heap.bottom_end == FirstHeader()
                                            : IndexedHeader(g_index[g_bottom_count - 1])->upper == g_heap.bottom_end;
    const bool top = g_top_count == 0 ? g_heap.top_end == g_heap.top_sentinel
                                      : IndexedHeader(g_index[kIndexCapacity - g_top_count]) == g_heap.top_end;
    return bottom && top;
}

// The header of the last indexed block starting at or below p, among offsets [first, last).
HeapBlockHeader* IndexFloor(const uint32_t* first, const uint32_t* last, const uint8_t* p) {
    // upper_bound finds the first offset above p, and the entry before it is the candidate: with
    // 0, 0x100 and 0x300, p at 0x180 gives 0x100. The caller still has to check p against that
    // block's end.
    const uint32_t* it = std::upper_bound(first, last, OffsetOf(p));
    return it == first ? nullptr : IndexedHeader(*(it - 1));
}

// Sits in the data of a bottom block whose header carries the tag as its user value. The saved
// values are those from before the mark was carved, so a pop gives back the mark's own room too.
struct RegionMark {
    uint64_t free_size;
    HeapBlockHeader* bottom_end;
    HeapBlockHeader* top_end;
    void* previous;
};
static_assert(sizeof(RegionMark) == kMarkData);

HeapBlockHeader* HeaderOf(const void* data) {
    return reinterpret_cast<HeapBlockHeader*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(data)) - kHeader);
}
uint8_t* DataOf(HeapBlockHeader* h) {
    return reinterpret_cast<uint8_t*>(h) + kHeader;
}
HeapBlockHeader* At(void* p, uint64_t offset) {
    return reinterpret_cast<HeapBlockHeader*>(static_cast<uint8_t*>(p) + offset);
}

void ForgetRtt(const void* data, size_t length) {
    if (g_hooks.gfx_forget_rtt_range != nullptr) {
        g_hooks.gfx_forget_rtt_range(data, length);
    }
}

// The queue's one message is the lock's token, taken here and put back by Unlock. The lock does
// not nest: a thread that holds it, a free callback included, must not call a function that locks
// the same heap or pool, or it waits forever.
void Lock(OSMesgQueue* q) {
    OSMesg m = nullptr;
    Os_RecvMesg(q, &m, OS_MESG_BLOCK);
}
void Unlock(OSMesgQueue* q) {
    Os_SendMesg(q, nullptr, OS_MESG_NOBLOCK);
}

// Takes a block without locking; null when room is short or the side is neither 0 nor 1. Sizes are
// rounded up to 16 bytes, so 100 takes 112 plus a header. The data is not cleared.
void* Carve(uint32_t size, int side) {
    uint64_t len = ((uint64_t(size) + 15) & ~uint64_t(15)) + kHeader;
    if (g_heap.free_size < len || (side != 0 && side != 1)) {
        return nullptr;
    }
    HeapBlockHeader* h;
    if (side == 0) {
        // The old sentinel becomes the new block's header, keeping the lower link it already has,
        // and a fresh sentinel goes above the data. free_size leaves out the sentinel's room, so
        // the test above covers it.
        h = g_heap.bottom_end;
        HeapBlockHeader* sentinel = At(h, len);
        h->upper = sentinel;
        h->callback = nullptr;
        h->user = 0;
        sentinel->lower = h;
        sentinel->upper = nullptr;
        sentinel->callback = nullptr;
        sentinel->user = 0;
        g_heap.bottom_end = sentinel;
        IndexAdd(h, 0);
    } else {
        h = At(g_heap.top_end, -int64_t(len));
        h->lower = nullptr;
        h->upper = g_heap.top_end;
        h->callback = nullptr;
        h->user = 0;
        g_heap.top_end->lower = h;
        g_heap.top_end = h;
        IndexAdd(h, 1);
    }
    g_heap.free_size -= len;
    return DataOf(h);
}

// Frees the target and whatever was allocated after it on the same side, newest first. Of bottom
// blocks A, B and C, releasing B also releases C.
void Release(void* data, bool run_callbacks) {
    HeapBlockHeader* target = HeaderOf(data);
    if (target < g_heap.bottom_end) {
        HeapBlockHeader* h;
        do {
            h = g_heap.bottom_end->lower;
            g_heap.bottom_end = h;
            if (run_callbacks && h->callback != nullptr) {
                h->callback(DataOf(h), h->user);
            }
            g_heap.free_size += reinterpret_cast<uint8_t*>(h->upper) - reinterpret_cast<uint8_t*>(h);
            h->upper = nullptr;
        } while (h != target && h != nullptr);
        IndexTrim();
        return;
    }
    // The newest top block lies lowest, so the loop climbs from top_end up to and including the
    // target; a target in the free gap releases nothing.
    while (target >= g_heap.top_end && g_heap.top_end != g_heap.top_sentinel) {
        HeapBlockHeader* h = g_heap.top_end;
        if (run_callbacks && h->callback != nullptr) {
            h->callback(DataOf(h), h->user);
        }
        g_heap.top_end = h->upper;
        g_heap.free_size += reinterpret_cast<uint8_t*>(g_heap.top_end) - reinterpret_cast<uint8_t*>(h);
        g_heap.top_end->lower = nullptr;
    }
    IndexTrim();
}

int32_t FreeQuantity() {
    // One header is taken off for the block that would use the room, so the answer is what a
    // single allocation could hold, before rounding to 16.
    int64_t v = int64_t(g_heap.free_size) - kHeader;
    if (v <= 0) {
        return 0;
    }
    return v > INT32_MAX ? INT32_MAX : int32_t(v);
}

void HeapFreeHook(void* block) {
    Heap_Free(block);
}

} // namespace

void Rom_InitReplyQueue() {
    Os_CreateMesgQueue(&g_reply, g_reply_slot, 1);
}

OSMesgQueue* Rom_ReplyQueue() {
    return &g_reply;
}

void Heap_ForgetRenderCopies(const void* data, size_t length) {
    ForgetRtt(data, length);
}

void Heap_SetHooks(const HeapHooks& hooks) {
    g_hooks = hooks;
}

uint8_t* Heap_Buffer() {
    return g_buffer;
}
uint32_t Mem_GetSize() {
    return g_mem_size;
}
uint32_t Mem_GetUpperBase() {
    return g_mem_upper;
}

void Boot_InitMemory() {
    g_mem_size = 0x800000;
    g_mem_upper = g_mem_size - 0x400000;
    // The buffer starts zeroed, as static storage does: the first boot of the process leaves it
    // untouched, so that only the memory the game uses becomes resident (not all 96 MB); a boot
    // after another (the tests') clears what the last one left.
    static bool booted = false;
    if (booted) {
        std::memset(g_buffer, 0, sizeof g_buffer);
    }
    booted = true;
    Heap_Init(g_buffer, g_buffer + kHeapBufferSize);
    Rom_InitReplyQueue();
    // The pool needs the finished heap, and Heap_Init clears g_scratch, so this has to follow it.
    // Made first, the pool is the lowest bottom block, and frees or pops of later blocks leave it
    // alone.
    Heap_CreateScratchPool();
    // The present hooks are read first so that only the heap's own changes.
    AddressHooks hooks = address_hooks();
    hooks.heap_free = HeapFreeHook;
    address_set_hooks(hooks);
}

void Heap_Init(void* start, void* end) {
    // The start is rounded up and the end down: 0x1004 to 0x2009 becomes 0x1010 to 0x2000. Both
    // ends get an empty header as sentinel; the bottom one moves as blocks come and go, the top
    // one stays.
    uintptr_t s = (reinterpret_cast<uintptr_t>(start) + 15) & ~uintptr_t(15);
    uintptr_t e = reinterpret_cast<uintptr_t>(end) & ~uintptr_t(15);
    auto* bottom = reinterpret_cast<HeapBlockHeader*>(s);
    auto* top = reinterpret_cast<HeapBlockHeader*>(e - kHeader);
    std::memset(bottom, 0, kHeader);
    std::memset(top, 0, kHeader);
    g_heap.data_start = reinterpret_cast<uint8_t*>(s + kHeader);
    g_heap.top_sentinel = top;
    g_heap.bottom_end = bottom;
    g_heap.top_end = top;
    g_heap.free_size = (e - kHeader) - (s + kHeader);
    g_heap.latest_mark = nullptr;
    g_bottom_count = 0;
    g_top_count = 0;
    g_indexed = (e - s) / kHeader <= kIndexCapacity;
    // A scratch pool lay in the heap laid out before: none is left over into this one.
    g_scratch = nullptr;
    ultra_create_mesg_queue(&g_heap.lock, &g_heap.lock_slot, 1);
    // This first message leaves the lock open; without it the first Lock would never return.
    ultra_send_mesg(&g_heap.lock, nullptr, OS_MESG_NOBLOCK);
}

void heap_reset_for_tests() {
    g_heap = HeapState{};
    g_bottom_count = 0;
    g_top_count = 0;
    g_indexed = false;
    g_scratch = nullptr;
}

void* Heap_Alloc(uint32_t size, int side) {
    return Heap_AllocWithCallback(size, side, 0, nullptr);
}

void* Heap_AllocWithCallback(uint32_t size, int side, uint64_t user, HeapFreeCallback callback) {
    Lock(&g_heap.lock);
    void* data = Carve(size, side);
    if (data != nullptr) {
        uint64_t len = ((uint64_t(size) + 15) & ~uint64_t(15)) + kHeader;
        // The range may have served an earlier block, so what is remembered of it is dropped
        // before the caller uses it.
        ForgetRtt(data, len);
        vblob_forget_range(data, size);
        // Carve clears both fields, so they are set after it.
        HeaderOf(data)->callback = callback;
        HeaderOf(data)->user = user;
    }
    Unlock(&g_heap.lock);
    return data;
}

// The pointer has to be the start of a block's data, as the header is found at a fixed distance
// below it. The callback replaced is not called.
HeapBlockHeader* Heap_SetBlockCallback(void* data, uint64_t user, HeapFreeCallback callback) {
    HeapBlockHeader* h = HeaderOf(data);
    h->callback = callback;
    h->user = user;
    return h;
}

// Also frees the blocks allocated later on the same side, as Release does, and runs their
// callbacks under the lock.
void Heap_Free(void* data) {
    if (data == nullptr) {
        return;
    }
    Lock(&g_heap.lock);
    Release(data, true);
    Unlock(&g_heap.lock);
}

// For callers that already keep other threads out, as with Heap_FreeUnlocked.
void* Heap_AllocUnlocked(uint32_t size, int side) {
    void* data = Carve(size, side);
    if (data != nullptr) {
        ForgetRtt(data, ((uint64_t(size) + 15) & ~uint64_t(15)) + kHeader);
    }
    return data;
}

void Heap_FreeUnlocked(void* data, int run_callbacks) {
    if (data != nullptr) {
        Release(data, run_callbacks != 0);
    }
}

// Resizes in place, and only the last bottom block, whose upper link is the bottom sentinel.
// Another block, a top block included, or a lack of room answers null and changes nothing.
void* Heap_Resize(void* data, uint32_t size) {
    auto* p = static_cast<uint8_t*>(data);
    if (p < g_heap.data_start || p >= reinterpret_cast<uint8_t*>(g_heap.top_sentinel)) {
        return nullptr;
    }
    Lock(&g_heap.lock);
    HeapBlockHeader* h = HeaderOf(p);
    if (h->upper != g_heap.bottom_end) {
        Unlock(&g_heap.lock);
        return nullptr;
    }
    uint64_t wanted = (uint64_t(size) + 15) & ~uint64_t(15);
    // Only the growth needs free room: going from 0x100 to 0x180 bytes takes 0x80.
    uint64_t current = reinterpret_cast<uint8_t*>(h->upper) - p;
    if (current < wanted && g_heap.free_size < wanted - current) {
        Unlock(&g_heap.lock);
        return nullptr;
    }
    HeapFreeCallback callback = h->callback;
    uint64_t user = h->user;
    uint64_t span = reinterpret_cast<uint8_t*>(h->upper) - reinterpret_cast<uint8_t*>(h);
    // When shrinking, the sentinel is written over the part given up. The index needs no change,
    // as it holds the header's offset and the header stays.
    HeapBlockHeader* sentinel = At(h, kHeader + wanted);
    sentinel->lower = h;
    sentinel->upper = nullptr;
    sentinel->callback = nullptr;
    sentinel->user = 0;
    h->upper = sentinel;
    g_heap.bottom_end = sentinel;
    g_heap.free_size = g_heap.free_size + span - wanted - kHeader;
    h->callback = callback;
    h->user = user;
    ForgetRtt(p, wanted + kHeader);
    Unlock(&g_heap.lock);
    return p;
}

int32_t Heap_GetFreeSize() {
    return FreeQuantity();
}

// Opens a region by carving a mark linked to the previous one, so regions nest. The answer is the
// free size afterwards; with too little room no mark is made.
int32_t Heap_PushRegion(uint32_t tag) {
    Lock(&g_heap.lock);
    if (g_heap.free_size >= kMarkData + kHeader) {
        HeapBlockHeader* old_bottom = g_heap.bottom_end;
        uint64_t before = g_heap.free_size;
        auto* mark = static_cast<RegionMark*>(Carve(kMarkData, 0));
        HeaderOf(mark)->user = uint64_t(int64_t(int32_t(tag)));
        mark->free_size = before;
        mark->bottom_end = old_bottom;
        mark->top_end = g_heap.top_end;
        mark->previous = g_heap.latest_mark;
        ForgetRtt(mark, kMarkData);
        g_heap.latest_mark = mark;
    }
    int32_t result = FreeQuantity();
    Unlock(&g_heap.lock);
    return result;
}

// Tag 0 closes the newest region. Another tag is sought from the newest mark to the oldest, and
// the regions inside the one found close with it: with marks 1, 2 and 3, popping 2 drops 3 as
// well. If no mark has the tag, the search ends at the oldest one and closes that.
int32_t Heap_PopRegion(uint32_t tag) {
    Lock(&g_heap.lock);
    auto* mark = static_cast<RegionMark*>(g_heap.latest_mark);
    if (mark != nullptr && tag != 0) {
        while (uint32_t(HeaderOf(mark)->user) != tag && mark->previous != nullptr) {
            mark = static_cast<RegionMark*>(mark->previous);
        }
    }
    if (mark != nullptr) {
        // The mark lies in the memory being given back, so its fields are copied out first.
        RegionMark saved = *mark;
        g_heap.latest_mark = saved.previous;
        g_heap.free_size = saved.free_size;
        // Both loops visit the newest blocks first. The ends are set back only afterwards, so the
        // chains are still whole while callbacks run. The mark's own block is visited too, but is
        // carved without a callback.
        for (HeapBlockHeader* h = g_heap.top_end; h < saved.top_end; h = h->upper) {
            if (h->callback != nullptr) {
                h->callback(DataOf(h), h->user);
            }
        }
        for (HeapBlockHeader* h = g_heap.bottom_end->lower; h != nullptr && h >= saved.bottom_end; h = h->lower) {
            if (h->callback != nullptr) {
                h->callback(DataOf(h), h->user);
            }
        }
        g_heap.bottom_end = saved.bottom_end;
        g_heap.bottom_end->upper = nullptr;
        g_heap.top_end = saved.top_end;
        g_heap.top_end->lower = nullptr;
        IndexTrim();
    }
    int32_t result = FreeQuantity();
    Unlock(&g_heap.lock);
    return result;
}

// Accepts a pointer anywhere inside a block's data and answers where that data starts; headers and
// the free gap answer null. It takes no lock, and out_user gets the low 32 bits of the user value.
void* Heap_FindBlock(const void* pointer, uint32_t* out_user) {
    auto* p = static_cast<const uint8_t*>(pointer);
    if (p < g_heap.data_start || p >= reinterpret_cast<uint8_t*>(g_heap.top_sentinel)) {
        return nullptr;
    }
    HeapBlockHeader* first = At(g_heap.data_start, -int64_t(kHeader));
    auto found = [&](HeapBlockHeader* h) -> void* {
        if (out_user != nullptr) {
            *out_user = uint32_t(h->user);
        }
        return DataOf(h);
    };
    if (IndexInStep()) {
        // Addresses in the free gap are sought in the top half, where they lie before the first
        // entry and find nothing.
        HeapBlockHeader* h = p < reinterpret_cast<uint8_t*>(g_heap.bottom_end)
                                 ? IndexFloor(g_index, g_index + g_bottom_count, p)
                                 : IndexFloor(g_index + kIndexCapacity - g_top_count, g_index + kIndexCapacity, p);
        return h != nullptr && p >= DataOf(h) && p < reinterpret_cast<uint8_t*>(h->upper) ? found(h) : nullptr;
    }
    if (p < reinterpret_cast<uint8_t*>(g_heap.bottom_end)) {
        for (HeapBlockHeader* h = g_heap.bottom_end->lower; h != nullptr && h >= first; h = h->lower) {
            if (p >= DataOf(h) && p < reinterpret_cast<uint8_t*>(h->upper)) {
                return found(h);
            }
        }
        return nullptr;
    }
    for (HeapBlockHeader* h = g_heap.top_end; h != g_heap.top_sentinel && h != nullptr; h = h->upper) {
        if (p >= DataOf(h) && p < reinterpret_cast<uint8_t*>(h->upper)) {
            return found(h);
        }
    }
    return nullptr;
}

// Answers the room up to the next header, not the size asked for: 100 requested bytes give 112.
// The pointer is not checked and has to be the start of a live block's data.
uint32_t Heap_GetBlockSize(const void* data) {
    HeapBlockHeader* h = HeaderOf(data);
    return uint32_t(reinterpret_cast<uint8_t*>(h->upper) - static_cast<const uint8_t*>(data));
}

uint32_t game_heap_block_size(const void* data) {
    auto* p = static_cast<const uint8_t*>(data);
    if (p < g_heap.data_start || p >= reinterpret_cast<uint8_t*>(g_heap.top_sentinel)) {
        return 0;
    }
    // A header whose upper link is null, as Release leaves the bottom sentinel, gives a negative
    // difference and so answers 0.
    int64_t size = reinterpret_cast<uint8_t*>(HeaderOf(p)->upper) - p;
    return size > 0 && size <= UINT32_MAX ? uint32_t(size) : 0;
}

HeapState* Heap_GetState() {
    return &g_heap;
}

void Heap_AddDlServices(DlAddressServices* services) {
    services->heap_block_size = game_heap_block_size;
    services->heap_start = g_buffer;
    services->heap_end = g_buffer + kHeapBufferSize;
}

// Arenas.

HeapArena* Heap_CreateArena(uint32_t size, int side) {
    // Rounded up here because the heap supplies the room, but down in Heap_InitArena, where the
    // caller's memory is fixed: 1003 becomes 1004 or 1000.
    size = (size + 3) & ~3u;
    if (size < sizeof(HeapArena)) {
        return nullptr;
    }
    auto* arena = static_cast<HeapArena*>(Heap_Alloc(size, side));
    if (arena == nullptr) {
        return nullptr;
    }
    arena->capacity = int32_t(size - sizeof(HeapArena));
    arena->used = 0;
    arena->base = arena->cursor = reinterpret_cast<uint8_t*>(arena) + sizeof(HeapArena);
    return arena;
}

HeapArena* Heap_InitArena(void* memory, uint32_t size) {
    size &= ~3u;
    if (memory == nullptr || size < sizeof(HeapArena)) {
        return nullptr;
    }
    auto* arena = static_cast<HeapArena*>(memory);
    arena->capacity = int32_t(size - sizeof(HeapArena));
    arena->used = 0;
    arena->base = arena->cursor = reinterpret_cast<uint8_t*>(arena) + sizeof(HeapArena);
    return arena;
}

void* Heap_ArenaAlloc(HeapArena* arena, int32_t size, int32_t alignment) {
    uintptr_t cursor = reinterpret_cast<uintptr_t>(arena->cursor);
    uintptr_t start = cursor;
    // The mask needs a power of two; 0 or less means no alignment.
    if (alignment > 0) {
        start = (cursor + uintptr_t(alignment) - 1) & ~(uintptr_t(alignment) - 1);
    }
    // Padding counts as used: a cursor at 0x1004 with alignment 16 and size 0x20 starts at 0x1010
    // and consumes 0x2C. A total of 0 or less is refused.
    int64_t n = int64_t(size) + int64_t(start - cursor);
    if (n <= 0 || arena->used + uint64_t(n) > uint64_t(int64_t(arena->capacity))) {
        return nullptr;
    }
    arena->cursor += n;
    arena->used += uint64_t(n);
    return reinterpret_cast<void*>(start);
}

// The mark is a byte count from base, like used, and may also lie ahead of the present use. A mark
// beyond the capacity changes nothing.
void Heap_RewindArena(HeapArena* arena, uint64_t mark) {
    if (arena->capacity >= 0 && mark <= uint64_t(arena->capacity)) {
        arena->used = mark;
        arena->cursor = arena->base + mark;
    }
}

void* Heap_TrimArena(HeapArena* arena) {
    // Adds 32 to the used count and rounds up to 16: 100 used bytes give 147, cut to 144. The heap
    // block shrinks only if it is the last bottom block; otherwise the answer is null.
    uint32_t wanted = uint32_t((arena->used + 47) & ~uint64_t(15));
    void* result = Heap_Resize(arena, wanted);
    arena->capacity = int32_t(wanted - sizeof(HeapArena));
    return result;
}

void Heap_ResetArena(HeapArena* arena) {
    uint8_t* base = reinterpret_cast<uint8_t*>(arena) + sizeof(HeapArena);
    // This has to come before used is cleared, as used is the length to forget.
    vblob_forget_range(base, arena->used);
    arena->used = 0;
    arena->base = arena->cursor = base;
}

// Pools.

namespace {

HeapPool* SetUpPool(void* memory, uint32_t size) {
    auto* pool = static_cast<HeapPool*>(memory);
    std::memset(pool, 0, kPoolRecord);
    pool->capacity = int32_t(size - kPoolRecord);
    // The pool starts as one free block over everything after the record. A block's size counts
    // its own header, so its end is its address plus its size.
    pool->first = reinterpret_cast<HeapPoolBlock*>(static_cast<uint8_t*>(memory) + kPoolRecord);
    pool->first->next = nullptr;
    pool->first->size = uint32_t(pool->capacity);
    pool->free_list = pool->first;
    ultra_create_mesg_queue(&pool->lock, &pool->lock_slot, 1);
    ultra_send_mesg(&pool->lock, nullptr, OS_MESG_NOBLOCK);
    return pool;
}

} // namespace

HeapPool* Heap_CreatePool(uint32_t size, int side) {
    size = (size + 3) & ~3u;
    if (size < kPoolRecord + kPoolHeader) {
        return nullptr;
    }
    void* memory = Heap_Alloc(size, side);
    return memory != nullptr ? SetUpPool(memory, size) : nullptr;
}

HeapPool* Heap_InitPool(void* memory, uint32_t size) {
    size &= ~3u;
    if (memory == nullptr || size < kPoolRecord + kPoolHeader) {
        return nullptr;
    }
    return SetUpPool(memory, size);
}

// First fit: walks the free list, which Heap_PoolFree keeps in address order, and takes the first
// block that holds the rounded size and its header.
void* Heap_PoolAlloc(HeapPool* pool, uint32_t size) {
    uint64_t len = ((uint64_t(size) + kPoolStep - 1) & ~(kPoolStep - 1)) + kPoolHeader;
    Lock(&pool->lock);
    HeapPoolBlock** link = &pool->free_list;
    HeapPoolBlock* block = pool->free_list;
    while (block != nullptr && block->size < len) {
        link = &block->next;
        block = block->next;
    }
    if (block == nullptr) {
        Unlock(&pool->lock);
        return nullptr;
    }
    // The block is split only if the rest would be larger than a bare header. Otherwise the caller
    // gets the whole block, and its size field stays as it is, so a later free returns the full
    // span.
    if (block->size > len + kPoolHeader) {
        auto* rest = reinterpret_cast<HeapPoolBlock*>(reinterpret_cast<uint8_t*>(block) + len);
        rest->next = block->next;
        rest->size = block->size - uint32_t(len);
        *link = rest;
        block->size = uint32_t(len);
    } else {
        *link = block->next;
    }
    block->next = nullptr;
    Unlock(&pool->lock);
    uint8_t* data = reinterpret_cast<uint8_t*>(block) + kPoolHeader;
    ForgetRtt(data, len);
    vblob_forget_range(data, len);
    return data;
}

// Puts the block back at its place in address order and joins it to touching neighbours, so free
// blocks do not stay split side by side. The pointer has to come from this pool, as the size is
// read from the header below it.
void Heap_PoolFree(HeapPool* pool, void* data) {
    if (data == nullptr) {
        return;
    }
    Lock(&pool->lock);
    auto* block = reinterpret_cast<HeapPoolBlock*>(static_cast<uint8_t*>(data) - kPoolHeader);
    auto end = [](HeapPoolBlock* b) { return reinterpret_cast<uint8_t*>(b) + b->size; };
    HeapPoolBlock* head = pool->free_list;
    if (head == nullptr) {
        block->next = nullptr;
        pool->free_list = block;
    } else if (block < head) {
        if (end(block) == reinterpret_cast<uint8_t*>(head)) {
            block->size += head->size;
            block->next = head->next;
        } else {
            block->next = head;
        }
        pool->free_list = block;
    } else {
        HeapPoolBlock* prev = head;
        while (prev->next != nullptr && prev->next < block) {
            prev = prev->next;
        }
        HeapPoolBlock* merged;
        // Freeing 0x140 (size 0x40) between free blocks 0x100 (0x40) and 0x180 (0x20) grows the
        // first to 0x80 here and to 0xA0 below.
        if (end(prev) == reinterpret_cast<uint8_t*>(block)) {
            prev->size += block->size;
            merged = prev;
        } else {
            block->next = prev->next;
            prev->next = block;
            merged = block;
        }
        HeapPoolBlock* next = merged->next;
        if (next != nullptr && end(merged) == reinterpret_cast<uint8_t*>(next)) {
            merged->size += next->size;
            merged->next = next->next;
        }
    }
    Unlock(&pool->lock);
}

// Answers null while there is no scratch pool, as between Heap_Init and Heap_CreateScratchPool.
void* Heap_AllocScratch(uint32_t size) {
    return g_scratch != nullptr ? Heap_PoolAlloc(g_scratch, size) : nullptr;
}

void Heap_FreeScratch(void* data) {
    if (g_scratch != nullptr) {
        Heap_PoolFree(g_scratch, data);
    }
}

HeapPool* Heap_ScratchPool() {
    return g_scratch;
}

void Heap_CreateScratchPool() {
    // If the heap has no room, g_scratch becomes null and scratch allocations answer null.
    g_scratch = Heap_CreatePool(kScratchPoolSize, 0);
}
