// The academy's species screens on the booted kernel over the synthetic image: the search, the
// species list, the species page and the group lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "models/model_loader.h"
#include "pending/pending.h"
#include "synth_cart/Academy.h"
#include "library_fakes.h"
#include "testing/AcademyHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

// The run routine is a template argument, so one helper drives the search, list, page and group
// screens. The result is the number of the screen to go to next, or the screen's own number to
// stay.
template <int32_t (*RunScreen)()>
int32_t Step(uint16_t pressed) {
    Testing::PadRecord().pressed = pressed;
    Testing::PadRecord().repeat = pressed;
    return RunScreen();
}

UiNode* Node(int32_t script, const char* tag) {
    return AcademyLib_FindNode(Academy_GetTree(script), AcademyLib_Tag(tag));
}

// Expands one numbered message variable to its current text: n = 61 builds "#61" and passes it
// through the message expander. The tests use it to see what a screen has put in its variables.
std::string Var(int32_t n) {
    char text[8], out[256] = {};
    std::snprintf(text, sizeof text, "#%02d", n);
    Msg_ExpandVars(out, sizeof out, text);
    return out;
}

// The caller picks the type of the work, so each of these accessors belongs to one screen: this
// one to 8, List to 9, Page to 10 and Groups to 27. Use it only after that screen has been set.
AcademySpeciesSearchWork& Search() {
    return *Academy_Work<AcademySpeciesSearchWork>();
}
AcademySpeciesListWork& List() {
    return *Academy_Work<AcademySpeciesListWork>();
}
AcademySpeciesPageWork& Page() {
    return *Academy_Work<AcademySpeciesPageWork>();
}
AcademyGroupListsWork& Groups() {
    return *Academy_Work<AcademyGroupListsWork>();
}

using SpeciesSearch = Testing::AcademyTest;

TEST_F(SpeciesSearch, InputByState) {
    struct Case {
        const char* what;
        // The state the step starts from: 0 is the choice between the two panels, 1 the zoomed
        // names and 2 the zoomed type grid. Panel 0 holds the names and panel 1 the types.
        uint16_t state, panel, name_row, column, row;
        uint16_t pressed;
        int32_t answer;
        // States 3 and 4 are the zooms into the names and into the types, and 6 is the zoom back
        // out of the types. They appear here only as results, one step after the button.
        uint16_t state_after, name_row_after, type_index_after;
        std::vector<SoundEvent> sounds;
    };
    // The grid has two columns of nine cells. Cell 17 can be reached but not chosen. A move that
    // leads nowhere does not use up the step: right at column 1 stays on cell 11 and the A pressed
    // with it is still taken, while down with A from cell 3 only moves to 4. Zooming in starts
    // again at the top, so name row 2 and cell 14 both become 0.
    const std::vector<Case> cases = {
        {"down onto cell 17", 2, 1, 0, 1, 7, kDown, 8, 2, 0, 17, {kSoundEventCursor}},
        {"A on cell 17 does nothing", 2, 1, 0, 1, 8, kA, 8, 2, 0, 17, {}},
        {"a move and A together only move", 2, 1, 0, 0, 3, kDown | kA, 8, 2, 0, 4, {kSoundEventCursor}},
        {"right at the right column, then A", 2, 1, 0, 1, 2, kRight | kA, 9, 2, 0, 11, {kSoundEventAcademyChoose}},
        {"B zooms out of the grid", 2, 1, 0, 0, 4, kB, 8, 6, 0, 4, {kSoundEventBack}},
        {"A on a name opens the list", 1, 0, 1, 0, 0, kA, 9, 1, 1, 0, {kSoundEventAcademyChoose}},
        {"down past the last name", 1, 0, 2, 0, 0, kDown, 8, 1, 2, 0, {}},
        {"up a name", 1, 0, 2, 0, 0, kUp, 8, 1, 1, 0, {kSoundEventCursor}},
        {"B on the panels leaves", 0, 1, 0, 0, 0, kB | kLeft, 7, 0, 0, 0, {kSoundEventBack}},
        {"right to the type panel", 0, 0, 0, 0, 0, kRight, 8, 0, 0, 0, {kSoundEventCursor}},
        {"A on the name panel zooms", 0, 0, 2, 0, 0, kA, 8, 3, 0, 0, {kSoundEventAcademyOpen}},
        {"A on the type panel zooms", 0, 1, 0, 1, 5, kA, 8, 4, 0, 0, {kSoundEventAcademyOpen}},
    };
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        Academy_ResetSpeciesSearch();
        Academy_SetScreen(8);
        // Three name groups, rows 0 to 2, which is why down on row 2 stays there without a sound.
        EXPECT_EQ(gAcademySpeciesSearch.name_count, 3);
        gAcademySpeciesSearch.home[0] = 400;  // a panel's home: zooming out takes several frames
        gAcademySpeciesSearch.home[1] = 300;
        EXPECT_EQ(gAcademySpeciesSearch.type_count, 18);
        for (const Case& c : cases) {
            AcademySpeciesSearch& s = gAcademySpeciesSearch;
            // The whole input state is written for each case, because a case may leave the search
            // in a zoom or on another cell.
            s.state = c.state;
            s.panel = c.panel;
            s.name_row = c.name_row;
            s.type_column = c.column;
            s.type_row = c.row;
            // The index must agree with the column and row: column 1, row 7 is cell 1 * 9 + 7 =
            // 16, and down then gives 17.
            s.type_index = uint16_t(c.column * 9 + c.row);
            const size_t mark = Testing::RecordMark();
            EXPECT_EQ(Step<Academy_RunSpeciesSearch>(c.pressed), c.answer) << c.what;
            EXPECT_EQ(s.state, c.state_after) << c.what;
            EXPECT_EQ(s.name_row, c.name_row_after) << c.what;
            EXPECT_EQ(s.type_index, c.type_index_after) << c.what;
            EXPECT_EQ(Testing::SoundsSince(mark), c.sounds) << c.what;
            // The list screen is reached from both panels, and selection_kind tells them apart: 1
            // for a type from the grid, 0 for a name group. It is checked only when the step
            // opened the list.
            if (c.answer == 9) {
                EXPECT_EQ(s.selection_kind, c.state == 2 ? 1 : 0) << c.what;
            }
        }
        Close();
    }));
}

TEST_F(SpeciesSearch, ZoomsEndExactlyInTheCornerAndAtHome) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        // Both panels make the full trip, since each has its own home and its own zoomed state.
        for (const uint16_t panel : {0, 1}) {
            Academy_ResetSpeciesSearch();
            Academy_SetScreen(8);
            gAcademySpeciesSearch.panel = panel;
            Step<Academy_RunSpeciesSearch>(0);
            const AcademyScaledSprite& big = Search().panels[panel];
            // The home is copied as numbers because big refers to the live sprite, which the zoom
            // moves.
            const float home_x = big.centre_x, home_y = big.centre_y;
            Step<Academy_RunSpeciesSearch>(kA);
            int32_t frames = 0;
            // Panel 0 ends in state 1 and panel 1 in state 2. The frame limit keeps a zoom that
            // never ends from hanging the test; the assertion after the loop then reports it.
            while (gAcademySpeciesSearch.state != 1 + panel && frames++ < 60) {
                Step<Academy_RunSpeciesSearch>(0);
            }
            ASSERT_EQ(gAcademySpeciesSearch.state, 1 + panel) << "panel " << panel;
            // The cast drops the fraction, so only the whole part of the position is compared.
            EXPECT_EQ(int32_t(big.centre_x), 120);
            EXPECT_EQ(int32_t(big.centre_y), 180);
            // The panel that was not chosen shrinks to almost nothing, and the labels stop
            // drawing, until the zoom out brings them back.
            EXPECT_FLOAT_EQ(Search().panels[1 - panel].scale_x, 0.01f);
            EXPECT_EQ(Search().labels[1]->flags & kUiDraws, 0);
            Step<Academy_RunSpeciesSearch>(kB);
            frames = 0;
            while (gAcademySpeciesSearch.state != 0 && frames++ < 60) {
                Step<Academy_RunSpeciesSearch>(0);
            }
            ASSERT_EQ(gAcademySpeciesSearch.state, 0);
            EXPECT_EQ(int32_t(big.centre_x), int32_t(home_x));
            EXPECT_EQ(int32_t(big.centre_y), int32_t(home_y));
            EXPECT_NE(Search().labels[1]->flags & kUiDraws, 0) << "the labels are back";
        }
        Close();
    }));
}

TEST_F(SpeciesSearch, BackFromTheListItIsZoomedAtOnce) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        Academy_ResetSpeciesSearch();
        // The state is set before the screen opens, since opening is what has to notice it. It
        // lives in the global record, apart from the screen's work that is read below.
        gAcademySpeciesSearch.state = 2;
        gAcademySpeciesSearch.type_column = 1;
        gAcademySpeciesSearch.type_row = 3;
        // Column 1, row 3: 1 * 9 + 3 = 12.
        gAcademySpeciesSearch.type_index = 12;
        Academy_SetScreen(8);
        const AcademySpeciesSearchWork& w = Search();
        // Read before any step has run, so the zoomed place and size must come from opening the
        // screen and not from the animation.
        EXPECT_EQ(w.panels[1].centre_x, 120.0f);
        EXPECT_EQ(w.panels[1].centre_y, 180.0f);
        EXPECT_FLOAT_EQ(w.panels[1].scale_x, 0.6f);
        EXPECT_FLOAT_EQ(w.panels[0].scale_x, 0.01f);
        EXPECT_EQ(Step<Academy_RunSpeciesSearch>(0), 8);
        EXPECT_EQ(gAcademySpeciesSearch.state, 2);
        EXPECT_EQ(gAcademySpeciesSearch.type_index, 12);
        // The type panel's nodes follow state 2: tttt is shown and nnnn is hidden.
        EXPECT_NE(Node(78, "tttt")->flags & kUiVisible, 0);
        EXPECT_EQ(Node(78, "nnnn")->flags & kUiVisible, 0);
        Close();
    }));
}

// The page requests its model: the loader's thread answers (the image has no models).
void OpenPage(int32_t species, int32_t return_screen) {
    Testing::StartModelLoader();
    Academy_SetScreen(2);  // from another screen, so that the page opens afresh
    // Filled in before screen 10 is set, because the page takes its species, return screen and
    // selected button from here. The last value selects button 1.
    gAcademySpeciesPageInput = {int16_t(species), int16_t(return_screen), 1};
    Academy_SetScreen(10);
}

using SpeciesList = Testing::AcademyTest;

// Opens the species list of name group `row` from the search.
void OpenNameList(int32_t row) {
    Academy_ResetSpeciesSearch();
    Academy_SetScreen(8);
    // Writing state 1 directly skips the zoom into the names, so the first A already chooses the
    // row.
    gAcademySpeciesSearch.state = 1;
    gAcademySpeciesSearch.name_row = uint16_t(row);
    // A failed assertion returns from this helper only, before the list is opened; the calling
    // test carries on.
    ASSERT_EQ(Step<Academy_RunSpeciesSearch>(kA), 9);
    Academy_SetScreen(9);
}

TEST_F(SpeciesList, AnEmptyCellIsSilentAndAAndBWaitForTheScroll) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        OpenNameList(2);  // species 26-30
        AcademyGrid& g = List().grid;
        EXPECT_EQ(g.count, 5);
        EXPECT_EQ(Var(61), Msg_Get(59, 20));
        // Five species fill columns 0 to 4 of the first row, so column 5 is the first empty cell.
        g.cursor_column = 5;
        size_t mark = Testing::RecordMark();
        EXPECT_EQ(Step<Academy_RunSpeciesList>(kA), 9);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{});
        g.cursor_column = 4;
        // Imitates a scroll under way: the moving flag is set and the target differs from the
        // offset. The cursor is now on a filled cell, so only the scroll can hold back A and B.
        g.moving = 1;
        g.scroll_target = -65;
        mark = Testing::RecordMark();
        EXPECT_EQ(Step<Academy_RunSpeciesList>(kA), 9) << "A while the grid scrolls";
        EXPECT_EQ(Step<Academy_RunSpeciesList>(kB), 9) << "B while the grid scrolls";
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{});
        // Ends the scroll by hand, with offset and target equal again. The same A now opens column
        // 4, which is species 26 + 4 = 30.
        g.moving = 0;
        g.scroll_offset = g.scroll_target = 0;
        EXPECT_EQ(Step<Academy_RunSpeciesList>(kA), 10);
        EXPECT_EQ(gAcademySpeciesPageInput.species, 30);
        EXPECT_EQ(gAcademySpeciesPageInput.return_screen, 9);
        EXPECT_EQ(gAcademySpeciesPageInput.button, 1);
        Close();
    }));
}

TEST_F(SpeciesList, BackFromThePageAsLeftANewOpeningAtTheTop) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        OpenNameList(1);  // species 13-25
        Step<Academy_RunSpeciesList>(kRight);
        Step<Academy_RunSpeciesList>(kRight);
        Step<Academy_RunSpeciesList>(kDown);
        // Idle frames let the movement finish, since A is not taken while the grid scrolls.
        for (int i = 0; i < 10; i++) {
            Step<Academy_RunSpeciesList>(0);
        }
        // A copy, not a reference, so that the scroll before leaving can be compared with the one
        // after the return.
        const AcademyScroll scroll = List().scroll;
        ASSERT_EQ(Step<Academy_RunSpeciesList>(kA), 10);
        // Rows hold six species, so column 2 of row 1 is entry 1 * 6 + 2 = 8, counted from the
        // group's first species, 13.
        EXPECT_EQ(gAcademySpeciesPageInput.species, 13 + 8);
        // Screen 10 requests a model on opening, so the loader has to be running first.
        Testing::StartModelLoader();
        Academy_SetScreen(10);
        gAcademySpeciesSearch.name_row = 0;  // the saved grid brings the search's rows back too
        Academy_SetScreen(9);
        const AcademyGrid& g = List().grid;
        EXPECT_EQ(g.cursor_column, 2);
        EXPECT_EQ(g.cursor_row, 1);
        EXPECT_EQ(g.count, 13);
        EXPECT_EQ(gAcademySpeciesSearch.name_row, 1);
        EXPECT_EQ(std::memcmp(&List().scroll, &scroll, sizeof scroll), 0);
        EXPECT_EQ(Step<Academy_RunSpeciesList>(kB), 8);
        Academy_SetScreen(8);
        // The search comes back still zoomed on name row 1, so a single A opens the list again.
        // This time it is opened from the search and not from the page, so the cursor and scroll
        // start at zero.
        ASSERT_EQ(Step<Academy_RunSpeciesSearch>(kA), 9);
        Academy_SetScreen(9);
        EXPECT_EQ(List().grid.cursor_column, 0);
        EXPECT_EQ(List().grid.cursor_row, 0);
        EXPECT_EQ(List().scroll.offset, 0);
        Close();
    }));
}

using SpeciesPage = Testing::AcademyTest;

// Gives species s the two types (base record bytes 7 and 8) and the six base stats.
void SetSpecies(int32_t s, int32_t type1, int32_t type2, std::vector<uint8_t> stats) {
    // Records are 22 bytes long and species count from 1, so species 4 starts at byte 66. s must
    // be at least 1.
    uint8_t* base = &gSpeciesBase[22 * (s - 1)];
    for (size_t i = 0; i < stats.size(); i++) {
        // The stats go to bytes 1 to 6, so more than six values would run into the types at 7 and
        // 8.
        base[1 + i] = stats[i];
    }
    base[7] = uint8_t(type1);
    base[8] = uint8_t(type2);
}

TEST_F(SpeciesPage, TypesTextsAndStatBars) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        // The base records hold type numbers, while the names in message file 12 are looked up by
        // display order. This turns orders 2 and 5 into type numbers, so that the page must show
        // entries 2 and 5.
        const int32_t t2 = Academy_GetTypeByOrder(2), t5 = Academy_GetTypeByOrder(5);
        // The same type twice stands for a single type: the count is 1 and the name appears once,
        // with no slash.
        SetSpecies(4, t2, t2, {200, 50, 60, 70, 80, 90});
        SetSpecies(5, t2, t5, {10, 20, 30, 40, 50, 60});
        OpenPage(4, 9);
        EXPECT_EQ(Page().type_count, 1);
        EXPECT_EQ(Var(47), Msg_Get(12, 2));
        EXPECT_EQ(Page().stats[0], 200);
        OpenPage(5, 9);
        EXPECT_EQ(Page().type_count, 2);
        EXPECT_EQ(Var(47), std::string(Msg_Get(12, 2)) + "/" + Msg_Get(12, 5));
        Close();
    }));
    struct Bar {
        int32_t stat, maximum, length;
    };
    // A stat at or above the maximum gives the full length, 142, and no more. Below it the length
    // is not a plain share of 142: 64 of 128 gives 67, not 71. Small stats still show, and 0 gives
    // an empty bar.
    for (const Bar& b : std::vector<Bar>{{64, 128, 67}, {200, 128, 142}, {128, 128, 142}, {121, 120, 142},
                                         {4, 120, 5}, {6, 120, 7}, {0, 120, 0}}) {
        EXPECT_EQ(Academy_StatBarLength(b.stat, b.maximum), b.length) << b.stat << " of " << b.maximum;
    }
}

TEST_F(SpeciesPage, InputFromFrameFiveBStaysOnReturnTenAndTheTableDrawsThreeFrames) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        OpenPage(7, 10);
        size_t mark = Testing::RecordMark();
        // The first five steps after opening take no input: A is pressed in each, yet the page
        // stays and no sound plays.
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(Step<Academy_RunSpeciesPage>(kA), 10) << "frame " << i;
        }
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{});
        EXPECT_NE(Node(58, "te_1")->flags & kUiVisible, 0) << "button 1 marks te_1";
        EXPECT_EQ(Step<Academy_RunSpeciesPage>(kRight), 10);
        EXPECT_NE(Node(58, "te_2")->flags & kUiVisible, 0);
        EXPECT_EQ(Node(58, "te_1")->flags & kUiVisible, 0);
        mark = Testing::RecordMark();
        // The return screen is the page itself here, so B plays its sound but must not drop the
        // model that is still on view.
        EXPECT_EQ(Step<Academy_RunSpeciesPage>(kB), 10) << "return screen 10 stays";
        EXPECT_EQ(gAcademy.model_view_state, 1) << "and keeps the model";
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventBack});
        // A goes to screen 10 plus the button: button 2, chosen by the move right, leads to 12,
        // and button 1 leads to 11 further down. Leaving this way does end the model view.
        EXPECT_EQ(Step<Academy_RunSpeciesPage>(kA), 12);
        EXPECT_EQ(gAcademy.model_view_state, 0);

        OpenPage(7, 9);
        // Every opening has its own wait, so the five frames are used up again before a button
        // counts.
        for (int i = 0; i < 5; i++) {
            Step<Academy_RunSpeciesPage>(0);
        }
        EXPECT_EQ(Step<Academy_RunSpeciesPage>(kA), 11) << "the initial button 1";
        OpenPage(7, 28);
        for (int i = 0; i < 5; i++) {
            Step<Academy_RunSpeciesPage>(0);
        }
        EXPECT_EQ(Step<Academy_RunSpeciesPage>(kB), 28);

        // Frames of the loop: the table's draw count runs 1, 2, 3 and then hides the stat icons.
        OpenPage(7, 9);
        Frames(3);
        EXPECT_EQ(Page().draw_frames, 3);
        EXPECT_NE(Node(58, "mthp")->flags & kUiVisible, 0);
        EXPECT_EQ(Node(58, "book")->flags & kUiDraws, 0);
        // The stat icons last through the third frame; the fourth is the first without them.
        Frames(1);
        EXPECT_EQ(Node(58, "mthp")->flags & kUiVisible, 0);
        EXPECT_EQ(Node(58, "ers1")->flags & kUiVisible, 0);
        Close();
    }));
}

TEST_F(SpeciesPage, ASpeciesOutsideTheTableShowsNothing) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        // The table holds species 1 to 251, so 0 and 252 lie just outside its ends, and -3 covers
        // a negative number.
        for (const int32_t species : {0, 252, -3}) {
            OpenPage(species, 9);
            EXPECT_EQ(Page().valid, 0) << species;
            // No model is put on view for a species that does not exist.
            EXPECT_EQ(gAcademy.model_view_state, 0) << species;
            EXPECT_EQ(Node(58, "name")->flags & kUiDraws, 0) << species;
            Frames(2);
            // The wait for input applies here too, so B is pressed only after it has run out.
            for (int i = 0; i < 5; i++) {
                Step<Academy_RunSpeciesPage>(0);
            }
            EXPECT_EQ(Step<Academy_RunSpeciesPage>(kB), 9) << "B still leaves";
        }
        Close();
    }));
}

using GroupLists = Testing::AcademyTest;

TEST_F(GroupLists, GroupsSwitchingAndJumps) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        // Species 3 and 200-206 have the group byte 0 (the gender-unknown class): both of species
        // 3's lists are that class's members.
        LibraryFakes::FakeData fake;
        for (int32_t s = 1; s <= 251; s++) {
            fake.order.push_back(s);
        }
        fake.egg_groups[3] = 0;
        for (int32_t s = 200; s <= 206; s++) {
            fake.egg_groups[s] = 0;
        }
        // The made-up order and groups must be in place before screen 27 opens, because its lists
        // are built from them.
        LibraryFakes::Install(fake);
        gAcademySpeciesPageInput.species = 3;
        Academy_SetScreen(27);
        // Species 3 itself and the seven from 200 to 206 make eight members.
        EXPECT_EQ(Groups().grids[0].count, 8);
        EXPECT_EQ(Groups().grids[1].list[0], 3);
        EXPECT_EQ(Groups().grids[1].list[1], 200);

        struct Case {
            const char* what;
            int16_t active;
            uint16_t pressed;
            int32_t answer;
            int16_t active_after;
            std::vector<SoundEvent> sounds;
        };
        // Down is a jump within the active grid and wins over the buttons pressed with it: right
        // does not change the grid and B does not leave. Leaving sets the active grid to -1.
        const std::vector<Case> cases = {
            {"left at grid 0 does nothing", 0, kLeft, 27, 0, {}},
            {"right at grid 1 does nothing", 1, kRight, 27, 1, {}},
            {"right to grid 1", 0, kRight, 27, 1, {kSoundEventCursor}},
            {"left to grid 0", 1, kLeft, 27, 0, {kSoundEventCursor}},
            {"a jump ignores right and B", 0, kDown | kRight | kB, 27, 0, {}},
            {"B leaves", 1, kB, 24, -1, {kSoundEventBack}},
        };
        for (const Case& c : cases) {
            Groups().active = c.active;
            // Both grids go back to the top at rest, so a jump or scroll in one case does not
            // reach the next.
            for (AcademyGrid& g : Groups().grids) {
                g.cursor_row = g.cursor_view_row = 0;
                g.moving = 0;
                g.scroll_offset = g.scroll_target = 0;
                g.top_row = 0;
            }
            const size_t mark = Testing::RecordMark();
            EXPECT_EQ(Step<Academy_RunGroupLists>(c.pressed), c.answer) << c.what;
            EXPECT_EQ(Groups().active, c.active_after) << c.what;
            EXPECT_EQ(Testing::SoundsSince(mark), c.sounds) << c.what;
        }
        // Pairs with the Install above, so the made-up groups do not outlast this test.
        LibraryFakes::Remove();
        Close();
    }));
}

}  // namespace
