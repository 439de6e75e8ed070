// The box list's menus: the creature menu's disabled entries (an egg, a placeholder, letters) and
// its species search toggled on and off; the header menus' sort keys and directions, the main
// menu's reset and item entries, the virus entries excluding each other and a kind without
// entries; the type window keeping one type in one slot, its clear button only while the type
// search is on.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/species.h"
#include "fragments/lab_pc/chooser/pc_chooser.h"
#include "fragments/lab_pc/chooser/pc_held_items.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/list/pc_list_menus.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "kernel/assets.h"
#include "kernel/video.h"
#include "pc_dialog_test.h"

namespace {

using PcTesting::Creature;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;
constexpr uint8_t kMailItem = 181;

std::string Msg(int entry) {
    return "FILE 37 ENTRY " + std::to_string(entry);
}

class PcListMenusTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        ASSERT_TRUE(RunOnGame([] {
            Archive_OpenCommon(kAssetMessages);
            Msg_LoadFile(37);
        }));
        Video_SetFrameRateForTests(60);
        gPcListMenu = nullptr;
        gPcTypeFilter = nullptr;
        gPcCreatureMenuCursor = gPcMainMenuCursor = 0;
        box = src.Box(kPcGroupStoredBoxes, 0, true, 20);
        for (int i = 0; i < 6; i++) {
            src.Add(box, Creature(uint8_t(1 + i), uint8_t(10 + i)));
        }
        src.Install();
        ASSERT_TRUE(PcSearch_Init(Heap_CreatePool(0x4000, 0)));
        PcSearch_ResetAll();
        PcSearch_Apply();
        LabUi_InitScrollList(&gPcListScroll, gPcListCount, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, 70);
        LabUi_SetScrollPosition(&gPcListScroll, 0, 3);
    }
    void TearDown() override {
        gPcListMenu = nullptr;
        gPcTypeFilter = nullptr;
        gPcCurrentEntry = nullptr;
        PcTesting::DialogTest::TearDown();
    }
    std::vector<int> Disabled() {
        std::vector<int> d;
        for (int i = 0; i < gPcListMenu->count; i++) {
            if (gPcListMenu->disabled[i] != 0) {
                d.push_back(i);
            }
        }
        return d;
    }
    void Choose(int entry) {
        Frames(12);
        gPcListMenu->menu.cursor = int16_t(entry);
        Press(kA);
        Frames(12);
    }
    void Close() {
        Frames(12);
        Press(kB);
        Frames(12);
        ASSERT_EQ(gPcListMenu, nullptr);
    }

    PcSourceBox* box = nullptr;
};

TEST_F(PcListMenusTest, TheCreatureMenuDisablesWhatTheCreatureCannotDo) {
    const struct {
        CreatureRecord creature;
        std::vector<int> disabled;
    } kCases[] = {
        {PcTesting::Egg(25), {1, 4, 5, 6, 7, 8}},
        {PcTesting::Egg(25), {1, 4, 5}},  // holding a letter
        {Creature(kPcPlaceholderSpecies, 1), {0, 1, 4, 5, 6, 7, 8}},
        {Creature(25, 10, [](CreatureRecord& c) { c.held_item = 30; }), {8}},
        {Creature(25, 10, [](CreatureRecord& c) { c.held_item = kMailItem; }), {}},
    };
    int n = 0;
    for (auto c : kCases) {
        SCOPED_TRACE(n);
        if (n++ == 1) {
            c.creature.held_item = kMailItem;
        }
        gPcCurrentEntry = src.Add(box, c.creature);
        ASSERT_TRUE(Pc_OpenCreatureMenu(c.creature.species, 200));
        EXPECT_EQ(Disabled(), c.disabled);
        Close();
    }
}

// The species search from the creature menu: on, the list narrowed with its cursor kept on the
// creature; the entry then ticked, and choosing it again turns the search off.
TEST_F(PcListMenusTest, TheSpeciesEntryTogglesItsSearch) {
    gPcCurrentEntry = &src.entries[3];
    const int32_t species = gPcCurrentEntry->record.species;
    ASSERT_TRUE(Pc_OpenCreatureMenu(species, 200));
    Choose(0);
    EXPECT_TRUE(PcSearch_IsSpeciesChoice(species));
    EXPECT_EQ(gPcListCount, 1);
    EXPECT_EQ(gPcSavedSearch.criteria.mask, 0) << "the search before it was kept";
    EXPECT_EQ(gPcListMenu, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    ASSERT_TRUE(Pc_OpenCreatureMenu(species, 200));
    Msg_SetStringVar(25, "");
    EXPECT_EQ(std::string(gPcListMenu->strings[0]), Msg(26)) << "ticked";
    EXPECT_EQ(gPcCreatureMenuCursor, 0);
    Choose(0);
    EXPECT_FALSE(PcSearch_IsSpeciesChoice(species));
    EXPECT_EQ(gPcListCount, 6);
}

TEST_F(PcListMenusTest, HeaderMenusSortByTheirKeyAndDirection) {
    const struct {
        int tab, kind, entry;
        uint32_t key, direction;
    } kCases[] = {
        {0, 1, 1, 8, 1}, {0, 2, 0, 14, 1}, {0, 4, 0, 10, 1}, {1, 2, 1, 1, 1}, {1, 4, 0, 3, 0},
        {1, 8, 1, 7, 1}, {3, 2, 0, 11, 1}, {3, 3, 0, 15, 1}, {3, 4, 0, 13, 0}, {3, 5, 0, 16, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.tab) + " " + std::to_string(c.kind));
        PcSearch_ResetAll();
        LabUi_SetScrollPosition(&gPcListScroll, 0, 3);
        ASSERT_TRUE(Pc_OpenListMenu(c.tab, c.kind));
        EXPECT_EQ(gPcListMenu->count, Pc_ListMenuEntryCount(c.tab, c.kind));
        Choose(c.entry);
        EXPECT_EQ(gPcSortKey, c.key);
        EXPECT_EQ(gPcSortDirection, c.direction);
        EXPECT_EQ(gPcListScroll.selected, 0) << "the list's cursor at the top";
        EXPECT_EQ(gPcListMenu, nullptr);
    }
    EXPECT_FALSE(Pc_OpenListMenu(2, 3)) << "no entries";
    EXPECT_EQ(gPcListMenu, nullptr);
}

// Reset needs a search or a sort; the item entry needs a listed creature.
TEST_F(PcListMenusTest, TheMainMenuResetAndItemEntries) {
    ASSERT_TRUE(Pc_OpenListMenu(0, 1));
    EXPECT_EQ(Disabled(), std::vector<int>{7});
    Choose(0);  // sort key 12
    ASSERT_TRUE(Pc_OpenListMenu(0, 1));
    EXPECT_EQ(Disabled(), std::vector<int>{});
    EXPECT_EQ(gPcListMenu->menu.cursor, 0) << "where it was left";
    Choose(7);
    EXPECT_TRUE(PcSearch_IsDefault());
    gPcListCount = 0;
    ASSERT_TRUE(Pc_OpenListMenu(1, 1));
    EXPECT_EQ(Disabled(), (std::vector<int>{5, 7}));
    EXPECT_EQ(gPcListMenu->menu.cursor, 0) << "the cursor skips the disabled reset it was left on";
    Close();
}

TEST_F(PcListMenusTest, TheVirusEntriesExcludeEachOther) {
    gPcVirusSeen = 0;
    EXPECT_EQ(Pc_ListMenuEntryCount(3, 6), 1);
    gPcVirusSeen = 1;
    ASSERT_TRUE(Pc_OpenListMenu(3, 6));
    EXPECT_EQ(gPcListMenu->count, 3);
    EXPECT_EQ(Disabled(), std::vector<int>{});
    Choose(1);
    EXPECT_TRUE(PcSearch_IsVirusChoice(1));
    ASSERT_TRUE(Pc_OpenListMenu(3, 6));
    EXPECT_EQ(Disabled(), std::vector<int>{2});
    Choose(1);  // off again
    EXPECT_FALSE(PcSearch_IsVirusChoice(1));
    gPcVirusSeen = 0;
}

// One type chosen for both slots stays in the slot chosen last; OK searches it, clear (reachable
// only while the type search is on) empties the pair.
TEST_F(PcListMenusTest, TheTypeWindowKeepsATypeInOneSlot) {
    ASSERT_TRUE(Pc_OpenListMenu(0, 5));
    PcTypeFilter* t = gPcTypeFilter;
    ASSERT_NE(t, nullptr);
    Frames(12);
    for (int i = 0; i < 6; i++) {
        Press(kDown);
        EXPECT_LT(t->button, 3) << "no clear while the type search is off";
    }
    t->button = 0;
    Press(kA);  // slot 0: the list
    EXPECT_EQ(t->focus, 1);
    Press(kA);  // the first type
    EXPECT_EQ(t->slots[0], gPcTypeOrder[0]);
    EXPECT_EQ(t->button, 1) << "on to the next slot";
    Press(kA);
    Press(kA);  // the same type into slot 1
    EXPECT_EQ(t->slots[1], gPcTypeOrder[0]);
    EXPECT_EQ(t->slots[0], 255) << "left in one slot only";
    t->button = 2;
    Press(kA);  // OK
    EXPECT_TRUE(PcSearch_IsTypesActive());
    EXPECT_EQ(gPcSearchCriteria.types[0], gPcTypeOrder[0]);
    EXPECT_EQ(gPcSearchCriteria.types[1], 255);
    Frames(12);
    EXPECT_EQ(gPcTypeFilter, nullptr);
    ASSERT_TRUE(Pc_OpenListMenu(0, 5));
    Frames(12);
    EXPECT_EQ(gPcTypeFilter->slots[0], gPcTypeOrder[0]);
    gPcTypeFilter->button = 2;
    Press(kDown);
    EXPECT_EQ(gPcTypeFilter->button, 3);
    Press(kA);  // clear
    EXPECT_FALSE(PcSearch_IsTypesActive());
    Frames(12);
    EXPECT_EQ(gPcTypeFilter, nullptr);
}

TEST_F(PcListMenusTest, GivingToACreatureThatHoldsAnItemIsRefused) {
    gPcCurrentEntry = src.Add(box, Creature(25, 10, [](CreatureRecord& c) { c.held_item = 30; }));
    ASSERT_TRUE(Pc_OpenCreatureMenu(25, 200));
    Choose(5);
    ASSERT_NE(gEvolveMsgBox, nullptr);
    EXPECT_EQ(std::string(gEvolveMsgBox->text), Msg(102));
    EXPECT_EQ(gPcListMenu, nullptr);
}

TEST_F(PcListMenusTest, NoFreePanelOpensNoMenu) {
    for (LabPanel& p : gLabPanels) {
        p.state = kLabPanelOpen;
    }
    gPcCurrentEntry = &src.entries[0];
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Pc_OpenCreatureMenu(1, 200));
    EXPECT_FALSE(Pc_OpenListMenu(0, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[lab] no free panel\n[lab] no free panel\n");
    EXPECT_EQ(gPcListMenu, nullptr);
    LabUi_ResetPanels();
}

// The creature menu's window entries each open their window over the list (those of the
// chooser, the held item and the letter: the box choice and the held-item menu need the model's
// box names and item lists, which their own tests build).
TEST_F(PcListMenusTest, TheCreatureMenusEntriesOpenTheirWindows) {
    const struct {
        int entry;
        std::function<bool()> opened;
    } kCases[] = {
        {4, [] { return gPcChooser != nullptr && gPcChooser->type == kPcChooseItemFor; }},
        {7, [] { return gPcHeldItemWindow != nullptr; }},
        {8, [] { return gPcMailWindow != nullptr; }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entry);
        LabUi_ResetPanels();
        Heap_CreateScratchPool();
        gPcChooser = nullptr;
        gPcHeldItemWindow = nullptr;
        gPcMailWindow = nullptr;
        gPcCurrentEntry = src.Add(box, Creature(25, 10, [](CreatureRecord& r) { r.held_item = kMailItem; }));
        src.Install();
        ASSERT_TRUE(Pc_OpenCreatureMenu(25, 200));
        Frames(12);
        gPcListMenu->menu.cursor = int16_t(c.entry);
        Press(kA);
        EXPECT_TRUE(c.opened());
        Frames(12);
        EXPECT_EQ(gPcListMenu, nullptr);
        EXPECT_TRUE(c.opened()) << "the menu's closing leaves the window";
    }
    gPcChooser = nullptr;
    gPcHeldItemWindow = nullptr;
    gPcMailWindow = nullptr;
}

}  // namespace
