// Memory on Windows: virtual allocations, the low-address reservation by walking the address space
// with VirtualQuery and using up what the heaps already hold below 4 GiB, the readability probe through ReadProcessMemory and the program's writable
// sections from its image headers.

#include <windows.h>

#include <cstdint>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

constexpr uint64_t kLow = 0x10000;
constexpr uint64_t kLimit = 0x100000000ull;
constexpr uint64_t kGranule = 0x10000;  // the allocation granularity

// The heaps made before the reservation (the process heap, the C runtime's behind malloc and new)
// keep the segments they already have below 4 GiB and serve small blocks from them first. Each is
// asked for blocks of every size, from 1 MiB down to its smallest, until one comes from above 4 GiB;
// the blocks below are kept for good, so the heap grows only above from then on. The first block
// from above of each size is held until the end (handing each back at once made the heap give its
// pages back and take them again, 35 ms a heap under Wine).
constexpr size_t kLargeSizes = 6;            // 1 MiB down to 32 KiB
constexpr size_t kBucketSizes = 16384 / 16;  // 16 KiB down to 16 bytes, 16 apart
void* gAbove[kLargeSizes + kBucketSizes];

void UseUpLowHeap(HANDLE heap) {
    size_t above = 0;
    auto takeLow = [heap, &above](size_t size) {
        for (;;) {
            void* block = HeapAlloc(heap, 0, size);
            if (block == nullptr) {
                return;
            }
            if (reinterpret_cast<uint64_t>(block) >= kLimit) {
                gAbove[above++] = block;
                return;
            }
        }
    };
    for (size_t size = size_t{1} << 20; size > 16384; size /= 2) {
        takeLow(size);
    }
    // Below 16 KiB a heap keeps blocks in buckets by size (16 bytes apart): every bucket's own.
    for (size_t size = 16384; size >= 16; size -= 16) {
        takeLow(size);
    }
    for (size_t i = 0; i < above; i++) {
        HeapFree(heap, 0, gAbove[i]);
    }
}

}  // namespace

void* MapBuffer(size_t size) {
    if (size == 0) {
        return nullptr;
    }
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

bool SealBuffer(void* buffer, size_t size) {
    DWORD old = 0;
    return buffer != nullptr && VirtualProtect(buffer, size, PAGE_READONLY, &old) != 0;
}

void UnmapBuffer(void* buffer, size_t) {
    if (buffer != nullptr) {
        VirtualFree(buffer, 0, MEM_RELEASE);
    }
}

void KeepFreedHeapMemory() {
    // The system heap decides for itself when to give freed memory back.
}

void ReserveLowAddressSpace() {
    uint64_t cursor = kLow;
    while (cursor < kLimit) {
        MEMORY_BASIC_INFORMATION region{};
        if (VirtualQuery(reinterpret_cast<void*>(cursor), &region, sizeof(region)) == 0) {
            break;
        }
        const uint64_t base = reinterpret_cast<uint64_t>(region.BaseAddress);
        uint64_t end = base + region.RegionSize;
        if (end > kLimit) {
            end = kLimit;
        }
        if (region.State == MEM_FREE) {
            const uint64_t start = (cursor + kGranule - 1) & ~(kGranule - 1);
            if (start < end) {
                VirtualAlloc(reinterpret_cast<void*>(start), end - start, MEM_RESERVE, PAGE_NOACCESS);
            }
        }
        if (end <= cursor) {
            break;
        }
        cursor = end;
    }
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < count && i < 64; i++) {
        UseUpLowHeap(heaps[i]);
    }
}

bool MemoryReadable(const void* address, size_t size) {
    if (address == nullptr) {
        return false;
    }
    char probe[64];
    while (size > 0) {
        const size_t n = size < sizeof probe ? size : sizeof probe;
        SIZE_T got = 0;
        if (!ReadProcessMemory(GetCurrentProcess(), address, probe, n, &got) || got != n) {
            return false;
        }
        address = static_cast<const char*>(address) + n;
        size -= n;
    }
    return true;
}

void ProgramDataRanges(std::vector<std::pair<uintptr_t, uintptr_t>>& ranges) {
    const auto base = reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
    if (base == 0) {
        return;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        const DWORD size = section->Misc.VirtualSize;
        if ((section->Characteristics & IMAGE_SCN_MEM_WRITE) != 0 && size != 0) {
            const uintptr_t start = base + section->VirtualAddress;
            ranges.emplace_back(start, start + size);
        }
    }
}

}  // namespace Vev::Platform
