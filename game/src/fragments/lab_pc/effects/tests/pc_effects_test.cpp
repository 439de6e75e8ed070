// The exchange effects on the lab harness: the data changes on the half-way frame (30 frames, 20
// for a stat item), a row off screen still changes, a stat that cannot rise still rolls, a level
// item leading to the evolution countdown, the move slot a machine fills; the two-list screens'
// items, creatures and boxes, and no effect without scratch room.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/list/pc_list_effects.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/display_list.h"
#include "pc_dialog_test.h"

namespace {

using PcTesting::Creature;
using PcTesting::Egg;
using PcTesting::TheShareFakes;

class PcEffects : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        gLabShared.screenHasFocus = 0;
        gPcEvolveCountdown = 0;
        gPcMailMoved = 0;
        gPcColumnSet = 0;
        LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
        box = src.Box(kPcGroupParty, 0, true, 6);
        other = src.Box(kPcGroupStoredBoxes, 0, true);
    }
    void Install() {
        src.Install();
        pool = Heap_CreatePool(0x4000, 0);
        ASSERT_TRUE(PcSearch_Init(pool));
        LabUi_InitScrollList(&gPcListScroll, gPcListCount, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, 70);
    }
    // One frame of the effect (background, then front) into a scratch command buffer.
    void Frame() {
        BeginCommands(commands);
        LabUi_RunSwapFxPre();
        LabUi_StepSwapFx();
        drawn.assign(commands.data(), gGfxWritePos);
        gGfxWritePos = nullptr;
    }
    int FramesUntil(const std::function<bool()>& done) {
        for (int frame = 1; frame <= 60; frame++) {
            Frame();
            if (done()) {
                return frame;
            }
        }
        return -1;
    }

    HeapPool* pool = nullptr;
    PcSourceBox* box = nullptr;
    PcSourceBox* other = nullptr;
    std::vector<Gfx> commands = std::vector<Gfx>(1 << 14);
    std::vector<Gfx> drawn;  // the last frame's commands
};

TEST_F(PcEffects, HeldItemsChangeHandsHalfWay) {
    PcListEntry* a = src.Add(box, Creature(4, 10, [](CreatureRecord& c) { c.held_item = 20; }));
    PcListEntry* b = src.Add(other, Creature(6, 10));
    Install();
    gPcColumnSet = 3;
    gPcMailMoved = 1;  // as an earlier exchange that moved a letter left it
    auto* record = static_cast<PcHeldSwap*>(Heap_AllocScratch(sizeof(PcHeldSwap)));
    *record = PcHeldSwap{a, b, 0, 255, {}};  // the second row is off screen
    ASSERT_TRUE(PcFx_StartHeldItemExchange(record));
    EXPECT_EQ(gLabSwapFx.frameTotal, 30);
    EXPECT_EQ(FramesUntil([&] { return a->record.held_item != 20; }), 16);  // 15 of 30 left
    EXPECT_EQ(a->record.held_item, 0);
    EXPECT_EQ(b->record.held_item, 20);
    EXPECT_EQ(box->modified, 1u);
    EXPECT_EQ(other->modified, 1u);
    const size_t mark = Testing::RecordMark();
    EXPECT_EQ(FramesUntil([] { return gLabSwapFx.kind == 0; }), 14);
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventPcActDone}));
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(gLabSwapFx.subject, nullptr);
    EXPECT_TRUE(Testing::Recorded("PcMail_NoticeFreeSlots").empty());
}

// A party creature's letter goes with its item to a creature of the game's boxes: it takes the
// first free stored mail slot half-way, and the notice of the free places takes over at the end.
TEST_F(PcEffects, AHeldLetterMovesIntoStorageWithItsItem) {
    constexpr uint8_t kMailItem = 181;
    PcListEntry* a = src.Add(box, Creature(4, 10, [](CreatureRecord& c) { c.held_item = kMailItem; }));
    PcListEntry* b = src.Add(other, Creature(6, 10));
    Install();
    std::vector<MailRecord> party(6), slots(30);
    std::strcpy(party[0].author, "HELD");
    party[0].item = kMailItem;
    gPcMailLists[kPcPartyMail] = PcMailList{1, 6, party.data(), 0};
    gPcMailLists[kPcSlotMail] = PcMailList{30, 30, slots.data(), 0};
    gBoxListMailSlots[0] = 1;  // slot 1 is taken: the letter gets slot 2
    auto* record = static_cast<PcHeldSwap*>(Heap_AllocScratch(sizeof(PcHeldSwap)));
    *record = PcHeldSwap{a, b, 0, 1, {}};
    ASSERT_TRUE(PcFx_StartHeldItemExchange(record));
    FramesUntil([&] { return b->record.held_item != 0; });
    EXPECT_EQ(b->record.held_item, kMailItem);
    EXPECT_EQ(b->record.reserved31, 2);
    EXPECT_STREQ(slots[1].author, "HELD");
    EXPECT_EQ(party[0].author[0], 0) << "the party's place holds no letter now";
    EXPECT_EQ(gBoxListMailSlots[1], 1);
    EXPECT_EQ(gPcMailLists[kPcPartyMail].changed, 1u);
    EXPECT_EQ(gPcMailLists[kPcSlotMail].changed, 1u);
    EXPECT_EQ(gPcMailMoved, 1u);
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    EXPECT_EQ(Testing::Recorded("PcMail_NoticeFreeSlots"), (std::vector<std::string>{"PcMail_NoticeFreeSlots 380 287"}));
    EXPECT_EQ(gLabShared.screenHasFocus, 0u);
    for (PcMailList& m : gPcMailLists) {
        m = PcMailList{};
    }
}

TEST_F(PcEffects, StatItemRollsTwentyFramesEvenWithoutARise) {
    PcListEntry* a = src.Add(box, Creature(4, 30, [](CreatureRecord& c) { c.experience = Creature_ExpForLevel(4, 30); }));
    Install();
    Creature_CalcStats(&a->record);
    const CreatureRecord before = a->record;
    gPcCurrentEntry = a;
    TheShareFakes().itemEffects = 256;  // both special stats; the item changes nothing here
    ASSERT_TRUE(PcFx_StartStatItem());
    EXPECT_EQ(gPcColumnSet, 1);
    const auto* s = static_cast<const PcFxStatItem*>(gLabSwapFx.subject);
    EXPECT_EQ(s->columns[0], 4);
    EXPECT_EQ(s->columns[1], 5);
    EXPECT_EQ(s->before[0], s->after[0]);
    EXPECT_EQ(s->before[1], before.special_defence);
    EXPECT_EQ(FramesUntil([] { return gLabSwapFx.kind == 0; }), 20);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(gPcEvolveCountdown, 0);
}

TEST_F(PcEffects, LevelItemThatEvolvesStartsTheCountdown) {
    PcListEntry* a = src.Add(box, Creature(2, 15, [](CreatureRecord& c) { c.experience = Creature_ExpForLevel(2, 15); }));
    Install();
    Creature_CalcStats(&a->record);
    a->record.hp = uint16_t(a->record.max_hp - 3);
    gPcCurrentEntry = a;
    TheShareFakes().itemEffects = 8;
    TheShareFakes().apply = [](PcListEntry* e, int32_t) {
        e->record.level++;
        e->record.experience = Creature_ExpForLevel(e->record.species, e->record.level);
    };
    const uint16_t maxBefore = a->record.max_hp;
    ASSERT_TRUE(PcFx_StartStatItem());
    const auto* s = static_cast<const PcFxStatItem*>(gLabSwapFx.subject);
    EXPECT_EQ(s->before[0], 15);
    EXPECT_EQ(s->after[0], 16);
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    EXPECT_EQ(gPcEvolveCountdown, 3);
    EXPECT_EQ(gLabShared.screenHasFocus, 0u);  // the evolution screen comes next
    EXPECT_EQ(a->record.hp, a->record.max_hp - 3);
    EXPECT_GE(a->record.max_hp, maxBefore);
}

TEST_F(PcEffects, MachineFillsTheNextFreeSlotOrTheForgottenOne) {
    PcListEntry* a = src.Add(box, Creature(4, 30, [](CreatureRecord& c) {
        c.moves[0] = 1;
        c.moves[1] = 2;
    }));
    Install();
    gPcCurrentEntry = a;
    ASSERT_TRUE(PcFx_StartMoveTeach());
    EXPECT_EQ(gPcColumnSet, 2);
    EXPECT_EQ(static_cast<const PcFxMoveTeach*>(gLabSwapFx.subject)->slot, 2);
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    EXPECT_EQ(Testing::Recorded("PcItem_Apply").size(), 1u);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);

    a->record.moves[2] = 3;
    a->record.moves[3] = 4;
    gEvolveForgetSlot = 1;
    ASSERT_TRUE(PcFx_StartMoveTeach());
    EXPECT_EQ(static_cast<const PcFxMoveTeach*>(gLabSwapFx.subject)->slot, 1);
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    gEvolveForgetSlot = 7;  // out of range: nothing starts
    EXPECT_FALSE(PcFx_StartMoveTeach());
    EXPECT_EQ(gLabSwapFx.kind, 0u);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
}

// Kinds 3-5: the entries change on the half-way frame; a row off screen and a side left without
// a quantity draw nothing.
TEST_F(PcEffects, TwoListItemsChangeHalfWay) {
    uint8_t a[2] = {10, 4}, b[2] = {20, 7};
    gPcTwoListState = 3;
    ASSERT_TRUE(PcFx_StartItemReorder(a, b, 1, kPcFxOffScreen, 1));
    EXPECT_EQ(FramesUntil([&] { return a[0] != 10; }), 16);
    EXPECT_EQ(a[0], 20);
    EXPECT_EQ(b[1], 4);
    const size_t mark = Testing::RecordMark();
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventPcActDone}));
    EXPECT_EQ(gPcTwoListState, 0u);
    // Only row 1 of the right side was drawn, on every frame: x 369, y 155.
    EXPECT_EQ(Testing::Recorded("PcItem_DrawRow").size(), 30u);
    for (const std::string& line : Testing::Recorded("PcItem_DrawRow")) {
        EXPECT_EQ(line.rfind("PcItem_DrawRow 369 155 ", 0), 0u) << line;
    }

    // Three of the left's five go right; then the left gives its last two.
    uint8_t entry[2] = {30, 5};
    gPcItemTransferQuantity = 3;
    int finished = 0;
    static int* done;
    done = &finished;
    ASSERT_TRUE(PcFx_StartItemTransfer(entry, 0, 2, 0, 5, 2, [] { ++*done; }));
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(entry[1], 2);
    gPcItemTransferQuantity = 2;
    ASSERT_TRUE(PcFx_StartItemTransfer(entry, 0, 2, 0, 2, 5, nullptr));
    const auto* t = static_cast<const PcFxItemTransfer*>(gLabSwapFx.subject);
    FramesUntil([&] { return t->quantityLeft == 0; });
    EXPECT_EQ(t->quantityRight, 7);
    EXPECT_EQ(entry[1], 0);
    const size_t drawn = Testing::Recorded("PcItem_DrawRow 58").size();
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    EXPECT_EQ(Testing::Recorded("PcItem_DrawRow 58").size(), drawn);
}

// Kinds 6-9: two creatures exchange places (and the subject's links follow them), a creature
// crosses sides (drawn on its row of each side for one half), a removed one is drawn only while it
// fades out.
TEST_F(PcEffects, TwoListCreatures) {
    StartPrinter();
    PcListEntry* a = src.Add(box, Creature(4, 10, [](CreatureRecord& c) { std::strcpy(c.nickname, "ABC"); }));
    PcListEntry* b = src.Add(other, Creature(6, 10));
    Install();
    ASSERT_TRUE(PcFx_StartCreatureExchange(a, b, 0, 1, nullptr));
    const auto* pair = static_cast<const PcFxCreaturePair*>(gLabSwapFx.subject);
    FramesUntil([&] { return a->box != box; });
    EXPECT_EQ(a->box, other);
    EXPECT_EQ(other->entries[0], a);
    EXPECT_EQ(box->entries[0], b);
    EXPECT_EQ(pair->a, b);
    EXPECT_EQ(a->record.friendship, 70);  // between the game's boxes and the party
    FramesUntil([] { return gLabSwapFx.kind == 0; });

    // Rows 27 apart from y 128, the sides at x 77 and 374: left row 2, right row 3.
    ASSERT_TRUE(PcFx_StartCreatureCross(a, 2, 3, 0, nullptr));
    const auto* cross = static_cast<const PcFxCreatureCross*>(gLabSwapFx.subject);
    int left = 0, right = 0;
    FramesUntil([&] {
        left += TexRectsIn(drawn, 77, 182, 77 + 200, 182 + 27) > 0;
        right += TexRectsIn(drawn, 374, 209, 374 + 200, 209 + 27) > 0;
        return cross->side == 1 && gLabSwapFx.framesLeft == 14;
    });
    FramesUntil([&] {
        left += TexRectsIn(drawn, 77, 182, 77 + 200, 182 + 27) > 0;
        right += TexRectsIn(drawn, 374, 209, 374 + 200, 209 + 27) > 0;
        return gLabSwapFx.kind == 0;
    });
    EXPECT_EQ(left, 15);
    EXPECT_EQ(right, 15);

    int removal = 0;
    ASSERT_TRUE(PcFx_StartCreatureRemoval(a, 4, 0, nullptr));
    FramesUntil([&] {
        removal += TexRectsIn(drawn, 77, 236, 77 + 200, 236 + 27) > 0;
        return gLabSwapFx.kind == 0;
    });
    EXPECT_EQ(removal, 15);
}

// Kinds 10-13 over a cartridge box and a game box.
TEST_F(PcEffects, TwoListBoxes) {
    StartPrinter();
    PcSourceBox* cart = src.Box(kPcGroupCartBoxes, 1, true, 4);
    PcSourceBox* game = src.Box(kPcGroupStoredBoxes, 3, true, 6);
    PcListEntry* a = src.Add(cart, Creature(4, 10, [](CreatureRecord& c) { c.friendship = 200; }));
    PcListEntry* egg = src.Add(cart, Egg(6));
    egg->record.friendship = 5;
    PcListEntry* b = src.Add(game, Creature(7, 10, [](CreatureRecord& c) { c.friendship = 150; }));
    Install();
    char cartNames[4][9] = {"ONE", "TWO", "THREE", "FOUR"};
    char gameNames[14][18] = {};
    std::strcpy(gameNames[3], "GAME4");
    gPcCartBoxNames = cartNames;
    gPcCartBoxCount = 4;
    gPcConsoleBoxNames = gameNames;

    // The right side's row 1: its label from x 369 and its count right-aligned on x 580, at y 155.
    int labels = 0, counts = 0;
    const auto rowDrawn = [&] {
        labels += TexRectsIn(drawn, 369, 155, 369 + 150, 155 + 27) > 0;
        counts += TexRectsIn(drawn, 560, 155, 580, 155 + 27) > 0;
    };
    ASSERT_TRUE(PcFx_StartBoxEffect(10, cart, game, 0, 1, 0, 1, 1, "A VERY LONG BOX NAME", "NEW", nullptr));
    FramesUntil([&] {
        rowDrawn();
        return cart->count == 1;
    });
    EXPECT_EQ(cart->entries[0], b);
    EXPECT_EQ(b->box, cart);
    EXPECT_EQ(a->box, game);
    EXPECT_EQ(game->count, 2);
    EXPECT_EQ(cart->capacity, 6);
    EXPECT_EQ(cart->modified, 1u);
    EXPECT_EQ(game->modified, 1u);
    EXPECT_EQ(a->record.friendship, 70);
    EXPECT_EQ(b->record.friendship, 70);
    EXPECT_EQ(egg->record.friendship, 5);
    EXPECT_STREQ(cartNames[1], "A VERY L");  // cut to the cartridge's 9 bytes
    EXPECT_STREQ(gameNames[3], "NEW");
    FramesUntil([&] {
        rowDrawn();
        return gLabSwapFx.kind == 0;
    });
    EXPECT_EQ(labels, 30);
    EXPECT_EQ(counts, 30);

    // Kind 11: places exchanged, friendship left alone; kind 13 renames box A only.
    a->record.friendship = 1;
    ASSERT_TRUE(PcFx_StartBoxEffect(11, cart, game, 0, 1, 0, 1, 0, nullptr, nullptr, nullptr));
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    EXPECT_EQ(cart->group->kind, kPcGroupStoredBoxes);
    EXPECT_EQ(a->record.friendship, 1);
    ASSERT_TRUE(PcFx_StartBoxEffect(13, game, cart, 0, kPcFxOffScreen, 0, 1, 0, "RENAMED", "", nullptr));
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    EXPECT_STREQ(cartNames[1], "RENAMED");
    gPcCartBoxNames = nullptr;
    gPcConsoleBoxNames = nullptr;
}

TEST_F(PcEffects, NoScratchRoomStartsNothing) {
    PcListEntry* a = src.Add(box, Creature(4, 10));
    Install();
    std::vector<void*> taken;
    while (void* p = Heap_AllocScratch(64)) {
        taken.push_back(p);
    }
    while (void* p = Heap_AllocScratch(8)) {
        taken.push_back(p);
    }
    uint8_t x[2] = {1, 1}, y[2] = {2, 2};
    gLabShared.screenHasFocus = 0;
    EXPECT_FALSE(PcFx_StartItemReorder(x, y, 0, 1, 0));
    EXPECT_FALSE(PcFx_StartCreatureRemoval(a, 0, 0, nullptr));
    EXPECT_FALSE(PcFx_StartBoxEffect(10, box, other, 0, 1, 0, 1, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(gLabSwapFx.kind, 0u);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(x[0], 1);
    for (void* p : taken) {
        Heap_FreeScratch(p);
    }
}

}  // namespace
