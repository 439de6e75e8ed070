// The records in the save's elements: team slots and their compaction, box names, settings and
// castle progress, the progress block, the saved party, gift flags and the start-up step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/creature.h"
#include "data/save.h"
#include "data/save_records.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

using Testing::SaveHarness;

// Looks the element up on each call, so the result follows a bank that was closed and opened
// again. With bank 3 closed the address is null and must not be passed to Dirty.
uint8_t* Settings() {
    return Save_GetBlockAddress(0, 20, 0);
}
bool Dirty(const uint8_t* element) {
    return (element[0] & kSaveFlagDirty) != 0;
}

// Opens bank `bank` on a blank flash and writes it, so that every element is valid and clean.
void OpenClean(int32_t bank) {
    // A failed ASSERT returns from this helper alone; the calling test carries on with a bank that
    // may be closed.
    ASSERT_EQ(Save_OpenBank(bank), 1);
    ASSERT_EQ(Save_WriteBank(bank), 1);
}

TEST(TeamBoxes, CompactingMovesUsedSlotsToTheFrontInOrder) {
    SaveHarness save;
    OpenClean(0);
    // Box_WriteSlot, the checksum call and the compaction work on the selected box, so the
    // selection must come before them. The checks below name box 2 explicitly.
    Box_SelectCurrent(2);
    for (int32_t slot : {0, 2, 5}) {
        uint8_t bytes[kSaveTeamSlotSize] = {};
        bytes[0] = kSaveFlagUsed;
        // The second byte tags the slot it was written to: slots 0, 2 and 5 carry 1, 3 and 6,
        // which lets the order after compaction be read back.
        bytes[1] = uint8_t(slot + 1);
        ASSERT_EQ(Box_WriteSlot(bytes, slot), 1);
        // Writing a slot leaves it marked dirty, so it is sealed here to start the compaction from
        // valid slots.
        Save_UpdateBlockChecksum(16, slot);
    }
    // Slot 0 stays, slot 2 moves to 1 and slot 5 moves to 2, which matches the answer of 2.
    EXPECT_EQ(Box_CompactSlots(), 2);
    for (int32_t slot = 0; slot < 10; slot++) {
        const uint8_t* p = Save_GetTeamSlotAddress(0, 2, slot);
        EXPECT_EQ(p[0] & kSaveFlagUsed, slot < 3 ? 1 : 0) << slot;
        EXPECT_EQ(p[1], slot == 0 ? 1 : slot == 1 ? 3 : slot == 2 ? 6 : 0) << slot;
        EXPECT_TRUE(Save_IsBlockValid(p, kSaveTeamSlotSize)) << slot;
        // This separates copied slots from reset ones. The test wrote zeros into the name field
        // and the used slots carry them along, while the slots from 3 on hold the default empty
        // name, which begins with the end code.
        EXPECT_EQ(p[kSaveHeaderName], slot < 3 ? 0 : 0x50) << slot;
    }
    EXPECT_EQ(Box_FindFreeSlot(), 3);
}

TEST(TeamBoxes, SelectionSlotsAndFreeSlots) {
    SaveHarness save;
    EXPECT_EQ(Box_FindFreeSlot(), 0);  // the bank is closed
    OpenClean(1);
    // The call returns the selection that was in force before it. Box 6 is refused, so the second
    // call returns 5 and the selection stays 5.
    EXPECT_EQ(Box_SelectCurrent(5), 0);
    EXPECT_EQ(Box_SelectCurrent(6), 5);
    EXPECT_EQ(gCurrentTeamBox, 5);
    uint8_t used[kSaveTeamSlotSize] = {kSaveFlagUsed};
    for (int32_t slot = 0; slot < 10; slot++) {
        EXPECT_EQ(Box_FindFreeSlot(), slot);
        ASSERT_EQ(Box_WriteSlot(used, slot), 1);
    }
    // A full box answers 10, one past the last slot, which the slot read and write both refuse. A
    // closed bank answers 0, the same as a free first slot, so 0 does not prove that a slot can be
    // written.
    EXPECT_EQ(Box_FindFreeSlot(), 10);
    EXPECT_EQ(Box_WriteSlot(used, 10), 0);
    uint8_t back[kSaveTeamSlotSize];
    EXPECT_EQ(Box_ReadSlot(back, 10), 0);
    ASSERT_EQ(Box_ReadSlot(back, 9), 1);
    EXPECT_EQ(back[0], kSaveFlagUsed | kSaveFlagDirty);  // the write marks the copied flag byte
    Box_SelectCurrent(0);  // bank 0 is closed
    EXPECT_EQ(Box_ReadSlot(back, 0), 0);
}

TEST(BoxNames, DefaultsComeFromMessage65AndAreEncodedIntoResetBoxes) {
    SaveHarness save;
    // The default names must exist before the bank is opened, because opening a blank bank resets
    // its boxes and encodes the names into them at that point.
    Save_InitAndApplyOptions();
    EXPECT_STREQ(Save_GetDefaultBoxName(0), "BOX 1");
    EXPECT_STREQ(Save_GetDefaultBoxName(13), "BOX 14");
    EXPECT_EQ(Save_GetDefaultBoxName(14), nullptr);
    EXPECT_EQ(Save_GetDefaultBoxName(-1), nullptr);
    ASSERT_EQ(Save_OpenBank(2), 1);
    const uint8_t* box = Save_GetBoxAddress(0, 13);
    // The name field starts at byte 16. Seven bytes are compared: six characters and the end code.
    EXPECT_EQ(std::vector<uint8_t>(box + 16, box + 23), Testing::TestCodes("BOX 14"));
    char text[17];
    EXPECT_STREQ(func_80053524(13, text), "BOX 14");
    // Type 17 answers 14, as many as there are default box names, while type 18 answers 0.
    EXPECT_EQ(func_800532C4(17), 14);
    EXPECT_EQ(func_800532C4(16), 1);
    EXPECT_EQ(func_800532C4(18), 0);
}

// A damaged message file (its count or an offset past its block, or its block gone) answers no
// texts, and the box names are empty.
TEST(BoxNames, ADamagedMessageFileGivesEmptyNames) {
    SaveHarness save;
    std::vector<uint8_t> file = SynthCart::MessageFile({"A", "BOX #02", "RIVAL"});
    // The file starts with a four-byte count, followed by four-byte offsets, high byte first.
    // Spoiling entry 0's offset makes just that entry answer null; entry 1 can still be read.
    file[4] = 0x7F;  // entry 0's offset far past the file
    save.SetFile65(file);
    EXPECT_EQ(Msg_Get(65, 0), nullptr);
    EXPECT_STREQ(Msg_Get(65, 1), "BOX #02");
    file[0] = 0x10;  // a count of 0x10000000 entries
    save.SetFile65(file);
    // Index 1000 is below the inflated count, so the count check alone would let it through. It
    // has to be refused because its offset would lie outside the file's block.
    EXPECT_EQ(Msg_Get(65, 1000), nullptr);
    Heap_Free(Msg_ResidentFile(65));
    EXPECT_EQ(Msg_Get(65, 1), nullptr);  // a file whose block is gone answers nothing
    file[0] = 0;
    file[8] = 0x7F;  // entry 1 out of the file
    save.SetFile65(file);
    // The count is sound again, but the offsets of entries 0 and 1 both point outside the file.
    // The default names then become empty strings, not null, and the reset boxes start with the
    // end code.
    Save_InitAndApplyOptions();
    EXPECT_STREQ(Save_GetDefaultBoxName(0), "");
    ASSERT_EQ(Save_OpenBank(2), 1);
    EXPECT_EQ(Save_GetBoxAddress(0, 1)[16], 0x50);
}

TEST(BoxNames, NamesStayInsideTheirField) {
    SaveHarness save;
    OpenClean(2);
    uint8_t* box = Save_GetBoxAddress(0, 5);
    box[32] = 0xAB;  // first creature, just past the name
    // Of the 26 letters 15 are kept, since the sixteenth byte of the field holds the end code. The
    // last letter kept is O, stored as 0x80 + 14.
    Box_SetName(5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_TRUE(Dirty(box));
    EXPECT_EQ(box[16 + 15], 0x50);
    EXPECT_EQ(box[16 + 14], 0x80 + 14);
    EXPECT_EQ(box[32], 0xAB);
    // Sixteen characters and a terminator: the longest result comes from a field that has no end
    // code, as in the second decode below.
    char text[17];
    EXPECT_STREQ(func_80053524(5, text), "ABCDEFGHIJKLMNO");
    // A field without its end code decodes to its own end only.
    std::memset(box + 16, 0x81, 16);
    EXPECT_STREQ(func_80053524(5, text), "BBBBBBBBBBBBBBBB");
    Box_SetName(5, nullptr);
    // For a box without the used flag the answer is null and the buffer is emptied too, so a
    // caller that shows the buffer regardless does not show the old text.
    box[0] &= uint8_t(~kSaveFlagUsed);
    std::strcpy(text, "old");
    EXPECT_EQ(func_80053524(5, text), nullptr);
    EXPECT_STREQ(text, "");
}

TEST(Settings, UnchangedStoresLeaveTheBlockClean) {
    struct Setter {
        const char* what;
        void (*same)();
        void (*changed)();
    };
    // The first function of each row stores what is already there or uses an index out of range,
    // and neither may mark an element. Flag 23 is set by default and flag 32 does not exist, for
    // example. The second function makes a real change.
    const Setter setters[] = {
        {"options", [] { uint8_t r[16]; Settings_GetOptions(r); Settings_SetOptions(r); },
         [] { uint8_t r[16]; Settings_GetOptions(r); r[3] ^= 1; Settings_SetOptions(r); }},
        {"progress", [] { uint8_t r[8]; Settings_GetProgress(r); Settings_SetProgress(r); },
         [] { uint8_t r[8] = {1}; Settings_SetProgress(r); }},
        {"unlocks", [] { uint8_t r[8]; Settings_GetUnlocks(r); Settings_SetUnlocks(r); },
         [] { uint8_t r[8] = {1}; Settings_SetUnlocks(r); }},
        {"round", [] { uint8_t r[24]; Settings_GetPlayerRecord(r, 1); Settings_SetPlayerRecord(r, 1); },
         [] { uint8_t r[24] = {1}; Settings_SetPlayerRecord(r, 1); }},
        {"pair byte", [] { Settings_SetPairByte(1, 0); Settings_SetPairByte(2, 9); }, [] { Settings_SetPairByte(1, 9); }},
        {"flag", [] { Settings_SetFlag(23); Settings_SetFlag(32); }, [] { Settings_SetFlag(3); }},
        {"progress flags", [] { Progress_SetFlags(0); }, [] { Progress_SetFlags(4); }},
        {"gift", [] { Gift_SetItemFlag(0, 0); Gift_SetItemFlag(34, 1); }, [] { Gift_SetExtraFlag(35, 1); }},
    };
    // A new harness and a freshly written bank for each row keep the dirty flag of one setter from
    // hiding or faking the result of the next.
    for (const Setter& s : setters) {
        SaveHarness save;
        OpenClean(3);
        s.same();
        for (int32_t type : {19, 20, 30}) {
            EXPECT_FALSE(Dirty(Save_GetBlockAddress(0, type, 0))) << s.what << " " << type;
        }
        s.changed();
        // The rows do not say which element they store into, so it is enough that one of the three
        // is dirty.
        EXPECT_TRUE(Dirty(Settings()) || Dirty(Save_GetBlockAddress(0, 19, 0)) || Dirty(Save_GetBlockAddress(0, 30, 0)))
            << s.what;
    }
}

TEST(Settings, DefaultsAfterAReset) {
    SaveHarness save;
    ASSERT_EQ(Save_OpenBank(3), 1);
    uint8_t options[16];
    Settings_GetOptions(options);
    EXPECT_EQ(options[1] & 1, 1);  // commentary on
    for (int32_t n = 0; n < 32; n++) {
        // Flags 23 to 28 are on by default and the other flags below 32 are off. Asking for flag
        // 32, past the end, answers 0.
        EXPECT_EQ(Settings_TestFlag(n), n >= 23 && n <= 28 ? 1 : 0) << n;
    }
    EXPECT_EQ(Settings_TestFlag(32), 0);
    EXPECT_EQ(Academy_GetTripleByte(0), 25);
    EXPECT_EQ(Academy_GetTripleByte(1), 15);
    EXPECT_EQ(Academy_GetTripleByte(2), 5);
    EXPECT_EQ(Academy_GetTripleByte(3), 0);
    // The default word in this element is not zero, yet it counts as not set. Code that needs to
    // know has to ask this function and not compare with zero.
    EXPECT_FALSE(Save_IsSlotWordSet(reinterpret_cast<const uint16_t*>(Save_GetBlockAddress(0, 21, 0) + 2)));
}

TEST(Settings, ProgressLevelAndRecordedRounds) {
    SaveHarness save;
    EXPECT_EQ(Settings_GetProgressLevel(), 0);
    OpenClean(3);
    // A complete record needs bytes 6 and 9 set and the four low bits of bytes 7 and 8. Clearing
    // one of those bits, 0x0F to 0x07, is enough to make it incomplete. The byte is put back
    // afterwards because the cases below copy this record.
    uint8_t complete[24] = {};
    complete[6] = complete[9] = 1;
    complete[7] = complete[8] = 0x0F;
    EXPECT_EQ(Settings_IsRecordComplete(complete), 1);
    complete[8] = 0x07;
    EXPECT_EQ(Settings_IsRecordComplete(complete), 0);
    complete[8] = 0x0F;

    struct Case {
        bool record0_room24, record1_complete, record1_room24;
        int32_t level;
    };
    for (const Case& c : {Case{false, false, false, 0}, Case{true, false, false, 1}, Case{false, true, false, 3},
                          Case{false, false, true, 3}, Case{false, true, true, 4}}) {
        uint8_t r0[24] = {}, r1[24] = {};
        if (c.record1_complete) {
            std::memcpy(r1, complete, 24);
        }
        // The bit for room 24 is 0x100, so its high byte, 1, goes into byte 3 of the record and
        // the low byte stays zero.
        const uint16_t bit = uint16_t(Settings_RoomBit(24));
        if (c.record0_room24) {
            r0[3] = uint8_t(bit >> 8);
        }
        if (c.record1_room24) {
            r1[3] = uint8_t(bit >> 8);
        }
        // Both records are stored in each case, including empty ones, so the level does not depend
        // on the case before.
        Settings_SetPlayerRecord(r0, 0);
        Settings_SetPlayerRecord(r1, 1);
        EXPECT_EQ(Settings_GetProgressLevel(), c.level) << c.record0_room24 << c.record1_complete << c.record1_room24;
    }
    // Record 1 is complete with its room-24 bit: byte 3 bit 0 set.
    EXPECT_EQ(Settings_IsRoundComplete(1), 1);
    EXPECT_EQ(Settings_IsRoundComplete(0), 0);
    // Being complete and being recorded are separate. Round 1 is complete at this point, but the
    // count looks at byte 10, which is still zero in both records.
    EXPECT_EQ(Settings_GetRecordedRounds(), 0);
    uint8_t present[24] = {};
    present[10] = 1;
    Settings_SetPlayerRecord(present, 0);
    EXPECT_EQ(Settings_GetRecordedRounds(), 1);
    Settings_SetPlayerRecord(present, 7);  // no such round
    EXPECT_EQ(Settings_HasPlayerRecord(5), 0);
    Settings_SetPlayerRecord(present, 1);
    EXPECT_EQ(Settings_GetRecordedRounds(), 2);
    struct Room {
        int32_t room;
        uint32_t bit;
    };
    // Bit values repeat between groups of rooms: 5 to 13 run from 1 to 0x100, 14 starts again at
    // 1, and so does 16. A bit therefore identifies a room only together with its group. Rooms 4
    // and 25 lie outside and give 0.
    for (const Room& r : {Room{4, 0}, Room{5, 1}, Room{13, 0x100}, Room{14, 1}, Room{15, 2}, Room{16, 1},
                          Room{24, 0x100}, Room{25, 0}}) {
        EXPECT_EQ(Settings_RoomBit(r.room), r.bit) << r.room;
    }
}

TEST(ProgressBlock, IndexesOutsideTheirRunsAndTheClosedBank) {
    SaveHarness save;
    EXPECT_EQ(Academy_GetFlagByte(3), 0);
    Academy_SetFlagByte(3, 1);
    // The value passed in is returned even while the bank is closed, so the answer does not show
    // that it was stored.
    EXPECT_EQ(Progress_SetLastByte(9), 9);
    EXPECT_EQ(Progress_GetFlags(), 0);
    OpenClean(3);
    uint8_t* block = Save_GetBlockAddress(0, 19, 0);
    Academy_SetFlagByte(44, 0);  // stores and marks even unchanged
    EXPECT_TRUE(Dirty(block));
    // The block is sealed before the snapshot is taken, so a refused store that merely set the
    // dirty flag would also break the comparison.
    Save_UpdateBlockChecksum(19, 0);
    const std::vector<uint8_t> before(block, block + kSaveProgressBlockSize);
    // Each index here is the first one past its run: 45, 16, 9 and 3. The block has to stay byte
    // for byte the same.
    Academy_SetFlagByte(45, 1);
    EXPECT_EQ(Academy_GetFlagByte(45), 0);
    EXPECT_EQ(Academy_SetListByte(16, 1), 0);
    EXPECT_EQ(Academy_SetCounter(9, 1), 0);
    EXPECT_EQ(Academy_SetTripleByte(3, 1), 0);
    EXPECT_EQ(std::vector<uint8_t>(block, block + kSaveProgressBlockSize), before);
    // Counter 8 is the last one. The setter answers 1 when the value changes and 0 when it was
    // already there.
    EXPECT_EQ(Academy_SetCounter(8, 7), 1);
    EXPECT_EQ(Academy_GetCounter(8), 7);
    EXPECT_EQ(Academy_SetCounter(8, 7), 0);
    EXPECT_EQ(Progress_SetLastByte(3), 3);
    EXPECT_EQ(Progress_GetLastByte(), 3);
    EXPECT_EQ(block[kSaveProgressLastByte], 3);
}

// A record with a name the test table can encode, stats from species data the tests leave zero.
CreatureRecord Member(uint8_t species, const char* nickname) {
    CreatureRecord r{};
    r.species = species;
    r.experience = 1000u * species;
    r.dv = 0x1234;
    std::strcpy(r.nickname, nickname);
    const std::vector<uint8_t> trainer = Testing::TestCodes("IVO");
    // Just the encoded trainer name is filled in; the readable trainer name stays empty, so
    // finding "IVO" there after loading shows that it was decoded on the way out.
    std::memcpy(r.trainer_handheld, trainer.data(), trainer.size());
    return r;
}

TEST(SavedParty, AtMostSixAreStoredAndUnpacked) {
    SaveHarness save;
    uint8_t header[32];
    std::memset(header, 0xEE, sizeof header);
    CreatureRecord records[8] = {};
    EXPECT_EQ(Save_LoadSuspendedParty(header, records), 0);  // closed: nothing copied
    EXPECT_EQ(header[0], 0xEE);
    OpenClean(3);
    std::vector<CreatureRecord> party;
    for (int i = 0; i < 8; i++) {
        party.push_back(Member(uint8_t(10 + i), "TUFT"));
    }
    uint8_t saved_header[32] = {0x01, 0x02};
    Save_StoreSuspendedParty(saved_header, party.data(), 8);
    const uint8_t* block = Save_GetBlockAddress(0, 21, 0);
    EXPECT_EQ(Save_Read16(block + kSavePartyCount), 6);
    // A packed member takes 60 bytes, so the seventh would begin 360 bytes into the member area.
    // Eight records were passed, and that place must still be zero.
    EXPECT_EQ(block[kSavePartyMembers + 6 * 60], 0);  // nothing past six
    std::memset(records, 0xCC, sizeof records);
    EXPECT_EQ(Save_LoadSuspendedParty(header, records), 6);
    EXPECT_EQ(header[1], 0x02);
    EXPECT_EQ(records[5].species, 15);
    EXPECT_STREQ(records[5].nickname, "TUFT");
    EXPECT_STREQ(records[5].trainer_name, "IVO");
    EXPECT_EQ(records[5].hp, records[5].max_hp);
    EXPECT_EQ(records[6].species, 0xCC);  // the caller's seventh record untouched

    struct Count {
        int16_t stored;
        int32_t answer;
    };
    // The stored count is signed. 100 is cut to 6, while -3 is returned as it is and unpacks
    // nothing, so a caller has to be ready for a negative answer.
    for (const Count& c : {Count{100, 6}, Count{-3, -3}, Count{2, 2}}) {
        uint8_t* p = Save_GetBlockAddress(0, 21, 0);
        Save_Write16(p + kSavePartyCount, uint16_t(c.stored));
        std::memset(records, 0xCC, sizeof records);
        EXPECT_EQ(Save_LoadSuspendedParty(header, records), c.answer) << c.stored;
        EXPECT_EQ(records[0].species, c.answer > 0 ? 10 : 0xCC) << c.stored;
        EXPECT_EQ(records[6].species, 0xCC) << c.stored;
    }
    // Without a record buffer the call still answers with the count, here the 2 left by the last
    // case.
    EXPECT_EQ(Save_LoadSuspendedParty(header, nullptr), 2);
}

TEST(StartUp, BlankFlashAppliesDefaultOptionsAndWritesNothing) {
    SaveHarness save;
    // The recorder keeps its earlier entries, so the comparison starts at the number present
    // before the call. Free heap is noted too, to show that the start-up step gives back the
    // memory it used.
    const size_t before = KernelTesting::Recorder::Get().Entries().size();
    const int32_t free_before = Heap_GetFreeSize();
    Save_InitAndApplyOptions();
    const auto entries = KernelTesting::Recorder::Get().Entries();
    const std::vector<std::string> calls(entries.begin() + long(before), entries.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"Sound_GetOutputModeForOption 0", "Sound_SetOutputMode 0",
                                               "Announcer_SetCommentaryEnabled 1"}));
    EXPECT_EQ(save.flash.file_writes, 0);
    EXPECT_EQ(save.flash.erases, 0);
    EXPECT_EQ(Save_GetBank(3)->flags, 0);  // dropped with its region
    EXPECT_EQ(Heap_GetFreeSize(), free_before);
}

TEST(StartUp, SavedOptionsAreApplied) {
    SaveHarness save;
    OpenClean(3);
    uint8_t options[16];
    Settings_GetOptions(options);
    options[0] = 2;
    options[1] = 0;
    Settings_SetOptions(options);
    // The element is sealed before the bank is written, because one that reaches the flash
    // unsealed is reset at the next open and the options would fall back to their defaults.
    Save_UpdateBlockChecksum(20, 0);
    ASSERT_EQ(Save_WriteBank(3), 1);
    // Freeing the buffer closes the bank, so the start-up step has to read the options from the
    // flash and cannot use those still in memory.
    Heap_Free(Save_GetBankBuffer(3, 0));
    // The scripted answer of 4 differs from the stored option 2, which shows that the translated
    // mode, not the option itself, reaches Sound_SetOutputMode.
    KernelTesting::TheFakes().Script("Sound_GetOutputModeForOption", {4});
    const size_t before = KernelTesting::Recorder::Get().Entries().size();
    Save_InitAndApplyOptions();
    const auto entries = KernelTesting::Recorder::Get().Entries();
    EXPECT_EQ(std::vector<std::string>(entries.begin() + long(before), entries.end()),
              (std::vector<std::string>{"Sound_GetOutputModeForOption 2", "Sound_SetOutputMode 4",
                                        "Announcer_SetCommentaryEnabled 0"}));
}

}  // namespace
