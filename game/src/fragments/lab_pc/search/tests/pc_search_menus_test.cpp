// The generation search menu (the value in force disabled, clear only while a generation is
// searched, each choice saving the search and rebuilding the list) and the notice of why the
// current creature left the search: one failed criterion by its own text, two by the common one,
// none shown while the creature is still listed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/search/pc_search_menus.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pc_builders.h"
#include "pc_pad.h"
#include "pc_share_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using PcTesting::Creature;

// Exercises the generation menu, the rules menu, the mismatch notice and the list labels against a
// small party and the loaded message file. Menus are driven with pad presses and panel updates,
// and the results are read from the menu records, the search criteria, the list and the recorded
// sounds. The notice test changes a listed creature's record, applies the search again so that the
// creature drops out, and compares the message box's text with the expected entry.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;

// Gives an empty string for a missing entry, as the menu code does, so expected and actual texts
// can be compared directly.
std::string Msg(int entry) {
    const char* t = Msg_Get(37, entry);
    return t != nullptr ? t : "";
}

// Holds eleven creatures: species 1 to 10 at levels 10 to 19, and species 200 at level 30 as the
// one outside the first 151.
class PcSearchMenus : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"species-tables", "lab-pc"});
        LoadCart(cart);
        // The messages must be loaded before a menu opens, because the menus fetch their titles
        // and choices while opening.
        ASSERT_TRUE(RunOnGame([] {
            Archive_OpenCommon(kAssetMessages);
            Msg_LoadFile(37);
        }));
        Heap_CreateScratchPool();
        gLabShared.cartKind = 5;
        Input_SetRepeatSource(0);
        LabUi_ResetPanels();
        gPcGroupMenu = nullptr;
        gEvolveMsgBox = nullptr;
        PcSourceBox* box = src.Box(kPcGroupParty, 0, true, 40);
        for (int i = 0; i < 10; i++) {
            src.Add(box, Creature(uint8_t(1 + i), uint8_t(10 + i)));
        }
        src.Add(box, Creature(200, 30));
        src.Install();
        pool = Heap_CreatePool(0x4000, 0);
        ASSERT_TRUE(PcSearch_Init(pool));
        PcSearch_ResetAll();
        LabUi_InitScrollList(&gPcListScroll, gPcListCount, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, 70);
        LabUi_SetScrollPosition(&gPcListScroll, 2, 4);
        gLabShared.screenHasFocus = 0;
        gLabShared.screenVisible = 1;
    }
    // Some tests end with a menu or notice still open, so the global pointers are cleared before
    // the next test can meet them.
    void TearDown() override {
        gPcGroupMenu = nullptr;
        gPcRulesMenu = nullptr;
        gEvolveMsgBox = nullptr;
        gPcCurrentEntry = nullptr;
        Testing::LabTest::TearDown();
    }
    static void Press(uint16_t buttons) {
        PcTesting::SetPadButtons(buttons);
        LabUi_UpdatePanels();
        PcTesting::SetPadButtons(0);
        LabUi_UpdatePanels();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; i++) {
            Press(0);
        }
    }
    PcListEntry* Entry(int i) { return &src.entries[size_t(i)]; }

    SynthCart::Cart cart;
    PcTesting::Sources src;
    HeapPool* pool = nullptr;
};

TEST_F(PcSearchMenus, TheGenerationInForceIsDisabledAndClearNeedsOne) {
    ASSERT_NE(Pc_OpenSearchGroupMenu(), nullptr);
    EXPECT_EQ(std::string(gPcGroupMenu->list.title), Msg(58));
    // The first three marks are the generations and the fourth is clear.
    const uint8_t off[4] = {0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(gPcGroupMenu->disabled, off, 4), 0) << "clear with no generation searched";
    Frames(12);
    Press(kDown);
    Press(kDown);
    Press(kA);  // value 2: eggs and the later species
    // Two steps down from entry 0 reach entry 2, and the entry's number is itself the generation
    // value.
    EXPECT_EQ(gPcSearchCriteria.generation, 2u);
    EXPECT_NE(gPcSearchCriteria.mask & kPcByGeneration, 0);
    EXPECT_EQ(gPcListCount, 1) << "species 200 alone";
    EXPECT_EQ(gPcListScroll.selected, 0);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventPcCommand)), 1u);
    Frames(12);
    EXPECT_EQ(gPcGroupMenu, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);

    ASSERT_NE(Pc_OpenSearchGroupMenu(), nullptr);
    const uint8_t on[4] = {0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(gPcGroupMenu->disabled, on, 4), 0) << "value 2 disabled, clear enabled";
    Frames(12);
    // Entry 2 is disabled now, so two steps go 0, 1, 3.
    for (int i = 0; i < 2; i++) {
        Press(kDown);
    }
    EXPECT_EQ(gPcGroupMenu->cursor, 3) << "past the disabled entry";
    Press(kA);
    EXPECT_EQ(gPcSearchCriteria.mask & kPcByGeneration, 0);
    EXPECT_EQ(gPcListCount, 11);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventLabReset)), 1u);
    Frames(12);

    // Opened a third time with nothing searched; closing by B must not set the criterion.
    ASSERT_NE(Pc_OpenSearchGroupMenu(), nullptr);
    Frames(12);
    Press(kB);
    EXPECT_EQ(gPcSearchCriteria.mask & kPcByGeneration, 0) << "B changes nothing";
}

// The rules menu: clear only while a rule set is searched, the preset in force disabled; the
// player's rule sets in the side list (the one in force disabled; none usable: sound 73), a choice
// keeping its level bounds, even a lowest level above the highest.
TEST_F(PcSearchMenus, TheRulesMenuChoosesAPresetOrThePlayersRuleSet) {
    ASSERT_NE(gPcRuleChoices, nullptr);
    // Copies the name without a terminator, so a name of 20 characters fills the field to its last
    // byte. The rest of the record is zeroed first, and every byte of the species set is then
    // filled.
    auto rule = [](RulesRecord& r, const char* name, uint8_t low, uint8_t high) {
        r = RulesRecord{};
        std::memcpy(r.name, name, std::strlen(name));
        std::memset(r.species_set, 0xFF, sizeof r.species_set);
        r.min_level = low;
        r.max_level = high;
    };
    // With no rule sets the side list is empty, which is the case where entry 3 must refuse the
    // focus.
    gPcRuleChoices->customCount = 0;
    ASSERT_NE(Pc_OpenSearchRulesMenu(), nullptr);
    EXPECT_EQ(gPcRulesMenu->menuDisabled[4], 1) << "clear with no rule set searched";
    Frames(12);
    for (int i = 0; i < 3; i++) {
        Press(kDown);
    }
    ASSERT_EQ(gPcRulesMenu->cursor, 3);
    Press(kA);
    EXPECT_EQ(gPcRulesMenu->sideFocus, 0) << "no rule set of the player's";
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventLabRefused)), 1u);
    // The focus never left the menu, so one B closes all three panels.
    Press(kB);
    Frames(12);
    EXPECT_EQ(gPcRulesMenu, nullptr);

    rule(gPcRuleChoices->custom[0], "ONE", 1, 100);
    // The lowest level lies above the highest on purpose: the bounds must reach the criteria as
    // they are, neither swapped nor limited.
    rule(gPcRuleChoices->custom[1], "TWENTY CHARACTERS!!!", 60, 20);  // fills its field
    gPcRuleChoices->customCount = 2;
    ASSERT_NE(Pc_OpenSearchRulesMenu(), nullptr);
    EXPECT_EQ(std::string(gPcRulesMenu->sideNames[1]), "TWENTY CHARACTERS!!!");
    Frames(12);
    for (int i = 0; i < 3; i++) {
        Press(kDown);
    }
    Press(kA);
    ASSERT_EQ(gPcRulesMenu->sideFocus, 1);
    Press(kDown);
    Press(kA);
    // Side row 1 is rule 3 + 1, since the first three numbers belong to the presets.
    EXPECT_EQ(gPcSearchCriteria.rule, 4u);
    EXPECT_NE(gPcSearchCriteria.mask & kPcByRule, 0);
    EXPECT_EQ(gPcSearchCriteria.ruleLevelLow, 60);
    EXPECT_EQ(gPcSearchCriteria.ruleLevelHigh, 20);
    EXPECT_EQ(gPcListScroll.selected, 0);
    Frames(12);
    EXPECT_EQ(gPcRulesMenu, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);

    ASSERT_NE(Pc_OpenSearchRulesMenu(), nullptr);
    EXPECT_EQ(gPcRulesMenu->menuDisabled[4], 0) << "clear";
    EXPECT_EQ(gPcRulesMenu->sideDisabled[1], 1) << "the rule set in force";
    // Row 0 is free, so the side cursor has no disabled row to pass.
    EXPECT_EQ(gPcRulesMenu->sideCursor, 0);
    Frames(12);
    Press(kDown);
    Press(kA);  // preset 1
    EXPECT_EQ(gPcSearchCriteria.rule, 1u);
    Frames(12);
    ASSERT_NE(Pc_OpenSearchRulesMenu(), nullptr);
    EXPECT_EQ(gPcRulesMenu->menuDisabled[1], 1) << "the preset in force";
    // The preset in force is entry 1, so opening leaves the cursor on entry 0.
    EXPECT_EQ(gPcRulesMenu->cursor, 0);
    Frames(12);
    for (int i = 0; i < 3; i++) {
        Press(kDown);  // 0, 2, 3, 4: past the disabled preset
    }
    EXPECT_EQ(gPcRulesMenu->cursor, 4);
    Press(kA);
    EXPECT_EQ(gPcSearchCriteria.mask & kPcByRule, 0);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventLabReset)), 1u);
}

TEST_F(PcSearchMenus, TheMismatchNoticeNamesTheFailedCriterion) {
    // A row names the criteria switched on, the change made to the creature and the message entry
    // expected. Where both species and level fail, the common entry 129 replaces the separate
    // texts.
    const struct {
        const char* what;
        uint16_t bits;
        void (*change)(CreatureRecord&);
        int notice;  // 0 none
    } cases[] = {
        {"still listed", kPcBySpecies, [](CreatureRecord&) {}, 0},
        {"evolved out of a species search", kPcBySpecies, [](CreatureRecord& c) { c.species = 6; }, 122},
        {"out of the level range", kPcByLevel, [](CreatureRecord& c) { c.level = 90; }, 119},
        {"both", kPcBySpecies | kPcByLevel, [](CreatureRecord& c) { c.species = 6, c.level = 90; }, 129},
        {"a late move out of the first generation", kPcByGeneration, [](CreatureRecord& c) { c.moves[0] = 200; },
         124},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A notice from the case before may still hold a panel, so panels, box pointer and search
        // start afresh for each row.
        LabUi_ResetPanels();
        gEvolveMsgBox = nullptr;
        PcSearch_ResetAll();
        PcListEntry* e = Entry(4);
        // Undoes the previous row's change: species 5 at level 14 meets every criterion set below.
        e->record = Creature(5, 14);
        // All the values are set for every row, but only the criteria named in its bits are
        // switched on.
        gPcSearchCriteria.species = 5;
        gPcSearchCriteria.levelFrom = 1;
        gPcSearchCriteria.levelTo = 50;
        gPcSearchCriteria.generation = 0;
        PcSearch_SetCriteria(c.bits, true);
        PcSearch_Apply();
        gPcCurrentEntry = e;
        // The creature has to be in the list before the change, or a later absence would prove
        // nothing about the change.
        ASSERT_GE(PcSearch_IndexOf(e), 0);
        c.change(e->record);
        // The flags depend on the list as last built, so the search is applied again before the
        // notice is asked for.
        PcSearch_Apply();
        // The name is made of format conversions, to check that it is handled as data and leaves
        // the message text intact.
        EXPECT_EQ(Pc_ShowSearchMismatch("%s%n"), c.notice != 0);
        if (c.notice != 0) {
            ASSERT_NE(gEvolveMsgBox, nullptr);
            EXPECT_EQ(std::string(gEvolveMsgBox->text), Msg(c.notice));
        } else {
            EXPECT_EQ(gEvolveMsgBox, nullptr);
        }
    }
}

TEST_F(PcSearchMenus, ListLabelsInTheirSourcesColour) {
    char label[96];
    // Three different numbers show that the label takes row 2 and writes red, green and blue in
    // order.
    gPcLabelColours[2][0] = 1, gPcLabelColours[2][1] = 2, gPcLabelColours[2][2] = 3;
    // Index 4 is shown as 5, because labels count from 1. The label for source 0 below carries no
    // number although it is given the same index.
    EXPECT_EQ(std::string(Pc_FormatSearchLabel(label, sizeof label, 2, 4)),
              "<COL1,PUSH,1,2,3,255>" + Msg(11) + " 5<COL1,POP>");
    EXPECT_EQ(std::string(Pc_FormatSearchLabel(label, sizeof label, 0, 4)),
              "<COL1,PUSH,255,255,255,255>" + Msg(9) + "<COL1,POP>");
    // The table is a global shared with other tests, so its row is put back. The checks above do
    // not stop the test when they fail, so this line is still reached.
    gPcLabelColours[2][0] = 150, gPcLabelColours[2][1] = 220, gPcLabelColours[2][2] = 255;
}

}  // namespace
