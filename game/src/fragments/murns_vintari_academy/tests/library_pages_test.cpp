// The library's creature-moves page (screen 11) and move-learners page (screen 15) on the booted
// kernel over the synthetic image, with fake learnsets and machine bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "fragments/murns_vintari_academy/moves/library_move_cells.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/moves/library_move_pages.h"
#include "fragments/murns_vintari_academy/types/library_types.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "kernel/kernel_hooks.h"
#include "models/model_loader.h"
#include "models/portraits.h"
#include "library_fakes.h"
#include "library_testing.h"
#include "synth_cart/Academy.h"
#include "synth_cart/Areas.h"
#include "testing/AcademyHarness.h"

namespace {

using namespace LibraryTesting;

// One bit per button, in the form Step writes into the pad record, where a mask can stand for
// newly pressed, repeating or held buttons.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

// Shared ground for the page tests. A test fills `fake` and, where needed, the overlay's tables,
// loads the cart, and then works inside RunOnGame: Open, Start, set a page's input, enter its
// screen, and call its update routine through Step. Step returns the number of the screen wanted
// next, and the tests that go on to that screen enter it themselves with Academy_SetScreen.
class LibraryPages : public Testing::AcademyTest {
protected:
    void SetUp() override {
        // The base set-up comes first and the fakes last; TearDown undoes them in the reverse
        // order. The cart is only edited here, since each test that boots the game loads it later
        // with LoadCart.
        Testing::AcademyTest::SetUp();
        // Machine texts that show their number (variable 2).
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < 300; e++) {
            texts.push_back(e == 57   ? "TM#02"
                            : e == 58 ? "HM#02"
                            : e == uint32_t(SynthCart::kAcademySearchEndEntry) ? "end"
                                                                              : SynthCart::MessageText(59, e));
        }
        cart.SetArchiveFile(2, 59, SynthCart::MessageFile(texts));
        // The tests go on changing `fake` after this call, even between two openings of a page,
        // and expect the page to see the new values, so the fixture's object has to stay in place
        // until Remove.
        LibraryFakes::Install(fake);
    }
    void TearDown() override {
        LibraryFakes::Remove();
        Testing::AcademyTest::TearDown();
    }
    // The entries are triples of level, move and a bit mask. Bits 0 to 3 stand for groups 1 to 4
    // and 0x40 marks an egg move, so {12, 90, 0x05} is move 90 at level 12 in groups 1 and 3.
    void Learnset(int32_t species, std::vector<uint8_t> entries) {
        LibraryFakes::SetLearnset(fake, species, std::move(entries));
    }
    // Passing through screen 2 means that screen 11 is entered from another screen even when the
    // previous case left it open. The input is written between the two changes, so it is in place
    // when the page starts.
    void OpenMoves(int32_t species) {
        Academy_SetScreen(2);
        gAcademySpeciesPageInput = {int16_t(species), 10, 1};
        Academy_SetScreen(11);
    }
    // LibraryMove has to be set before screen 15 opens, because the page gets its move from there.
    // The cast limits the move to one byte; 0 is used below for a move that nobody learns.
    void OpenLearners(int32_t move) {
        Academy_SetScreen(2);
        LibraryMove = uint8_t(move);
        Academy_SetScreen(15);
    }
    LibraryFakes::FakeData fake;
};

// Both helpers view the current screen's work memory as one page's type, so each is meaningful
// only while its own page is open. Fetch the reference again after a screen change, as the checks
// on species 8 do.
LibraryMoveListWork& List() {
    return *Academy_Work<LibraryMoveListWork>();
}
LibrarySpeciesMovesWork& Moves() {
    return *Academy_Work<LibrarySpeciesMovesWork>();
}

TEST_F(LibraryPages, MovesInfoBoxByOpenColumns) {
    struct Case {
        int32_t second, quessel;
        std::string group3_machine, group4_machine;
        int32_t egg_label;
        bool quessel_logo;
    };
    // Move 80 at level 1 in group 1, machine 5 in the first generation and 12 in the second.
    Learnset(7, {1, 80, 0x01});
    // A machine move takes two steps: the first list pairs a species with a machine, the second a
    // machine with its move. Species 7 has machine 5 and machine 5 teaches move 80, which gives
    // "TM5" in the group 1 column.
    fake.gen1 = {{7, 5}};
    fake.gen1_moves = {{5, 80}};
    fake.gen2 = {{7, 12}};
    fake.gen2_moves = {{12, 80}};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        const std::string hidden = Text(59, 268);
        // The rows have both switches open, then the second generation closed, then quessel
        // closed. The first closure puts the hidden text in the machine cells of groups 3 and 4;
        // the second empties group 4 only and also changes the egg label and hides the logo.
        const std::vector<Case> cases = {
            {1, 1, "TM5", "TM5", 55, true},
            {0, 1, hidden, hidden, 55, true},
            {1, 0, "TM5", "", 269, false},
        };
        for (const Case& c : cases) {
            fake.second_gen = c.second;
            fake.quessel = c.quessel;
            OpenMoves(7);
            SCOPED_TRACE(testing::Message() << "second " << c.second << " quessel " << c.quessel);
            EXPECT_EQ(Var(51), Text(59, 61)) << "level 1";
            EXPECT_EQ(Var(52), Text(59, 70));
            EXPECT_EQ(Var(55), "TM5");
            EXPECT_EQ(Var(56), Text(59, 70)) << "no machine in group 2";
            EXPECT_EQ(Var(57), c.group3_machine) << "machine 12 shows the first machine's number";
            EXPECT_EQ(Var(58), c.group4_machine);
            EXPECT_EQ(Entry(Node(69, "OYAG")), c.egg_label);
            // The masked flag is compared with zero first, since the bare mask value would not
            // compare equal to a bool of true.
            EXPECT_EQ((Node(69, "ques")->flags & kUiVisible) != 0, c.quessel_logo);
            EXPECT_EQ(reinterpret_cast<UiImageNode*>(Node(69, "heml"))->file, c.second ? 157 : 190);
            EXPECT_EQ(Entry(Node(69, "name")), 79);
        }
        Close();
    }));
}

TEST_F(LibraryPages, MovesPagesStepKeepTheirRowsAndSkipEmptyLists) {
    // Three level moves, one egg move of the first stage, three machine moves (two rows).
    Learnset(7, {1, 80, 0x01, 5, 81, 0x01, 9, 82, 0x01});
    // The egg entry belongs to species 6, not 7. The page can find move 90 only by following the
    // previous stage recorded here, so without this line the egg page would have nothing to show.
    fake.pre[7] = 6;
    Learnset(6, {1, 90, 0x40});
    // Three machines fill a grid two entries wide: moves 100 and 101 in row 0, move 102 in row 1
    // with an empty cell to its right. That empty cell is visited below.
    fake.gen2 = {{7, 1}, {7, 2}, {7, 3}};
    fake.gen2_moves = {{1, 100}, {2, 101}, {3, 102}};
    Learnset(8, {1, 80, 0x01});
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        OpenMoves(7);
        LibrarySpeciesMovesWork& w = Moves();
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kDown), 11);
        EXPECT_EQ(w.row, 1);
        // Right on the level page turns to the next page that has entries, and the new page starts
        // at its own row 0, although the level page was left at row 1.
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kRight), 11);
        EXPECT_EQ(w.page, kEggPage);
        EXPECT_EQ(w.row, 0);
        EXPECT_EQ(Entry(Node(69, "LEVL")), 269);
        EXPECT_EQ(Var(53), Text(59, 269)) << "the egg mark in level cell 3";
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kRight), 11);
        EXPECT_EQ(w.page, kMachinePage);
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kDown), 11);
        // On the machine page, right first moves within the row, from column 0 to 1. In the same
        // way left returns to column 0 first, and only a left pressed there turns back to the egg
        // page.
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kRight), 11);
        EXPECT_EQ(w.column, 1);
        // Row 1's right entry is empty: no name, an empty type line.
        EXPECT_EQ(Node(69, "name")->flags & kUiDraws, 0);
        EXPECT_EQ(Var(47), "");
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kLeft), 11);
        EXPECT_EQ(w.column, 0);
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kLeft), 11);
        EXPECT_EQ(w.page, kEggPage);
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kLeft), 11);
        EXPECT_EQ(w.page, kLevelPage);
        EXPECT_EQ(w.row, 1) << "the level page's row kept";
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kB), 10);

        // Only a level list: right and left stay.
        OpenMoves(8);
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kRight), 11);
        EXPECT_EQ(Moves().page, kLevelPage);
        EXPECT_EQ(Step<Library_UpdateSpeciesMoves>(kLeft), 11);
        EXPECT_EQ(Moves().page, kLevelPage);
        Close();
    }));
}

TEST_F(LibraryPages, DownHeldThroughAScroll) {
    std::vector<uint8_t> set;
    for (uint8_t i = 0; i < 12; i++) {
        // The casts are required: `i + 2` is an int, and braces do not allow narrowing it to a
        // byte. The loop gives levels 2 to 13 and moves 60 to 71, enough rows to make the list
        // scroll.
        set.insert(set.end(), {uint8_t(i + 2), uint8_t(60 + i), 0x01});
    }
    Learnset(7, set);
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        OpenMoves(7);
        LibrarySpeciesMovesWork& w = Moves();
        for (int i = 0; i < 7; i++) {
            // Down is both pressed and held, so the seventh step leaves the cursor on row 7 with a
            // scroll running. The rest of the test depends on that state, hence the ASSERT after
            // the loop.
            Step<Library_UpdateSpeciesMoves>(kDown, kDown);
        }
        EXPECT_EQ(w.row, 7);
        ASSERT_NE(w.scroll[kLevelPage].direction, 0) << "the list scrolls";
        // Held only (no repeat): the row steps again as soon as the scroll settles.
        int frames = 0;
        // The limit of 20 keeps a list that never settles from hanging the test; the row check
        // then fails instead. More than one frame must pass, which shows that the held button
        // waited for the scroll.
        while (w.row == 7 && frames < 20) {
            Step<Library_UpdateSpeciesMoves>(0, kDown);
            frames++;
        }
        EXPECT_EQ(w.row, 8);
        EXPECT_GT(frames, 1);
        Close();
    }));
}

TEST_F(LibraryPages, LearnersInfoColumnsAndTheEmptyCell) {
    // 30 by level in groups 1 and 3 and as an egg move; 31 by machine 51 (a hidden machine).
    Learnset(30, {12, 90, 0x05, 5, 90, 0x40});
    // Machines 1 to 50 are TMs and the HMs count on from there, so machine 51 reads as 51 - 50 =
    // "HM1". Only the second generation has it, which is why the group 1 machine cell shows the
    // dash.
    fake.gen2 = {{31, 51}};
    fake.gen2_moves = {{51, 90}};
    fake.order = {30, 31};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        fake.second_gen = 1;
        OpenLearners(90);
        EXPECT_EQ(LearnerCount, 2);
        EXPECT_EQ(SelectedLearner, 30);
        EXPECT_EQ(Var(51), "12");
        EXPECT_EQ(Var(53), "12");
        EXPECT_EQ(Var(55), Text(59, 70));
        EXPECT_NE(Node(98, "kids")->flags & kUiDraws, 0);
        EXPECT_EQ(Entry(Node(98, "kids")), 167);
        // The learners stand in the order given by `fake.order`, so one step right goes from 30 to
        // 31, and a second reaches a cell without a creature, where SelectedLearner is 0.
        EXPECT_EQ(Step<Library_UpdateMoveLearners>(kRight), 15);
        EXPECT_EQ(SelectedLearner, 31);
        EXPECT_EQ(Var(57), "HM1");
        EXPECT_EQ(Var(58), "HM1");
        EXPECT_EQ(Var(55), Text(59, 70));
        EXPECT_EQ(Step<Library_UpdateMoveLearners>(kRight), 15);
        EXPECT_EQ(SelectedLearner, 0);
        EXPECT_EQ(Var(25), Text(59, 70)) << "the dash for an empty cell";
        EXPECT_EQ(Step<Library_UpdateMoveLearners>(kB), 14);

        // Closed columns: the question-mark text and no egg mark.
        fake.second_gen = 0;
        OpenLearners(90);
        EXPECT_EQ(Var(53), Text(59, 268));
        EXPECT_EQ(Var(57), Text(59, 268));
        EXPECT_EQ(Node(98, "kids")->flags & kUiDraws, 0);
        EXPECT_EQ(reinterpret_cast<UiImageNode*>(Node(98, "dovr"))->file, 190);
        // A move outside the table lists nobody.
        OpenLearners(0);
        EXPECT_EQ(LearnerCount, 0);
        EXPECT_EQ(Var(25), Text(59, 70));
        Close();
    }));
}

// Word table 1 with one letter group of `moves`, table 3's effect-changed bits for `changed`.
struct MoveTables {
    std::vector<int16_t> names, changed = std::vector<int16_t>(251, 0);
    // The global table keeps plain pointers into these vectors, so the object has to live, and its
    // vectors must not grow, for as long as a page reads the tables.
    void Install(const std::vector<int16_t>& moves, const std::vector<int16_t>& changed_moves) {
        names = moves;
        // The closing -1 ends the letter group and is part of the count: nine moves give a table
        // of ten words.
        names.push_back(-1);
        for (const int16_t m : changed_moves) {
            // Moves count from 1 and the table from 0, so move 13 sets changed[12]. A move outside
            // 1 to 251 would write past the table.
            changed[m - 1] = 1;
        }
        gAcademyWordTables.words[1] = names.data();
        gAcademyWordTables.count[1] = uint32_t(names.size());
        gAcademyWordTables.words[3] = changed.data();
        gAcademyWordTables.count[3] = uint32_t(changed.size());
    }
};

TEST_F(LibraryPages, MoveListCellsNotesAndTheWayToTheLearners) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        MoveTables t;
        // Nine moves (rows of 4, 4 and 1); 12 has a note (index 1), 13 a changed effect.
        t.Install({10, 11, 12, 13, 14, 15, 16, 17, 18}, {13});
        // The notes are a list of moves ended by 255, and a move's note is its position there.
        // Move 12 stands second and so gets note 1, while move 30 is not in the list on show.
        gLibraryMoveNotes[0] = 30;
        gLibraryMoveNotes[1] = 12;
        gLibraryMoveNotes[2] = 255;
        // The order matters: the cursor reset, then the search that fills the cells, then the
        // screen that shows them. Coming back later skips the first two, and so the place is kept.
        Library_ResetMoveListCursor();
        Library_ListMovesByName(0);
        Academy_SetScreen(14);
        LibraryMoveListWork& w = List();
        // The cells are rounded up to whole rows of four: nine moves need three rows, hence 12
        // cells, of which the last three are empty.
        EXPECT_EQ(w.cells, 12);
        EXPECT_EQ(w.moves, 9);
        EXPECT_EQ(LibraryMoveCells[2].note, 1);
        EXPECT_EQ(LibraryMoveCells[3].changed, 1);
        EXPECT_EQ(Entry(Node(101, "titl")), 159);
        EXPECT_EQ(Node(101, "r_l2")->flags & kUiVisible, 0) << "no second bar without a sub-item";
        EXPECT_EQ(Step<Library_UpdateMoveList>(kRight), 14);
        // The second right puts the cursor on column 2, move 12, the one with a note. The next one
        // reaches move 13, which has no note but a changed effect.
        EXPECT_EQ(Step<Library_UpdateMoveList>(kRight), 14);
        EXPECT_NE(Node(101, "bun2")->flags & kUiVisible, 0);
        EXPECT_EQ(Entry(Node(101, "bun2")), 169);
        EXPECT_EQ(Entry(Node(101, "slif")), 103);
        EXPECT_EQ(Step<Library_UpdateMoveList>(kRight), 14);
        EXPECT_EQ(Node(101, "bun2")->flags & kUiVisible, 0);
        EXPECT_EQ(Entry(Node(101, "slif")), 162) << "sentence 162 for a changed effect";
        // Down twice to row 2: an empty cell at column 3 does nothing on A.
        EXPECT_EQ(Step<Library_UpdateMoveList>(kDown), 14);
        // Ten frames without a button let a scroll finish before the next press, so that press
        // isn't lost to the movement.
        for (int i = 0; i < 10; i++) {
            Step<Library_UpdateMoveList>(0);
        }
        EXPECT_EQ(Step<Library_UpdateMoveList>(kDown), 14);
        for (int i = 0; i < 10; i++) {
            Step<Library_UpdateMoveList>(0);
        }
        EXPECT_EQ(gMoveListCursor.row, 2);
        // The mark is taken directly before the press, so SoundsSince sees only what this one step
        // plays.
        size_t mark = Testing::RecordMark();
        EXPECT_EQ(Step<Library_UpdateMoveList>(kA), 14);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{});
        EXPECT_EQ(Step<Library_UpdateMoveList>(kUp), 14);
        for (int i = 0; i < 10; i++) {
            Step<Library_UpdateMoveList>(0);
        }
        mark = Testing::RecordMark();
        // Row 1, column 3 is cell 1 * 4 + 3 = 7, and the list starts at move 10, so the chosen
        // move is 17. Its name is message entry 16, one less than the move.
        EXPECT_EQ(Step<Library_UpdateMoveList>(kA), 15);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventAcademyConfirm});
        EXPECT_EQ(LibraryMove, 17);
        // A copy, not a reference: the global cursor may change during the two screen changes, and
        // the comparison needs the values from before them.
        const AcademyScroll scroll = gMoveListCursor.scroll;
        // Back from the learners: the same cell and scroll.
        Academy_SetScreen(15);
        Academy_SetScreen(14);
        EXPECT_EQ(gMoveListCursor.row, 1);
        EXPECT_EQ(gMoveListCursor.column, 3);
        EXPECT_EQ(gMoveListCursor.scroll.offset, scroll.offset);
        EXPECT_EQ(Entry(Node(101, "waza")), 16);
        EXPECT_EQ(Step<Library_UpdateMoveList>(kB), 13);
        // A new search starts at the top left.
        Library_ResetMoveListCursor();
        Library_ListMovesByType(17);
        Academy_SetScreen(14);
        EXPECT_EQ(gMoveListCursor.row, 0);
        EXPECT_EQ(gMoveListCursor.column, 0);
        // A type place without a type: only the end cell; A refuses and stays.
        mark = Testing::RecordMark();
        // Unlike the empty cell in row 2, which stays silent, A on the end cell plays the refusal
        // sound. Both keep the screen at 14.
        EXPECT_EQ(Step<Library_UpdateMoveList>(kA), 14);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventRefused});
        Close();
    }));
}

class LibraryFamilyPage : public LibraryPages {
protected:
    // The entries are triples of method, parameter and resulting species: {1, 16, 2} is method 1
    // at level 16 into species 2, and method 4 is a trade.
    void Evolutions(int32_t species, std::vector<uint8_t> entries) {
        LibraryFakes::SetEvolutions(fake, species, std::move(entries));
    }
    // Opens screen 12 on a species of the given family shape.
    void OpenFamily(int32_t species, int16_t shape) {
        Testing::StartModelLoader();
        // The table gets a pointer to this vector, so it is a member of the fixture and outlives
        // the call. It is indexed by species - 1 and holds 0 for the others.
        shapes.assign(251, 0);
        shapes[species - 1] = shape;
        gAcademyWordTables.words[9] = shapes.data();
        gAcademyWordTables.count[9] = 251;
        // The shape picks the layout from this list: shapes 0 and 1 use script 42 and shape 3 uses
        // script 37. The checks therefore look up their nodes in tree 42 or 37.
        const int16_t layouts[7] = {42, 42, 31, 37, 37, 37, 51};
        std::memcpy(gLibraryFamilyLayouts, layouts, sizeof layouts);
        Academy_SetScreen(2);
        gAcademySpeciesPageInput = {int16_t(species), 10, 0};
        Academy_SetScreen(12);
    }
    std::vector<int16_t> shapes;
};

// The count leaves out the first stage, which sits in members[0], hence the + 1. A family of 10
// with six further members has count 6 and gives seven numbers.
std::vector<int16_t> Members() {
    const LibraryFamily& f = gLibraryFamily;
    return std::vector<int16_t>(f.members, f.members + f.count + 1);
}

TEST_F(LibraryFamilyPage, TheFamilyWalk) {
    struct Case {
        const char* what;
        int32_t species;
        std::vector<int16_t> members;
    };
    // 1 -> 2 -> 3, 1 -> 4; 5 <-> 6 (a cycle); 10 with eight evolutions.
    Evolutions(1, {1, 16, 2, 2, 40, 4});
    Evolutions(2, {1, 32, 3});
    Evolutions(5, {1, 10, 6});
    Evolutions(6, {1, 20, 5});
    // Eight targets, 11 to 18, are more than a family has room for. The walk must stop after 16
    // and drop 17 and 18 without writing past the members.
    std::vector<uint8_t> many;
    for (uint8_t t = 11; t <= 18; t++) {
        many.insert(many.end(), {4, 0, t});
    }
    Evolutions(10, many);
    // In a cycle 5 would also have 6 as its previous stage. Removing that link makes 5 its own
    // base form, so the walk has a definite start and the expected order is 5, 6.
    fake.pre.erase(5);
    const std::vector<Case> cases = {
        {"depth first from the first stage", 3, {1, 2, 3, 4}},
        {"a cycle is walked once", 5, {5, 6}},
        {"six members after the first", 10, {10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        LibraryFamily& f = gLibraryFamily;
        // The family is cleared, since it is global and would keep the previous case's members.
        // The first member must be set before the collecting call, which adds only the stages
        // after it.
        f = {};
        f.first = uint16_t(Library_GetBaseForm(c.species));
        f.members[0] = int16_t(f.first);
        Library_CollectFamily(f.first);
        EXPECT_EQ(Members(), c.members) << c.what;
    }
    // This reads what the last case left behind, the family of 10, where each evolution uses
    // method 4.
    EXPECT_EQ(gLibraryFamily.edges[3].method, 4);
}

TEST_F(LibraryFamilyPage, SlotsMethodsAndShapes) {
    Evolutions(43, {1, 21, 44, 1, 5, 45});
    Evolutions(44, {1, 30, 46});
    Evolutions(236, {4, 82, 106, 4, 143, 107, 4, 99, 237});
    Evolutions(8, {});
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        // 43 swaps the first two slots: the first stage in the _2 nodes, the level method in lv_2,
        // the third member's level method reads species name entry 0.
        OpenFamily(44, 3);
        EXPECT_EQ(Members(), (std::vector<int16_t>{43, 44, 46, 45}));
        EXPECT_EQ(Entry(Node(37, "po_2")), 42);
        EXPECT_EQ(Entry(Node(37, "po_1")), 43);
        EXPECT_EQ(Entry(Node(37, "lv_2")), 72);
        EXPECT_EQ(Var(59), "21");
        EXPECT_EQ(Entry(Node(37, "lv_3")), 73);
        EXPECT_EQ(reinterpret_cast<UiTextNode*>(Node(37, "lv_1"))->message_file, 0);
        EXPECT_EQ(Entry(Node(37, "lv_1")), 0) << "a third member's level method";
        EXPECT_EQ(Entry(Node(37, "slif")), 89);

        // 236 reverses the method slots; trades by their parameters.
        OpenFamily(236, 3);
        EXPECT_EQ(Entry(Node(37, "lv_3")), 78);
        EXPECT_EQ(Entry(Node(37, "lv_2")), 79);
        EXPECT_EQ(Entry(Node(37, "lv_1")), 77);

        // Shape 0 with layout 42: member 1's window, method, details, ya_1 and onof hidden.
        OpenFamily(8, 0);
        EXPECT_EQ(Node(42, "wi_2")->flags & kUiDraws, 0);
        EXPECT_EQ(Node(42, "lv_1")->flags & kUiDraws, 0);
        EXPECT_EQ(Node(42, "de_2")->flags & kUiVisible, 0);
        EXPECT_EQ(Node(42, "ya_1")->flags & kUiVisible, 0);
        EXPECT_EQ(Node(42, "onof")->flags & kUiVisible, 0);
        EXPECT_NE(Node(42, "nasi")->flags & kUiVisible, 0);
        EXPECT_EQ(Library_GetFamilyPortraitSize(0), 128);
        // Index 7 is one past the seven members a family can hold, and the answer is -1 instead of
        // a size.
        EXPECT_EQ(Library_GetFamilyPortraitSize(7), -1);
        Close();
    }));
}

TEST_F(LibraryFamilyPage, BWaitsForThePortraits) {
    Evolutions(1, {1, 16, 2});
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        OpenFamily(1, 1);
        ASSERT_NE(gLibraryFamily.portraits, nullptr);
        // The test means something only while a portrait is still loading, so this is an ASSERT.
        // Calling the update routine alone doesn't finish the load; the frames run below do.
        ASSERT_EQ(Portrait_IsIdle(gLibraryFamily.portraits), 0);
        EXPECT_EQ(Step<Library_UpdateEvolution>(kB), 12) << "a portrait still pending";
        int frames = 0;
        while (Portrait_IsIdle(gLibraryFamily.portraits) == 0 && frames < 600) {
            Frames(1);
            frames++;
        }
        // The loop also ends after 600 frames, so this check tells a finished load from a timeout.
        // Only then may B leave, and leaving clears the portraits pointer.
        ASSERT_NE(Portrait_IsIdle(gLibraryFamily.portraits), 0);
        EXPECT_EQ(Step<Library_UpdateEvolution>(kB), 10);
        EXPECT_EQ(gLibraryFamily.portraits, nullptr);
        Close();
    }));
}

// A 32-byte text-list item of the overlay's data (big-endian): state, x, y, file, entry.
void PutItem(uint8_t* items, int32_t i, int16_t state, int16_t y, int32_t file, int32_t entry) {
    uint8_t* p = items + 32 * i;
    std::memset(p, 0, 32);
    // The bytes are written one at a time, high byte first, so the item comes out the same on a
    // host of either byte order: 59 as a 32-bit value becomes 00 00 00 3B.
    auto be16 = [](uint8_t* at, int32_t v) {
        at[0] = uint8_t(v >> 8);
        at[1] = uint8_t(v);
    };
    auto be32 = [&](uint8_t* at, int32_t v) {
        be16(at, v >> 16);
        be16(at + 2, v);
    };
    // State lies at offset 0, y at 4, file at 8 and entry at 12. The x at offset 2 stays 0 from
    // the memset.
    be16(p, state);
    be16(p + 4, y);
    be32(p + 8, file);
    be32(p + 12, entry);
}

class MoveSearchPage : public LibraryPages {
protected:
    // Three letter groups and three categories (the fourth entries read "end"); category 0 has
    // two sub-items, category 2 none.
    void Lists() {
        for (int32_t i = 0; i < 4; i++) {
            const int32_t entry = i < 3 ? 93 + i : SynthCart::kAcademySearchEndEntry;
            PutItem(gLibraryNameItems, i, 1, int16_t(24 * i), 59, entry);
            PutItem(gLibraryCategoryItems, i, 1, int16_t(24 * i), 59, i < 3 ? 104 + i : entry);
        }
        // Pairs whose second number is the count of sub-items: two for category 0, one for
        // category 1, none for category 2. The remaining words are zero.
        const int16_t categories[18] = {113, 2, 115, 1, 116, 0};
        std::memcpy(gLibraryEffectCategories, categories, sizeof categories);
        Library_ResetMoveSearch();
        Academy_SetScreen(2);
        Academy_SetScreen(13);
    }
    // Frames of the page alone until the state settles (at most 60).
    void Settle() {
        // States from 5 up are the zooms between the tabs and a list. The state is tested before
        // each step, so the loop stops on the frame the list is open; one more B would close it
        // again.
        for (int i = 0; i < 60 && gMoveSearch.state >= 5; i++) {
            Step<Library_UpdateMoveSearch>(kB);
        }
    }
};

TEST_F(MoveSearchPage, TabsListsAndTheWayBack) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        Lists();
        MoveSearch& s = gMoveSearch;
        // The tab walk: name, type, effect; the pointer follows.
        struct Walk {
            uint16_t pressed, tab;
            const char* pointer;
        };
        // The tabs are not numbered in screen order: going right gives 0, 2, 1. The repeated right
        // shows that the walk stops at the last tab instead of wrapping round.
        for (const Walk& k : std::vector<Walk>{{kRight, 2, "te_2"}, {kRight, 1, "te_3"}, {kRight, 1, "te_3"},
                                               {kLeft, 2, "te_2"}, {kLeft, 0, "te_1"}}) {
            EXPECT_EQ(Step<Library_UpdateMoveSearch>(k.pressed), 13);
            EXPECT_EQ(s.tab, k.tab);
            EXPECT_NE(Node(27, k.pointer)->flags & kUiVisible, 0) << k.pointer;
        }
        // A opens the name list; B is ignored while it zooms.
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kA), 13);
        EXPECT_EQ(s.state, 5);
        EXPECT_EQ(Node(27, "te_1")->flags & kUiVisible, 0) << "no pointer outside the tabs";
        Settle();
        EXPECT_EQ(s.state, 1) << "B during the opening was ignored";
        EXPECT_NE(Node(27, "nnnn")->flags & kUiVisible, 0);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kDown), 13);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kDown), 13);
        // Three presses on a list of three: the cursor goes 0, 1, 2 and then stays, because the
        // entry below is the end entry.
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kDown), 13);
        EXPECT_EQ(s.name, 2) << "three groups before the end entry";
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kA), 14);
        EXPECT_EQ(s.state, 1);
        // Back from the list: the name list at once, its heading in the corner.
        Academy_SetScreen(14);
        Academy_SetScreen(13);
        EXPECT_EQ(s.state, 1);
        // The page's work memory begins with its scaled sprites, and record 0 is the heading. Its
        // scale and centre must already have their final values, since a return to the page skips
        // the zoom.
        const AcademyScaledSprite* records = reinterpret_cast<AcademyScaledSprite*>(gAcademy.work);
        EXPECT_FLOAT_EQ(records[0].scale_x, 0.6f);
        EXPECT_FLOAT_EQ(records[0].centre_x, 120.0f);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kB), 13);
        EXPECT_EQ(s.state, 8);
        for (int i = 0; i < 60 && s.state == 8; i++) {
            Step<Library_UpdateMoveSearch>(kA);
        }
        EXPECT_EQ(s.state, 0) << "A during the closing was ignored";
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kB), 7);
        Close();
    }));
}

TEST_F(MoveSearchPage, CategoriesWithAndWithoutSubItems) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        Lists();
        MoveSearch& s = gMoveSearch;
        Step<Library_UpdateMoveSearch>(kRight);
        Step<Library_UpdateMoveSearch>(kRight);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kA), 13);
        Settle();
        ASSERT_EQ(s.state, 2);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kA), 13);
        EXPECT_EQ(s.state, 3) << "category 0 has sub-items";
        EXPECT_NE(Node(27, "k2k2")->flags & kUiVisible, 0);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kDown), 13);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kDown), 13);
        EXPECT_EQ(s.sub_item, 1);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kA), 14);
        EXPECT_EQ(s.list_sub_item, 1);
        // The step before returned 14, but the test does not change the screen, so the search page
        // is still in its sub-item list. B goes up one level to the categories, not to the tabs.
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kB), 13);
        EXPECT_EQ(s.state, 2);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kDown), 13);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kDown), 13);
        EXPECT_EQ(s.category, 2);
        EXPECT_EQ(Step<Library_UpdateMoveSearch>(kA), 14) << "no sub-items: the list at once";
        // -1 stands for no sub-item and must replace the 1 left by the earlier choice; otherwise
        // the list page would show a second heading bar.
        EXPECT_EQ(s.list_sub_item, -1);
        EXPECT_EQ(s.state, 2);
        Academy_SetScreen(14);
        EXPECT_EQ(Node(101, "r_l2")->flags & kUiVisible, 0) << "no second heading bar";
        Close();
    }));
}

TEST_F(MoveSearchPage, ATranslatedEndEntryStillEndsTheList) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        const KernelHooks saved = KernelHooks_Get();
        KernelHooks translated = saved;
        // The lambda captures nothing, so it converts to the plain function pointer the hook
        // needs. nullptr leaves a message as it is; only the end entry is replaced.
        translated.enh_message_override = [](int32_t file, int32_t entry) -> const char* {
            return file == 59 && entry == SynthCart::kAcademySearchEndEntry ? "fin" : nullptr;
        };
        // The hook is set before Lists opens the page, so the page sees "fin" from the start. The
        // saved hooks go back in before Close, since they are global and would otherwise reach
        // later tests.
        KernelHooks_Set(translated);
        Lists();
        // Setting the state by hand opens the name list at once, without the zoom.
        gMoveSearch.state = 1;
        for (int i = 0; i < 5; i++) {
            Step<Library_UpdateMoveSearch>(kDown);
        }
        EXPECT_EQ(gMoveSearch.name, 2) << "three groups, the translated end entry not among them";
        KernelHooks_Set(saved);
        Close();
    }));
}

// The colour words (0xFA, 0xFB) that a draw writes.
std::vector<uint32_t> ColourWords(void (*draw)()) {
    std::vector<uint32_t> words;
    Gfx* from = gGfxWritePos;
    draw();
    for (const Gfx* g = from; g < gGfxWritePos; g++) {
        const uint32_t op = uint32_t(g->w0) >> 24;
        if (op == 0xFA || op == 0xFB) {
            words.push_back(uint32_t(g->w1));
        }
    }
    gGfxWritePos = from;
    return words;
}

bool HasColour(const std::vector<uint32_t>& words, SynthCart::Rgb c, uint32_t alpha) {
    // The colour is packed as red, green, blue, alpha from the top byte down: (255, 128, 0) with
    // alpha 128 gives 0xFF800080.
    const uint32_t want = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | alpha;
    return std::find(words.begin(), words.end(), want) != words.end();
}

TEST_F(LibraryPages, BonusRowsBlinkInTheirTypesColour) {
    // 80 (type 5, the creature's) gets the bonus; 81 (type 2) does not; 237 (type 6) never does.
    Learnset(7, {1, 80, 0x01, 2, 81, 0x01, 3, 237, 0x01});
    fake.move_types = {{80, 5}, {81, 2}, {237, 6}};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        OpenMoves(7);
        for (const int32_t counter : {0x10, 0x20}) {
            gAcademyFrameCounter = counter;
            const std::vector<uint32_t> words = ColourWords(Library_DrawSpeciesMoves);
            const uint32_t alpha = counter == 0x10 ? 255 : 128;
            EXPECT_TRUE(HasColour(words, SynthCart::LibraryTypeRgb(5), alpha)) << counter;
            // 383 is 255 + 128, so 383 - alpha is the other blink value: 128 when 255 is expected
            // and 255 when 128 is. The colour must not appear with both.
            EXPECT_FALSE(HasColour(words, SynthCart::LibraryTypeRgb(5), 383 - alpha)) << counter;
            EXPECT_TRUE(HasColour(words, SynthCart::LibraryTypeRgb(2), 255)) << counter;
            EXPECT_TRUE(HasColour(words, SynthCart::LibraryTypeRgb(6), 255)) << "237 never blinks";
        }
        Close();
    }));
}

TEST_F(LibraryPages, MoveNotesBlinkWithAPeriodOf20) {
    // 12 has a note and blinks (255 for ten frames, then 128 for ten); 11 has none and stays 255.
    fake.move_types = {{11, 2}, {12, 5}};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        MoveTables t;
        t.Install({11, 12}, {});
        gLibraryMoveNotes[0] = 12;
        gLibraryMoveNotes[1] = 255;
        Library_ResetMoveListCursor();
        Library_ListMovesByName(0);
        Academy_SetScreen(14);
        // The counters sit on both sides of each change: 9 is the last bright frame, 10 the first
        // dim one, and 20 starts the next period. 30 is again ten frames in, so it is dim.
        for (const auto& [counter, alpha] : std::vector<std::pair<int32_t, uint32_t>>{
                 {0, 255}, {9, 255}, {10, 128}, {19, 128}, {20, 255}, {30, 128}}) {
            gAcademyFrameCounter = counter;
            const std::vector<uint32_t> words = ColourWords(Library_DrawMoveList);
            EXPECT_TRUE(HasColour(words, SynthCart::LibraryTypeRgb(5), alpha)) << counter;
            EXPECT_FALSE(HasColour(words, SynthCart::LibraryTypeRgb(5), 383 - alpha)) << counter;
            EXPECT_TRUE(HasColour(words, SynthCart::LibraryTypeRgb(2), 255)) << counter;
        }
        Close();
    }));
}

}  // namespace
