// The PC's item rules on the working model's item lists (a second-generation cartridge: console box
// 2 holds first-generation numbers, the others second-generation ones): the classes of both
// generations, the level, stat, PP and machine uses with their limits and friendship, a hidden
// machine kept, held items taken back, stacks merged and a machine's information.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/creature.h"
#include "data/species.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_pc/model/pc_item_rules.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "pc_dialog_test.h"
#include "pending_fakes.h"

namespace {

using PcTesting::Creature;

constexpr int kGen2 = 1, kGen1 = 2;  // the console item boxes' lists: kGen2 holds list 2, kGen1 list 3
constexpr uint8_t kLevelItem = 32, kHpItem = 26, kSpecialItem = 31, kPpItem = 62;

class PcItemRulesTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        KernelTesting::TheFakes().cart.first_gen[0] = false;
        std::memset(gBoxListMachineItems, 0, sizeof gBoxListMachineItems);
        std::memcpy(machineMoves, gMachineMoves, sizeof machineMoves);
        std::memcpy(machineMovesGen1, gMachineMovesGen1, sizeof machineMovesGen1);
        // Machines 1 and 51 of both generations teach moves 5 and 15.
        gMachineMoves[0] = gMachineMovesGen1[0] = 5;
        gMachineMoves[50] = gMachineMovesGen1[50] = 15;
        pool = Heap_CreatePool(0x20000, 0);
        ASSERT_NE(ItemList_Load(pool), nullptr);
        box = src.Box(kPcGroupStoredBoxes, 0);
        gEvolveForgetSlot = 0;
        gPcChosenMove = 0;
    }
    void TearDown() override {
        std::memset(gBoxListMachineItems, 0, sizeof gBoxListMachineItems);
        std::memcpy(gMachineMoves, machineMoves, sizeof machineMoves);
        std::memcpy(gMachineMovesGen1, machineMovesGen1, sizeof machineMovesGen1);
        gItemLists = nullptr;
        PcTesting::DialogTest::TearDown();
    }
    // An entry of list 1 + `box` (kGen2 or kGen1) holding the item.
    uint8_t* Entry(int list, uint8_t item, uint8_t quantity = 1) {
        const uint8_t e[2] = {item, quantity};
        const int at = ItemList_GetCount(list + 1);
        ItemList_InsertEntry(list + 1, e, at);
        return ItemList_GetEntry(list + 1, at);
    }
    PcListEntry* Add(const CreatureRecord& c) { return src.Add(box, c); }
    // A move the synthetic tables give a base PP below 40.
    static int32_t AMove() {
        for (int32_t m = 1; m <= 251; m++) {
            if (Move_GetBasePp(m) >= 5 && Move_GetBasePp(m) < 40) {
                return m;
            }
        }
        return 0;
    }

    HeapPool* pool = nullptr;
    PcSourceBox* box = nullptr;
    uint8_t machineMoves[57], machineMovesGen1[55];
};

// Every class bit by the number of the entry's generation.
TEST_F(PcItemRulesTest, ClassesFollowTheEntrysGeneration) {
    gBoxListMachineItems[0] = 191;   // machine 1
    gBoxListMachineItems[50] = 243;  // machine 51: a hidden machine
    const struct {
        int list;
        uint8_t item;
        uint32_t classes;
    } cases[] = {
        {kGen1, 40, kPcItemLevel},          {kGen1, 35, kPcItemHpStat},       {kGen1, 39, kPcItemSpecialStat},
        {kGen1, 79, kPcItemPp},             {kGen1, 10, kPcItemStone2},       {kGen1, 47, 0x4000},
        {kGen1, 5, kPcItemKey},             {kGen1, 78, kPcItemKey},          {kGen1, 80, 0},
        {kGen1, 196, kPcItemKey | kPcItemMachine}, {kGen1, 201, kPcItemMachine}, {kGen1, 197, kPcItemKey},
        {kGen1, 169, 0},                    {kGen1, 251, 0},
        {kGen2, kLevelItem, kPcItemLevel | kPcItemHoldable}, {kGen2, kHpItem, kPcItemHpStat | kPcItemHoldable},
        {kGen2, kSpecialItem, kPcItemSpecialStat | kPcItemHoldable}, {kGen2, kPpItem, kPcItemPp | kPcItemHoldable},
        {kGen2, 8, kPcItemStone2 | kPcItemHoldable},  {kGen2, 169, 0x8000 | kPcItemHoldable},
        {kGen2, 191, kPcItemMachine | kPcItemHoldable}, {kGen2, 243, kPcItemKey | kPcItemMachine},
        {kGen2, 247, kPcItemKey},           {kGen2, 40, kPcItemHoldable},     {kGen2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "list " << c.list << " item " << int(c.item));
        const uint8_t* e = Entry(c.list, c.item);
        // Items that the synthetic tables put in the key pocket are key items there.
        uint32_t expected = c.classes;
        if (c.list == kGen2 && c.item >= 1 && c.item <= 250 && Item_GetPocket(c.item) == 2) {
            expected = (expected & ~kPcItemHoldable) | kPcItemKey;
        }
        for (int bit = 0; bit < 16; bit++) {
            EXPECT_EQ(Pc_ItemHasClass(e, 1u << bit), (expected & (1u << bit)) != 0) << "bit " << bit;
        }
    }
}

// Machines outside 1-57 (1-55) teach nothing; item 0 is no machine while the row is unfilled.
TEST_F(PcItemRulesTest, MachineLookupsOutsideTheirRangesAnswerZero) {
    const struct {
        int list;
        uint8_t item;
        int32_t move;
    } cases[] = {
        {kGen1, 195, 0}, {kGen1, 251, 0}, {kGen1, 0, 0}, {kGen2, 0, 0}, {kGen2, 191, 0},
        {kGen1, 201, 5}, {kGen1, 196, 15}, {kGen1, 250, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.item));
        EXPECT_EQ(Pc_GetMachineMove(Entry(c.list, c.item)), c.move);
    }
}

// The level item up to 100 with the experience of the new level; the stat items by 2,560 up to
// exactly 25,600; each refused at its limit, and one of the stack used up.
TEST_F(PcItemRulesTest, LevelAndStatItemsStopAtTheirLimits) {
    PcListEntry* at99 = Add(Creature(25, 99));
    PcListEntry* at100 = Add(Creature(25, 100));
    uint8_t* level = Entry(kGen2, kLevelItem, 5);
    EXPECT_FALSE(Pc_CanUseItemOn(at100, level));
    ASSERT_TRUE(Pc_CanUseItemOn(at99, level));
    Pc_UseItemOn(at99, level);
    EXPECT_EQ(at99->record.level, 100);
    EXPECT_EQ(at99->record.experience, Creature_ExpForLevel(25, 100));
    EXPECT_EQ(level[1], 4);
    EXPECT_EQ(box->modified, 1u);
    EXPECT_FALSE(Pc_CanUseItemOn(at99, level));

    const struct {
        uint16_t before, after;
    } stats[] = {{0, 2560}, {23039, 25599}, {23040, 25600}, {25599, 25600}};
    uint8_t* hp = Entry(kGen2, kHpItem, 99);
    for (const auto& s : stats) {
        SCOPED_TRACE(s.before);
        PcListEntry* c = Add(Creature(25, 50, [&](CreatureRecord& r) { r.stat_exp[0] = s.before; }));
        ASSERT_TRUE(Pc_CanUseItemOn(c, hp));
        Pc_UseItemOn(c, hp);
        EXPECT_EQ(c->record.stat_exp[0], s.after);
        EXPECT_FALSE(Pc_CanUseItemOn(c, hp) && s.after == 25600);
    }
    PcListEntry* full = Add(Creature(25, 50, [](CreatureRecord& r) { r.stat_exp[4] = 25600; }));
    EXPECT_FALSE(Pc_CanUseItemOn(full, Entry(kGen2, kSpecialItem)));
    EXPECT_FALSE(Pc_CanUseItemOn(Add(PcTesting::Egg(25)), level));
}

// Friendship on a second-generation cartridge: +5 below 100, +3 below 200, +2 from 200 after the
// level item, +1 below 200 after a machine, never above 255; nothing on a first-generation one.
TEST_F(PcItemRulesTest, FriendshipStepsByItsValue) {
    gBoxListMachineItems[0] = 191;
    const struct {
        uint8_t kind, item, before, after;
    } cases[] = {
        {5, kLevelItem, 99, 104}, {5, kLevelItem, 100, 103}, {5, kLevelItem, 199, 202}, {5, kLevelItem, 200, 202},
        {5, kLevelItem, 254, 255}, {5, kLevelItem, 255, 255}, {5, 191, 199, 200}, {5, 191, 200, 200},
        {2, kLevelItem, 99, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " item " << int(c.item) << " " << int(c.before));
        gLabShared.cartKind = c.kind;
        PcListEntry* e = Add(Creature(25, 10, [&](CreatureRecord& r) { r.friendship = c.before; }));
        Pc_UseItemOn(e, Entry(kGen2, c.item, 9));
        EXPECT_EQ(e->record.friendship, c.after);
    }
}

// A machine's move goes into the first free slot with its base PP, or into the chosen one of a full
// list; a known move is refused; a hidden machine is never used up.
TEST_F(PcItemRulesTest, MachinesTeachIntoTheChosenSlotAndHiddenOnesStay) {
    gBoxListMachineItems[0] = 191;
    gBoxListMachineItems[50] = 243;
    const int32_t taught = Machine_GetMove(1), hidden = Machine_GetMove(51);
    ASSERT_NE(taught, 0);
    ASSERT_NE(hidden, 0);
    PcListEntry* two = Add(Creature(25, 10, [](CreatureRecord& r) { r.moves[0] = 1, r.moves[1] = 2; }));
    uint8_t* machine = Entry(kGen2, 191, 2);
    Pc_UseItemOn(two, machine);
    EXPECT_EQ(two->record.moves[2], taught);
    EXPECT_EQ(two->record.pp[2], Move_GetBasePp(taught));
    EXPECT_EQ(machine[1], 1);
    EXPECT_FALSE(Pc_CanUseItemOn(two, machine)) << "the move is known";

    PcListEntry* four = Add(Creature(25, 10, [](CreatureRecord& r) {
        r.moves[0] = 1, r.moves[1] = 2, r.moves[2] = 3, r.moves[3] = 4;
    }));
    gEvolveForgetSlot = 2;
    uint8_t* hm = Entry(kGen2, 243, 1);
    Pc_UseItemOn(four, hm);
    const uint8_t expected[4] = {1, 2, uint8_t(hidden), 4};
    EXPECT_EQ(std::memcmp(four->record.moves, expected, 4), 0);
    EXPECT_EQ(hm[1], 1) << "a hidden machine is never used up";
    Pc_ConsumeItem(hm);
    EXPECT_EQ(hm[1], 1);
}

// The PP item raises the chosen move once: the raise and the current PP each within their own
// bits, the current PP at most the new maximum, so an edited save's PP above the maximum cannot
// carry into the raises; a move with three raises cannot take it.
TEST_F(PcItemRulesTest, ThePpItemRaisesWithinTheBytesFields) {
    const int32_t move = AMove();
    ASSERT_NE(move, 0);
    const int32_t base = Move_GetBasePp(move), step = Move_GetPpRaiseStep(move);
    const struct {
        uint8_t before;
        int raises;
        int current;
    } cases[] = {
        {uint8_t(base), 1, base + step},
        {uint8_t(0x80 | 60), 3, std::min(60 + step, Move_CalcMaxPp(move, 0xC0) & 63)},
        {uint8_t(0x40), 2, step},
    };
    uint8_t* pp = Entry(kGen2, kPpItem, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.before));
        PcListEntry* e = Add(Creature(25, 10, [&](CreatureRecord& r) {
            r.moves[0] = 1, r.moves[1] = uint8_t(move), r.pp[1] = c.before;
            r.pp[0] = 0xC0;
        }));
        gPcChosenMove = 1;
        ASSERT_TRUE(Pc_CanUseItemOn(e, pp));
        Pc_UseItemOn(e, pp);
        EXPECT_EQ(e->record.pp[1] >> 6, c.raises);
        EXPECT_EQ(e->record.pp[1] & 63, c.current);
        EXPECT_LE(e->record.pp[1] & 63, Move_CalcMaxPp(move, e->record.pp[1]) & 63);
        EXPECT_EQ(e->record.friendship, 0) << "no friendship";
    }
    PcListEntry* raised = Add(Creature(25, 10, [&](CreatureRecord& r) {
        r.moves[0] = uint8_t(move), r.pp[0] = 0xC0 | 5, r.moves[1] = 166, r.pp[1] = 3;
    }));
    EXPECT_FALSE(Pc_CanUseItemOn(raised, pp)) << "three raises, and an empty slot";
}

// The last one of a stack used up removes its entry; a held item taken to the bag or a console box
// joins it and the creature's group changes.
TEST_F(PcItemRulesTest, UsedUpEntriesGoAndTakenItemsJoinTheirList) {
    Entry(kGen2, 40, 3);
    uint8_t* last = Entry(kGen2, kLevelItem, 1);
    PcListEntry* e = Add(Creature(25, 10));
    Pc_UseItemOn(e, last);
    EXPECT_EQ(ItemList_GetCount(2), 1);
    EXPECT_EQ(gItemLists->changed[2], 1u);

    PcListEntry* holder = Add(Creature(25, 10, [](CreatureRecord& r) { r.held_item = 40; }));
    box->modified = 0;
    Pc_TakeHeldItem(holder, 4);
    EXPECT_EQ(holder->record.held_item, 0);
    EXPECT_EQ(box->modified, 1u);
    ASSERT_EQ(ItemList_GetCount(2), 1);
    EXPECT_EQ(ItemList_GetEntry(2, 0)[1], 4) << "onto the stack of 40";

    Pc_GiveItem(holder, ItemList_GetEntry(2, 0));
    EXPECT_EQ(holder->record.held_item, 40);
    EXPECT_EQ(ItemList_GetEntry(2, 0)[1], 3);
}

// Merging puts every stack of the item into stacks of 99 side by side, the last holding the rest.
TEST_F(PcItemRulesTest, MergedStacksHold99Each) {
    const struct {
        std::vector<std::pair<uint8_t, uint8_t>> before, after;
        int index;
    } cases[] = {
        {{{5, 60}, {7, 3}, {5, 90}}, {{5, 99}, {5, 51}, {7, 3}}, 0},
        {{{7, 3}, {5, 60}, {5, 90}}, {{7, 3}, {5, 99}, {5, 51}}, 2},
        {{{5, 99}, {5, 99}, {7, 1}}, {{5, 99}, {5, 99}, {7, 1}}, 1},
        {{{5, 40}, {5, 40}, {7, 1}}, {{5, 80}, {7, 1}}, 0},
        {{{5, 40}, {7, 1}}, {{5, 40}, {7, 1}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        while (ItemList_GetCount(2) > 0) {
            ItemList_GetEntry(2, 0)[1] = 0;
            ItemList_RemoveEmpty(2);
        }
        for (auto [item, n] : c.before) {
            Entry(kGen2, item, n);
        }
        Pc_MergeItemStacks(2, c.index);
        std::vector<std::pair<uint8_t, uint8_t>> after;
        for (int i = 0; i < ItemList_GetCount(2); i++) {
            after.emplace_back(ItemList_GetEntry(2, i)[0], ItemList_GetEntry(2, i)[1]);
        }
        EXPECT_EQ(after, c.after);
    }
}

// An item's description from its generation's text file; item 0 or an item past the file's texts
// draws nothing (no entry item - 1 is read).
TEST_F(PcItemRulesTest, MachineInfoDrawsNothingForItemsWithoutText) {
    // The message files are read on the game thread.
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetMessages);
        Msg_LoadFile(9);
        Msg_LoadFile(11);
    }));
    const struct {
        int list;
        uint8_t item;
        bool drawn;
    } cases[] = {{kGen2, 0, false}, {kGen2, 5, true}, {kGen2, 200, false}, {kGen1, 8, true}, {kGen1, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.item));
        const uint8_t* e = Entry(c.list, c.item);
        std::vector<Gfx> commands(1 << 12);
        gGfxWritePos = commands.data();
        Pc_DrawMachineInfo(e, 300, 320, 60, 200, 260, 300);
        const Gfx* end = gGfxWritePos;
        gGfxWritePos = nullptr;
        EXPECT_EQ(end != commands.data(), c.drawn);
    }
}

}  // namespace
