// The list's exchange effects on the lab harness: the data changes on the half-way frame (30
// frames, 20 for a stat item), a row off screen still changes, a stat that cannot rise still
// rolls, a level item leading to the evolution countdown, and the move slot a machine fills.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fragments/lab_pc/pc_effects.h"
#include "fragments/lab_pc/pc_list.h"
#include "fragments/lab_pc/pc_search.h"
#include "fragments/lab_pc/pc_share.h"
#include "graphics/display_list.h"
#include "pc_dialog_test.h"

namespace {

using PcTesting::Creature;
using PcTesting::TheShareFakes;

// Steps the list's exchange effects one frame at a time on a short creature list, with the other
// share's calls faked. A test adds creatures to the two boxes first and calls Install after that,
// because Install takes the entry count and box links as they stand. It then starts an effect and
// runs frames until the data changes or the effect's kind returns to 0. Effect, focus, countdown
// and column set are globals shared with the PC's code, so SetUp resets them.
class PcEffects : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        // Starts without the focus, so a later 1 shows that the effect gave it back.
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
        // Comes after PcSearch_Init because the scroll list takes its length from gPcListCount.
        LabUi_InitScrollList(&gPcListScroll, gPcListCount, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, 70);
    }
    // One frame of the effect (background, then front) into a scratch command buffer.
    void Frame() {
        // Each frame rewinds to the buffer's start, so the buffer has to hold one frame's commands
        // and not a whole effect's.
        gGfxWritePos = commands.data();
        LabUi_RunSwapFxPre();
        LabUi_StepSwapFx();
        gGfxWritePos = nullptr;
    }
    // Counts from 1 and tests the condition after each frame, so a condition that already holds
    // gives 1. It gives -1 when 60 frames, twice the longest effect here, were not enough.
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
};

TEST_F(PcEffects, HeldItemsChangeHandsHalfWay) {
    PcListEntry* a = src.Add(box, Creature(4, 10, [](CreatureRecord& c) { c.held_item = 20; }));
    PcListEntry* b = src.Add(other, Creature(6, 10));
    Install();
    gPcColumnSet = 3;
    // Every run gets its own scratch record; the second exchange below allocates a new one and
    // does not reuse this pointer.
    auto* record = static_cast<PcHeldSwap*>(Heap_AllocScratch(sizeof(PcHeldSwap)));
    *record = PcHeldSwap{a, b, 0, 255, {}};  // the second row is off screen
    ASSERT_TRUE(PcFx_StartHeldItemExchange(record));
    EXPECT_EQ(gLabSwapFx.frameTotal, 30);
    // The swap shows on frame 16 and the effect ends 14 frames later, which makes up the 30 of
    // frameTotal.
    EXPECT_EQ(FramesUntil([&] { return a->record.held_item != 20; }), 16);  // 15 of 30 left
    // An empty hand is exchanged like an item: b's 0 goes to a while a's 20 goes to b.
    EXPECT_EQ(a->record.held_item, 0);
    EXPECT_EQ(b->record.held_item, 20);
    // The creatures sit in different boxes, and each box has to be marked.
    EXPECT_EQ(box->modified, 1u);
    EXPECT_EQ(other->modified, 1u);
    EXPECT_EQ(Testing::Recorded("PcItem_ExchangeHeld").size(), 1u);
    // Marked after the swap, so the sound check covers the second half alone.
    const size_t mark = Testing::RecordMark();
    EXPECT_EQ(FramesUntil([] { return gLabSwapFx.kind == 0; }), 14);
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<int>{94}));
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(gLabSwapFx.subject, nullptr);

    // A letter put into storage: the notice of the free places takes over.
    gLabShared.screenHasFocus = 0;
    // Set by hand to stand for a letter that reached storage. The effect then ends with the notice
    // and leaves the focus at 0.
    gPcMailMoved = 1;
    record = static_cast<PcHeldSwap*>(Heap_AllocScratch(sizeof(PcHeldSwap)));
    *record = PcHeldSwap{a, b, 0, 1, {}};
    ASSERT_TRUE(PcFx_StartHeldItemExchange(record));
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    EXPECT_EQ(Testing::Recorded("PcMail_NoticeFreeSlots"), (std::vector<std::string>{"PcMail_NoticeFreeSlots 380 287"}));
    EXPECT_EQ(gLabShared.screenHasFocus, 0u);
}

TEST_F(PcEffects, StatItemRollsTwentyFramesEvenWithoutARise) {
    PcListEntry* a = src.Add(box, Creature(4, 30, [](CreatureRecord& c) { c.experience = Creature_ExpForLevel(4, 30); }));
    Install();
    // The builder leaves the stats at zero, so they are calculated before the copy that the
    // effect's starting value is compared with.
    Creature_CalcStats(&a->record);
    const CreatureRecord before = a->record;
    gPcCurrentEntry = a;
    // One effect class can roll two columns: 256 gives columns 4 and 5. With no apply function
    // set, before and after stay equal.
    TheShareFakes().itemEffects = 256;  // both special stats; the item changes nothing here
    ASSERT_TRUE(PcFx_StartStatItem());
    EXPECT_EQ(gPcColumnSet, 1);
    const auto* s = static_cast<const PcFxStatItem*>(gLabSwapFx.subject);
    EXPECT_EQ(s->columns[0], 4);
    EXPECT_EQ(s->columns[1], 5);
    EXPECT_EQ(s->before[0], s->after[0]);
    EXPECT_EQ(s->before[1], before.special_defence);
    // The roll keeps its full length although no value rises.
    EXPECT_EQ(FramesUntil([] { return gLabSwapFx.kind == 0; }), 20);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(gPcEvolveCountdown, 0);
}

TEST_F(PcEffects, LevelItemThatEvolvesStartsTheCountdown) {
    PcListEntry* a = src.Add(box, Creature(2, 15, [](CreatureRecord& c) { c.experience = Creature_ExpForLevel(2, 15); }));
    Install();
    Creature_CalcStats(&a->record);
    // Three points of damage, to see below that the gap to the maximum survives the level gain.
    a->record.hp = uint16_t(a->record.max_hp - 3);
    gPcCurrentEntry = a;
    TheShareFakes().itemEffects = 8;
    // Level and experience rise together, so the record still agrees with itself when its stats
    // are calculated again.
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
    // Level 15 becomes 16, where this species evolves, so the effect ends by setting the countdown
    // and not by returning the focus.
    EXPECT_EQ(gPcEvolveCountdown, 3);
    EXPECT_EQ(gLabShared.screenHasFocus, 0u);  // the evolution screen comes next
    EXPECT_EQ(a->record.hp, a->record.max_hp - 3);
    EXPECT_GE(a->record.max_hp, maxBefore);
}

TEST_F(PcEffects, MachineFillsTheNextFreeSlotOrTheForgottenOne) {
    // Slots 0 and 1 are taken and 2 and 3 are zero, so the first free slot is 2.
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

    // The faked item call writes no move, so the test fills the last two slots itself. With all
    // four taken, the slot comes from gEvolveForgetSlot.
    a->record.moves[2] = 3;
    a->record.moves[3] = 4;
    gEvolveForgetSlot = 1;
    ASSERT_TRUE(PcFx_StartMoveTeach());
    EXPECT_EQ(static_cast<const PcFxMoveTeach*>(gLabSwapFx.subject)->slot, 1);
    FramesUntil([] { return gLabSwapFx.kind == 0; });
    // Slots run from 0 to 3. The refused start leaves no effect running and the focus as the
    // previous run left it.
    gEvolveForgetSlot = 7;  // out of range: nothing starts
    EXPECT_FALSE(PcFx_StartMoveTeach());
    EXPECT_EQ(gLabSwapFx.kind, 0u);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
}

}  // namespace
