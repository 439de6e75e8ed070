// The game's own flash routines: command words to the device's command register, status reads,
// page data by PI DMA, timers between status polls.
#include <cstring>

#include "dma.h"
#include "game_os.h"
#include "libultra/os_time.h"
#include "host/runtime/cart_rom.h"
#include "host/runtime/clock.h"
#include "host/runtime/flash.h"

namespace {

OSPiHandle g_flash;
// Timer waits and the id read share this queue. Each blocks for its own message before going on,
// so one slot will do.
OSMesgQueue g_flash_queue;
OSMesg g_flash_slot[1];
bool g_old_chip = true;

constexpr uint32_t kCommand = 0x10000;

void Command(uint32_t word) {
    flash_write_io(&g_flash, g_flash.baseAddress | kCommand, word);
}

uint32_t Status() {
    u32 s = 0;
    flash_read_status(&g_flash, g_flash.baseAddress, &s);
    return s;
}

// The timer lives on the stack, so the function must not return before the timer's message has
// arrived.
void Wait(OSTime counts) {
    OSTimer timer{};
    timer_set(&timer, counts, 0, &g_flash_queue, nullptr);
    Os_RecvMesg(&g_flash_queue, nullptr, OS_MESG_BLOCK);
}

void Dma(OSIoMesg* mb, s32 priority, s32 direction, uint32_t dev, void* dram, uint32_t size, OSMesgQueue* mq) {
    mb->hdr.pri = uint8_t(priority);
    mb->hdr.retQueue = mq;
    mb->dramAddr = dram;
    mb->devAddr = dev;
    mb->size = size;
    mb->piHandle = &g_flash;
    pi_start_dma(&g_flash, mb, direction);
}

} // namespace

OSPiHandle* Flash_GetHandle() {
    return &g_flash;
}

bool Flash_IsOldChip() {
    return g_old_chip;
}

uint32_t Flash_PageToAddress(int32_t page) {
    // A 128-byte page advances the device address by 64 on an old chip and by 128 otherwise: page
    // 3 is at 192 or 384.
    return uint32_t(page) << (g_old_chip ? 6 : 7);
}

void Flash_InitHandle() {
    // Must come before the id read below, which waits on this queue.
    Os_CreateMesgQueue(&g_flash_queue, g_flash_slot, 1);
    // The base address doubles as the mark of a handle already set up, so another boot in the same
    // process does not link it twice.
    if (g_flash.baseAddress != 0xA8000000u) {
        std::memset(&g_flash, 0, sizeof g_flash);
        g_flash.type = DEVICE_TYPE_FLASH;
        g_flash.baseAddress = 0xA8000000u;
        g_flash.latency = 5;
        g_flash.pageSize = 0x0F;
        g_flash.relDuration = 2;
        g_flash.pulse = 0x0C;
        g_flash.domain = PI_DOMAIN2;
        pi_link_handle(&g_flash);
    }
    u32 type = 0;
    u32 vendor = 0;
    osFlashReadId(&type, &vendor);
    // These three vendor words select the 64-step addressing; anything else selects 128.
    g_old_chip = vendor == 0x00C20000u || vendor == 0x00C20001u || vendor == 0x00C2001Eu;
}

s32 osFlashReadStatus(u8* status) {
    Command(0xD2000000u);
    // This first reading is thrown away; the answer comes from the second command and read.
    Status();
    Command(0xD2000000u);
    *status = uint8_t(Status());
    return 0;
}

s32 osFlashReadId(u32* type, u32* vendor) {
    u8 status = 0;
    osFlashReadStatus(&status);
    Command(0xE1000000u);
    alignas(16) u32 id[4] = {};
    OSIoMesg mb{};
    // Eight bytes fill the first two words, type and then vendor.
    Dma(&mb, 0, OS_READ, 0, id, 8, &g_flash_queue);
    Os_RecvMesg(&g_flash_queue, nullptr, OS_MESG_BLOCK);
    *type = id[0];
    *vendor = id[1];
    return 0;
}

void osFlashClearStatus() {
    Command(0xD2000000u);
    flash_write_io(&g_flash, g_flash.baseAddress, 0);
}

s32 osFlashReadArray(OSIoMesg* mb, s32 priority, u32 page, void* dram, u32 pages, OSMesgQueue* mq) {
    Command(0xF0000000u);
    Status();
    auto* out = static_cast<uint8_t*>(dram);
    while (pages > 0) {
        // No transfer crosses a multiple of 256 pages.
        u32 n = 256 - (page & 255);
        // Ten pages from page 250 go as 6 and then 4.
        if (n > pages) {
            n = pages;
        }
        uint32_t bytes = n * 128;
        Dma(mb, priority, OS_READ, Flash_PageToAddress(int32_t(page)), out, bytes, mq);
        pages -= n;
        page += n;
        out += bytes;
        // The message block is reused, so each transfer but the last is waited for here. The last
        // completion is left on the queue for the caller, who receives exactly one.
        if (pages > 0) {
            Os_RecvMesg(mq, nullptr, OS_MESG_BLOCK);
        }
    }
    return 0;
}

// Fills the chip's page buffer only; the caller must receive the completion on mq before
// programming the page with osFlashWriteArray.
s32 osFlashWriteBuffer(OSIoMesg* mb, s32 priority, void* dram, OSMesgQueue* mq) {
    Command(0xB4000000u);
    Dma(mb, priority, OS_WRITE, 0, dram, 128, mq);
    return 0;
}

s32 osFlashWriteArray(u32 page) {
    if (!g_old_chip) {
        Command(0xB4000000u);
    }
    Command(0xA5000000u | (page & 0xFFFF));
    uint32_t s;
    do {
        // About 0.2 ms between polls; bit 0 stays set while programming is under way.
        Wait(9375);
        s = Status();
    } while (s & 1);
    // The final status must be read before the clear, which resets it.
    s = Status();
    osFlashClearStatus();
    // Bit 2 signals success: 0x04 and 0x44 give 0, 0x40 gives -1.
    return ((s & 0xFF) | 0x40) == 0x44 || (s & 4) ? 0 : -1;
}

s32 osFlashSectorErase(u32 page) {
    // The page goes in the low 16 bits of the first command, and the second starts the erase: page
    // 0x180 sends 0x4B000180.
    Command(0x4B000000u | (page & 0xFFFF));
    Command(0x78000000u);
    uint32_t s;
    do {
        // About 12.5 ms between polls, as an erase takes longer than a page program; bit 1 is the
        // busy bit here.
        Wait(585937);
        s = Status();
    } while (s & 2);
    s = Status();
    osFlashClearStatus();
    // Success is bit 3 for an erase: 0x08 gives 0.
    return ((s & 0xFF) | 0x40) == 0x48 || (s & 8) ? 0 : -1;
}
