/*
 * Gives typed access to records that lie at fixed offsets inside the primary copy of the save's
 * elements. Readers go through CopyOut or ByteAt. Most writers go through StoreIfChanged or
 * SetByteIfChanged, which touch the element only when its bytes differ and then set the dirty bit
 * in byte 0. Sealing and writing the bank are left to the caller, except in Box_CompactSlots,
 * which seals the slots it moves. The team box functions share gCurrentTeamBox, so the box
 * selected last decides which slots they reach.
 */
#include "data/save_records.h"

#include <cstring>

#include "data/data_hooks.h"
#include "data/handheld_text.h"
#include "data/save.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "pending/pending.h"

namespace {

constexpr int32_t kSettingsBank = 3;

// A bank that can't be found counts as closed.
bool BankOpen(int32_t bank) {
    const SaveBank* b = Save_GetBank(bank);
    return b != nullptr && (b->flags & kSaveBankOpen) != 0;
}

// The primary copy of a bank-3 element; null while the bank has no buffers.
uint8_t* Element(int32_t type) {
    return Save_GetBlockAddress(0, type, 0);
}
// The same, only while bank 3 is open.
uint8_t* OpenElement(int32_t type) {
    return BankOpen(kSettingsBank) ? Element(type) : nullptr;
}

// Byte 0 of an element holds its flags; the OR keeps the others, such as the used bit, as they
// were.
void MarkDirty(uint8_t* element) {
    element[0] |= kSaveFlagDirty;
}

// Stores length bytes at offset of the element when they differ, then marks it dirty.
void StoreIfChanged(uint8_t* element, uint32_t offset, const void* record, uint32_t length) {
    if (element != nullptr && std::memcmp(element + offset, record, length) != 0) {
        std::memcpy(element + offset, record, length);
        MarkDirty(element);
    }
}

// With no element the record keeps what it held, so a caller that needs defaults fills them in
// first, as Save_InitAndApplyOptions does with its zeroed options.
void CopyOut(const uint8_t* element, uint32_t offset, void* record, uint32_t length) {
    if (element != nullptr) {
        std::memcpy(record, element + offset, length);
    }
}

// Byte i of a run of count bytes at offset; 0 when out of range or the element is missing.
int32_t ByteAt(const uint8_t* element, uint32_t offset, int32_t i, uint32_t count) {
    return element != nullptr && i >= 0 && uint32_t(i) < count ? element[offset + uint32_t(i)] : 0;
}

// Stores a changed byte and marks the element dirty; 1 when it stored.
int32_t SetByteIfChanged(uint8_t* element, uint32_t offset, int32_t i, uint32_t count, int32_t value) {
    // The comparison uses the low byte of value, so 256 over a stored 0 counts as unchanged. The
    // answer 0 covers a missing element, a bad index and an equal byte alike.
    if (element == nullptr || i < 0 || uint32_t(i) >= count || element[offset + uint32_t(i)] == uint8_t(value)) {
        return 0;
    }
    element[offset + uint32_t(i)] = uint8_t(value);
    MarkDirty(element);
    return 1;
}

// Any nonzero round picks the second record. The settings pointer is not tested here, so callers
// check it first.
const uint8_t* RoundRecord(const uint8_t* settings, int32_t round) {
    return settings + kSaveSettingsRounds + (round != 0 ? kSaveRoundRecordSize : 0);
}

// Needs bit 0 of bytes 6 and 9 and all four low bits of bytes 7 and 8. The high bits don't count:
// 0x1F in byte 7 passes, 0x0E fails.
bool RecordComplete(const uint8_t* r) {
    return (r[6] & 1) != 0 && (r[9] & 1) != 0 && (r[7] & 0x0F) == 0x0F && (r[8] & 0x0F) == 0x0F;
}

// Completion plus the room-24 bit of a castle progress record.
int32_t RecordLevel(const uint8_t* r) {
    // Ranges from 0 to 2. The two conditions are added, so a 1 doesn't tell which of them holds.
    // Bit 8 is the one Settings_RoomBit gives for room 24.
    return Settings_IsRecordComplete(r) + ((Save_Read16(r + 2) >> 8) & 1);
}

uint8_t* Slot(int32_t copy, int32_t slot) {
    return Save_GetTeamSlotAddress(copy, gCurrentTeamBox, slot);
}
// The bank is looked up for the selected team box instead of being taken as kSettingsBank.
int32_t CurrentBoxBank() {
    return Save_GetBlockBank(16, gCurrentTeamBox);
}

}  // namespace

// Team boxes.

int32_t Box_SelectCurrent(int32_t box) {
    // Answers the box selected before, so a caller can switch and later restore it. An index out
    // of range changes nothing, which makes -1 a way to ask for the current box.
    const int32_t previous = gCurrentTeamBox;
    if (box >= 0 && box < int32_t(kSaveTeamBoxes)) {
        gCurrentTeamBox = box;
    }
    return previous;
}

int32_t Box_ReadSlot(void* destination, int32_t slot) {
    const uint8_t* p = Slot(0, slot);
    if (p == nullptr) {
        return 0;
    }
    std::memcpy(destination, p, kSaveTeamSlotSize);
    return 1;
}

// The whole slot is replaced, flag byte included, so whether it counts as used comes from source.
// The dirty bit has to be set after the copy, which would overwrite it. memmove allows source to
// overlap the slot.
int32_t Box_WriteSlot(const void* source, int32_t slot) {
    uint8_t* p = Slot(0, slot);
    if (p == nullptr) {
        return 0;
    }
    std::memmove(p, source, kSaveTeamSlotSize);
    MarkDirty(p);
    return 1;
}

// A full box answers kSaveSlotsPerTeamBox, one past the last slot. A closed bank answers 0, the
// same as a free first slot, so the caller must know that the bank is open before using a 0.
int32_t Box_FindFreeSlot() {
    if (!BankOpen(CurrentBoxBank())) {
        return 0;
    }
    for (int32_t slot = 0; slot < int32_t(kSaveSlotsPerTeamBox); slot++) {
        const uint8_t* p = Slot(0, slot);
        if (p != nullptr && (p[0] & kSaveFlagUsed) == 0) {
            return slot;
        }
    }
    return int32_t(kSaveSlotsPerTeamBox);
}

// Closes the gaps between used slots and keeps their order. It walks down from the highest used
// slot, and each empty slot below is filled by shifting everything above it down one place. With
// slots 0 and 3 used, the first shift moves 3 to 2, the next 2 to 1, and slots 0 and 1 end up
// used. The answer is the current box number, not a count.
int32_t Box_CompactSlots() {
    const int32_t bank = CurrentBoxBank();
    // This test of slot 0 stands for the whole box: the loops below use the other slots without a
    // null test.
    if (Slot(0, 0) == nullptr) {
        return gCurrentTeamBox;
    }
    const int32_t last = int32_t(kSaveSlotsPerTeamBox) - 1;
    int32_t highest = 0;
    // Stops at the first used slot found from the top. If only slot 0 or none is used, highest
    // stays 0 and the second loop doesn't run.
    for (int32_t s = last; s >= 1 && highest == 0; s--) {
        if ((Slot(0, s)[0] & kSaveFlagUsed) != 0) {
            highest = s;
        }
    }
    for (int32_t f = highest; f >= 1; f--) {
        if ((Slot(0, f - 1)[0] & kSaveFlagUsed) != 0) {
            continue;
        }
        // Goes upward so that each slot is read before the next step overwrites it.
        for (int32_t i = f - 1; i < last; i++) {
            uint8_t* to = Slot(0, i);
            std::memcpy(to, Slot(0, i + 1), kSaveTeamSlotSize);
            MarkDirty(to);
            Save_SealElement(to, kSaveTeamSlotSize, bank);
        }
        uint8_t* end = Slot(0, last);
        // After the shift the last slot still holds the data just copied below it. Without this
        // reset, a member in the last slot would appear twice.
        Save_WriteDefaultBytes(end, 16, nullptr);
        Save_SealElement(end, kSaveTeamSlotSize, bank);
    }
    return gCurrentTeamBox;
}

// Creature box names.

char* func_80053524(int32_t box, char* text) {
    text[0] = 0;
    const uint8_t* p = Save_GetBoxAddress(0, box);
    if (p == nullptr || (p[0] & kSaveFlagUsed) == 0) {
        return nullptr;
    }
    Text_DecodeHandheldField(text, p + kSaveBoxName, kSaveBoxNameSize);
    return text;
}

// Leaves the used flag alone, so a name given to an unused box is stored but func_80053524 still
// answers null for that box. The element becomes dirty even if the name is the same.
void Box_SetName(int32_t box, const char* text) {
    uint8_t* p = Save_GetBoxAddress(0, box);
    if (text == nullptr || p == nullptr) {
        return;
    }
    Text_EncodeHandheldField(p + kSaveBoxName, text, kSaveBoxNameSize);
    MarkDirty(p);
}

int32_t func_800532C4(int32_t type) {
    return type == 16 ? 1 : type == 17 ? int32_t(kSaveBoxes) : 0;
}

// Settings block.

void Settings_GetOptions(void* record) {
    // The whole-record accessors use Element and need only a buffer, while the level and round
    // queries below use OpenElement and also need the open flag of bank 3.
    CopyOut(Element(20), kSaveSettingsOptions, record, kSaveOptionsSize);
}
void Settings_SetOptions(const void* record) {
    StoreIfChanged(Element(20), kSaveSettingsOptions, record, kSaveOptionsSize);
}
void Settings_GetProgress(void* record) {
    CopyOut(Element(20), kSaveSettingsProgress, record, kSaveProgressSize);
}
void Settings_SetProgress(const void* record) {
    StoreIfChanged(Element(20), kSaveSettingsProgress, record, kSaveProgressSize);
}
void Settings_GetUnlocks(void* record) {
    CopyOut(Element(20), kSaveSettingsUnlocks, record, kSaveUnlocksSize);
}
void Settings_SetUnlocks(const void* record) {
    StoreIfChanged(Element(20), kSaveSettingsUnlocks, record, kSaveUnlocksSize);
}

// Rounds other than 0 and 1 leave the record untouched, unlike RoundRecord, which takes any
// nonzero round as the second.
void Settings_GetPlayerRecord(void* record, int32_t round) {
    if (round >= 0 && round <= 1) {
        CopyOut(Element(20), kSaveSettingsRounds + uint32_t(round) * kSaveRoundRecordSize, record,
                kSaveRoundRecordSize);
    }
}
void Settings_SetPlayerRecord(const void* record, int32_t round) {
    if (round >= 0 && round <= 1) {
        StoreIfChanged(Element(20), kSaveSettingsRounds + uint32_t(round) * kSaveRoundRecordSize, record,
                       kSaveRoundRecordSize);
    }
}

int32_t Settings_GetPairByte(int32_t i) {
    return ByteAt(Element(20), kSaveSettingsPairBytes, i, 2);
}
void Settings_SetPairByte(int32_t i, int32_t value) {
    SetByteIfChanged(Element(20), kSaveSettingsPairBytes, i, 2, value);
}

int32_t Settings_TestFlag(int32_t n) {
    const uint8_t* s = Element(20);
    if (s == nullptr || n < 0 || n > 31) {
        return 0;
    }
    return int32_t((Save_Read32(s + kSaveSettingsOptions + kSaveOptionsFlagWord) >> n) & 1);
}
// The flag word is part of the options record. A caller that read the options before this call and
// then passes its copy to Settings_SetOptions puts the old flags back.
void Settings_SetFlag(int32_t n) {
    uint8_t* s = Element(20);
    if (s == nullptr || n < 0 || n > 31) {
        return;
    }
    uint8_t* word = s + kSaveSettingsOptions + kSaveOptionsFlagWord;
    const uint32_t before = Save_Read32(word);
    const uint32_t after = before | (1u << n);
    if (after != before) {
        Save_Write32(word, after);
        MarkDirty(s);
    }
}

// Bits restart at 0 in each of the three room ranges, so rooms 5, 14 and 16 all answer 1. The
// result means something only together with the range the room belongs to.
uint32_t Settings_RoomBit(int32_t room) {
    if (room >= 5 && room <= 13) {
        return 1u << (room - 5);
    }
    if (room >= 14 && room <= 15) {
        return 1u << (room - 14);
    }
    if (room >= 16 && room <= 24) {
        return 1u << (room - 16);
    }
    return 0;
}

// Stricter than Settings_IsRecordComplete: bit 0 of byte 3 must be set as well.
int32_t Settings_IsRoundComplete(int32_t round) {
    const uint8_t* s = Element(20);
    if (s == nullptr) {
        return 0;
    }
    const uint8_t* r = RoundRecord(s, round);
    return (r[3] & 1) != 0 && RecordComplete(r) ? 1 : 0;
}

// Works on a copy held by the caller too, since it asks for no bank. The record must not be null
// and is read up to byte 9.
int32_t Settings_IsRecordComplete(const void* record) {
    return RecordComplete(static_cast<const uint8_t*>(record)) ? 1 : 0;
}

// The second round takes precedence: its level of 1 or 2 becomes 3 or 4, and the first record is
// then not looked at. Only when the second level is 0 does the first round answer, with 0 to 2.
int32_t Settings_GetProgressLevel() {
    const uint8_t* s = OpenElement(20);
    if (s == nullptr) {
        return 0;
    }
    const int32_t second = RecordLevel(RoundRecord(s, 1));
    return second != 0 ? second + 2 : RecordLevel(RoundRecord(s, 0));
}

int32_t Settings_HasPlayerRecord(int32_t round) {
    const uint8_t* s = OpenElement(20);
    return s != nullptr && RoundRecord(s, round)[10] != 0 ? 1 : 0;
}

// The second round is asked first, so a 2 doesn't prove that the first round has a record too.
int32_t Settings_GetRecordedRounds() {
    return Settings_HasPlayerRecord(1) != 0 ? 2 : Settings_HasPlayerRecord(0) != 0 ? 1 : 0;
}

// Progress block.

int32_t Progress_GetFlags() {
    return ByteAt(OpenElement(19), kSaveProgressFlags, 0, 1);
}
int32_t Progress_SetFlags(int32_t value) {
    return SetByteIfChanged(OpenElement(19), kSaveProgressFlags, 0, 1, value);
}

int32_t Academy_GetFlagByte(int32_t i) {
    return ByteAt(Element(19), kSaveAcademyFlags, i, kSaveAcademyFlagCount);
}
// Unlike the setters around it, this one stores and marks the element dirty even when the byte is
// unchanged, and it doesn't ask for the open flag.
void Academy_SetFlagByte(int32_t i, int32_t value) {
    uint8_t* p = Element(19);
    if (p != nullptr && i >= 0 && i < int32_t(kSaveAcademyFlagCount)) {
        p[kSaveAcademyFlags + uint32_t(i)] = uint8_t(value);
        MarkDirty(p);
    }
}

int32_t Academy_GetListByte(int32_t i) {
    return ByteAt(OpenElement(19), kSaveAcademyList, i, kSaveAcademyListCount);
}
int32_t Academy_SetListByte(int32_t i, int32_t value) {
    return SetByteIfChanged(OpenElement(19), kSaveAcademyList, i, kSaveAcademyListCount, value);
}
int32_t Academy_GetCounter(int32_t i) {
    return ByteAt(OpenElement(19), kSaveAcademyCounters, i, kSaveAcademyCounterCount);
}
int32_t Academy_SetCounter(int32_t i, int32_t value) {
    return SetByteIfChanged(OpenElement(19), kSaveAcademyCounters, i, kSaveAcademyCounterCount, value);
}
int32_t Academy_GetTripleByte(int32_t i) {
    return ByteAt(OpenElement(19), kSaveAcademyTriple, i, 3);
}
int32_t Academy_SetTripleByte(int32_t i, int32_t value) {
    return SetByteIfChanged(OpenElement(19), kSaveAcademyTriple, i, 3, value);
}

int32_t Progress_GetLastByte() {
    return ByteAt(OpenElement(19), kSaveProgressLastByte, 0, 1);
}
// Answers the value it was given, whether or not anything was stored.
int32_t Progress_SetLastByte(int32_t value) {
    SetByteIfChanged(OpenElement(19), kSaveProgressLastByte, 0, 1, value);
    return value;
}

// Saved party.

void Save_StoreSuspendedParty(const void* header, const CreatureRecord* records, int32_t count) {
    uint8_t* p = OpenElement(21);
    if (p == nullptr) {
        return;
    }
    // Members past the kept count aren't cleared and keep their older bytes, so a reader has to go
    // by the stored count.
    const int32_t kept = count < int32_t(kSavePartyMax) ? count : int32_t(kSavePartyMax);
    MarkDirty(p);
    std::memcpy(p + kSavePartyHeader, header, kSavePartyHeaderSize);
    Save_Write16(p + kSavePartyCount, uint16_t(int16_t(kept)));
    for (int32_t k = 0; k < kept; k++) {
        Creature_Pack(reinterpret_cast<CreatureStored*>(p + kSavePartyMembers + uint32_t(k) * kCreatureStoredSize),
                      &records[k]);
    }
}

// With records null only the header and the count are fetched; otherwise the array needs room for
// kSavePartyMax entries. Entries past the count aren't written, and on a closed bank neither is
// the header.
int32_t Save_LoadSuspendedParty(void* header, CreatureRecord* records) {
    const uint8_t* p = OpenElement(21);
    if (p == nullptr) {
        return 0;
    }
    std::memcpy(header, p + kSavePartyHeader, kSavePartyHeaderSize);
    int32_t count = int16_t(Save_Read16(p + kSavePartyCount));
    if (count > int32_t(kSavePartyMax)) {
        count = int32_t(kSavePartyMax);
    }
    if (records != nullptr) {
        for (int32_t k = 0; k < count; k++) {
            Creature_FromStoredWithStats(
                &records[k], reinterpret_cast<const CreatureStored*>(p + kSavePartyMembers + uint32_t(k) * kCreatureStoredSize));
        }
    }
    return count;
}

// The word is copied out, so the pointer need not be aligned, and 0xFFFF reads the same in either
// byte order.
bool Save_IsSlotWordSet(const uint16_t* word) {
    uint16_t v;
    std::memcpy(&v, word, sizeof v);
    return v != 0xFFFF;
}

// The statistics must be worked out before hp is set, because max_hp comes from them. A creature
// loaded this way starts at full hp.
uint16_t Creature_FromStoredWithStats(CreatureRecord* record, const CreatureStored* stored) {
    Creature_Unpack(record, stored);
    Creature_CalcStats(record);
    record->hp = record->max_hp;
    return record->hp;
}

void Creature_ToStored(const CreatureRecord* record, CreatureStored* stored) {
    Creature_Pack(stored, record);
}

// Gift flags.

int32_t Gift_GetItemFlag(int32_t i) {
    return ByteAt(OpenElement(30), kSaveGiftItemFlags, i, kSaveGiftItemCount);
}
int32_t Gift_GetExtraFlag(int32_t i) {
    return ByteAt(OpenElement(30), kSaveGiftExtraFlags, i, kSaveGiftExtraCount);
}
void Gift_SetItemFlag(int32_t i, int32_t value) {
    SetByteIfChanged(OpenElement(30), kSaveGiftItemFlags, i, kSaveGiftItemCount, value);
}
void Gift_SetExtraFlag(int32_t i, int32_t value) {
    SetByteIfChanged(OpenElement(30), kSaveGiftExtraFlags, i, kSaveGiftExtraCount, value);
}

// Start-up.

void Save_InitAndApplyOptions() {
    Heap_PushRegion(HeapTag("BKUP"));
    // The number variable needs the message context; at boot none is open yet, so the region
    // holds one for the names and drops it again.
    if (Archive_GetCommon() == nullptr) {
        Archive_OpenCommon(kAssetMessages);
    }
    // Box numbers are shown from 1, so index 0 is formatted with the number 1. Each name is
    // emptied first, in case the formatting writes nothing.
    for (int32_t i = 0; i < int32_t(kSaveBoxes); i++) {
        char* name = Save_DefaultBoxNameBuffer(i);
        name[0] = 0;
        Msg_SetNumberVar(2, i + 1);
        Msg_FormatInto(name, int32_t(kSaveDefaultBoxNameSize), 65, 1);
    }
    if (Save_OpenBank(kSettingsBank) != 0) {
        uint8_t options[kSaveOptionsSize] = {};
        // If the settings element is missing the options stay zero, and those zeros are applied.
        // If the bank doesn't open, no sound options are applied at all.
        Settings_GetOptions(options);
        DataHooks_ApplySoundOptions(options[kSaveOptionsOutput], options[kSaveOptionsFlags] & 1);
    }
    Heap_PopRegion(HeapTag("BKUP"));
}
