// The layout of the game's 128 KiB flash save, shared by the game's save layer and by the tools that
// read and write the image on the host: where every element of save block types 16-30 lies, the
// records inside them, the element footer (marker and byte sum) and the defaults of a reset element.
//
// Plain functions over caller bytes: no heap, no flash, no resident data, no state. Multi-byte
// fields are little-endian in the image. The image holds a primary area (0x00000-0x0FFFF) and a
// backup area (0x10000-0x1FFFF), each four banks of one 16 KiB sector.
//
//     uint8_t* slot = image + Save_ImageOffset(Save_ElementAt(16, box, slot), 0);
//     slot[0] |= kSaveFlagDirty;  // ... change it ...
//     Save_SealBytes(slot, kSaveTeamSlotSize, 1);
//
// Elements are addressed by (type, box, index): box is the team box (0-5) of type 16 and ignored
// by the others; index is the slot (type 16, 0-9), the creature box (type 17, 0-13), the list
// (type 18, 0-1), ignored by the single-element types.
#pragma once

#include <cstdint>

constexpr uint32_t kSaveImageSize = 0x20000;
constexpr uint32_t kSaveBackupOffset = 0x10000;
constexpr uint32_t kSaveBankSize = 0x4000;
constexpr uint32_t kSaveBankCount = 4;
constexpr uint32_t kSavePageSize = 128;
constexpr uint32_t kSaveFirstType = 16;
constexpr uint32_t kSaveLastType = 30;

// The element's flag byte (byte 0).
constexpr uint8_t kSaveFlagUsed = 0x01;
constexpr uint8_t kSaveFlagDirty = 0x02;
// The footer: a 32-bit marker at size - 6, the 16-bit sum at size - 2.
constexpr uint32_t kSaveFooterSize = 6;
constexpr uint32_t kSaveMarkerValid = 0x76305033;
constexpr uint32_t kSaveMarkerPending = 0x58585858;
// Handheld character code that ends a name.
constexpr uint8_t kSaveNameEnd = 0x50;

struct SaveBlockLayout {
    uint8_t type;
    uint8_t bank;           // bank of element 0 (type 16: team box 0; type 17: creature box 0)
    uint16_t offset;        // element 0's offset in its bank
    uint16_t size;          // element size, footer included
    uint8_t count;          // elements: 60 team slots (six boxes of ten), 14 boxes, 2 lists, else 1
    uint16_t capacity;      // list entries the element holds (0 for the records without a list)
    uint16_t first_entry;   // offset of entry 0 in the element (0 without a list)
    uint16_t entry_size;    // stored size of one entry (0 without a list)
    uint16_t footer;        // offset of the footer in the element, size - 6
    bool count_byte;        // the entry count is byte 1 of the element (else the list is always full)
};

// The table of types 16-30; null for other types.
const SaveBlockLayout* Save_GetBlockLayout(int32_t type);

// Where one element lies: bank and offset in the bank. A type outside 16-30 or an index outside the
// type's elements answers false and leaves out alone.
struct SaveElement {
    uint8_t type;
    uint8_t box;    // team box of type 16, else 0
    uint8_t index;  // as above
    uint8_t bank;
    uint16_t offset;
    uint16_t size;
};
bool Save_FindElement(int32_t type, int32_t box, int32_t index, SaveElement* out);
// The element's offset in the image, primary (copy 0) or backup (copy non-zero).
uint32_t Save_ImageOffset(const SaveElement& element, int32_t copy);

// Every element of every bank in the order the game checks them: bank 0 team boxes 0-3 slots 0-9;
// bank 1 team boxes 4-5, creature box 0, types 22 and 23; bank 2 creature boxes 1-13; bank 3 types
// 20, 21, 19, 24-30, then type 18 lists 0 and 1.
constexpr uint32_t kSaveElementCount = 88;
const SaveElement& Save_ElementInCheckOrder(uint32_t n);
// The range of the check order that belongs to one bank (0-3): first and count.
void Save_BankElements(uint32_t bank, uint32_t* first, uint32_t* count);
// Offset in the bank from which no element lies (bytes kept with the bank, never interpreted).
uint32_t Save_BankTailStart(uint32_t bank);

// The 16-bit sum of bytes 0 to size - 3 (0 when size < 3).
uint16_t Save_SumBlockBytes(const uint8_t* bytes, uint32_t size);
// The valid marker and the stored sum equal to the sum.
bool Save_IsBlockValid(const uint8_t* bytes, uint32_t size);
// Writes the valid marker and the sum, or the pending marker and the sum with its low byte
// inverted; the flag byte and the rest stay as they are.
void Save_SealBytes(uint8_t* bytes, uint32_t size, int32_t valid);
// Zeroes the element and writes the type's defaults with the dirty bit (and the used bit where the
// type starts used); type 17's box name is the 16 handheld codes given (none: an empty name).
void Save_WriteDefaultBytes(uint8_t* element, int32_t type, const uint8_t* box_name_codes);

// Little-endian fields.
inline uint16_t Save_Read16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t Save_Read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void Save_Write16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Save_Write32(uint8_t* p, uint32_t v) {
    Save_Write16(p, uint16_t(v));
    Save_Write16(p + 2, uint16_t(v >> 16));
}

// Records inside the elements (offsets in the element).

// Team slot, type 16.
constexpr uint32_t kSaveTeamSlotSize = 384;
constexpr uint32_t kSaveTeamBoxes = 6;
constexpr uint32_t kSaveSlotsPerTeamBox = 10;
constexpr uint32_t kSaveTeamSlotCount = 1;        // member count, 0-6
constexpr uint32_t kSaveHeaderValue = 2;          // 16-bit value word (types 16, 17, 18)
constexpr uint32_t kSaveHeaderName = 4;           // 12-byte handheld name (types 16, 17, 18)
constexpr uint32_t kSaveHeaderNameSize = 12;
constexpr uint32_t kSaveTeamSlotMembers = 16;     // six stored creatures
constexpr uint32_t kSaveTeamSlotValueByte = 376;

// Creature box, type 17.
constexpr uint32_t kSaveBoxSize = 1240;
constexpr uint32_t kSaveBoxes = 14;
constexpr uint32_t kSaveBoxName = 16;             // 16-byte handheld box name
constexpr uint32_t kSaveBoxNameSize = 16;
constexpr uint32_t kSaveBoxMembers = 32;          // twenty stored creatures

// Settings block, type 20.
constexpr uint32_t kSaveSettingsSize = 96;
constexpr uint32_t kSaveSettingsOptions = 4;      // 16 bytes
constexpr uint32_t kSaveOptionsSize = 16;
constexpr uint32_t kSaveOptionsOutput = 0;        // in the options record: sound output option
constexpr uint32_t kSaveOptionsFlags = 1;         // bit 0 battle commentary
constexpr uint32_t kSaveOptionsRoundWord = 2;     // 16-bit: bit 0 second round, bit 8 cartridge screens
constexpr uint32_t kSaveOptionsFlagWord = 8;      // 32-bit flag word
constexpr uint32_t kSaveSettingsProgress = 20;    // 8 bytes
constexpr uint32_t kSaveProgressSize = 8;
constexpr uint32_t kSaveSettingsRounds = 28;      // two 24-byte castle progress records
constexpr uint32_t kSaveRoundRecordSize = 24;
constexpr uint32_t kSaveSettingsUnlocks = 76;     // 8 bytes
constexpr uint32_t kSaveUnlocksSize = 8;
constexpr uint32_t kSaveSettingsPairBytes = 84;   // 2 bytes

// Progress block, type 19.
constexpr uint32_t kSaveProgressBlockSize = 84;
constexpr uint32_t kSaveProgressFlags = 1;
constexpr uint32_t kSaveAcademyFlags = 2;         // 45 bytes
constexpr uint32_t kSaveAcademyFlagCount = 45;
constexpr uint32_t kSaveAcademyList = 47;         // 16 bytes
constexpr uint32_t kSaveAcademyListCount = 16;
constexpr uint32_t kSaveAcademyCounters = 63;     // 9 bytes
constexpr uint32_t kSaveAcademyCounterCount = 9;
constexpr uint32_t kSaveAcademyTriple = 72;       // 3 bytes
constexpr uint32_t kSaveProgressLastByte = 75;

// Saved party, type 21.
constexpr uint32_t kSavePartySize = 416;
constexpr uint32_t kSavePartyHeader = 2;          // 32 bytes passed through
constexpr uint32_t kSavePartyHeaderSize = 32;
constexpr uint32_t kSavePartyCount = 34;          // signed 16-bit
constexpr uint32_t kSavePartyMembers = 36;        // up to six stored creatures
constexpr uint32_t kSavePartyMax = 6;

// Gift flags, type 30.
constexpr uint32_t kSaveGiftItemFlags = 4;        // 34 bytes
constexpr uint32_t kSaveGiftItemCount = 34;
constexpr uint32_t kSaveGiftExtraFlags = 38;      // 36 bytes
constexpr uint32_t kSaveGiftExtraCount = 36;

// The 60-byte stored creature: record bytes 0-35, the handheld nickname (12 bytes), the handheld
// trainer name (11 bytes), one byte never written.
constexpr uint32_t kCreatureStoredSize = 60;
constexpr uint32_t kCreatureStoredKept = 36;
constexpr uint32_t kCreatureStoredNickname = 36;
constexpr uint32_t kCreatureStoredNicknameSize = 12;
constexpr uint32_t kCreatureStoredTrainer = 48;
constexpr uint32_t kCreatureStoredTrainerSize = 11;
struct CreatureStored {
    uint8_t bytes[kCreatureStoredSize];
};
static_assert(sizeof(CreatureStored) == 60);
