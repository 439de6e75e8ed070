// The DMA thread (id 20, priority 90): the one server of cartridge, SRAM and flash transfers.
// Posters take a request from the scratch pool, send it (urgent ones jump the queue) and wait on a
// reply queue of their choice; the thread transfers, posts 0 to the reply queue and frees the
// request. Requests are served strictly in queue order.
//
// When the thread would take a request at once and hand the token straight back (it waits on its
// empty queue and no other thread would run meanwhile: ultra_serves_at_once), a loader's read
// makes the same transfer in its place (Dma_PostReadAndWait), without the two switches of host
// threads a read through the thread costs: the quiz's question table, some 1,200 reads, loads in
// well under a frame. The cartridge layer below reports the first four reads past the end of the
// image ("[dma] cartridge read at ... runs past the end of the image").
#pragma once

#include <cstdint>

#include "libultra/os_message.h"
#include "libultra/os_pi.h"
#include "libultra/os_thread.h"

enum DmaKind : uint8_t {
    kDmaCartRead = 240,
    kDmaNone = 241,
    kDmaSramRead = 242,
    kDmaSramWrite = 243,
    kDmaCartWrite = 244,
    kDmaFlashRead = 245,
    kDmaFlashWrite = 246,
};

struct DmaRequest {
    uint8_t kind;
    OSIoMesg io;
    uint32_t device_address;
    void* memory;
    int32_t length;
    OSMesgQueue* reply;
};

constexpr uint32_t kDmaChunk = 4096;

// A watcher of the cartridge writes the DMA thread serves (offset, bytes, length), for tests: the
// cartridge service drops the writes themselves. Null: none.
using DmaCartWriteWatcher = void (*)(uint32_t cart_offset, const void* bytes, int32_t length);
void Dma_SetCartWriteWatcher(DmaCartWriteWatcher watcher);

void Dma_Start();
void Dma_ThreadEntry(void* arg);
OSThread* Dma_Thread();

// Each answers true when no request could be taken from the scratch pool (nothing was sent).
bool Dma_PostRead(uint32_t ignored, void* memory, uint32_t cart_offset, int32_t length, OSMesgQueue* reply, int urgent);
// A cartridge read answered on the loaders' reply queue and waited for. When the thread would
// take it at once and hand the token straight back (it waits on its empty queue and nothing else
// would run meanwhile), the caller makes the same transfer itself, in the thread's place and with
// the request still taken from the scratch pool: the effect is the same, without a switch of host
// threads to the DMA thread and back for each piece a loader reads.
bool Dma_PostReadAndWait(void* memory, uint32_t cart_offset, int32_t length);
bool Dma_PostWrite(void* memory, uint32_t bus_address, int32_t length, OSMesgQueue* reply, int urgent);
bool Dma_PostSram(int write, void* memory, uint32_t sram_address, int32_t length, OSMesgQueue* reply, int urgent);
bool Dma_PostFlash(int write, void* memory, int32_t page, OSMesgQueue* reply, int urgent);
bool Dma_PostRequest(DmaRequest* request, int urgent);

// Blocking helpers on the loaders' shared reply queue, in pieces of at most 4,096 bytes. A
// helper whose post fails yields and tries again a few times, then gives up (false) with one
// "[dma]" line; it never waits for a reply that cannot come.
bool Dma_WriteCart(void* memory, uint32_t start, uint32_t end);
bool Sram_Transfer(void* memory, uint32_t sram_address, int32_t length, int write);
// One request per 128-byte page; when writing, each page is programmed after its buffer write.
// -1 when a program fails (or a request could not be posted), else 0.
int32_t Flash_TransferPages(void* memory, int32_t first_page, int32_t count, int write);
int32_t Flash_EraseSector(int32_t page);

OSPiHandle* Sram_GetHandle();
OSPiHandle* Flash_GetHandle();
void Flash_InitHandle();
bool Flash_IsOldChip();
uint32_t Flash_PageToAddress(int32_t page);

// The game's flash driver over the runtime's flash device.
s32 osFlashReadStatus(u8* status);
s32 osFlashReadId(u32* type, u32* vendor);
void osFlashClearStatus();
s32 osFlashReadArray(OSIoMesg* mb, s32 priority, u32 page, void* dram, u32 pages, OSMesgQueue* mq);
s32 osFlashWriteBuffer(OSIoMesg* mb, s32 priority, void* dram, OSMesgQueue* mq);
s32 osFlashWriteArray(u32 page);
s32 osFlashSectorErase(u32 page);
