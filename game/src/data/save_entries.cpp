/*
 * Finds, reads and rewrites single list entries and headers inside the elements of an open save
 * bank. An entry call locates its element through Element, tests the entry number against the
 * list's count, then lets a switch on the block type pick the codec. The codecs only turn bytes
 * into records and back: they check no bounds and set no flags, so Save_ReadBlockEntry and
 * Save_WriteBlockEntry do that around them. Changes stay in the primary buffer until the caller
 * seals the element and writes the bank.
 */
#include "data/save_entries.h"

#include <cstring>

#include "data/handheld_text.h"
#include "data/save.h"
#include "data/save_records.h"

namespace {

// In-memory entry sizes of types 16-30.
constexpr uint16_t kEntrySizes[] = {88, 88, 2, 1, 0, 0, 118, 118, 68, 1168, 1168, 544, 20, 16, 1};

// Names of the in-memory records (12 bytes with the terminator) and their stored 12 codes.
constexpr uint32_t kNameText = 12;
constexpr uint32_t kStoredName = 12;

// The stored fields of a custom rules entry.
constexpr uint32_t kRulesStoredSize = 72;
// Bytes 4 to 9 hold one byte per flag, in the order of kRulesStoredFlags.
constexpr uint32_t kRulesFlagBytes = 4;
constexpr uint32_t kRulesKind = 11;
constexpr uint32_t kRulesSpecies = 20;
constexpr uint32_t kRulesName = 52;
constexpr uint16_t kRulesReadInfoFile = 23;

// Team pairs: the stored part of the 1,168-byte record.
constexpr uint32_t kPairStored = 1152;

// The team of block type 27.
constexpr uint32_t kTeamValue = 12;
// The two bytes between the value and the members (14 and 15) are neither read nor written here.
constexpr uint32_t kTeamMembers = 16;

// Only these types keep a value and a name in a header; the header calls treat any other type like
// a closed bank.
bool HasHeader(int32_t type) {
    return type >= 16 && type <= 18;
}

// The element's primary bytes and its layout; null when the type has none or the bank is closed.
uint8_t* Element(int32_t type, int32_t index, const SaveBlockLayout** layout) {
    *layout = Save_GetBlockLayout(type);
    // The layout is filled in even when the address is null, so callers can tell a closed bank
    // from a type without a layout.
    return *layout != nullptr ? Save_GetBlockAddress(0, type, index) : nullptr;
}

void SetDirty(int32_t type, int32_t index) {
    Save_SetBlockFlags(type, index, kSaveFlagDirty);
}

void DecodeName(char* text, const uint8_t* codes) {
    // The limit of 11 leaves the last of the 12 bytes for the terminator.
    Text_DecodeHandheldField(text, codes, kNameText - 1);
}

void EncodeName(uint8_t* codes, const char* text) {
    char copy[kNameText + 1];
    std::memcpy(copy, text, kNameText);
    // A record name that fills all 12 bytes has no terminator, so the 13th byte supplies one for
    // the encoder. The copy above takes 12 bytes whatever the text's length: the source must be
    // that long.
    copy[kNameText] = 0;
    Text_EncodeHandheldField(codes, copy, kStoredName);
}

void ReadCreature(CreatureRecord* record, const uint8_t* stored) {
    Creature_FromStoredWithStats(record, reinterpret_cast<const CreatureStored*>(stored));
}

void WriteCreature(uint8_t* stored, const CreatureRecord* record) {
    Creature_ToStored(record, reinterpret_cast<CreatureStored*>(stored));
}

}  // namespace

int32_t Save_GetBlockCapacity(int32_t type) {
    const SaveBlockLayout* l = Save_GetBlockLayout(type);
    return l != nullptr ? l->capacity : 0;
}

int32_t Save_GetBlockElementSize(int32_t type) {
    // The size in memory, not in the save: a rules entry takes 72 stored bytes but 68 here. Types
    // 20 and 21 answer 0.
    return type >= 16 && type <= 30 ? kEntrySizes[type - 16] : 0;
}

int32_t Save_GetBlockCount(int32_t type, int32_t index) {
    const SaveBlockLayout* l = nullptr;
    const uint8_t* p = Element(type, index, &l);
    if (l == nullptr) {
        return 0;
    }
    // A list without a count byte counts as full, so its capacity is the answer even while the
    // bank is closed.
    if (!l->count_byte) {
        return l->capacity;
    }
    if (p == nullptr) {
        return 0;
    }
    // Limits a count that a damaged save may hold: a stored 200 in a list with room for 30 counts
    // as 30, which keeps entry addresses inside the element.
    return p[1] < l->capacity ? p[1] : l->capacity;
}

void Save_SetBlockCount(int32_t type, int32_t index, int32_t count) {
    const SaveBlockLayout* l = nullptr;
    uint8_t* p = Element(type, index, &l);
    if (l == nullptr || count < 0 || count >= l->capacity) {
        return;
    }
    if (l->count_byte && p != nullptr) {
        p[1] = uint8_t(count);
    }
    SetDirty(type, index);
}

void Save_IncrementBlockCount(int32_t type, int32_t index) {
    const SaveBlockLayout* l = nullptr;
    uint8_t* p = Element(type, index, &l);
    // A full list returns before the dirty bit is set, since nothing changes.
    if (l == nullptr || !l->count_byte || p == nullptr || p[1] >= l->capacity) {
        return;
    }
    p[1]++;
    SetDirty(type, index);
}

int32_t Save_GetBlockValue(int32_t type, int32_t index) {
    const SaveBlockLayout* l = nullptr;
    const uint8_t* p = HasHeader(type) ? Element(type, index, &l) : nullptr;
    // An element without the used bit answers -1 whatever its value bytes hold.
    if (p == nullptr || (p[0] & kSaveFlagUsed) == 0) {
        return -1;
    }
    return Save_Read16(p + kSaveHeaderValue);
}

char* Save_GetBlockName(int32_t type, int32_t index, char* text) {
    // Cleared first, so the caller has an empty string even when the answer is null.
    text[0] = 0;
    const SaveBlockLayout* l = nullptr;
    const uint8_t* p = HasHeader(type) ? Element(type, index, &l) : nullptr;
    if (p == nullptr || (p[0] & kSaveFlagUsed) == 0) {
        return nullptr;
    }
    Text_DecodeHandheldField(text, p + kSaveHeaderName, kSaveHeaderNameSize);
    return text;
}

int32_t Save_SetBlockHeader(int32_t type, int32_t index, int32_t, const char* name, uint16_t value) {
    const SaveBlockLayout* l = nullptr;
    uint8_t* p = HasHeader(type) ? Element(type, index, &l) : nullptr;
    if (p == nullptr) {
        return 0;
    }
    Save_Write16(p + kSaveHeaderValue, value);
    // A null name keeps the stored one, so the value can be changed alone.
    if (name != nullptr) {
        Text_EncodeHandheldField(p + kSaveHeaderName, name, kSaveHeaderNameSize);
    }
    // Without the used bit, Save_GetBlockValue and Save_GetBlockName would go on refusing this
    // element.
    p[0] |= kSaveFlagUsed | kSaveFlagDirty;
    return 0;
}

void Save_ReadMailEntry(MailRecord* mail, const uint8_t* stored) {
    Mail_FromHandheld(mail, reinterpret_cast<const HandheldMail*>(stored));
}

void Save_WriteMailEntry(uint8_t* stored, const MailRecord* mail) {
    Mail_ToHandheld(reinterpret_cast<HandheldMail*>(stored), mail);
}

void Save_UnpackType24Entry(RulesRecord* rules, const uint8_t* stored) {
    // Fields that the stored form lacks would otherwise keep the caller's old bytes.
    std::memset(rules, 0, sizeof *rules);
    rules->min_level = stored[0];
    rules->max_level = stored[1];
    rules->level_sum_limit = Save_Read16(stored + 2);
    for (uint32_t i = 0; i < 6; i++) {
        Rules_SetFlag(rules, kRulesStoredFlags[i], stored[kRulesFlagBytes + i] != 0);
    }
    // The step through int8_t keeps the sign: a stored 0xFF becomes -1, not 255.
    rules->kind = int16_t(int8_t(stored[kRulesKind]));
    std::memcpy(rules->species_set, stored + kRulesSpecies, sizeof rules->species_set);
    std::memcpy(rules->name, stored + kRulesName, sizeof rules->name);
    // These last fields get fixed values because the stored form does not carry them; packing
    // drops whatever they hold.
    rules->info_file = kRulesReadInfoFile;
    rules->team_table = kRulesNoTeamTable;
    rules->extra[0] = 0xFF;
    rules->extra[1] = 0xFF;
}

void Save_PackType24Entry(uint8_t* stored, const RulesRecord* rules) {
    // Bytes that belong to no field, such as 10 and 12 to 19, become 0 instead of keeping the
    // replaced entry's contents.
    std::memset(stored, 0, kRulesStoredSize);
    stored[0] = rules->min_level;
    stored[1] = rules->max_level;
    Save_Write16(stored + 2, rules->level_sum_limit);
    for (uint32_t i = 0; i < 6; i++) {
        stored[kRulesFlagBytes + i] = Rules_TestFlag(rules, kRulesStoredFlags[i]) ? 1 : 0;
    }
    // Keeps the low byte only, so kinds from -128 to 127 survive being packed and unpacked.
    stored[kRulesKind] = uint8_t(rules->kind);
    std::memcpy(stored + kRulesSpecies, rules->species_set, sizeof rules->species_set);
    std::memcpy(stored + kRulesName, rules->name, sizeof rules->name);
}

void Save_ReadTeamEntry(SaveTeamRecord* team, const uint8_t* stored) {
    DecodeName(team->name, stored);
    team->value = Save_Read16(stored + kTeamValue);
    for (uint32_t k = 0; k < 6; k++) {
        ReadCreature(&team->members[k], stored + kTeamMembers + k * kCreatureStoredSize);
    }
}

void Save_WriteTeamEntry(uint8_t* stored, const SaveTeamRecord* team) {
    EncodeName(stored, team->name);
    Save_Write16(stored + kTeamValue, team->value);
    for (uint32_t k = 0; k < 6; k++) {
        WriteCreature(stored + kTeamMembers + k * kCreatureStoredSize, &team->members[k]);
    }
}

void Save_ReadType28Entry(SaveType28Record* record, const uint8_t* stored) {
    for (uint32_t i = 0; i < 3; i++) {
        record->values[i] = Save_Read16(stored + 2 * i);
    }
    DecodeName(record->name, stored + 8);
}

void Save_WriteType28Entry(uint8_t* stored, const SaveType28Record* record) {
    for (uint32_t i = 0; i < 3; i++) {
        Save_Write16(stored + 2 * i, record->values[i]);
    }
    // The values end at byte 5 and the name starts at byte 8; bytes 6 and 7 keep what they held.
    EncodeName(stored + 8, record->name);
}

void Save_ReadType29Entry(SaveType29Record* record, const uint8_t* stored) {
    for (uint32_t i = 0; i < 2; i++) {
        record->values[i] = Save_Read16(stored + 2 * i);
    }
    DecodeName(record->name, stored + 4);
}

void Save_WriteType29Entry(uint8_t* stored, const SaveType29Record* record) {
    for (uint32_t i = 0; i < 2; i++) {
        Save_Write16(stored + 2 * i, record->values[i]);
    }
    EncodeName(stored + 4, record->name);
}

int32_t Save_ReadBlockEntry(int32_t type, int32_t index, int32_t entry, void* destination) {
    const SaveBlockLayout* l = nullptr;
    const uint8_t* p = Element(type, index, &l);
    // The limit is the count, not the capacity, so unfilled places at the end of a counted list
    // cannot be read.
    if (p == nullptr || entry < 0 || entry >= Save_GetBlockCount(type, index)) {
        return 0;
    }
    const uint8_t* stored = p + l->first_entry + uint32_t(entry) * l->entry_size;
    switch (type) {
        case 16:
        case 17: ReadCreature(static_cast<CreatureRecord*>(destination), stored); break;
        case 18: std::memcpy(destination, stored, 2); break;
        case 19:
        case 30: std::memcpy(destination, stored, 1); break;
        case 22:
        case 23: Save_ReadMailEntry(static_cast<MailRecord*>(destination), stored); break;
        case 24: Save_UnpackType24Entry(static_cast<RulesRecord*>(destination), stored); break;
        case 25:
        // Fills 1,152 of the record's 1,168 bytes; the last 16 keep what the caller had there.
        case 26: std::memcpy(destination, stored, kPairStored); break;
        case 27: Save_ReadTeamEntry(static_cast<SaveTeamRecord*>(destination), stored); break;
        case 28: Save_ReadType28Entry(static_cast<SaveType28Record*>(destination), stored); break;
        case 29: Save_ReadType29Entry(static_cast<SaveType29Record*>(destination), stored); break;
        default: return 0;
    }
    return 1;
}

int32_t Save_WriteBlockEntry(int32_t type, int32_t index, int32_t entry, const void* source) {
    const SaveBlockLayout* l = nullptr;
    uint8_t* p = Element(type, index, &l);
    if (p == nullptr || entry < 0) {
        return 0;
    }
    const int32_t capacity = l->capacity;
    const int32_t count = Save_GetBlockCount(type, index);
    // Replaces an existing entry or appends directly behind the last, so a list never gets a hole.
    // With 5 entries and room for 30, numbers 0 to 5 pass and 6 is refused; with 30 entries only
    // replacing is left.
    if (!(entry < count || (entry == count && count < capacity))) {
        return 0;
    }
    uint8_t* stored = p + l->first_entry + uint32_t(entry) * l->entry_size;
    switch (type) {
        case 16:
        case 17: WriteCreature(stored, static_cast<const CreatureRecord*>(source)); break;
        case 18: std::memcpy(stored, source, 2); break;
        case 19:
        case 30: std::memcpy(stored, source, 1); break;
        case 22:
        case 23: Save_WriteMailEntry(stored, static_cast<const MailRecord*>(source)); break;
        case 24: Save_PackType24Entry(stored, static_cast<const RulesRecord*>(source)); break;
        case 25:
        case 26: std::memcpy(stored, source, kPairStored); break;
        case 27: Save_WriteTeamEntry(stored, static_cast<const SaveTeamRecord*>(source)); break;
        case 28: Save_WriteType28Entry(stored, static_cast<const SaveType28Record*>(source)); break;
        case 29: Save_WriteType29Entry(stored, static_cast<const SaveType29Record*>(source)); break;
        default: return 0;
    }
    // Both branches set the dirty bit. Appending happens only in lists with a count byte, because
    // in the others the count equals the capacity.
    if (entry == count) {
        Save_IncrementBlockCount(type, index);
    } else {
        SetDirty(type, index);
    }
    return 1;
}
