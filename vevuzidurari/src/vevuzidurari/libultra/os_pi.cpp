// The exported PI entry points. The game's transfers go through the runtime's pi_start_dma; these
// serve code that calls libultra's names directly.
#include "libultra/os_pi.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "port/runtime/cart_rom.h"

namespace {

struct GuardRange {
    uintptr_t start;
    uintptr_t end;  // exclusive
};

constexpr int kMaxRanges = 8;
std::mutex g_ranges_mutex;
GuardRange g_ranges[kMaxRanges];
int g_range_count = 0;

// How many bytes from address on lie in memory the runtime knows: a registered range or the
// cartridge image. Anything else could be any host memory, so nothing is read from it.
size_t known_length(uintptr_t address, size_t length) {
    {
        std::lock_guard<std::mutex> lock(g_ranges_mutex);
        for (int i = 0; i < g_range_count; ++i) {
            if (g_ranges[i].start <= address && address < g_ranges[i].end) {
                return std::min<size_t>(length, g_ranges[i].end - address);
            }
        }
    }
    const uintptr_t rom = reinterpret_cast<uintptr_t>(cart_rom_data());
    if (rom != 0 && rom <= address && address < rom + cart_rom_size()) {
        return std::min<size_t>(length, rom + cart_rom_size() - address);
    }
    return 0;
}

}  // namespace

extern "C" {

void osCreatePiManager(OSPri pri, OSMesgQueue* cmdQ, OSMesg* cmdBuf, s32 cmdMsgCnt) {
    (void)pri;
    (void)cmdQ;
    (void)cmdBuf;
    (void)cmdMsgCnt;
}

s32 osPiStartDma(OSIoMesg* mb, s32 priority, s32 direction, uintptr_t devAddr, void* vAddr, u32 nbytes,
                 OSMesgQueue* mq) {
    (void)mb;
    (void)priority;
    (void)direction;
    (void)mq;
    if (vAddr == nullptr) {
        return 0;
    }
    const size_t n = known_length(devAddr, nbytes);
    if (n < nbytes) {
        std::memset(vAddr, 0, nbytes);
    }
    if (n > 0) {
        std::memcpy(vAddr, reinterpret_cast<const void*>(devAddr), n);
    }
    return 0;
}

void PiGuardRangeAdd(uintptr_t start, size_t length) {
    std::lock_guard<std::mutex> lock(g_ranges_mutex);
    if (g_range_count < kMaxRanges) {
        g_ranges[g_range_count++] = {start, start + length};
    }
}

size_t PiGuardRangeClamp(uintptr_t address, size_t length) {
    std::lock_guard<std::mutex> lock(g_ranges_mutex);
    for (int i = 0; i < g_range_count; ++i) {
        if (g_ranges[i].start <= address && address < g_ranges[i].end) {
            return std::min<size_t>(length, g_ranges[i].end - address);
        }
    }
    return length;
}

void PiGuardRangeClear(void) {
    std::lock_guard<std::mutex> lock(g_ranges_mutex);
    g_range_count = 0;
}

}  // extern "C"
