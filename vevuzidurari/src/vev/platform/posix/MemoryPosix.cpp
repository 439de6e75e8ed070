// Memory on POSIX systems: anonymous mappings, the low-address reservation from /proc/self/maps,
// the C library's keep of freed heap memory, the readability probe through process_vm_readv and the
// program's writable segments from the loader's list.

#include <errno.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

constexpr uint64_t kLow = 0x10000;
constexpr uint64_t kLimit = 0x100000000ull;
constexpr uint64_t kGranule = 0x10000;

void Reserve(uint64_t start, uint64_t end) {
    start = (start + kGranule - 1) & ~(kGranule - 1);
    if (start >= end) {
        return;
    }
    void* at = mmap(reinterpret_cast<void*>(start), end - start, PROT_NONE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (at != MAP_FAILED && at != reinterpret_cast<void*>(start)) {
        munmap(at, end - start);  // an old kernel that took the address as a hint only
    }
}

// Without cross-memory reads (a sandbox): a pipe write fails with EFAULT on unreadable memory.
bool ReadableThroughPipe(const void* address, size_t size) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    const bool ok = write(fds[1], address, size) == static_cast<ssize_t>(size);
    close(fds[0]);
    close(fds[1]);
    return ok;
}

}  // namespace

void* MapBuffer(size_t size) {
    if (size == 0) {
        return nullptr;
    }
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool SealBuffer(void* buffer, size_t size) {
    return buffer != nullptr && mprotect(buffer, size, PROT_READ) == 0;
}

void UnmapBuffer(void* buffer, size_t size) {
    if (buffer != nullptr) {
        munmap(buffer, size);
    }
}

void KeepFreedHeapMemory() {
#if defined(__GLIBC__)
    // Setting either turns the C library's own adjustment off, so both are set.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

void ReserveLowAddressSpace() {
    // The mapped ranges below 4 GiB, read before the first reservation changes them.
    std::vector<std::pair<uint64_t, uint64_t>> used;
    if (FILE* maps = std::fopen("/proc/self/maps", "r")) {
        unsigned long long from = 0;
        unsigned long long to = 0;
        char line[512];
        while (std::fgets(line, sizeof line, maps) != nullptr) {
            if (std::sscanf(line, "%llx-%llx", &from, &to) == 2 && from < kLimit) {
                used.emplace_back(from, to);
            }
        }
        std::fclose(maps);
    }
    uint64_t cursor = kLow;
    for (const auto& [from, to] : used) {
        if (from > cursor) {
            Reserve(cursor, std::min<uint64_t>(from, kLimit));
        }
        cursor = std::max<uint64_t>(cursor, to);
        if (cursor >= kLimit) {
            return;
        }
    }
    Reserve(cursor, kLimit);
}

bool MemoryReadable(const void* address, size_t size) {
    if (address == nullptr) {
        return false;
    }
    char probe[64];
    while (size > 0) {
        const size_t n = size < sizeof probe ? size : sizeof probe;
        iovec local{probe, n};
        iovec remote{const_cast<void*>(address), n};
        const ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (got < 0 && (errno == ENOSYS || errno == EPERM)) {
            if (!ReadableThroughPipe(address, n)) {
                return false;
            }
        } else if (got != static_cast<ssize_t>(n)) {
            return false;
        }
        address = static_cast<const char*>(address) + n;
        size -= n;
    }
    return true;
}

void ProgramDataRanges(std::vector<std::pair<uintptr_t, uintptr_t>>& ranges) {
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* out) {
            auto* list = static_cast<std::vector<std::pair<uintptr_t, uintptr_t>>*>(out);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type == PT_LOAD && (ph.p_flags & PF_W) != 0 && ph.p_memsz != 0) {
                    const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
                    list->emplace_back(start, start + ph.p_memsz);
                }
            }
            return 1;  // the first object is the program
        },
        &ranges);
}

}  // namespace Vev::Platform
