// The companion file of a Game Boy battery save, "<save>.norvane": what a cartridge holds beside
// the battery save that no known part of the save's bytes holds. Little-endian, framed as the
// additions' files are: "NVGB", version 1 (u16), the section count (u16), the sections {four-byte
// tag, u32 length, the bytes}, then the CRC-32 of everything before it.
//
//   "XTRA"  the extra block, 1,600 bytes
//   "CLCK"  the clock: the host time (u64 seconds since 1970) at which the cartridge's own clock
//           read day 0, 00:00:00, then the save's offset (u16 day, hour, minute, second bytes) and
//           a zero byte
//   "PAIR"  a write of the battery save and this file as one, under way (write_back.cpp): the
//           save before the write and after it (u32 size and CRC-32 each), then this file as it
//           was before (its bytes; none when there was no file). Only a write that a kill cut off
//           leaves it; the next load settles it.
//   "MOBL", "VSCR" (the mobile buffers, the VS carrier: their own files read them) and every
//           other tag: kept as they are, in their order
//
// A known section of another length reads as absent (and is written again in its right form);
// a file that is not of this frame (magic, version, lengths, CRC) or past its bound is moved aside
// to "<name>.bad" (or the first free "<name>.bad-<n>", a copy moved aside before stays) with one
// "[gbcart]" line and reads as empty. One that is there but cannot be read (no read permission, a
// folder, a pipe or a device in its place) stays where it is, and the slot writes nothing of the
// cartridge while it holds it (the battery save, its RAM, the companion): each writer refuses with
// one "[gbcart]" line naming the reason, until a load reads it. Host code; no game state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gbcart/gbcart.h"

struct GbCartClockBase {
    int64_t base = 0;  // the host time at which the cartridge's clock read 0 days 00:00:00
    uint16_t day = 0;  // the save's offset
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
};

// The record of a write of the battery save and its companion as one: the save before and after
// it, and the companion file as it was (empty: there was none).
struct GbCartPairWrite {
    uint32_t before_size = 0, before_crc = 0;
    uint32_t after_size = 0, after_crc = 0;
    std::vector<uint8_t> previous;
};

struct GbCartCompanion {
    bool has_pair = false;
    GbCartPairWrite pair;
    bool has_extra = false;
    uint8_t extra[kGbCartExtraSize] = {};
    bool has_clock = false;
    GbCartClockBase clock;
    struct Section {
        uint32_t tag;
        std::vector<uint8_t> bytes;
    };
    std::vector<Section> others;  // unknown tags, in file order
};

// A file of sections of up to 1 MiB with the record of a write, which holds the file before it.
constexpr uint32_t kCompanionMaxSize = 2u << 20;

// The file's path beside the battery save.
std::string GbCart_CompanionPath(const std::string& save);
// The frame's bytes.
std::vector<uint8_t> GbCart_CompanionBytes(const GbCartCompanion& c);
// Parses a whole file: true when it is of the frame (its known sections of the right length
// taken; `dropped`, when given, gets a line for each known section of another length, which reads
// as absent), false with nothing taken.
bool GbCart_ParseCompanion(const uint8_t* bytes, size_t size, GbCartCompanion* out,
                           std::vector<std::string>* dropped = nullptr);
// Reads the companion of a save: empty when there is none; a damaged one moved aside (beside any
// moved aside before, which stays; one that no free name takes stays where it is, as a file that
// cannot be read), and a known section of another length told, each with one "[gbcart]" line.
// `raw` gets the file's bytes as read (empty when none or damaged). `unreadable` gets why a file
// that is there and was left in place could not be read (empty when it was read, moved aside or
// not there).
GbCartCompanion GbCart_ReadCompanion(const std::string& save, std::vector<uint8_t>* raw,
                                     std::string* unreadable = nullptr);
// Why the companion path of a save would refuse a write now: empty when it holds nothing or a
// regular file (a link to one too), else the platform reader's words ("is a folder", "not a
// regular file", "permission denied").
std::string GbCart_CompanionRefusal(const std::string& save);
