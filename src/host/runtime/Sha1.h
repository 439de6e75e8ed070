#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Port {

// SHA-1 (FIPS 180-4), fed incrementally. On POSIX systems the system's libcrypto does the work
// (it uses the CPU's SHA instructions where there are any; the build needs libssl-dev); elsewhere
// portable code. The cartridge image's identity check hashes with it.
class Sha1 {
public:
    Sha1();
    ~Sha1();
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;
    void Update(const void* data, size_t size);
    // The digest as 40 lower-case hexadecimal characters (the five state words, "%08x" each).
    // Ends the message: call once.
    std::string FinishHex();

private:
    void Block(const uint8_t* p);

    void* ctx_ = nullptr;  // libcrypto's digest context, when it is used
    uint32_t h_[5];
    uint64_t length_ = 0;  // bytes seen
    uint8_t buffer_[64];
    size_t buffered_ = 0;
};

}  // namespace Port

// SHA-1 of a memory range as 40 hexadecimal characters.
std::string sha1_digest(const void* data, size_t size);

// SHA-1 of a whole file (UTF-8 path) read in 1 MiB chunks; empty when the file cannot be opened
// or a read fails.
std::string sha1_file(const std::string& path);
