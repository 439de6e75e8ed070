// The box lists over the cartridge fakes' lists and the game's save banks: what a build reads
// (groups, unknown moves, console mail slots), what the write-back stores (the moves as read, an
// emptied group, the encyclopaedia marks), and the item lists' rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/creature_list.h"
#include "data/save.h"
#include "data/save_entries.h"
#include "data/species.h"
#include "fragments/lab_box_lists/box_lists.h"
#include "fragments/lab_box_lists/hub_box_lists.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "pending/pending.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

using KernelTesting::TheFakes;

// The item table's pocket byte (byte 2 of the item's record).
void SetPocket(int item, uint8_t pocket) {
    gItemRecords[size_t(item - 1) * (sizeof gItemRecords / 255) + 2] = pocket;
}

const int32_t kKinds[3] = {kGbCartPartyList, kGbCartBoxList, 17};

CreatureRecord Creature(uint8_t species, std::initializer_list<uint8_t> moves, uint8_t mail_slot = 0) {
    CreatureRecord r{};
    r.species = species;
    r.level = 10;
    int i = 0;
    for (uint8_t m : moves) {
        r.moves[i++] = m;
    }
    r.reserved31 = mail_slot;
    return r;
}

std::vector<uint8_t> Bytes(const CreatureRecord& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(p, p + sizeof r);
}

class BoxListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheFakes().cart = {};
        TheFakes().cart.boxes[0] = 14;
        gLabShared.port = 0;
        for (int bank = 1; bank <= 3; bank++) {
            ASSERT_EQ(Save_OpenBank(bank), 1);
        }
        pool = Heap_CreatePool(0x20000, 0);
    }
    void TearDown() override { TheFakes().cart = {}; }
    // A console box's creatures, written through its list.
    void PutConsole(int32_t box, std::initializer_list<CreatureRecord> creatures) {
        CreatureList* list = CreatureList_Open(17, 0, box, kCreatureListWrite);
        ASSERT_NE(list, nullptr);
        for (const CreatureRecord& r : creatures) {
            ASSERT_EQ(CreatureList_Write(&r, 1, list), 1);
        }
        CreatureList_Close(list);
    }
    int32_t Build() { return BoxList_Build(pool, &sources, &groups, &entries, 3, 0, kKinds); }
    Testing::SaveHarness save;
    HeapPool* pool = nullptr;
    PcSourceGroup* sources = nullptr;
    PcSourceBox* groups = nullptr;
    PcListEntry* entries = nullptr;
};

// The groups of each source, the entries in source order, unknown moves shown as 252 (only before
// the first empty move), console mail slots kept once and within 30, cartridge ones always cleared.
TEST_F(BoxListsTest, ABuildReadsEverySourceIntoGroups) {
    auto& cart = TheFakes().cart;
    cart.List(kGbCartPartyList, 0, 0) = {Bytes(Creature(1, {33, 45}, 7))};
    cart.List(kGbCartBoxList, 0, 13) = {Bytes(Creature(2, {10}))};
    PutConsole(0, {Creature(3, {1, 2, 3, 165}, 5), Creature(4, {0, 165, 253, 255}, 5), Creature(5, {252, 254}, 31)});
    PutConsole(13, {Creature(6, {7}, 30)});

    EXPECT_EQ(Build(), 6);
    EXPECT_EQ(sources[0].box_count, 1);
    EXPECT_EQ(sources[1].box_count, 14);
    EXPECT_EQ(sources[2].box_count, 14);
    EXPECT_EQ(sources[2].slot, 0);
    const PcSourceBox* party = sources[0].boxes[0];
    ASSERT_EQ(party->count, 1);
    EXPECT_EQ(party->included, 1u);
    EXPECT_EQ(party->entries[0], &entries[0]);
    EXPECT_EQ(party->entries[0]->record.reserved31, 0);  // a cartridge creature keeps no mail slot
    EXPECT_EQ(sources[1].boxes[13]->count, 1);
    const PcSourceBox* console = sources[2].boxes[0];
    ASSERT_EQ(console->count, 3);
    const struct {
        int entry;
        uint8_t moves[4];
        uint8_t slot;
    } expected[] = {
        {0, {1, 2, 3, 252}, 5},
        {1, {0, 165, 253, 255}, 0},  // the first move is empty: the rest stays; slot 5 taken
        {2, {252, 252, 0, 0}, 0},    // slot 31 is past the 30 slots
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.entry);
        const PcListEntry* entry = console->entries[e.entry];
        EXPECT_EQ(std::vector<uint8_t>(entry->record.moves, entry->record.moves + 4),
                  std::vector<uint8_t>(e.moves, e.moves + 4));
        EXPECT_EQ(entry->record.reserved31, e.slot);
        EXPECT_EQ(entry->position, e.entry);
        EXPECT_EQ(entry->box, console);
    }
    EXPECT_EQ(gBoxListMailSlots[4], 1);
    EXPECT_EQ(gBoxListMailSlots[29], 1);
    EXPECT_EQ(std::count(gBoxListMailSlots, gBoxListMailSlots + kPcMailSlots, 1), 2);
}

// The write-back stores the moves as read where the PC left them, writes an emptied group empty,
// leaves unchanged groups alone and marks every written cartridge creature but an egg.
TEST_F(BoxListsTest, TheWriteBackStoresWhatWasReadAndMarksTheCartridge) {
    auto& cart = TheFakes().cart;
    CreatureRecord egg = Creature(9, {1});
    egg.flags = kCreatureFlagEgg;
    cart.List(kGbCartBoxList, 0, 2) = {Bytes(Creature(8, {5})), Bytes(egg)};
    cart.List(kGbCartBoxList, 0, 3) = {Bytes(Creature(10, {6}))};
    PutConsole(1, {Creature(3, {1, 165, 2}), Creature(4, {1})});
    ASSERT_EQ(Build(), 5);

    PcSourceBox* console = sources[2].boxes[1];
    console->entries[1]->record.moves[0] = 99;  // changed by the PC
    console->modified = 1;
    sources[1].boxes[2]->modified = 1;
    PcSourceBox* emptied = sources[1].boxes[3];
    emptied->count = 0;
    emptied->modified = 1;
    const size_t mark = KernelTesting::Recorder::Get().Entries().size();
    BoxList_WriteBack();

    CreatureRecord r{};
    CreatureList* list = CreatureList_Open(17, 0, 1, kCreatureListRead);
    ASSERT_EQ(CreatureList_Read(&r, 1, list), 1);
    EXPECT_EQ(r.moves[1], 165);
    ASSERT_EQ(CreatureList_Read(&r, 1, list), 1);
    EXPECT_EQ(r.moves[0], 99);
    CreatureList_Close(list);
    EXPECT_TRUE(cart.List(kGbCartBoxList, 0, 3).empty());
    EXPECT_EQ(cart.List(kGbCartBoxList, 0, 2).size(), 2u);
    std::vector<std::string> marks;
    const std::vector<std::string> recorded = KernelTesting::Recorder::Get().Entries();
    for (size_t i = mark; i < recorded.size(); i++) {
        if (recorded[i].rfind("GbCart_MarkSpecies", 0) == 0) {
            marks.push_back(recorded[i]);
        }
    }
    EXPECT_EQ(marks, std::vector<std::string>{"GbCart_MarkSpecies 0 8 0 3"});
    EXPECT_EQ(sources[1].boxes[2]->modified, 0u);
}

// A pool too small for the tables reads nothing and leaves the out pointers null.
TEST_F(BoxListsTest, APoolWithoutRoomBuildsNothing) {
    HeapPool* tiny = Heap_CreatePool(512, 0);
    EXPECT_EQ(BoxList_Build(tiny, &sources, &groups, &entries, 3, 0, kKinds), 0);
    EXPECT_EQ(sources, nullptr);
    EXPECT_EQ(entries, nullptr);
}

// The lab hub's view: one record per group with the party first, the header's bytes 13 and 37
// naming where the cartridge's and the game's boxes start; a gift put into a game box is written
// back with the box's other creature as stored (its move 165 too), a record left alone not at all.
TEST_F(BoxListsTest, TheHubsRecordsWriteBackWhatItAddedAndKeepWhatItLeft) {
    auto& cart = TheFakes().cart;
    cart.List(kGbCartPartyList, 0, 0) = {Bytes(Creature(1, {33}))};
    PutConsole(2, {Creature(3, {1, 165})});
    uint8_t* header = nullptr;
    PcBoxList* records = nullptr;
    PcBoxEntry* entries = nullptr;
    ASSERT_EQ(func_88A00248(pool, &header, &records, &entries, 3, 0), 1 + 14 + 14);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header[13], 1);
    EXPECT_EQ(header[37], 14);
    EXPECT_EQ(records[0].count, 1);
    EXPECT_EQ(records[0].capacity, 6);
    PcBoxList& box = records[header[13] + header[37] + 2];
    ASSERT_EQ(box.count, 1);
    EXPECT_EQ(box.entries[0]->creature[3], 165) << "the entry holds the moves as stored";

    PcBoxEntry gift{};
    gift.creature[0] = 207;
    gift.creature[2] = 40;
    box.entries[box.count++] = &gift;
    box.changed = 1;
    const std::vector<uint8_t> party_before = cart.List(kGbCartPartyList, 0, 0)[0];
    records[0].count = 0;  // changed without its flag: not written
    func_88A0057C();
    EXPECT_EQ(box.changed, 0u);
    EXPECT_EQ(cart.List(kGbCartPartyList, 0, 0).size(), 1u);
    EXPECT_EQ(cart.List(kGbCartPartyList, 0, 0)[0], party_before);
    CreatureRecord r{};
    CreatureList* list = CreatureList_Open(17, 0, 2, kCreatureListRead);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(CreatureList_Read(&r, 1, list), 1);
    EXPECT_EQ(r.species, 3);
    EXPECT_EQ(r.moves[1], 165);
    ASSERT_EQ(CreatureList_Read(&r, 1, list), 1);
    EXPECT_EQ(r.species, 207);
    EXPECT_EQ(CreatureList_Read(&r, 1, list), 0);
    CreatureList_Close(list);
}

class ItemListsTest : public BoxListsTest {
protected:
    void SetUp() override {
        BoxListsTest::SetUp();
        for (int k = 0; k < kItemListMachines; k++) {
            gBoxListMachineItems[k] = uint8_t(191 + k);
        }
    }
    void TearDown() override {
        std::memset(gBoxListMachineItems, 0, sizeof gBoxListMachineItems);
        std::memset(gItemRecords, 0, sizeof gItemRecords);
        BoxListsTest::TearDown();
    }
    // The cartridge's bag record: `items` ordinary items of the given quantity, machines by kind.
    void PutBag(int items, uint8_t quantity, std::initializer_list<std::pair<int, uint8_t>> machines) {
        std::vector<uint8_t> bag(kItemListBagRecordSize, 0);
        bag[57] = uint8_t(items);
        for (int i = 0; i < items; i++) {
            bag[58 + 2 * i] = uint8_t(1 + i);
            bag[59 + 2 * i] = quantity;
        }
        bag[58 + 2 * items] = 255;
        for (auto [kind, n] : machines) {
            bag[size_t(kind)] = n;
        }
        bag[99 + 1] = 255;
        bag[126 + 1] = 255;
        TheFakes().cart.List(0x23, 0, 0) = {bag};
    }
};

// A full bag of ordinary items has no room for a new one and min(wanted, 2) for a stack of 97;
// machines stay in item order; an emptied stack goes and the pockets after it move down.
TEST_F(ItemListsTest, TheBagsRoomPocketsAndMachines) {
    for (int i = 1; i <= 40; i++) {
        SetPocket(i, 1);
    }
    for (int k = 0; k < kItemListMachines; k++) {
        SetPocket(191 + k, 4);
    }
    PutBag(20, 97, {{5, 1}, {2, 3}});
    ASSERT_NE(ItemList_Load(pool), nullptr);
    EXPECT_EQ(ItemList_GetCount(0), 22);
    EXPECT_EQ(gItemLists->pocket_starts[2], 20);
    EXPECT_EQ(gItemLists->bag[20][0], 193);  // machine kind 2 before kind 5
    EXPECT_EQ(ItemList_RoomFor(30, 5, 0), 0);
    EXPECT_EQ(ItemList_RoomFor(3, 5, 0), 2);
    EXPECT_EQ(ItemList_RoomFor(3, 1, 0), 1);
    EXPECT_EQ(ItemList_RoomFor(200, 4, 0), 4);  // a machine never needs a new place

    ItemList_AddOne(194, 0);  // machine kind 3: between kinds 2 and 5
    EXPECT_EQ(gItemLists->bag[21][0], 194);
    EXPECT_EQ(gItemLists->bag[22][0], 196);
    gItemLists->bag[0][1] = 0;
    ItemList_RemoveEmpty(0);
    EXPECT_EQ(ItemList_GetCount(0), 22);
    EXPECT_EQ(gItemLists->pocket_starts[2], 19);
    EXPECT_EQ(gItemLists->bag[19][0], 193);

    uint8_t record[kItemListBagRecordSize] = {};
    ItemList_PackBag(gItemLists, record);
    EXPECT_EQ(record[57], 19);
    EXPECT_EQ(record[2], 3);
    EXPECT_EQ(record[3], 1);
    EXPECT_EQ(record[5], 1);
    EXPECT_EQ(record[58 + 2 * 19], 255);
}

// A first-generation bag packs its items only; the names of list 2 come from the second
// generation's table there, those of list 3 from the first generation's with a second-generation
// cartridge.
TEST_F(ItemListsTest, FirstGenerationBagsAndNames) {
    TheFakes().cart.first_gen[0] = true;
    PutBag(2, 1, {{4, 2}});
    ASSERT_NE(ItemList_Load(pool), nullptr);
    EXPECT_EQ(ItemList_GetCount(0), 2);
    uint8_t record[kItemListBagRecordSize];
    std::memset(record, 0xEE, sizeof record);
    ItemList_PackBag(gItemLists, record);
    EXPECT_EQ(record[4], 0);
    EXPECT_EQ(record[99], 0);
    EXPECT_EQ(record[126], 0);
    EXPECT_FALSE(ItemList_IsFirstGenEntry(ItemList_GetEntry(2, 0)));
    EXPECT_TRUE(ItemList_IsFirstGenEntry(ItemList_GetEntry(3, 0)));
    EXPECT_TRUE(ItemList_IsFirstGenEntry(ItemList_GetEntry(0, 0)));
    TheFakes().cart.first_gen[0] = false;
    EXPECT_FALSE(ItemList_IsFirstGenEntry(ItemList_GetEntry(0, 0)));
    EXPECT_TRUE(ItemList_IsFirstGenEntry(ItemList_GetEntry(3, 0)));
}

}  // namespace

namespace {

// The places the hub and the item filler see: a full bag refuses a new item but takes one more of
// a stack below 99, the game's store takes one and the write-back stores it; the filler's own
// count for a place it filled is what goes back.
TEST_F(ItemListsTest, TheHubsPlacesAddAndWriteBackThroughTheItemLists) {
    for (int i = 1; i <= 40; i++) {
        SetPocket(i, 1);
    }
    PutBag(20, 97, {});
    PcItemLists* lists = PcItems_LoadCartridgeItems(pool);
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->places[0].count, 20);
    EXPECT_EQ(func_88A01074(30, 1, 0), 0);
    EXPECT_EQ(func_88A01074(3, 1, 0), 1);
    EXPECT_EQ(func_88A01074(30, 1, 2), 1);
    func_88A017B4(30, 2);
    EXPECT_EQ(lists->places[2].count, 1);
    EXPECT_EQ(lists->places[2].changed, 1u);
    func_88A01990();
    EXPECT_EQ(lists->places[2].changed, 0u);
    uint8_t stored[4][2] = {};
    CreatureList* list = CreatureList_Open(18, 0, 0, kCreatureListRead);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CreatureList_Read(stored, 4, list), 1);
    CreatureList_Close(list);
    EXPECT_EQ(stored[0][0], 30);
    EXPECT_EQ(stored[0][1], 1);

    PcItemPlace& place = lists->places[3];
    for (int i = 0; i < 3; i++) {
        place.entries[i][0] = uint8_t(10 + i);
        place.entries[i][1] = 5;
    }
    place.count = 3;
    place.changed = 1;
    func_88A01990();
    list = CreatureList_Open(18, 0, 1, kCreatureListRead);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CreatureList_Read(stored, 4, list), 3);
    CreatureList_Close(list);
    EXPECT_EQ(stored[2][0], 12);
}

}  // namespace
