// The program's operating-system calls on POSIX systems (Linux): the low-address reservation
// from /proc/self/maps, the restart through posix_spawn of /proc/self/exe, and the readability
// probe through process_vm_readv.
#include "port/platform/PortPlatform.h"

#include <errno.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

extern char** environ;

namespace {

constexpr uint64_t kLow = 0x10000;
constexpr uint64_t kLimit = 0x100000000ull;
constexpr uint64_t kGranule = 0x10000;

// Reserves one free gap. The start is rounded up to 64 KiB, so a gap from 0x12000 to 0x30000 is
// taken from 0x20000, and one that ends at or before the rounded start is left alone.
void reserve(uint64_t start, uint64_t end) {
    start = (start + kGranule - 1) & ~(kGranule - 1);
    if (start >= end) {
        return;
    }
    // PROT_NONE makes any access fault, and MAP_NORESERVE keeps the huge range from counting as
    // memory in use. MAP_FIXED_NOREPLACE fails rather than replace a mapping made since the list
    // was read; such a gap simply stays unreserved.
    void* at = mmap(reinterpret_cast<void*>(start), end - start, PROT_NONE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (at != MAP_FAILED && at != reinterpret_cast<void*>(start)) {
        munmap(at, end - start);  // an old kernel that took the address as a hint only
    }
}

}  // namespace

void reserve_low_address_space() {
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
    // The sweep relies on /proc/self/maps listing its ranges by ascending address. With a first
    // range of 0x400000 to 0x500000 it reserves 0x10000 to 0x400000 and goes on from 0x500000.
    uint64_t cursor = kLow;
    for (const auto& [from, to] : used) {
        if (from > cursor) {
            reserve(cursor, std::min<uint64_t>(from, kLimit));
        }
        // The maximum keeps the cursor from falling back below 64 KiB after a range that ends
        // there.
        cursor = std::max(cursor, to);
        if (cursor >= kLimit) {
            return;
        }
    }
    reserve(cursor, kLimit);
}

bool platform_start_self(const char* argument, unsigned long* error) {
    std::vector<char> path(32768);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path short without an error and adds no terminator, so a completely
    // filled buffer counts as too long, and the last byte stays free for the NUL.
    if (length <= 0 || static_cast<size_t>(length) >= path.size()) {
        *error = 0;
        return false;
    }
    path[static_cast<size_t>(length)] = '\0';
    char* argv[] = {path.data(), const_cast<char*>(argument), nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number itself, so errno is not consulted.
    const int result = posix_spawn(&child, path.data(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        *error = static_cast<unsigned long>(result);
        return false;
    }
    return true;
}

// Goes through the range in pieces of up to 64 bytes: 150 bytes are probed as 64, 64 and 22. A
// size of 0 at a non-null address gives true.
bool platform_memory_readable(const void* address, size_t size) {
    if (address == nullptr) {
        return false;
    }
    char probe[64];
    while (size > 0) {
        const size_t n = size < sizeof probe ? size : sizeof probe;
        iovec local{probe, n};
        iovec remote{const_cast<void*>(address), n};
        // The kernel does the copying, so an unreadable address gives an error or a short count
        // instead of a signal.
        const ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (got < 0 && (errno == ENOSYS || errno == EPERM)) {
            // No cross-memory reads here: a pipe write fails with EFAULT on unreadable memory.
            int fds[2];
            if (pipe(fds) != 0) {
                return false;
            }
            const bool ok = write(fds[1], address, n) == static_cast<ssize_t>(n);
            close(fds[0]);
            close(fds[1]);
            return ok;
        }
        if (got != static_cast<ssize_t>(n)) {
            return false;
        }
        address = static_cast<const char*>(address) + n;
        size -= n;
    }
    return true;
}
