// The central directory of a zip archive, read once when the archive opens and shared by every
// reader afterwards: where each entry's local header lies, so a read needs no handle of its own
// that re-reads the whole directory. Only what this reader fully understands is marked readable
// (stored or deflated, not encrypted); everything else stays with libzip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vev::Zip {

// One record of the central directory, in the directory's order.
struct CentralRecord {
    std::string RawName;  // the name's bytes as stored
    uint64_t HeaderOffset = 0;
    uint64_t CompressedSize = 0;
    uint64_t Size = 0;
    uint32_t Crc = 0;
    uint16_t Method = 0;
    uint16_t Flags = 0;
};

// Reads `length` bytes at `offset` of the archive into `into`; false when they are not there.
using ReadAt = std::function<bool(uint64_t offset, size_t length, std::vector<unsigned char>& into)>;

// Parses the end record (zip64 too) and every central record of an archive of `archiveSize`
// bytes. False, with `records` unspecified, for anything that is not a well-formed directory.
bool ReadCentralDirectory(uint64_t archiveSize, const ReadAt& read, std::vector<CentralRecord>& records);

// Little-endian fields of the local file header.
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr size_t kLocalHeaderSize = 30;

inline uint16_t ReadU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t ReadU64(const unsigned char* p) {
    return static_cast<uint64_t>(ReadU32(p)) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
}

}  // namespace Vev::Zip
