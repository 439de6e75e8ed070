// The PC's entry into its menu: the unlock (a first-generation cartridge, or 150 owned species)
// with its model view, a sub-screen that comes back at once (as one with no room does) coming back
// to the menu at its side-bar step, the widget records, and the heap regions balanced after leaving.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/lab_pc/entry/pc_entry.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/model_loader.h"
#include "pc_dialog_test.h"
#include "pc_pad.h"
#include "pending_fakes.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;

class PcEntryTest : public PcTesting::DialogTest {
protected:
    // One pass of the PC's loop without its picture: the menu's step, then the panels.
    void Step(uint16_t buttons = 0) {
        PcTesting::SetPadButtons(buttons);
        if (gPcScreen == kPcScreenMenu) {
            Pc_MenuUpdate();
        }
        LabUi_UpdatePanels();
        PcTesting::SetPadButtons(0);
        if (states.empty() || states.back() != gPcMenu.state) {
            states.push_back(gPcMenu.state);
        }
    }
    // Frames until the menu waits with its help box open.
    void UntilIdle() {
        for (int i = 0; i < 200 && !(Pc_MenuIsIdle() && Pc_GetWidgetRecord(0) != nullptr &&
                                     Pc_GetWidgetRecord(0)->state == kLabPanelOpen);
             i++) {
            Step();
        }
        ASSERT_TRUE(Pc_MenuIsIdle());
        ASSERT_EQ(Pc_GetWidgetRecord(0)->state, uint32_t(kLabPanelOpen));
    }
    void Leave() {
        Step(kB);
        for (int i = 0; i < 200 && gPcScreen != kPcScreenLeave; i++) {
            Step();
        }
        ASSERT_EQ(gPcScreen, kPcScreenLeave);
    }
    std::vector<uint32_t> states;
};

// A second-generation cartridge unlocks the PC (and shows the model) from 150 owned species on, a
// first-generation one always.
TEST_F(PcEntryTest, TheUnlockTakesAFirstGenerationCartridgeOr150OwnedSpecies) {
    const struct {
        uint8_t kind;
        int32_t owned;
        uint8_t unlocked;
    } cases[] = {{5, 149, 0}, {5, 150, 1}, {2, 0, 1}};
    ASSERT_TRUE(RunOnGame([&] {
    ModelLoader_StartThread();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", owned " << c.owned);
        gLabShared.cartKind = c.kind;
        KernelTesting::TheFakes().cart.kind[0] = c.kind;
        KernelTesting::TheFakes().cart.owned_species[0] = c.owned;
        gPcScreen = kPcScreenLeave;
        Pc_EnterMenu(kPcScreenLeave);
        EXPECT_EQ(gPcScreen, kPcScreenMenu);
        EXPECT_EQ(gPcUnlocked, c.unlocked);
        EXPECT_EQ(gPcRun.view != nullptr, c.unlocked != 0);
        EXPECT_EQ(Pc_WidgetRecordCount(), 1);
        UntilIdle();
        Leave();
        EXPECT_EQ(Pc_WidgetRecordCount(), 0);
    }
    }));
}

// A sub-screen that comes back at once (as one with no room does) comes back at the side-bar
// step: 3-6-4-5 and then 2-3, never the first slide-in; the menu's region is popped and pushed
// again, so leaving afterwards gives the heap back as it was.
TEST_F(PcEntryTest, ASubScreenThatComesBackAtOnceReturnsAtTheSideBarStep) {
    const PcScreenOpener opener = gPcMenuOpeners[kPcScreenItems];
    gPcMenuOpeners[kPcScreenItems] = [] {
        Pc_EnterMenu(kPcScreenItems);
        gPcScreen = kPcScreenMenu;
    };
    ASSERT_TRUE(RunOnGame([&] {
    ModelLoader_StartThread();
    gPcScreen = kPcScreenLeave;
    Heap_PushRegion(HeapTag("test"));
    const int32_t free = Heap_GetFreeSize();
    Pc_EnterMenu(kPcScreenLeave);
    UntilIdle();
    Step(kDown);
    Step(kDown);
    Step(kDown);  // the item arrangement
    states.clear();
    Step(kA);
    for (int i = 0; i < 200 && !(states.size() > 4 && Pc_MenuIsIdle()); i++) {
        Step();
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{3, 6, 4, 5, 2, 3}));
    EXPECT_EQ(gPcScreen, kPcScreenMenu);
    EXPECT_EQ(gPcMenu.top_offset, 0) << "the top bar stays in place";
    EXPECT_EQ(Pc_WidgetRecordCount(), 1);
    UntilIdle();
    EXPECT_EQ(gPcMenu.cursor, 3);
    Leave();
    Heap_PopRegion(HeapTag("test"));
    Heap_PushRegion(HeapTag("test"));
    EXPECT_EQ(Heap_GetFreeSize(), free);
    Heap_PopRegion(HeapTag("test"));
    }));
    gPcMenuOpeners[kPcScreenItems] = opener;
}

// With no room in the scratch heap for the help box's record the menu could never take a choice:
// the PC is left at once, with nothing kept.
TEST_F(PcEntryTest, NoRoomForTheMenusRecordLeavesThePc) {
    ASSERT_TRUE(RunOnGame([&] {
        ModelLoader_StartThread();
        std::vector<void*> taken;
        for (void* p = Heap_AllocScratch(256); p != nullptr; p = Heap_AllocScratch(256)) {
            taken.push_back(p);
        }
        for (void* p = Heap_AllocScratch(16); p != nullptr; p = Heap_AllocScratch(16)) {
            taken.push_back(p);
        }
        gPcScreen = kPcScreenLeave;
        Pc_EnterMenu(kPcScreenLeave);
        EXPECT_EQ(gPcScreen, kPcScreenLeave);
        EXPECT_EQ(Pc_WidgetRecordCount(), 0);
        EXPECT_EQ(Pc_GetWidgetRecord(0), nullptr);
        for (void* p : taken) {
            Heap_FreeScratch(p);
        }
    }));
}

// The widget records: an open record starts closing after the delay; drawing one that is closed
// or out of range does nothing.
TEST_F(PcEntryTest, WidgetRecordsOpenAndCloseAfterTheirDelays) {
    ASSERT_NE(Pc_AllocWidgetRecords(2), nullptr);
    int opened = 0, closed = 0;
    static int* o;
    static int* c;
    o = &opened;
    c = &closed;
    Pc_OpenWidgetRecord(1, 100, 100, 200, 80, [] { (*o)++; }, [] { (*c)++; }, 1);
    LabPanel* r = Pc_GetWidgetRecord(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->state, uint32_t(kLabPanelOpening));
    EXPECT_EQ(r->counter, -1);
    EXPECT_EQ(Pc_GetWidgetRecord(2), nullptr);
    int frames = 0;
    while (r->state != kLabPanelOpen && frames < 40) {
        LabUi_AnimatePanel(r);
        frames++;
    }
    EXPECT_EQ(frames, 1 + gLabOpenFrames);
    EXPECT_EQ(opened, 1);
    Pc_CloseWidgetRecord(1, 2);
    for (int i = 0; i < 2; i++) {
        LabUi_AnimatePanel(r);
        EXPECT_EQ(r->state, uint32_t(kLabPanelOpen)) << "still waiting, frame " << i;
    }
    for (int i = 0; i < 40 && r->state != kLabPanelClosed; i++) {
        LabUi_AnimatePanel(r);
    }
    EXPECT_EQ(closed, 1);
    Pc_FreeWidgetRecords();
    EXPECT_EQ(Pc_GetWidgetRecord(0), nullptr);
}

}  // namespace
