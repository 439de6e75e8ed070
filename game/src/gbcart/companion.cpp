/*
 * Turns a companion record into framed bytes and back, and decides what happens to a file on disk
 * that does not read. Writing lays the known sections down first, then the others, and seals them
 * with a count and a checksum; parsing checks the checksum before it walks the sections. Reading a
 * save's companion goes path, file, parse, and ends in the parsed record, an empty one, a file
 * left in place or a file set aside. A caller must look at `unreadable` before writing, since an
 * empty record alone does not tell a missing file from a blocked one.
 */
#include "gbcart/companion.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "port/enhancements/EnhFiles.h"
#include "vev/platform/Platform.h"

namespace {

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

constexpr char kMagic[4] = {'N', 'V', 'G', 'B'};
constexpr uint16_t kVersion = 1;
constexpr size_t kHeader = 8;
constexpr size_t kSectionHeader = 8;
constexpr uint32_t kClockSize = 14;

// The first letter lands in the lowest byte, so a little-endian store writes the letters in
// reading order: "PAIR" becomes 0x52494150 and is stored as 50 41 49 52.
constexpr uint32_t Tag(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}
constexpr uint32_t kExtraTag = Tag("XTRA");
constexpr uint32_t kClockTag = Tag("CLCK");
constexpr uint32_t kPairTag = Tag("PAIR");
constexpr uint32_t kPairHead = 16;

void Append(std::vector<uint8_t>& b, uint32_t tag, const uint8_t* bytes, size_t size) {
    const size_t at = b.size();
    b.resize(at + kSectionHeader + size);
    enh_store32(&b[at], tag);
    enh_store32(&b[at + 4], uint32_t(size));
    // With no bytes, the index past the section header would equal the vector's size, which is not
    // a valid element.
    if (size != 0) {
        std::memcpy(&b[at + kSectionHeader], bytes, size);
    }
}

}  // namespace

std::string GbCart_CompanionPath(const std::string& save) {
    return save + ".norvane";
}

std::vector<uint8_t> GbCart_CompanionBytes(const GbCartCompanion& c) {
    std::vector<uint8_t> b(kHeader, 0);
    std::memcpy(b.data(), kMagic, 4);
    enh_store16(&b[4], kVersion);
    uint16_t count = 0;
    if (c.has_extra) {
        Append(b, kExtraTag, c.extra, sizeof c.extra);
        count++;
    }
    if (c.has_clock) {
        // The fields fill 8 + 2 + 3 = 13 bytes; the fourteenth stays zero from this initialiser.
        uint8_t clock[kClockSize] = {};
        // Unsigned, so that a time before 1970 splits into two halves by plain shifts; the parser
        // joins them and casts back.
        const uint64_t base = uint64_t(c.clock.base);
        enh_store32(clock, uint32_t(base));
        enh_store32(clock + 4, uint32_t(base >> 32));
        enh_store16(clock + 8, c.clock.day);
        clock[10] = c.clock.hour;
        clock[11] = c.clock.minute;
        clock[12] = c.clock.second;
        Append(b, kClockTag, clock, sizeof clock);
        count++;
    }
    if (c.has_pair) {
        std::vector<uint8_t> pair(kPairHead);
        enh_store32(&pair[0], c.pair.before_size);
        enh_store32(&pair[4], c.pair.before_crc);
        enh_store32(&pair[8], c.pair.after_size);
        enh_store32(&pair[12], c.pair.after_crc);
        pair.insert(pair.end(), c.pair.previous.begin(), c.pair.previous.end());
        Append(b, kPairTag, pair.data(), pair.size());
        count++;
    }
    // These follow the known sections wherever they stood in the file read, so a rewritten file
    // can differ in bytes from its source while holding the same sections.
    for (const GbCartCompanion::Section& s : c.others) {
        Append(b, s.tag, s.bytes.data(), s.bytes.size());
        count++;
    }
    // The count is known only now, and must be in place before the checksum, which covers it.
    enh_store16(&b[6], count);
    // The checksum leaves out its own four bytes. An empty record gives 8 + 4 = 12 bytes, the
    // least the parser takes; one with only a clock gives 8 + 8 + 14 + 4 = 34.
    b.resize(b.size() + 4);
    enh_store32(&b[b.size() - 4], enh_crc32(b.data(), b.size() - 4));
    return b;
}

bool GbCart_ParseCompanion(const uint8_t* bytes, size_t size, GbCartCompanion* out,
                           std::vector<std::string>* dropped) {
    // The size test comes first: it keeps the header reads in bounds and `size - 4` from wrapping.
    if (size < kHeader + 4 || std::memcmp(bytes, kMagic, 4) != 0 || enh_load16(bytes + 4) != kVersion ||
        enh_crc32(bytes, size - 4) != enh_load32(bytes + size - 4)) {
        return false;
    }
    // Filled locally and moved out at the end, so a refusal halfway leaves `out` and `dropped`
    // untouched.
    GbCartCompanion c;
    std::vector<std::string> absent;
    const size_t end = size - 4;
    size_t at = kHeader;
    for (uint32_t i = 0, n = enh_load16(bytes + 6); i < n; i++) {
        // `at` never passes `end`, because each length is checked against what remains before it
        // is added; the subtraction therefore cannot wrap.
        if (end - at < kSectionHeader) {
            return false;
        }
        const uint32_t tag = enh_load32(bytes + at);
        const uint64_t length = enh_load32(bytes + at + 4);
        at += kSectionHeader;
        if (length > end - at) {
            return false;
        }
        const uint8_t* p = bytes + at;
        // A known tag that appears twice with a valid length overwrites the earlier one, so the
        // last wins; unknown tags are all kept.
        if (tag == kExtraTag) {
            if (length == kGbCartExtraSize) {
                c.has_extra = true;
                std::memcpy(c.extra, p, kGbCartExtraSize);
            } else {
                absent.push_back("its extra block holds " + std::to_string(length) + " bytes, not 1600");
            }
        } else if (tag == kClockTag) {
            if (length == kClockSize) {
                c.has_clock = true;
                c.clock.base = int64_t(uint64_t(enh_load32(p)) | uint64_t(enh_load32(p + 4)) << 32);
                c.clock.day = enh_load16(p + 8);
                c.clock.hour = p[10];
                c.clock.minute = p[11];
                // The fourteenth byte is not read, so whatever it held is written back as zero.
                c.clock.second = p[12];
            } else {
                absent.push_back("its clock holds " + std::to_string(length) + " bytes, not 14");
            }
        } else if (tag == kPairTag) {
            // A length of exactly 16 is valid and leaves `previous` empty, meaning there was no
            // file before the write.
            if (length >= kPairHead) {
                c.has_pair = true;
                c.pair.before_size = enh_load32(p);
                c.pair.before_crc = enh_load32(p + 4);
                c.pair.after_size = enh_load32(p + 8);
                c.pair.after_crc = enh_load32(p + 12);
                c.pair.previous.assign(p + kPairHead, p + length);
            } else {
                absent.push_back("its record of a write holds " + std::to_string(length) + " bytes, fewer than a "
                                 "record's 16");
            }
        } else {
            c.others.push_back({tag, std::vector<uint8_t>(p, p + length)});
        }
        // A section of the wrong length is stepped over by its stated length too, so those after
        // it are still read.
        at += size_t(length);
    }
    // Bytes left between the last counted section and the checksum refuse the whole file.
    if (at != end) {
        return false;
    }
    *out = std::move(c);
    if (dropped != nullptr) {
        *dropped = std::move(absent);
    }
    return true;
}

GbCartCompanion GbCart_ReadCompanion(const std::string& save, std::vector<uint8_t>* raw, std::string* unreadable) {
    GbCartCompanion c;
    if (raw != nullptr) {
        raw->clear();
    }
    if (unreadable != nullptr) {
        unreadable->clear();
    }
    const std::string path = GbCart_CompanionPath(save);
    std::vector<uint8_t> bytes;
    std::string reason;
    const int read = enh_read_file(path.c_str(), bytes, kCompanionMaxSize, &reason);
    // No file is the ordinary case: an empty record, no message, and `unreadable` left empty.
    if (read == 1) {
        return c;
    }
    std::vector<std::string> dropped;
    if (read == 0 && GbCart_ParseCompanion(bytes.data(), bytes.size(), &c, &dropped)) {
        // Said once a run for these bytes, however often the slot is loaded again.
        static std::set<std::string> told;
        // The checksum is part of the key, so the same path is reported again once its contents
        // change. It must be taken before `bytes` is moved into `raw`.
        const std::string key = path + "#" + std::to_string(enh_crc32(bytes.data(), bytes.size()));
        if (!dropped.empty() && told.insert(key).second) {
            for (const std::string& section : dropped) {
                std::fprintf(stderr, "[gbcart] %s: %s; it reads as absent\n", path.c_str(), section.c_str());
            }
        }
        if (raw != nullptr) {
            *raw = std::move(bytes);
        }
        return c;
    }
    // The file was read but failed to parse, so the reader gave no reason and one is supplied
    // here.
    if (read == 0) {
        reason = "not a companion file of a Game Boy save";
    }
    if (read == -1) {
        // What cannot be read (no permission, a folder, a pipe or a device in its place) stays
        // where it is, and nothing is written over it: its sections may be all the player has.
        std::fprintf(stderr, "[gbcart] %s could not be read (%s); it is kept as it is and the cartridge is not "
                             "written while it cannot be read\n",
                     path.c_str(), reason.c_str());
        if (unreadable != nullptr) {
            *unreadable = reason;
        }
        return GbCartCompanion{};
    }
    // Set aside beside any copy set aside before, which stays. Where no copy can be kept the file
    // stays as it is, and is kept as one that cannot be read: nothing is written over it.
    size_t earlier = 0;
    std::string why;
    // Reached by a file that failed to parse and by any read result other than 0, 1 and -1.
    const std::filesystem::path bad =
        Vev::Platform::SetAsideFile(std::filesystem::u8path(path), ".bad", &earlier, why);
    if (bad.empty()) {
        std::fprintf(stderr, "[gbcart] %s could not be read (%s) nor set aside (%s); it is kept as it is and the "
                             "cartridge is not written while it is there\n",
                     path.c_str(), reason.c_str(), why.c_str());
        if (unreadable != nullptr) {
            *unreadable = reason + "; it could not be set aside: " + why;
        }
        return GbCartCompanion{};
    }
    // `unreadable` stays empty here: the path has been freed, so a new companion may be written.
    std::fprintf(stderr, "[gbcart] %s could not be read (%s), kept as %s%s\n", path.c_str(), reason.c_str(),
                 Utf8(bad).c_str(), Vev::Platform::BesideEarlierCopies(earlier).c_str());
    return GbCartCompanion{};
}

std::string GbCart_CompanionRefusal(const std::string& save) {
    const std::string path = GbCart_CompanionPath(save);
    std::string reason;
    // Opened only as a probe and closed at once; the answer holds for this moment, so ask again
    // before a later write.
    if (std::FILE* f = Vev::Platform::OpenRegularFileForReading(path.c_str(), reason)) {
        std::fclose(f);
        return {};
    }
    // Nothing there (a link to nothing too) takes a new file.
    std::error_code ec;
    // A lookup that itself fails also returns false, so `ec` must be clear before the path counts
    // as empty.
    if (!std::filesystem::exists(std::filesystem::u8path(path), ec) && !ec) {
        return {};
    }
    return reason;
}
