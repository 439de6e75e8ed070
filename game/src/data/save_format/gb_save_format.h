// The layout of the handheld games' 32 KiB battery saves, shared by the game's cartridge layer
// (gbcart/) and by the host's save model (port/save/Gen1Save, Gen2Save) and launcher: where each
// field lies, the main checksum and the check bytes, the second generation's backup copy, the
// first generation's box banks and their checksums.
//
// Plain data and plain functions over caller bytes: no heap, no files, no state. Every offset is a
// file offset into the 32 KiB.
//
//     const GbSaveLayout* l = GbSave_LayoutFor(GbEdition::Hemlar, GbRegion::Other);
//     if (l != nullptr && !l->check_only && GbSave_CheckPasses(*l, save)) {
//         save[l->name] = ...;                        // ... change the main block ...
//         GbSave_Seal(*l, save);                      // the checksum and the backup copy
//     }
//
// Four layouts: the first generation's (Tamber, Lintor, Voskel, Parsel) outside Japan, their
// Japanese releases' (whose main block is longer: only its check is known), the second
// generation's Hemlar and Dovrin, and Quessel. GbSave_LayoutFor picks one by edition and region;
// every reader takes its layout from there and none builds one of its own.
#pragma once

#include <cstdint>

constexpr uint32_t kGbSaveSize = 0x8000;

// The editions, in the cartridge layer's kind order (kind 1 Tamber ... 7 Quessel); None: a
// cartridge no edition names.
enum class GbEdition : int32_t { None, Tamber, Lintor, Voskel, Parsel, Hemlar, Dovrin, Quessel };

// A cartridge's region, as its header tells it (GbRegionOfHeader, port/enhancements/GbEditions.h).
enum class GbRegion { Other, Japan, Korea };

// Bytes `from` through `to` copied to `at`.
struct GbSavePiece {
    uint32_t from, to, at;
};

// A creature list, offsets from its start: the count, the species list from byte 1, the records,
// the trainer names and the nicknames (11 bytes each).
struct GbMonListLayout {
    uint32_t capacity;
    uint32_t record_size;
    uint32_t records;
    uint32_t ot_names;
    uint32_t nicknames;
    uint32_t total;
};

struct GbSaveLayout {
    // Only the check is known (the second flag, the summed bytes and the checksum's place): every
    // other field is 0, and no reader takes a save's contents by this layout.
    bool check_only;
    // The main block: the part of cartridge RAM the cartridge layer reads and writes whole, through
    // the main checksum's last byte.
    uint32_t main_start, main_end;
    // The check. First generation: the one-byte complement of the byte sum of sum_start through
    // sum_end, at `checksum`. Second: that sum as a little-endian 16-bit value at `checksum`, and
    // two check bytes, 99 at `check_a` and 0x7F at `check_b`, while the data is in place.
    bool second;
    uint32_t sum_start, sum_end, checksum, check_a, check_b;
    // The second generation's backup copy: kept up to date only while its own check bytes (99 at
    // `backup_a`, 0x7F at `backup_b`) are in place; the pieces copy the main data into it, and its
    // checksum is the main one.
    uint32_t backup_a, backup_b, backup_checksum;
    const GbSavePiece* pieces;
    int piece_count;

    // The trainer: the id (2 bytes, big-endian), the player's and the rival's names (11 bytes),
    // money (3 bytes, big-endian; binary-coded decimal in the first generation), badges (1 byte;
    // second generation 2, little-endian), the play time (hours: 1 byte; second generation 2,
    // big-endian), the first generation's mascot happiness, and the prize counter (2 bytes,
    // big-endian; the first generation's four binary-coded decimal digits).
    uint32_t trainer_id, name, rival, money, badges, hours, minutes, seconds, mascot_happiness, prize_counter;
    // The book: a bit per species (species n is bit (n - 1) & 7 of byte (n - 1) >> 3), owned flags
    // then seen flags, `book_bytes` each.
    uint32_t owned, seen, book_bytes;
    // The item lists: the bag (second generation: its items pocket), the PC's items, and the second
    // generation's TM/HM counts, key items and balls.
    uint32_t bag, pc_items, machines, key_items, balls;
    // The creature lists: the party, the current box's number (the first generation's bit 7: the
    // boxes were set up), the current box's working copy, and the boxes in two banks.
    uint32_t party, current_box, box_copy;
    uint32_t box_banks[2];
    uint32_t box_size, boxes_per_bank, box_count;
    GbMonListLayout party_list, box_list;
    // The second generation's event flags (a bit each) and two bytes the cartridge layer reads
    // flags from (bit 7 of the first; bit 1 of the second: no gift handed out).
    uint32_t event_flags, flag20_byte, handout_byte;
};

inline constexpr GbSavePiece kGbSaveSecondPieces[] = {{0x2009, 0x222E, 0x15C7},
                                                      {0x222F, 0x23D8, 0x3D96},
                                                      {0x23D9, 0x2855, 0x0C6B},
                                                      {0x2856, 0x2889, 0x7E39},
                                                      {0x288A, 0x2D68, 0x10E8}};
inline constexpr GbSavePiece kGbSaveQuesselPieces[] = {{0x2009, 0x2B82, 0x1209}};

inline constexpr GbSaveLayout kGbSaveFirst = {
    .check_only = false, .main_start = 0x2580, .main_end = 0x3523,
    .second = false, .sum_start = 0x2598, .sum_end = 0x3522, .checksum = 0x3523, .check_a = 0, .check_b = 0,
    .backup_a = 0, .backup_b = 0, .backup_checksum = 0, .pieces = nullptr, .piece_count = 0,
    .trainer_id = 0x2605, .name = 0x2598, .rival = 0x25F6, .money = 0x25F3, .badges = 0x2602,
    .hours = 0x2CED, .minutes = 0x2CEF, .seconds = 0x2CF0, .mascot_happiness = 0x271C, .prize_counter = 0x2850,
    .owned = 0x25A3, .seen = 0x25B6, .book_bytes = 19,
    .bag = 0x25C9, .pc_items = 0x27E6, .machines = 0, .key_items = 0, .balls = 0,
    .party = 0x2F2C, .current_box = 0x284C, .box_copy = 0x30C0,
    .box_banks = {0x4000, 0x6000}, .box_size = 0x462, .boxes_per_bank = 6, .box_count = 12,
    .party_list = {6, 44, 8, 272, 338, 404}, .box_list = {20, 33, 22, 682, 902, 1122},
    .event_flags = 0, .flag20_byte = 0, .handout_byte = 0,
};

// The first generation's Japanese releases: the main block runs on to 0x3593, its checksum after it.
inline constexpr GbSaveLayout kGbSaveFirstJapan = {
    .check_only = true, .main_start = 0, .main_end = 0,
    .second = false, .sum_start = 0x2598, .sum_end = 0x3593, .checksum = 0x3594, .check_a = 0, .check_b = 0,
    .backup_a = 0, .backup_b = 0, .backup_checksum = 0, .pieces = nullptr, .piece_count = 0,
    .trainer_id = 0, .name = 0, .rival = 0, .money = 0, .badges = 0,
    .hours = 0, .minutes = 0, .seconds = 0, .mascot_happiness = 0, .prize_counter = 0,
    .owned = 0, .seen = 0, .book_bytes = 0,
    .bag = 0, .pc_items = 0, .machines = 0, .key_items = 0, .balls = 0,
    .party = 0, .current_box = 0, .box_copy = 0,
    .box_banks = {0, 0}, .box_size = 0, .boxes_per_bank = 0, .box_count = 0,
    .party_list = {0, 0, 0, 0, 0, 0}, .box_list = {0, 0, 0, 0, 0, 0},
    .event_flags = 0, .flag20_byte = 0, .handout_byte = 0,
};

inline constexpr GbSaveLayout kGbSaveSecond = {
    .check_only = false, .main_start = 0x2000, .main_end = 0x2D6A,
    .second = true, .sum_start = 0x2009, .sum_end = 0x2D68, .checksum = 0x2D69, .check_a = 0x2008, .check_b = 0x2D6B,
    .backup_a = 0x7E38, .backup_b = 0x7E6F, .backup_checksum = 0x7E6D, .pieces = kGbSaveSecondPieces, .piece_count = 5,
    .trainer_id = 0x2009, .name = 0x200B, .rival = 0x2021, .money = 0x23DB, .badges = 0x23E4,
    .hours = 0x2053, .minutes = 0x2055, .seconds = 0x2056, .mascot_happiness = 0, .prize_counter = 0x23E2,
    .owned = 0x2A4C, .seen = 0x2A6C, .book_bytes = 32,
    .bag = 0x241F, .pc_items = 0x247E, .machines = 0x23E6, .key_items = 0x2449, .balls = 0x2464,
    .party = 0x288A, .current_box = 0x2724, .box_copy = 0x2D6C,
    .box_banks = {0x4000, 0x6000}, .box_size = 0x450, .boxes_per_bank = 7, .box_count = 14,
    .party_list = {6, 48, 8, 296, 362, 428}, .box_list = {20, 32, 22, 662, 882, 1102},
    .event_flags = 0x261F, .flag20_byte = 0x2622, .handout_byte = 0x2701,
};

inline constexpr GbSaveLayout kGbSaveQuessel = {
    .check_only = false, .main_start = 0x2000, .main_end = 0x2D0E,
    .second = true, .sum_start = 0x2009, .sum_end = 0x2B82, .checksum = 0x2D0D, .check_a = 0x2008, .check_b = 0x2D0F,
    .backup_a = 0x1208, .backup_b = 0x1F0F, .backup_checksum = 0x1F0D, .pieces = kGbSaveQuesselPieces, .piece_count = 1,
    .trainer_id = 0x2009, .name = 0x200B, .rival = 0x2021, .money = 0x23DC, .badges = 0x23E5,
    .hours = 0x2052, .minutes = 0x2054, .seconds = 0x2055, .mascot_happiness = 0, .prize_counter = 0x23E3,
    .owned = 0x2A27, .seen = 0x2A47, .book_bytes = 32,
    .bag = 0x2420, .pc_items = 0x247F, .machines = 0x23E7, .key_items = 0x244A, .balls = 0x2465,
    .party = 0x2865, .current_box = 0x2700, .box_copy = 0x2D10,
    .box_banks = {0x4000, 0x6000}, .box_size = 0x450, .boxes_per_bank = 7, .box_count = 14,
    .party_list = {6, 48, 8, 296, 362, 428}, .box_list = {20, 32, 22, 662, 882, 1102},
    .event_flags = 0x2600, .flag20_byte = 0x2603, .handout_byte = 0x26E2,
};

// The layout of an edition's saves in a region: the first generation's by Japan or not (a cartridge
// no edition names is read as the first generation: the launcher's cards and set-up check take it
// so, the cartridge layer reads no such cartridge); the second generation's outside Japan and
// Korea, nullptr in them (their saves' layouts are not known).
const GbSaveLayout* GbSave_LayoutFor(GbEdition edition, GbRegion region);

// The stored checksum equals the sum (the check bytes are not looked at).
bool GbSave_SumMatches(const GbSaveLayout& l, const uint8_t* save);
// The whole check: the sum, and in the second generation the two check bytes.
bool GbSave_CheckPasses(const GbSaveLayout& l, const uint8_t* save);
// Seals the main block: the checksum, then the backup copy and its checksum when the backup's check
// bytes are in place.
void GbSave_Seal(const GbSaveLayout& l, uint8_t* save);

// Where box 0 up to box_count - 1 lies in the banks.
uint32_t GbSave_BoxAt(const GbSaveLayout& l, uint32_t box);
// The first generation's box bank 0 or 1: after its boxes, the checksum of all of them, then one
// per box (each the complement of the byte sum). Renews them.
void GbSave_SealBoxBank(const GbSaveLayout& l, uint8_t* save, uint32_t bank);
