// The save banks over the fake flash: opening (repair, reset, refusal), sealing, writing with its
// retries and the file written once per bank, closing by the heap.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/save.h"
#include "kernel/heap.h"
#include "testing/SaveTesting.h"

namespace {

using Testing::SaveHarness;

// Area 0 is the primary copy and area 1 the backup. The bank must be open, since a closed one
// gives null.
uint8_t* Primary(int32_t type, int32_t index) {
    return Save_GetBlockAddress(0, type, index);
}

// A valid element in both areas of the image, with a recognisable byte at 10.
void PutValid(SaveHarness& save, int32_t type, int32_t box, int32_t index, uint8_t mark) {
    SaveElement e{};
    ASSERT_TRUE(Save_FindElement(type, box, index, &e));
    for (int32_t copy = 0; copy < 2; copy++) {
        // This writes straight to the flash image, so it must run before the bank is opened;
        // buffers that are already loaded would not see it. Sealing comes last because the check
        // has to cover the flag and the mark.
        uint8_t* p = save.flash.image.data() + Save_ImageOffset(e, copy);
        std::memset(p, 0, e.size);
        p[0] = kSaveFlagUsed;
        p[10] = mark;
        Save_SealBytes(p, e.size, 1);
    }
}

TEST(SaveBanks, BlankFlashOpensToSealedDefaultsAndTheFirstWriteMakesBothAreasEqual) {
    SaveHarness save;
    for (int32_t bank = 0; bank < 4; bank++) {
        ASSERT_EQ(Save_OpenBank(bank), 1) << bank;
        // The bank is dirty because its defaults exist in memory alone. The elements below are
        // nevertheless clean: an element's flag says that it needs sealing, the bank's flag that
        // it needs writing.
        EXPECT_EQ(Save_GetBank(bank)->flags, kSaveBankOpen | kSaveBankDirty) << bank;
    }
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        const uint8_t* p = Save_GetBankBuffer(e.bank, 0) + e.offset;
        EXPECT_TRUE(Save_IsBlockValid(p, e.size)) << int(e.type) << "/" << int(e.index);
        EXPECT_EQ(p[0] & kSaveFlagDirty, 0) << int(e.type);
    }
    // The result has one bit per bank, so 0xF stands for banks 0 to 3.
    EXPECT_EQ(Save_WriteAllBanks(), 0xF);
    EXPECT_EQ(save.flash.file_writes, 4);  // one per bank
    EXPECT_EQ(std::memcmp(save.flash.image.data(), save.flash.image.data() + kSaveBackupOffset, kSaveBackupOffset), 0);
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        EXPECT_TRUE(save.flash.ElementValid(e.type, e.box, e.index, 0)) << int(e.type);
    }
    // Clean now: a second write touches nothing, not even the file.
    EXPECT_EQ(Save_WriteAllBanks(), 0);
    EXPECT_EQ(save.flash.file_writes, 4);
}

TEST(SaveBanks, OneDamagedCopyIsRepairedFromTheOther) {
    SaveHarness save;
    PutValid(save, 20, 0, 0, 0x11);
    PutValid(save, 21, 0, 0, 0x22);
    SaveElement settings{}, party{};
    Save_FindElement(20, 0, 0, &settings);
    Save_FindElement(21, 0, 0, &party);
    // Flipping one bit turns the mark 0x11 into 0x10 without updating the check. Settings lose
    // their backup and the party its primary, so repair is exercised in both directions.
    save.flash.image[Save_ImageOffset(settings, 1) + 10] ^= 1;  // backup damaged
    save.flash.image[Save_ImageOffset(party, 0) + 10] ^= 1;     // primary damaged
    ASSERT_EQ(Save_OpenBank(3), 1);
    EXPECT_EQ(Primary(20, 0)[10], 0x11);
    EXPECT_EQ(Save_GetBlockAddress(1, 20, 0)[10], 0x11);
    EXPECT_EQ(Primary(21, 0)[10], 0x22);
    EXPECT_EQ(Save_GetBlockAddress(1, 21, 0)[10], 0x22);
    // Repair happens in the buffers. The bank is marked dirty so that the next write carries the
    // good copies to the flash, where the damage still is.
    EXPECT_NE(Save_GetBank(3)->flags & kSaveBankDirty, 0);
    ASSERT_EQ(Save_WriteBank(3), 1);
    // Bank 3 starts at 0xC000 in the primary area and at 0x1C000 in the backup, which lies 0x10000
    // higher.
    EXPECT_EQ(std::memcmp(save.flash.image.data() + 0xC000, save.flash.image.data() + 0x1C000, kSaveBankSize), 0);
}

TEST(SaveBanks, BothCopiesValidAreKeptAndTheBankStaysClean) {
    SaveHarness save;
    // The whole bank has to be filled with valid elements, since one that had to be reset would
    // mark the bank dirty. The mark equals the index, so box 13 keeping 13 shows that it was not
    // replaced by defaults.
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        if (e.bank == 2) {
            PutValid(save, e.type, e.box, e.index, uint8_t(e.index));
        }
    }
    ASSERT_EQ(Save_OpenBank(2), 1);
    EXPECT_EQ(Save_GetBank(2)->flags, kSaveBankOpen);
    EXPECT_EQ(Save_GetBoxAddress(0, 13)[10], 13);
    EXPECT_EQ(Save_WriteBank(2), 0);
    EXPECT_EQ(save.flash.file_writes, 0);
}

TEST(SaveBanks, PendingOrUnsealedElementsAreResetAtTheNextOpen) {
    struct Case {
        const char* what;
        void (*change)(uint8_t* settings);
        bool survives;
    };
    // Writing a bank stores its elements as they are and does not seal them. An element that
    // reaches the flash pending or changed is given up at the next open, whereas a proper seal
    // after the pending one saves it.
    const Case cases[] = {
        {"sealed pending", [](uint8_t*) { Save_SealBlockInvalid(20, 0); }, false},
        {"changed, not sealed", [](uint8_t* s) { s[20] = 0x77; }, false},
        {"pending then valid", [](uint8_t*) { Save_SealBlockInvalid(20, 0); Save_UpdateBlockChecksum(20, 0); }, true},
    };
    for (const Case& c : cases) {
        SaveHarness save;
        ASSERT_EQ(Save_OpenBank(3), 1);
        uint8_t* s = Primary(20, 0);
        s[20] = 0x77;
        s[0] |= kSaveFlagDirty;
        c.change(s);
        // A bank without this flag is not written at all, and the direct stores above do not set
        // it.
        Save_GetBank(3)->flags |= kSaveBankDirty;
        ASSERT_EQ(Save_WriteBank(3), 1) << c.what;
        // Freeing the buffer closes the bank, which forces the next open to read the flash.
        // Without this the open would find the bank still open and keep the bytes in memory.
        Heap_Free(Save_GetBankBuffer(3, 0));
        ASSERT_EQ(Save_GetBankBuffer(3, 0), nullptr);
        ASSERT_EQ(Save_OpenBank(3), 1) << c.what;
        EXPECT_EQ(Primary(20, 0)[20] == 0x77, c.survives) << c.what;
        EXPECT_TRUE(Save_IsBlockValid(Primary(20, 0), kSaveSettingsSize)) << c.what;
    }
}

TEST(SaveBanks, AFlashStepFailingFourTimesStopsTheWrite) {
    struct Case {
        int erases, programs;
        int32_t result;
        int erase_calls;
    };
    // Three failures are retried; four stop the write at that step (the backup area untouched).
    const Case cases[] = {{3, 0, 1, 5}, {4, 0, -1, 4}, {0, 3, 1, 2}, {0, 4, -1, 1}};
    for (const Case& c : cases) {
        SaveHarness save;
        save.flash.image[0x1C000] = 0x12;  // damage the backup copy: only a finished write replaces it
        ASSERT_EQ(Save_OpenBank(3), 1);
        save.flash.fail_erases = c.erases;
        save.flash.fail_programs = c.programs;
        EXPECT_EQ(Save_WriteBank(3), c.result) << c.erases << "/" << c.programs;
        // With three failed erases there are five calls: three failures, then one success for each
        // area. Failed programs are retried without another erase, so three of them still give two
        // erases, and a fourth stops the write after the first.
        EXPECT_EQ(save.flash.erases, c.erase_calls) << c.erases << "/" << c.programs;
        // The dirty flag survives a failed write, so a later write can try the bank again.
        EXPECT_EQ((Save_GetBank(3)->flags & kSaveBankDirty) != 0, c.result < 0);
        if (c.result < 0) {
            EXPECT_EQ(save.flash.image[0x1C000], 0x12);  // never reached the backup
        }
    }
}

TEST(SaveBanks, WriteAllReportsWrittenAndFailedBanks) {
    SaveHarness save;
    ASSERT_EQ(Save_OpenAllBanks(), 1);
    EXPECT_EQ(Save_WriteAllBanks(), 0xF);
    Save_GetBank(0)->flags |= kSaveBankDirty;
    Save_GetBank(3)->flags |= kSaveBankDirty;
    // Banks 0 and 3 give 1 + 8 = 9.
    EXPECT_EQ(Save_WriteAllBanks(), 9);
    Save_GetBank(2)->flags |= kSaveBankDirty;
    save.flash.fail_erases = 4;
    // A failed bank sets its bit just as a written one does, so 4 here means that bank 2 was
    // attempted. The dirty flag that remains is what tells the failure.
    EXPECT_EQ(Save_WriteAllBanks(), 4);
    EXPECT_NE(Save_GetBank(2)->flags & kSaveBankDirty, 0);
}

TEST(SaveBanks, OpenRefusesOutOfRangeOddSizesAndHalfOpenBanks) {
    SaveHarness save;
    EXPECT_EQ(Save_OpenBank(4), 0);
    EXPECT_EQ(Save_OpenBank(-1), 0);
    gSaveBankSizes[1] = 0x2000;
    testing::internal::CaptureStderr();
    // Two refusals produce a single line on stderr, so the size is reported once and not at each
    // attempt. Nothing is read from the flash for a refused size.
    EXPECT_EQ(Save_OpenBank(1), 0);
    EXPECT_EQ(Save_OpenBank(1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[save] bank 1 size 8192\n");
    EXPECT_EQ(Save_GetBankBuffer(1, 0), nullptr);
    EXPECT_EQ(save.flash.pages_read, 0);
    // Buffers without the open bit: the raw load, then no open.
    ASSERT_EQ(Save_LoadBankRaw(0), 1);
    EXPECT_EQ(Save_LoadBankRaw(0), 0);
    EXPECT_EQ(Save_OpenBank(0), 0);
    // Opening an open bank reads nothing.
    ASSERT_EQ(Save_OpenBank(3), 1);
    const int reads = save.flash.pages_read;
    EXPECT_EQ(Save_OpenBank(3), 1);
    EXPECT_EQ(save.flash.pages_read, reads);
}

TEST(SaveBanks, AFailedAllocationLeavesTheBankClosed) {
    // A bank is 0x4000 bytes long and is held twice, as primary and backup, which takes 32 KiB.
    // This heap is too small for both, and the primary pointer must be null afterwards so that the
    // bank does not stay half open.
    SaveHarness save(24 * 1024);
    EXPECT_EQ(Save_OpenBank(3), 0);
    EXPECT_EQ(Save_GetBank(3)->primary, nullptr);
}

TEST(SaveBanks, PoppingTheRegionClosesTheBankAndDropsItsChanges) {
    SaveHarness save;
    // The bank's buffers are allocated inside this region, so popping it frees them. Changes that
    // were not written are lost without a flash access, and the bank can be opened again.
    Heap_PushRegion(HeapTag("TEST"));
    ASSERT_EQ(Save_OpenBank(3), 1);
    EXPECT_NE(Save_GetBank(3)->flags & kSaveBankDirty, 0);
    Heap_PopRegion(HeapTag("TEST"));
    EXPECT_EQ(Save_GetBank(3)->flags, 0);
    EXPECT_EQ(Save_GetBankBuffer(3, 0), nullptr);
    EXPECT_EQ(Save_WriteBank(3), 0);
    EXPECT_EQ(save.flash.file_writes, 0);
    const int reads = save.flash.pages_read;
    ASSERT_EQ(Save_OpenBank(3), 1);
    // Opening reads both areas in full: 256 pages for twice 0x4000 bytes, or 128 bytes a page.
    EXPECT_EQ(save.flash.pages_read, reads + 256);
}

TEST(SaveBanks, ClosedBanksAnswerNothing) {
    SaveHarness save;
    EXPECT_EQ(Save_GetTeamSlotAddress(0, 0, 0), nullptr);
    EXPECT_EQ(Save_GetBoxAddress(1, 3), nullptr);
    EXPECT_EQ(Save_GetBlockAddress(0, 20, 0), nullptr);
    EXPECT_FALSE(Save_TestBlockFlags(20, 0, 0xFF));
    EXPECT_EQ(Save_IsBlockUsed(20, 0), 0);
    // These calls return nothing to check, so the test relies on them running without a buffer and
    // on the flags still being 0 afterwards.
    Save_CheckBlock(20, 0);
    Save_ResetBlock(20, 0);
    Save_UpdateBlockChecksum(20, 0);
    Save_SealBank(3);
    Save_ResetAllBanks();
    EXPECT_EQ(Save_GetBank(3)->flags, 0);
    EXPECT_EQ(Save_WriteBank(3), 0);
    EXPECT_EQ(save.flash.file_writes, 0);
}

TEST(SaveBanks, BlockQueriesOutsideTheTypes) {
    SaveHarness save;
    ASSERT_EQ(Save_OpenBank(3), 1);
    ASSERT_EQ(Save_WriteBank(3), 1);
    // Types 15 and 31 sit just below and just above the valid range. The bank was written first,
    // so the flags check after the loop shows that none of these calls marked it dirty.
    for (int32_t type : {15, 31}) {
        Save_CheckBlock(type, 0);
        Save_InitBlockDefaults(type, 0);
        EXPECT_EQ(Save_SetBlockFlags(type, 0, 1), 0);
        EXPECT_EQ(Save_GetBlockBank(type, 0), -1);
        EXPECT_EQ(Save_GetBlockSize(type), 0u);
    }
    EXPECT_EQ(Save_GetBank(3)->flags, kSaveBankOpen);
    struct Bank {
        int32_t type, index, bank;
    };
    // For types 16 and 17 the bank depends on the index: 16 changes from bank 0 to 1 between 3 and
    // 4, and 17 from bank 1 to 2 between 0 and 1. A negative index such as -2 also gives bank 1
    // for type 17.
    for (const Bank& b : {Bank{16, 3, 0}, Bank{16, 4, 1}, Bank{17, 0, 1}, Bank{17, -2, 1}, Bank{17, 1, 2},
                          Bank{22, 0, 1}, Bank{23, 0, 1}, Bank{30, 0, 3}}) {
        EXPECT_EQ(Save_GetBlockBank(b.type, b.index), b.bank) << b.type << "/" << b.index;
    }
}

TEST(SaveBanks, ResetAllGivesDefaultsToOpenBanksAndSelectsBoxZero) {
    SaveHarness save;
    ASSERT_EQ(Save_OpenBank(0), 1);
    ASSERT_EQ(Save_WriteBank(0), 1);
    // The reset works in place, so this pointer stays good and shows the default bytes afterwards.
    // The change is made without the dirty flag, which shows that the reset does not depend on it.
    uint8_t* slot = Save_GetTeamSlotAddress(0, 2, 4);
    slot[0] = kSaveFlagUsed;
    slot[1] = 6;
    gCurrentTeamBox = 3;
    Save_ResetAllBanks();
    EXPECT_EQ(gCurrentTeamBox, 0);
    EXPECT_EQ(slot[1], 0);
    EXPECT_TRUE(Save_IsBlockValid(slot, kSaveTeamSlotSize));
    EXPECT_NE(Save_GetBank(0)->flags & kSaveBankDirty, 0);
    EXPECT_EQ(Save_GetBank(3)->flags, 0);  // closed banks are skipped
}

TEST(SaveBanks, SealingABankSealsItsDirtyElementsInEveryBox) {
    SaveHarness save;
    ASSERT_EQ(Save_OpenBank(1), 1);
    ASSERT_EQ(Save_WriteBank(1), 1);
    // The selected box is 4 while the changed slot is in box 5, so sealing has to go beyond the
    // selection and leave it as it was.
    gCurrentTeamBox = 4;
    uint8_t* slot = Save_GetTeamSlotAddress(0, 5, 7);
    slot[1] = 3;
    slot[0] |= kSaveFlagDirty;
    uint8_t* box = Save_GetBoxAddress(0, 0);
    box[1] = 2;
    box[0] |= kSaveFlagDirty;
    Save_SealBank(1);
    EXPECT_EQ(gCurrentTeamBox, 4);
    EXPECT_TRUE(Save_IsBlockValid(slot, kSaveTeamSlotSize));
    EXPECT_TRUE(Save_IsBlockValid(box, kSaveBoxSize));
    // The bank was clean after its first write and the slot and box were changed directly, so a
    // result of 1 shows that sealing marked the bank dirty. The backup copy is then checked on the
    // flash.
    EXPECT_EQ(Save_WriteBank(1), 1);
    EXPECT_TRUE(save.flash.ElementValid(16, 5, 7, 1));
}

TEST(SaveBanks, ByteLevelHelpers) {
    SaveHarness save;
    ASSERT_EQ(Save_OpenBank(3), 1);
    ASSERT_EQ(Save_WriteBank(3), 1);
    uint8_t* party = Primary(21, 0);
    // Clearing leaves zeros with the dirty flag alone, not the defaults. The backup buffer is
    // untouched, so the two calls below can bring back first a two-byte range and then the whole
    // element with its valid check.
    Save_ClearElement(party, kSavePartySize, 3);
    EXPECT_EQ(party[0], kSaveFlagDirty);
    EXPECT_EQ(party[2], 0);
    Save_RestoreRangeFromBackup(party + 2, 2, 3);
    EXPECT_EQ(party[2], 0xFF);  // the backup still holds the default word
    Save_RestoreBlockFromBackup(21, 0);
    EXPECT_TRUE(Save_IsBlockValid(party, kSavePartySize));
    const uint8_t bytes[3] = {1, 2, 3};
    // The flag is cleared by hand because the calls above may have set it, so the last check
    // proves that the copy marks the bank itself.
    Save_GetBank(3)->flags &= uint8_t(~kSaveBankDirty);
    Save_CopyIntoBank(bytes, party + 100, 3, 3);
    EXPECT_EQ(party[101], 2);
    EXPECT_NE(Save_GetBank(3)->flags & kSaveBankDirty, 0);
}

}  // namespace
