// The exported PI entry points. The game's transfers go through the runtime's pi_start_dma; these
// serve code that calls libultra's names directly.
#include "libultra/os_pi.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#ifdef _MSC_VER
#include <intrin.h>
#define PI_CALLER_ADDRESS() _ReturnAddress()
#else
#define PI_CALLER_ADDRESS() __builtin_return_address(0)
#endif

#include "host/runtime/cart_rom.h"
#include "vev/platform/Platform.h"

namespace {

struct GuardRange {
    uintptr_t start;
    uintptr_t end;  // exclusive
};

constexpr int kMaxRanges = 8;
std::mutex g_ranges_mutex;
GuardRange g_ranges[kMaxRanges];
int g_range_count = 0;

// Every host pointer lies above 4 GiB: an address below that is a console address that was never
// turned into a host pointer (or null), and nothing may be read from or written to it.
bool is_host_pointer(uintptr_t address) {
    return (static_cast<uint64_t>(address) >> 32) != 0;
}

uintptr_t image_load_base() {
    return Vev::Platform::ModuleBase(reinterpret_cast<const void*>(&image_load_base));
}

std::atomic<bool> g_bad_reported{false};

// How many bytes from address on may be copied: a registered range or the cartridge image limits
// the length to its end; any other host address is the caller's own memory, copied whole.
size_t copy_length(uintptr_t address, size_t length) {
    const uintptr_t rom = reinterpret_cast<uintptr_t>(cart_rom_data());
    if (rom != 0 && rom <= address && address < rom + cart_rom_size()) {
        return std::min<size_t>(length, rom + cart_rom_size() - address);
    }
    return PiGuardRangeClamp(address, length);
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
    const uintptr_t dest = reinterpret_cast<uintptr_t>(vAddr);
    if (!is_host_pointer(devAddr) || !is_host_pointer(dest)) {
        if (!g_bad_reported.exchange(true, std::memory_order_relaxed)) {
            std::fprintf(stderr, "[dma-bad] dram=%p dev=0x%x size=0x%x caller=%p slide=0x%lx\n", vAddr,
                         static_cast<unsigned>(devAddr), static_cast<unsigned>(nbytes), PI_CALLER_ADDRESS(),
                         static_cast<unsigned long>(image_load_base() & 0xFFFFFFFFu));
        }
        return 0;
    }
    const size_t n = copy_length(devAddr, nbytes);
    if (n < nbytes) {
        std::memset(vAddr, 0, nbytes);
    }
    if (n > 0) {
        std::memmove(vAddr, reinterpret_cast<const void*>(devAddr), n);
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
