/*
 * Serves cartridge, SRAM and flash transfers one after another on a thread of its own. A poster
 * fills a request from the scratch heap and queues it; the thread starts the PI or flash
 * operation, waits on the private done queue, answers the request's reply queue and frees the
 * request. The chunked helpers at the end post one piece, wait for its answer and then move on, so
 * they hold at most one request at a time. Dma_Start must run before anything is posted, because
 * it creates both queues and fetches the cartridge handle.
 */
#include "dma.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "game_os.h"
#include "heap.h"
#include "host/runtime/cart_rom.h"

namespace {

OSThread g_thread;
// Holds up to 16 waiting requests; a poster that finds it full blocks until the thread takes one.
OSMesgQueue g_requests;
OSMesg g_request_slots[16];
OSMesgQueue g_done;
// One slot is enough, since the thread waits for each completion before it starts another
// transfer.
OSMesg g_done_slot[1];
OSPiHandle* g_cart;
OSPiHandle g_sram;
bool g_sram_ready;
constexpr int kPostTries = 8;
// Atomic because the setter may run on a different thread from the DMA thread that loads it.
std::atomic<DmaCartWriteWatcher> g_write_watcher{nullptr};

// The PI transfer of a request; the PI services answer on `done` (none: no answer).
void StartTransfer(OSPiHandle* handle, DmaRequest* r, s32 direction, OSMesgQueue* done) {
    r->io.hdr.pri = 0;
    r->io.hdr.retQueue = done;
    r->io.dramAddr = r->memory;
    r->io.devAddr = r->device_address;
    // Going through uint32_t stops a negative length from being sign-extended to 64 bits: -1
    // becomes 0xFFFFFFFF.
    r->io.size = uint64_t(uint32_t(r->length));
    r->io.piHandle = handle;
    pi_start_dma(handle, &r->io, direction);
}

void Transfer(OSPiHandle* handle, DmaRequest* r, s32 direction) {
    StartTransfer(handle, r, direction, &g_done);
    Os_RecvMesg(&g_done, nullptr, OS_MESG_BLOCK);
}

// Null means the scratch pool had no block. Otherwise the request belongs to the caller until it
// is posted; after that the DMA thread frees it.
DmaRequest* Take(uint8_t kind, uint32_t device, void* memory, int32_t length, OSMesgQueue* reply) {
    auto* r = static_cast<DmaRequest*>(Heap_AllocScratch(sizeof(DmaRequest)));
    if (r == nullptr) {
        return nullptr;
    }
    std::memset(r, 0, sizeof *r);
    r->kind = kind;
    r->device_address = device;
    r->memory = memory;
    r->length = length;
    r->reply = reply;
    return r;
}

// True means failure here, as in the Dma_Post functions: a null request from Take is reported as
// true and nothing is queued.
bool Send(DmaRequest* r, int urgent) {
    if (r == nullptr) {
        return true;
    }
    return Dma_PostRequest(r, urgent);
}

// Posts with retries; on failure prints the one line and answers false.
template <typename Post>
bool PostAndWait(Post post, const char* what, uint32_t where) {
    // A post that answers false has been queued, so exactly one reply is due and the wait can end.
    // Yielding between tries gives other threads a chance to run and return scratch blocks.
    for (int i = 0; i < kPostTries; i++) {
        if (!post()) {
            Os_RecvMesg(Rom_ReplyQueue(), nullptr, OS_MESG_BLOCK);
            return true;
        }
        ultra_yield_thread();
    }
    std::fprintf(stderr, "[dma] %s at 0x%x: no request could be posted (scratch pool empty)\n", what, where);
    return false;
}

} // namespace

void Dma_SetCartWriteWatcher(DmaCartWriteWatcher watcher) {
    g_write_watcher.store(watcher);
}

OSThread* Dma_Thread() {
    return &g_thread;
}

void Dma_Start() {
    // Both queues and the cartridge handle must be ready before the thread starts, since it blocks
    // on the request queue and uses the handle without checking it.
    Os_CreateMesgQueue(&g_done, g_done_slot, 1);
    Os_CreateMesgQueue(&g_requests, g_request_slots, 16);
    g_cart = cart_rom_init();
    ultra_create_thread(&g_thread, 20, Dma_ThreadEntry, nullptr, nullptr, 90);
    ultra_start_thread(&g_thread);
}

void Dma_ThreadEntry(void*) {
    // Done before the first request is taken, so flash requests find the handle linked and the
    // chip kind known.
    Flash_InitHandle();
    for (;;) {
        OSMesg m = nullptr;
        Os_RecvMesg(&g_requests, &m, OS_MESG_BLOCK);
        auto* r = static_cast<DmaRequest*>(m);
        if (r == nullptr) {
            continue;
        }
        switch (r->kind) {
            case kDmaCartRead: Transfer(g_cart, r, OS_READ); break;
            case kDmaCartWrite:
                // The pointer is loaded once into a local, so a change to null cannot fall between
                // the test and the call. The watcher runs on this thread before the transfer
                // starts.
                if (DmaCartWriteWatcher watcher = g_write_watcher.load()) {
                    watcher(uint32_t(r->device_address), r->memory, r->length);
                }
                Transfer(g_cart, r, OS_WRITE);
                break;
            case kDmaSramRead: Transfer(Sram_GetHandle(), r, OS_READ); break;
            case kDmaSramWrite: Transfer(Sram_GetHandle(), r, OS_WRITE); break;
            case kDmaFlashRead:
                // For flash requests device_address holds a page number, not a byte address, and
                // one page is moved whatever the length says.
                osFlashReadArray(&r->io, 0, uint32_t(r->device_address), r->memory, 1, &g_done);
                Os_RecvMesg(&g_done, nullptr, OS_MESG_BLOCK);
                break;
            case kDmaFlashWrite:
                osFlashWriteBuffer(&r->io, 0, r->memory, &g_done);
                Os_RecvMesg(&g_done, nullptr, OS_MESG_BLOCK);
                break;
            // An unknown kind moves no data but is still answered and freed, so its poster does
            // not hang.
            default: break;
        }
        // Sending without blocking means a full reply queue loses the token instead of stalling
        // every later request.
        if (r->reply != nullptr) {
            Os_SendMesg(r->reply, nullptr, OS_MESG_NOBLOCK);
        }
        Heap_FreeScratch(r);
    }
}

// Only the value 1 puts the request at the front; any other value appends it. Both sends block
// while the queue is full, so the answer is always false, meaning posted.
bool Dma_PostRequest(DmaRequest* request, int urgent) {
    if (urgent == 1) {
        Os_JamMesg(&g_requests, request, OS_MESG_BLOCK);
    } else {
        Os_SendMesg(&g_requests, request, OS_MESG_BLOCK);
    }
    return false;
}

bool Dma_PostRead(uint32_t, void* memory, uint32_t cart_offset, int32_t length, OSMesgQueue* reply, int urgent) {
    return Send(Take(kDmaCartRead, cart_offset, memory, length, reply), urgent);
}

// Makes one attempt: with an empty scratch pool it answers true at once, without the retries of
// PostAndWait.
bool Dma_PostReadAndWait(void* memory, uint32_t cart_offset, int32_t length) {
    DmaRequest* r = Take(kDmaCartRead, cart_offset, memory, length, Rom_ReplyQueue());
    if (r == nullptr) {
        return true;
    }
    // The direct transfer names no completion queue, because a token left on g_done would be
    // mistaken for the end of the thread's next transfer.
    if (ultra_serves_at_once(&g_thread, &g_requests)) {
        // The thread would take the request now and hand the token straight back when done:
        // the caller makes the same transfer in its place, without the two switches.
        StartTransfer(g_cart, r, OS_READ, nullptr);
        Heap_FreeScratch(r);
        return false;
    }
    Send(r, 0);
    Os_RecvMesg(Rom_ReplyQueue(), nullptr, OS_MESG_BLOCK);
    return false;
}

bool Dma_PostWrite(void* memory, uint32_t bus_address, int32_t length, OSMesgQueue* reply, int urgent) {
    return Send(Take(kDmaCartWrite, bus_address, memory, length, reply), urgent);
}

bool Dma_PostSram(int write, void* memory, uint32_t sram_address, int32_t length, OSMesgQueue* reply, int urgent) {
    return Send(Take(write ? kDmaSramWrite : kDmaSramRead, sram_address, memory, length, reply), urgent);
}

bool Dma_PostFlash(int write, void* memory, int32_t page, OSMesgQueue* reply, int urgent) {
    return Send(Take(write ? kDmaFlashWrite : kDmaFlashRead, uint32_t(page), memory, 1, reply), urgent);
}

bool Dma_WriteCart(void* memory, uint32_t start, uint32_t end) {
    auto* p = static_cast<uint8_t*>(memory);
    // From 0x1000 to 0x3800 this posts pieces of 4096, 4096 and 2048 bytes. An empty range posts
    // nothing and succeeds; a failure leaves the earlier pieces already sent.
    for (uint32_t at = start; at < end;) {
        int32_t n = int32_t(end - at < kDmaChunk ? end - at : kDmaChunk);
        if (!PostAndWait([&] { return Dma_PostWrite(p, at, n, Rom_ReplyQueue(), 0); }, "cartridge write", at)) {
            return false;
        }
        p += n;
        at += uint32_t(n);
    }
    return true;
}

bool Sram_Transfer(void* memory, uint32_t sram_address, int32_t length, int write) {
    auto* p = static_cast<uint8_t*>(memory);
    uint32_t at = sram_address;
    // A zero or negative length moves nothing and answers true. The last piece carries the
    // remainder: 5000 bytes go as 4096 and 904.
    for (int32_t left = length; left > 0;) {
        int32_t n = left < int32_t(kDmaChunk) ? left : int32_t(kDmaChunk);
        if (!PostAndWait([&] { return Dma_PostSram(write, p, at, n, Rom_ReplyQueue(), 0); }, "SRAM transfer", at)) {
            return false;
        }
        p += n;
        at += uint32_t(n);
        left -= n;
    }
    return true;
}

int32_t Flash_TransferPages(void* memory, int32_t first_page, int32_t count, int write) {
    auto* p = static_cast<uint8_t*>(memory);
    for (int32_t i = 0; i < count; i++) {
        int32_t page = first_page + i;
        if (!PostAndWait([&] { return Dma_PostFlash(write, p, page, Rom_ReplyQueue(), 0); }, "flash page",
                         uint32_t(page))) {
            return -1;
        }
        // Programming runs on the caller's thread, after PostAndWait has received the reply for
        // the buffer write. Pages finished before a failure stay written.
        if (write && osFlashWriteArray(uint32_t(page)) != 0) {
            return -1;
        }
        p += 128;
    }
    return 0;
}

int32_t Flash_EraseSector(int32_t page) {
    return osFlashSectorErase(uint32_t(page * 128));
}

// The handle is filled and linked on the first call only; the flag keeps later calls from linking
// the same handle again.
OSPiHandle* Sram_GetHandle() {
    if (!g_sram_ready) {
        std::memset(&g_sram, 0, sizeof g_sram);
        g_sram.type = DEVICE_TYPE_SRAM;
        g_sram.latency = 5;
        g_sram.pageSize = 0x0D;
        g_sram.relDuration = 2;
        g_sram.pulse = 0x0C;
        g_sram.domain = PI_DOMAIN2;
        g_sram.baseAddress = 0x08000000;
        pi_link_handle(&g_sram);
        g_sram_ready = true;
    }
    return &g_sram;
}
