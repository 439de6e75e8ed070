// The item arrangement on the lab harness over item lists the test fills: the refusals in their
// order, a key item kept out of both console boxes but taken by the storage, the quantity chooser
// (from the largest, wrapping at 1 and the maximum, tens held at the limits) at 60 and 50 Hz with
// the chosen part of the stack moved, a machine landing at its number's place in a
// second-generation bag with no choice of place, the list menu and the counts shown.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/species.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/items/pc_items.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/video.h"
#include "pc_dialog_test.h"
#include "pc_pad.h"
#include "pending_fakes.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200;
// Pockets of the synthetic items: 1-20 items, 21-24 balls, 191-199 machines, 240-249 key items.
constexpr uint8_t kKeyItem = 243, kMachine = 191;
using Items = std::vector<std::pair<uint8_t, uint8_t>>;

std::string Msg(int entry) {
    const char* t = Msg_Get(33, entry);
    return t != nullptr ? t : "";
}

class PcItemsTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        ASSERT_TRUE(RunOnGame([] {
            Archive_OpenCommon(kAssetMessages);
            for (int32_t file : {33, 9, 11}) {
                Msg_LoadFile(file);
            }
        }));
        std::memcpy(records, gItemRecords, sizeof records);
        std::memcpy(machines, gBoxListMachineItems, sizeof machines);
        auto pocket = [](int item, uint8_t p) { gItemRecords[size_t(item - 1) * (sizeof gItemRecords / 255) + 2] = p; };
        for (int i = 1; i <= 255; i++) {
            pocket(i, i >= 21 && i <= 24 ? 3 : i >= 191 && i <= 199 ? 4 : i >= 240 && i <= 249 ? 2 : 1);
        }
        for (int k = 0; k < 9; k++) {
            gBoxListMachineItems[k] = uint8_t(191 + k);
        }
        Cart(5);
    }
    void TearDown() override {
        LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
        gPcItemArrange = nullptr;
        gPcQuantityChooser = nullptr;
        gPcItemListMenu = nullptr;
        gItemLists = nullptr;
        Pc_FreeWidgetRecords();
        if (gPcFrame != nullptr) {
            Heap_FreeScratch(gPcFrame);
            gPcFrame = nullptr;
        }
        std::memcpy(gItemRecords, records, sizeof records);
        std::memcpy(gBoxListMachineItems, machines, sizeof machines);
        Video_SetFrameRateForTests(60);
        PcTesting::DialogTest::TearDown();
    }
    // The cartridge's kind and fresh, empty item lists.
    void Cart(uint8_t kind) {
        gLabShared.cartKind = kind;
        KernelTesting::TheFakes().cart.first_gen[0] = kind >= 1 && kind <= 4;
        pool = Heap_CreatePool(0x20000, 0);
        ASSERT_NE(ItemList_Load(pool), nullptr);
    }
    // The bag gets its entries through the pockets' order; the other lists in the order given.
    void Fill(int kind, const Items& items) {
        for (auto [item, n] : items) {
            if (kind == kPcItemBag) {
                ItemList_AddOne(item, 0);
                for (int i = 0; i < ItemList_GetCount(0); i++) {
                    if (ItemList_GetEntry(0, i)[0] == item) {
                        ItemList_GetEntry(0, i)[1] = n;
                    }
                }
            } else {
                const uint8_t e[2] = {item, n};
                ItemList_InsertEntry(kind, e, ItemList_GetCount(kind));
            }
        }
    }
    static Items Entries(int kind) {
        Items out;
        for (int i = 0; i < ItemList_GetCount(kind); i++) {
            out.emplace_back(ItemList_GetEntry(kind, i)[0], ItemList_GetEntry(kind, i)[1]);
        }
        return out;
    }
    // The screen on two lists, the frame open and the panes holding the focus on the command.
    void Open(int left, int right, int16_t command) {
        std::memset(&screen, 0, sizeof screen);
        gPcItemArrange = &screen;
        screen.barFocus = 1;
        Pc_SetItemPaneList(0, left);
        Pc_SetItemPaneList(1, right);
        ASSERT_TRUE(Pc_OpenTwoPaneFrame(PcFrameLayout{}, 5, 34, nullptr));
        for (int i = 0; i < 60 && Pc_GetWidgetRecord(kPcFrameLeft)->state != kLabPanelOpen; i++) {
            Frames(1);
        }
        ASSERT_EQ(Pc_GetWidgetRecord(kPcFrameLeft)->state, uint32_t(kLabPanelOpen));
        gLabShared.screenHasFocus = 1;
        gPcFrameSubState = 0;
        screen.command = command;
        screen.barFocus = 0;
        Pc_SetPaneFocus(0, &screen.barFocus, &screen.lists[0], &screen.lists[1]);
        KernelTesting::Recorder::Get().Clear();
        gEvolveMsgBox = nullptr;
    }
    void Close() {
        LabUi_ResetPanels();
        Pc_FreeWidgetRecords();
        Heap_FreeScratch(gPcFrame);
        gPcFrame = nullptr;
        gPcItemArrange = nullptr;
        gPcQuantityChooser = nullptr;
        gPcItemListMenu = nullptr;
    }
    // One frame in the PC's own order: the screen's input step, then the panels.
    void Press(uint16_t buttons) {
        PcTesting::SetPadButtons(buttons);
        ScreenFrame();
        LabUi_UpdatePanels();
        PcTesting::SetPadButtons(0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            Press(0);
        }
    }
    void ScreenFrame() override {
        screen.countdown = 0;
        Pc_RunItemArrangement();
        if (gLabSwapFx.kind != 0) {
            LabUi_RunSwapFxPre();
            LabUi_StepSwapFx();
        }
    }
    void RunMark() {
        for (int i = 0; i < 60 && gLabSwapFx.kind != 0; i++) {
            Frames(1);
        }
        ASSERT_EQ(gLabSwapFx.kind, 0u);
    }
    std::string NoticeText() {
        const bool refused = Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventLabRefused)) > 0;
        return refused && gEvolveMsgBox != nullptr ? std::string(gEvolveMsgBox->entry) : "";
    }
    void Cursor(int pane, int index) { LabUi_SetScrollPosition(&screen.lists[pane], 0, int16_t(index)); }

    PcItemArrange screen{};
    HeapPool* pool = nullptr;
    uint8_t records[765];
    uint8_t machines[57];
};

// Every refusal in its order, as the notice 33/n, the screen staying in browse.
TEST_F(PcItemsTest, RefusalsInTheirOrder) {
    Items full;
    for (int i = 1; i <= 50; i++) {
        full.emplace_back(uint8_t(100 + i), 1);
    }
    const struct {
        const char* what;
        uint8_t kind;
        int left, right;
        int16_t command;
        Items leftItems, rightItems;
        int cursor;
        int notice;
    } cases[] = {
        {"move from an empty list", 5, kPcItemBag, kPcItemStorage, kPcItemCommandMove, {}, {{1, 1}}, 0, 5},
        {"the console boxes facing", 5, kPcItemBoxGen2, kPcItemBoxGen1, kPcItemCommandMove, {{1, 1}}, {}, 0, 16},
        {"into box 2, first generation", 2, kPcItemStorage, kPcItemBoxGen2, kPcItemCommandMove, {{1, 1}}, {}, 0, 12},
        {"out of box 2, first generation", 2, kPcItemBoxGen2, kPcItemStorage, kPcItemCommandMove, {{1, 1}}, {}, 0, 14},
        {"into box 3, second generation", 5, kPcItemStorage, kPcItemBoxGen1, kPcItemCommandMove, {{1, 1}}, {}, 0, 13},
        {"out of box 3, second generation", 5, kPcItemBoxGen1, kPcItemBag, kPcItemCommandMove, {{1, 1}}, {}, 0, 15},
        {"a key item into box 2", 5, kPcItemStorage, kPcItemBoxGen2, kPcItemCommandMove, {{kKeyItem, 1}}, {}, 0, 9},
        {"a full storage", 5, kPcItemBoxGen2, kPcItemStorage, kPcItemCommandMove, {{1, 5}}, full, 0, 8},
        {"a machine exchanged in the bag", 5, kPcItemBag, kPcItemStorage, kPcItemCommandExchangeIn,
         {{1, 1}, {kMachine, 1}, {192, 1}}, {}, 1, 10},
        {"one entry exchanged", 5, kPcItemStorage, kPcItemBag, kPcItemCommandExchangeIn, {{1, 1}}, {}, 0, 6},
        {"a pocket of one exchanged", 5, kPcItemBag, kPcItemStorage, kPcItemCommandExchangeIn, {{1, 1}, {21, 1}}, {},
         0, 6},
        {"across to an empty list", 5, kPcItemStorage, kPcItemBoxGen2, kPcItemCommandExchangeAcross, {{1, 1}}, {}, 0, 7},
        {"across without the pocket in the bag", 5, kPcItemStorage, kPcItemBag, kPcItemCommandExchangeAcross,
         {{21, 1}}, {{1, 1}}, 0, 7},
        {"across the facing boxes", 5, kPcItemBoxGen2, kPcItemBoxGen1, kPcItemCommandExchangeAcross, {{1, 1}},
         {{2, 1}}, 0, 16},
        {"across to box 2, first generation", 2, kPcItemStorage, kPcItemBoxGen2, kPcItemCommandExchangeAcross,
         {{1, 1}}, {{2, 1}}, 0, 12},
        {"across to box 3, second generation", 5, kPcItemStorage, kPcItemBoxGen1, kPcItemCommandExchangeAcross,
         {{1, 1}}, {{2, 1}}, 0, 13},
        {"a key item across to box 2", 5, kPcItemStorage, kPcItemBoxGen2, kPcItemCommandExchangeAcross,
         {{kKeyItem, 1}}, {{2, 1}}, 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cart(c.kind);
        Fill(c.left, c.leftItems);
        Fill(c.right, c.rightItems);
        Open(c.left, c.right, c.command);
        Cursor(0, c.cursor);
        Press(kA);
        ASSERT_FALSE(Msg(c.notice).empty());
        EXPECT_EQ(NoticeText(), Msg(c.notice));
        EXPECT_EQ(gPcFrameSubState, 0u);
        EXPECT_EQ(screen.active, 0);
        Close();
    }
}

// A key item goes into the cartridge's storage (a stack of one: no chooser, the place chosen at
// once), and the machine overflow across the lists is refused with 33/11.
TEST_F(PcItemsTest, AKeyItemGoesIntoTheStorageAndMachinesNeverPass99) {
    Fill(kPcItemBag, {{1, 3}, {kKeyItem, 1}});
    Fill(kPcItemStorage, {{2, 4}});
    Open(kPcItemBag, kPcItemStorage, kPcItemCommandMove);
    Cursor(0, 1);
    Press(kA);
    EXPECT_EQ(gPcQuantityChooser, nullptr);
    EXPECT_EQ(gPcFrameSubState, 1u);
    EXPECT_EQ(screen.active, 1);
    Press(kA);
    RunMark();
    EXPECT_EQ(Entries(kPcItemStorage), (Items{{2, 4}, {kKeyItem, 1}}));
    EXPECT_EQ(Entries(kPcItemBag), (Items{{1, 3}}));
    EXPECT_EQ(gPcFrameSubState, 0u);
    EXPECT_EQ(screen.active, 0);
    EXPECT_EQ(gItemLists->changed[kPcItemStorage], 1u);
    Close();

    Cart(5);
    Fill(kPcItemBag, {{kMachine, 30}, {192, 60}});
    Fill(kPcItemBoxGen2, {{192, 50}});
    Open(kPcItemBag, kPcItemBoxGen2, kPcItemCommandExchangeAcross);
    Press(kA);  // the bag's first machine
    ASSERT_EQ(gPcFrameSubState, 3u);
    Press(kA);  // 50 of machine 192 for it, with 60 in the bag already
    EXPECT_EQ(NoticeText(), Msg(11));
}

// The chooser starts at the largest movable quantity; down from 1 goes to it, up from it to 1;
// tens stop at 1 and at the maximum. A moves the chosen part once its place is chosen.
TEST_F(PcItemsTest, TheQuantityChooserWrapsAndStopsAtItsLimits) {
    for (int32_t rate : {60, 50}) {
        SCOPED_TRACE(rate);
        Video_SetFrameRateForTests(rate);
        Cart(5);
        Fill(kPcItemBoxGen2, {{7, 37}});
        Fill(kPcItemStorage, {{2, 4}});
        Open(kPcItemBoxGen2, kPcItemStorage, kPcItemCommandMove);
        Press(kA);
        PcQuantityChooser* c = gPcQuantityChooser;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->value, 37);
        Frames(12);
        const struct {
            uint16_t button;
            int value;
        } steps[] = {{kDown, 36}, {kUp, 37}, {kUp, 1}, {kDown, 37}, {kLeft, 37}, {kDown, 27}, {kDown, 17},
                     {kDown, 7},  {kDown, 1}, {kUp, 11}, {kUp, 21}, {kUp, 31}, {kUp, 37}, {kUp, 1}, {kUp, 11}};
        for (const auto& s : steps) {
            Press(s.button);
            Frames(12);
            EXPECT_EQ(c->value, s.value);
        }
        Press(kA);
        EXPECT_EQ(gPcQuantityState, 2u);
        EXPECT_EQ(gPcFrameSubState, 1u);
        Press(kA);
        RunMark();
        EXPECT_EQ(Entries(kPcItemBoxGen2), (Items{{7, 26}}));
        EXPECT_EQ(Entries(kPcItemStorage), (Items{{2, 4}, {7, 11}})) << "below the cursor's entry";
        Frames(20);
        EXPECT_EQ(gPcQuantityChooser, nullptr);
        Close();
    }
}

// A machine moved into a second-generation bag takes its number's place among the machines with no
// choice of place; the bag shows no count, a first-generation bag "n/20".
TEST_F(PcItemsTest, AMachineLandsAtItsNumbersPlaceInTheBag) {
    Fill(kPcItemBag, {{1, 2}, {kMachine, 1}, {195, 1}, {kKeyItem, 1}});
    Fill(kPcItemBoxGen2, {{193, 1}});
    Open(kPcItemBoxGen2, kPcItemBag, kPcItemCommandMove);
    Press(kA);
    EXPECT_NE(gLabSwapFx.kind, 0u) << "the move runs at once";
    RunMark();
    EXPECT_EQ(Entries(kPcItemBag), (Items{{1, 2}, {kMachine, 1}, {193, 1}, {195, 1}, {kKeyItem, 1}}));
    EXPECT_TRUE(Entries(kPcItemBoxGen2).empty());
    EXPECT_EQ(Pc_ItemListShownCapacity(kPcItemBag), 0);
    EXPECT_EQ(Pc_ItemListShownCapacity(kPcItemStorage), 50);
    Close();
    Cart(2);
    EXPECT_EQ(Pc_ItemListShownCapacity(kPcItemBag), 20);
}

// The list menu leaves out the kinds shown; A there shows the kind in the active pane. With every
// panel in use neither it nor the chooser opens.
TEST_F(PcItemsTest, TheListMenuOffersTheKindsNotShown) {
    Fill(kPcItemBoxGen2, {{7, 37}});
    Open(kPcItemBag, kPcItemStorage, kPcItemCommandList);
    Press(kB);
    ASSERT_EQ(screen.barFocus, 1u);
    Press(kA);
    PcItemListMenu* m = gPcItemListMenu;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->menu.cursor, 2) << "past the bag and the storage";
    Frames(20);
    Press(kA);
    EXPECT_EQ(screen.kind[0], kPcItemBoxGen2);
    EXPECT_EQ(screen.lists[0].count, 1);
    Frames(20);
    EXPECT_EQ(gPcItemListMenu, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);

    for (int i = 0; i < kLabPanelCount; i++) {
        LabUi_OpenPanel(nullptr, 3, 0, 0, 0, 0, 0, 0, 0, LabUi_Nop, LabUi_Nop, nullptr, nullptr, 0, 0);
    }
    testing::internal::CaptureStderr();
    Press(kA);
    EXPECT_FALSE(Pc_OpenQuantityChooser(0, 125, 10, nullptr));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gPcItemListMenu, nullptr);
    EXPECT_EQ(gPcQuantityChooser, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_NE(log.find("[lab] no free panel"), std::string::npos);
}

}  // namespace
