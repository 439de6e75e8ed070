/*
 * Locates a zip's central directory from the end of the archive and turns it into a list of
 * records, fetching bytes only through the caller's read callback. The end record gives the count,
 * size and offset, or the zip64 end record does when one of them is saturated. Those numbers are
 * checked against the archive size before the directory is read in one piece and walked record by
 * record. ApplyZip64 then widens the saturated fields of each record.
 */
#include "ZipDirectory.h"

#include <algorithm>

namespace Vev::Zip {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kCentralSize = 46;
constexpr size_t kMaxComment = 0xFFFF;
// A directory larger than this is not one this reader takes on; libzip still reads the archive.
constexpr uint64_t kMaxDirectorySize = uint64_t{1} << 30;

// The zip64 extended field replaces, in this order, each 32-bit field that reads all ones.
bool ApplyZip64(const unsigned char* extra, size_t length, CentralRecord& record, bool size, bool compressed,
                bool offset) {
    // The extra data is a chain of blocks: a 2-byte id, a 2-byte length, then that many bytes. A
    // block running past the end fails the whole record.
    size_t at = 0;
    while (at + 4 <= length) {
        const uint16_t id = ReadU16(extra + at);
        const uint16_t fieldLength = ReadU16(extra + at + 2);
        if (at + 4 + fieldLength > length) {
            return false;
        }
        if (id == 0x0001) {
            const unsigned char* field = extra + at + 4;
            // Counts only values actually present: with size and offset wanted but not compressed
            // size, size comes from bytes 0-7 and offset from bytes 8-15.
            size_t used = 0;
            for (auto [wanted, target] : {std::pair{size, &record.Size}, std::pair{compressed, &record.CompressedSize},
                                          std::pair{offset, &record.HeaderOffset}}) {
                if (!wanted) {
                    continue;
                }
                if (used + 8 > fieldLength) {
                    return false;
                }
                *target = ReadU64(field + used);
                used += 8;
            }
            return true;
        }
        at += 4 + static_cast<size_t>(fieldLength);
    }
    // Without a zip64 block, the record stands only if none of its fields needed replacing.
    return !(size || compressed || offset);
}

}  // namespace

bool ReadCentralDirectory(uint64_t archiveSize, const ReadAt& read, std::vector<CentralRecord>& records) {
    if (archiveSize < kEndSize) {
        return false;
    }
    const uint64_t tailSize = std::min<uint64_t>(archiveSize, kEndSize + kMaxComment);
    const uint64_t tailStart = archiveSize - tailSize;
    std::vector<unsigned char> tail;
    // A true result must mean the buffer holds the full length, since the parsing below indexes it
    // without checking its size.
    if (!read(tailStart, static_cast<size_t>(tailSize), tail)) {
        return false;
    }
    // The end record is the last one whose comment reaches exactly to the end of the archive.
    size_t end = std::string::npos;
    // The +1 with the post-decrement visits offset 0 without unsigned wraparound. For a 122-byte
    // archive with a 100-byte comment, the scan starts at 100 and stops at 0, where 0 + 22 + 100 =
    // 122.
    for (size_t at = static_cast<size_t>(tailSize - kEndSize) + 1; at-- > 0;) {
        if (ReadU32(tail.data() + at) == kEndSignature &&
            at + kEndSize + ReadU16(tail.data() + at + 20) == static_cast<size_t>(tailSize)) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos) {
        return false;
    }
    const unsigned char* e = tail.data() + end;
    if (ReadU16(e + 4) != 0 || ReadU16(e + 6) != 0) {
        return false;  // split archives are not read here
    }
    uint64_t count = ReadU16(e + 10);
    uint64_t directorySize = ReadU32(e + 12);
    uint64_t directoryOffset = ReadU32(e + 16);
    const uint64_t endOffset = tailStart + end;
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        if (endOffset < kZip64LocatorSize) {
            return false;
        }
        std::vector<unsigned char> locator;
        // The locator lies directly before the end record and is read separately, because a long
        // comment can leave it outside the tail.
        if (!read(endOffset - kZip64LocatorSize, kZip64LocatorSize, locator) ||
            ReadU32(locator.data()) != kZip64LocatorSignature) {
            return false;
        }
        std::vector<unsigned char> end64;
        const uint64_t end64Offset = ReadU64(locator.data() + 8);
        if (!read(end64Offset, kZip64EndSize, end64) || ReadU32(end64.data()) != kZip64EndSignature) {
            return false;
        }
        count = ReadU64(end64.data() + 32);
        directorySize = ReadU64(end64.data() + 40);
        directoryOffset = ReadU64(end64.data() + 48);
    }
    // Testing the offset first keeps the subtraction from wrapping, and dividing avoids overflow
    // in count * 46. A 100-byte directory can claim at most 2 records, which also bounds the
    // reserve below.
    if (directorySize > kMaxDirectorySize || directoryOffset > archiveSize ||
        directorySize > archiveSize - directoryOffset || count > directorySize / kCentralSize) {
        return false;
    }
    std::vector<unsigned char> directory;
    if (!read(directoryOffset, static_cast<size_t>(directorySize), directory)) {
        return false;
    }
    // Failures before this point leave the caller's records untouched; later ones leave them
    // partly filled.
    records.clear();
    records.reserve(static_cast<size_t>(count));
    size_t at = 0;
    for (uint64_t i = 0; i < count; i++) {
        if (at + kCentralSize > directory.size() || ReadU32(directory.data() + at) != kCentralSignature) {
            return false;
        }
        const unsigned char* c = directory.data() + at;
        const size_t nameLength = ReadU16(c + 28);
        const size_t extraLength = ReadU16(c + 30);
        const size_t commentLength = ReadU16(c + 32);
        if (at + kCentralSize + nameLength + extraLength + commentLength > directory.size()) {
            return false;
        }
        CentralRecord record;
        record.Flags = ReadU16(c + 8);
        record.Method = ReadU16(c + 10);
        record.Crc = ReadU32(c + 16);
        record.CompressedSize = ReadU32(c + 20);
        record.Size = ReadU32(c + 24);
        record.HeaderOffset = ReadU32(c + 42);
        record.RawName.assign(reinterpret_cast<const char*>(c + kCentralSize), nameLength);
        // The three tests are evaluated before the call, while the fields still hold their 32-bit
        // values.
        if (!ApplyZip64(c + kCentralSize + nameLength, extraLength, record, record.Size == 0xFFFFFFFF,
                        record.CompressedSize == 0xFFFFFFFF, record.HeaderOffset == 0xFFFFFFFF)) {
            return false;
        }
        records.push_back(std::move(record));
        at += kCentralSize + nameLength + extraLength + commentLength;
    }
    return true;
}

}  // namespace Vev::Zip
