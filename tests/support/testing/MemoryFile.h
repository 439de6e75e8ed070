// A file that lives only in memory (Linux's memfd): a test hands its path to code that opens files
// by name, and nothing reaches the disk. A suite that loads a 64 MiB cartridge image in many test
// processes at once would otherwise need that much free room in the temporary folder for each.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace Testing {

class MemoryFile {
  public:
    MemoryFile(const void* data, size_t size) : mFd(memfd_create("norvane-test-file", MFD_CLOEXEC)) {
        const auto* at = static_cast<const uint8_t*>(data);
        size_t left = size;
        while (mFd >= 0 && left > 0) {
            const ssize_t n = write(mFd, at, left);
            if (n <= 0) {
                close(mFd);
                mFd = -1;
                break;
            }
            at += n;
            left -= size_t(n);
        }
    }
    ~MemoryFile() {
        if (mFd >= 0) {
            close(mFd);
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // False when the file could not be made or filled.
    bool Ok() const { return mFd >= 0; }
    // A name that opens the file (from this process only).
    std::string Path() const { return "/proc/self/fd/" + std::to_string(mFd); }

  private:
    int mFd;
};

}  // namespace Testing
