// The PC's working model, its change detection and commit, and its moves, over the cartridge
// fakes' lists and the game's save banks on a fake flash.
#include <gtest/gtest.h>

#include "fragments/lab_box_lists/item_lists.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/creature_list.h"
#include "data/save.h"
#include "data/save_entries.h"
#include "data/handheld_text.h"
#include "kernel/heap.h"
#include "fragments/lab_box_lists/box_lists.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_commit.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_moves.h"
#include "fragments/lab_pc/model/pc_records.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "game_link.h"
#include "synth_cart/Areas.h"
#include "testing/SaveTesting.h"

namespace {

using KernelTesting::TheFakes;

constexpr uint8_t kMailItem = 181;

CreatureRecord Creature(uint8_t species, uint8_t friendship = 10, uint8_t item = 0, uint8_t slot = 0) {
    CreatureRecord r{};
    r.species = species;
    r.level = 10;
    r.moves[0] = 33;
    r.friendship = friendship;
    r.held_item = item;
    r.reserved31 = slot;
    return r;
}

std::vector<uint8_t> Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

MailRecord Letter(const char* author) {
    MailRecord m{};
    std::strcpy(m.author, author);
    m.item = kMailItem;
    m.species = 25;
    return m;
}

int32_t Count(const std::string& prefix) {
    int32_t n = 0;
    for (const std::string& e : KernelTesting::Recorder::Get().Entries()) {
        n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

// A heap of the test's own (kept for the whole run: the tests after these may still hold its
// scratch pool), the game's banks opened over a fake flash, the handheld character table and the
// cartridge fakes' second-generation cartridge in port 0.
class PcModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::vector<uint8_t> heap(1u << 20);
        std::fill(heap.begin(), heap.end(), 0);
        Heap_Init(heap.data(), heap.data() + heap.size());
        Heap_CreateScratchPool();
        save_reset_for_tests();
        for (uint32_t& size : gSaveBankSizes) {
            size = kSaveBankSize;
        }
        for (uint32_t t = 0; t < 3; t++) {
            SynthCart::FillHandheldCharTable(RegionCharTables + 256 * t);
        }
        gCharTable.text = RegionCharTables;
        TheFakes().cart = {};
        TheFakes().cart.kind[0] = 5;
        TheFakes().cart.load_error[0] = 0;
        TheFakes().cart.boxes[0] = 14;
        gLabShared.port = 0;
        gLabShared.cartKind = 5;
        for (int bank = 1; bank <= 3; bank++) {
            ASSERT_EQ(Save_OpenBank(bank), 1);
        }
        pool = Heap_CreatePool(0x40000, 0);
        ASSERT_NE(pool, nullptr);
        Pc_ResetCommit();
        gItemLists = nullptr;  // no item table of an earlier test's pool
        KernelTesting::Recorder::Get().Clear();
    }
    void TearDown() override {
        Pc_ForgetLists();
        save_reset_for_tests();
        TheFakes().cart = {};
    }
    void PutConsole(int32_t box, std::initializer_list<CreatureRecord> creatures) {
        CreatureList* list = CreatureList_Open(17, 0, box, kCreatureListWrite);
        for (const CreatureRecord& r : creatures) {
            CreatureList_Write(&r, 1, list);
        }
        CreatureList_Close(list);
        Save_SealAllBanks();
    }
    void PutCart(int32_t kind, int32_t box, std::initializer_list<CreatureRecord> creatures) {
        auto& list = TheFakes().cart.List(kind, 0, box);
        list.clear();
        for (const CreatureRecord& r : creatures) {
            list.push_back(Bytes(&r, sizeof r));
        }
    }
    void Load() {
        Pc_LoadCreatureLists(pool);
        Pc_LoadMailLists(pool);
        Pc_LoadBoxNames(pool);
    }
    PcSourceBox* Group(int32_t source, int32_t group) { return Pc_GetList(source, group); }
    struct {
        Testing::FakeFlash flash;
    } save;
    HeapPool* pool = nullptr;
};

// A creature moved to another box and back (one of them with move 165, which shows as 252) and an
// unchanged box edited by nothing report no change; a real move reports its sources' bits.
TEST_F(PcModelTest, AwayAndBackReportsNothing) {
    CreatureRecord odd = Creature(7);
    odd.moves[1] = 165;
    PutConsole(0, {Creature(3), odd});
    PutCart(0x21, 0, {Creature(5)});
    Load();
    PcSourceBox* box0 = Group(kPcGroupStoredBoxes, 0);
    PcSourceBox* box4 = Group(kPcGroupStoredBoxes, 4);
    ASSERT_EQ(box0->count, 2);
    PcListEntry* moved = box0->entries[1];
    EXPECT_EQ(moved->record.moves[1], kPcUnknownMove);
    Pc_InsertCreature(moved, box4, 0);
    Pc_InsertCreature(moved, box0, 1);
    PcListEntry* cart = Group(kPcGroupCartBoxes, 0)->entries[0];
    Pc_InsertCreature(cart, Group(kPcGroupCartBoxes, 3), 0);
    Pc_InsertCreature(cart, Group(kPcGroupCartBoxes, 0), 0);
    EXPECT_EQ(Pc_DetectChanges(15), 0);
    EXPECT_EQ(gPcChangeBits, 0);

    Pc_InsertCreature(moved, box4, 0);
    EXPECT_EQ(Pc_DetectChanges(15), 1);
    EXPECT_EQ(gPcChangeBits, kPcChangeConsoleBoxes);
    EXPECT_EQ(box0->modified, 1u);
    EXPECT_EQ(box4->modified, 1u);
    EXPECT_EQ(Group(kPcGroupStoredBoxes, 2)->modified, 0u);
}

// Once the lists are forgotten (their pool is about to go) nothing points into them, and a
// write-back of the sources writes nothing, though a box was changed.
TEST_F(PcModelTest, ForgottenListsAreNeitherReachedNorWrittenBack) {
    PutConsole(0, {Creature(3)});
    Load();
    Pc_InsertCreature(Group(kPcGroupStoredBoxes, 0)->entries[0], Group(kPcGroupCartBoxes, 1), 0);
    ASSERT_EQ(Group(kPcGroupCartBoxes, 1)->modified, 1u);
    Pc_ForgetLists();
    EXPECT_EQ(gPcAllEntries, nullptr);
    EXPECT_EQ(gPcAllEntryCount, 0);
    EXPECT_EQ(gPcSources, nullptr);
    EXPECT_EQ(gPcGroups, nullptr);
    EXPECT_EQ(gPcMailLists[kPcSlotMail].records, nullptr);
    EXPECT_EQ(gPcCartBoxNames, nullptr);
    EXPECT_EQ(Group(kPcGroupCartBoxes, 1), nullptr);
    BoxList_WriteBackSources(0x7);
    EXPECT_TRUE(TheFakes().cart.List(0x21, 0, 1).empty());
    EXPECT_EQ(Save_GetBlockCount(17, 0), 1);
}

// A failed cartridge write leaves the game's banks untouched in memory and on the flash, with the
// bits kept; the retry writes the cartridge once more, then each bank the bits name once.
TEST_F(PcModelTest, AFailedCartridgeWriteLeavesTheConsoleUntouched) {
    PutConsole(0, {Creature(3)});
    PutCart(0x21, 0, {Creature(5)});
    Load();
    Pc_InsertCreature(Group(kPcGroupStoredBoxes, 0)->entries[0], Group(kPcGroupCartBoxes, 1), 0);
    ASSERT_EQ(Pc_DetectChanges(15), 1);
    EXPECT_EQ(gPcChangeBits, kPcChangeCartCreatures | kPcChangeConsoleBoxes);
    const std::vector<uint8_t> flash = save.flash.image;
    const std::vector<uint8_t> bank1 = Bytes(Save_GetBankBuffer(1, 0), Save_GetBankSize(1));
    const int writes = save.flash.file_writes;

    TheFakes().Script("GbCart_WriteAllBlocks", {0});
    EXPECT_EQ(Pc_CommitChanges(), 0);
    EXPECT_EQ(save.flash.image, flash);
    EXPECT_EQ(save.flash.file_writes, writes);
    EXPECT_EQ(Bytes(Save_GetBankBuffer(1, 0), Save_GetBankSize(1)), bank1);
    EXPECT_EQ(Save_GetBlockCount(17, 0), 1);
    EXPECT_EQ(gPcRetry, 1u);
    EXPECT_EQ(gPcChangeBits, kPcChangeCartCreatures | kPcChangeConsoleBoxes);
    EXPECT_EQ(TheFakes().cart.List(0x21, 0, 1).size(), 1u);  // in the cartridge's image only

    EXPECT_EQ(Pc_CommitChanges(), 1);
    EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 2);
    EXPECT_EQ(Count("GbCart_EndAccess"), 1);
    EXPECT_EQ(save.flash.file_writes, writes + 2);  // banks 1 and 2 hold the game's boxes
    EXPECT_EQ(Save_GetBlockCount(17, 0), 0);
    EXPECT_EQ(gPcChangeBits, 0);
    EXPECT_EQ(Pc_CommitChanges(), 1);
    EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 2);
}

// A bank the flash does not take makes the commit answer 0 with that bank still to write; the next
// commit writes it and answers 1.
TEST_F(PcModelTest, AFailingBankAnswersZero) {
    PutConsole(0, {Creature(3), Creature(4)});
    Load();
    Pc_InsertCreature(Group(kPcGroupStoredBoxes, 0)->entries[0], Group(kPcGroupStoredBoxes, 0), 1);
    ASSERT_EQ(Pc_DetectChanges(1), 1);
    save.flash.fail_erases = 8;
    EXPECT_EQ(Pc_CommitChanges(), 0);
    EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 0);
    save.flash.fail_erases = 0;
    EXPECT_EQ(Pc_CommitChanges(), 1);
    EXPECT_EQ(gPcChangeBits, 0);
}

// On a first-generation cartridge the cartridge's mail lists stay empty, unread and unchanged.
TEST_F(PcModelTest, FirstGenerationMailIsNeverRead) {
    TheFakes().cart.first_gen[0] = true;
    TheFakes().cart.kind[0] = 2;
    gLabShared.cartKind = 2;
    const MailRecord letter = Letter("ANN");
    TheFakes().cart.List(0x24, 0, 0) = {Bytes(&letter, sizeof letter)};
    Load();
    EXPECT_EQ(gPcMailLists[kPcCartMailbox].count, 0);
    gPcMailLists[kPcCartMailbox].changed = 1;
    EXPECT_EQ(Pc_DetectChanges(kPcDetectMail), 0);
}

// The friendship rule and the letters' homes through moves: party -> game box takes the lowest
// free slot and empties the party place; back to the party gives slot 0 and the new party place;
// cartridge -> game box and back sets friendship 70 (an egg keeps its byte); two game creatures
// with letters keep them where they are when exchanged.
TEST_F(PcModelTest, MovesKeepEveryLetterWithItsCreature) {
    CreatureRecord egg = Creature(9, 5);
    egg.flags = kCreatureFlagEgg;
    PutCart(0x20, 0, {Creature(1, 10, kMailItem), Creature(2)});
    PutCart(0x21, 0, {Creature(4, 20), egg});
    PutConsole(0, {Creature(6, 10, kMailItem, 1), Creature(7, 10, kMailItem, 2)});
    const MailRecord held = Letter("HELD");
    TheFakes().cart.List(0x25, 0, 0) = {Bytes(&held, sizeof held)};
    CreatureList* slots = CreatureList_Open(23, 0, 0, kCreatureListWrite);
    const MailRecord one = Letter("ONE"), two = Letter("TWO");
    CreatureList_Write(&one, 1, slots);
    CreatureList_Write(&two, 1, slots);
    CreatureList_Close(slots);
    Load();
    ASSERT_EQ(gPcMailLists[kPcSlotMail].count, 30);  // a slot table: always full
    PcSourceBox* party = Group(kPcGroupParty, 0);
    PcSourceBox* box0 = Group(kPcGroupStoredBoxes, 0);
    PcSourceBox* box1 = Group(kPcGroupStoredBoxes, 1);

    PcListEntry* holder = party->entries[0];
    Pc_InsertCreature(holder, box1, 0);
    EXPECT_EQ(holder->record.reserved31, 3);
    EXPECT_STREQ(gPcMailLists[kPcSlotMail].records[2].author, "HELD");
    EXPECT_EQ(gBoxListMailSlots[2], 1);
    EXPECT_EQ(gPcMailLists[kPcPartyMail].records[0].author[0], 0);
    EXPECT_EQ(party->count, 1);
    Pc_InsertCreature(holder, party, 1);
    EXPECT_EQ(holder->record.reserved31, 0);
    EXPECT_STREQ(gPcMailLists[kPcPartyMail].records[1].author, "HELD");
    EXPECT_EQ(gBoxListMailSlots[2], 0);

    PcListEntry* a = box0->entries[0];
    PcListEntry* b = box0->entries[1];
    Pc_SwapCreatures(a, b);
    EXPECT_EQ(box0->entries[0], b);
    EXPECT_EQ(a->record.reserved31, 1);
    EXPECT_STREQ(gPcMailLists[kPcSlotMail].records[0].author, "ONE");
    EXPECT_STREQ(gPcMailLists[kPcSlotMail].records[1].author, "TWO");

    PcListEntry* traveller = Group(kPcGroupCartBoxes, 0)->entries[0];
    PcListEntry* egg_entry = Group(kPcGroupCartBoxes, 0)->entries[1];
    Pc_InsertCreature(traveller, box1, 0);
    Pc_InsertCreature(traveller, Group(kPcGroupCartBoxes, 0), 0);
    EXPECT_EQ(traveller->record.friendship, 70);
    Pc_InsertCreature(egg_entry, box1, 0);
    EXPECT_EQ(egg_entry->record.friendship, 5);
}

// The free console mail slots, and the unlock at 150 owned species (not 149).
TEST_F(PcModelTest, MailSlotsAndTheUnlock) {
    Load();
    std::memset(gBoxListMailSlots, 1, sizeof gBoxListMailSlots);
    EXPECT_EQ(Pc_FirstFreeMailSlot(), 30);
    EXPECT_EQ(Pc_CountFreeMailSlots(), 0);
    gBoxListMailSlots[7] = 0;
    EXPECT_EQ(Pc_FirstFreeMailSlot(), 7);
    const struct {
        int owned;
        bool first_gen;
        uint8_t unlocked;
    } cases[] = {{149, false, 0}, {150, false, 1}, {0, true, 1}};
    for (const auto& c : cases) {
        TheFakes().cart.owned_species[0] = c.owned;
        TheFakes().cart.first_gen[0] = c.first_gen;
        gLabShared.cartKind = c.first_gen ? 2 : 5;
        EXPECT_EQ(Pc_DecideUnlock(), c.unlocked) << c.owned;
    }
}

}  // namespace
