// The match board as the sequences build it on the booted kernel: the after board's flags, kinds
// and menus by mode group and outcome, the before board's layout and slides, the twenty-element
// limit, the board left off without a side picture, and the portraits two creatures share.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/assets.h"
#include "match_testing.h"
#include "models/portraits.h"

using MatchTesting::MatchTest;
using MatchTesting::RunAfter;
using MatchTesting::RunBefore;
using Testing::MakeMatchRecord;
using Testing::MatchRecordSpec;

namespace {

// The values a test compares, copied out of the board while the screen is up, because the
// expectations run after the game run has ended.
struct Built {
    uint16_t flags = 0;
    std::vector<int> kinds;  // kind * 10 + instance, in slot order
    int menu_type = -1;
    int menu_y = 0;
    int menu_height = 0;
    std::vector<int> enabled;
    int cursor = -1;
};

Built Capture() {
    Built b;
    const MatchBoard* board = MatchScreen_Board();
    b.flags = board->flags;
    for (const BoardElement& e : board->elements) {
        // Kind 0 marks an empty slot. The code is unique while instances stay below ten: kind 6,
        // instance 1 becomes 61, and kind 11, instance 0 becomes 110.
        if (e.kind != 0) {
            b.kinds.push_back(e.kind * 10 + e.instance);
        }
        // Without a menu box the menu fields keep their defaults, so a type of -1 in a case table
        // means that no menu was built.
        if (e.kind == kBoardMenuBox) {
            b.menu_type = e.menu.type;
            b.menu_y = e.home_y;
            b.menu_height = e.height;
            // Copies option_count entries and no more, so comparing the vectors checks the number
            // of options as well as their states.
            b.enabled.assign(e.menu.enabled, e.menu.enabled + e.menu.option_count);
            b.cursor = e.menu.cursor;
        }
    }
    return b;
}

class MatchBoardTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // Archive file 10 is the trainer table that the records below select with spec.table = 10,
        // so the two numbers must change together.
        cart.SetArchiveFile(11, 10, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(7)));
        // Fixes the setting at off, so the results don't depend on the environment the tests are
        // started from. A test that wants it on sets it again before LoadCart.
        KernelTesting::SetEnv("PORT_GLC_CONTINUES", "0");
    }
    void TearDown() override {
        // The variable belongs to the process and would otherwise carry over into later tests.
        unsetenv("PORT_GLC_CONTINUES");
        MatchTest::TearDown();
    }
};

TEST_F(MatchBoardTest, AfterBoardsByGroupAndOutcome) {
    LoadCart(cart);
    struct Case {
        const char* what;
        uint16_t mode;
        uint8_t result;      // 0 side 1 won, 1 side 2 won
        uint16_t index, count;
        uint8_t second;      // participant 1
        uint16_t flags;
        int menu_type;       // -1: no menu
        std::vector<int> enabled;
        bool title_rows;
    };
    // In these rows the flag bits follow the elements: 0x10 is set exactly where a menu is
    // expected, 0x40 with kind 10, 0x100 with the first opponent row and 0x200 with the title
    // rows. A new row has to keep its flags and its other columns in step.
    static const std::vector<Case> cases = {
        {"cup won", 0x000, 0, 0, 4, 0xFF, 0x55, 1, {1, 1}, false},
        {"cup won, the final", 0x000, 0, 3, 4, 0xFF, 0x45, -1, {}, false},
        {"cup lost", 0x000, 1, 0, 4, 0xFF, 0x51, 2, {1, 0, 1, 1}, false},
        {"cup lost, entry 2", 0x002, 1, 0, 4, 0xFF, 0x51, 3, {1, 0, 1}, false},
        {"group 1", 0x100, 0, 0, 1, 0xFF, 0x21, -1, {}, false},
        {"group 2", 0x200, 0, 0, 1, 0xFF, 0x19, 0, {1, 1, 1}, false},
        {"group 2, a second player", 0x200, 0, 0, 1, 1, 0x819, 0, {1, 1, 1}, false},
        {"castle won", 0x300, 0, 0, 3, 0xFF, 0x151, 4, {1, 1}, false},
        {"castle won, the last", 0x300, 0, 2, 3, 0xFF, 0x341, -1, {}, true},
        {"castle lost", 0x300, 1, 0, 3, 0xFF, 0x51, 5, {1, 1}, false},
        {"single battle", 0x400, 0, 0, 1, 0xFF, 0x01, -1, {}, false},
        {"rentals", 0x500, 0, 0, 1, 0xFF, 0x31, 7, {1, 1, 1}, false},
        {"group 6 won", 0x600, 0, 0, 1, 0xFF, 0x201, -1, {}, true},
        {"group 6 lost", 0x600, 1, 0, 1, 0xFF, 0x11, 6, {1, 1}, false},
        {"group 7", 0x700, 0, 0, 1, 0xFF, 0x01, -1, {}, false},
        {"above 7", 0x800, 0, 0, 1, 0xFF, 0x11, 1, {1, 1}, false},
    };
    // The lambdas capture nothing, so results travel through statics. A static outlives the test
    // body, hence the clear, without which a repeated run would append to old results.
    static std::vector<Built> built;
    built.clear();
    ASSERT_TRUE(RunOnGame([] {
        for (const Case& c : cases) {
            MatchRecordSpec spec;
            spec.mode = c.mode;
            // Group 3 looks its title up by castle room, and 5 is the first of those. The other
            // groups use room 1, which is the first cup in group 0.
            spec.room = c.mode == 0x300 ? 5 : 1;
            spec.table = 10;
            spec.battle_result = c.result;
            spec.match_index = c.index;
            spec.match_count = c.count;
            spec.participants[1] = c.second;
            static MatchRecord record;
            record = MakeMatchRecord(spec);
            // Building and capturing both happen inside the callback, while the context it is
            // given is in use.
            RunAfter(&record, [](MatchScreenContext* context) {
                MatchScreen_BuildBoard(context, 1);
                built.push_back(Capture());
            });
        }
    }));
    // Has to stop the test on a mismatch, since the loop and the fixed indices below read built by
    // position.
    ASSERT_EQ(built.size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++) {
        const Case& c = cases[i];
        const Built& b = built[i];
        EXPECT_EQ(b.flags, c.flags) << c.what;
        EXPECT_EQ(b.menu_type, c.menu_type) << c.what;
        EXPECT_EQ(b.enabled, c.enabled) << c.what;
        const auto has = [&b](int k) { return std::find(b.kinds.begin(), b.kinds.end(), k) != b.kinds.end(); };
        // The elements that each after board has, whatever its group or outcome: both instances of
        // kinds 6 and 7, and the first of kinds 5, 8 and 11.
        EXPECT_TRUE(has(60) && has(61) && has(50) && has(70) && has(71) && has(80) && has(110)) << c.what;
        EXPECT_EQ(has(100), (c.flags & 0x40) != 0) << c.what;
        // Where no title rows are expected, this shows that kinds 2 and 3 are not both there; one
        // of them alone would still pass.
        EXPECT_EQ(has(20) && has(30), c.title_rows) << c.what;
        EXPECT_EQ(has(10), (c.flags & 0x100) != 0) << c.what;
    }
    // The menu's place and size by type; the cursor on the first enabled option.
    EXPECT_EQ(built[2].menu_y, 232);
    // The indices are positions in the case table: 2 is the lost cup with four options, 5 is group
    // 2 with three, and 13 is the lost group 6 match with two. Inserting a case above them shifts
    // these checks.
    EXPECT_EQ(built[2].menu_height, 149);
    EXPECT_EQ(built[5].menu_y, 303);
    EXPECT_EQ(built[5].menu_height, 88);
    EXPECT_EQ(built[13].menu_height, 68);
    EXPECT_EQ(built[2].cursor, 0);
}

TEST_F(MatchBoardTest, ContinuesOnGiveTheCastleTheCupMenusAndTheFlawlessBurst) {
    // Replaces the "0" from SetUp and comes before LoadCart, so the game starts with the setting
    // in place.
    KernelTesting::SetEnv("PORT_GLC_CONTINUES", "1");
    LoadCart(cart);
    static std::vector<Built> built;
    built.clear();
    ASSERT_TRUE(RunOnGame([] {
        // Result 0 is the win and 1 the loss, so built[0] and built[1] below are those two
        // outcomes.
        for (uint8_t result : {0, 1}) {
            MatchRecordSpec spec;
            spec.mode = 0x300;
            spec.room = 5;
            spec.table = 10;
            spec.battle_result = result;
            spec.match_count = 3;
            static MatchRecord record;
            record = MakeMatchRecord(spec);
            // Set on the finished record, as the spec is not used for it. The fixed record is what
            // makes the second option of the lost menu selectable.
            record.continues = 1;
            RunAfter(&record, [](MatchScreenContext* context) {
                // Has to be set before the board is built, because the build turns it into flag
                // 0x2.
                context->flawless = 1;
                MatchScreen_BuildBoard(context, 1);
                built.push_back(Capture());
            });
        }
    }));
    ASSERT_EQ(built.size(), 2u);
    // The same castle matches give menu types 4 and 5 when the setting is off. Here they give 1
    // and 2, the types of a won and a lost cup match.
    EXPECT_EQ(built[0].menu_type, 1);
    EXPECT_EQ(built[0].flags & 0x2, 0x2);
    EXPECT_EQ(built[1].menu_type, 2);
    // The lost cup in the table above has {1, 0, 1, 1}; here the second option is enabled too.
    EXPECT_EQ(built[1].enabled, (std::vector<int>{1, 1, 1, 1}));  // a continue left
}

TEST_F(MatchBoardTest, BeforeBoardsLayOutTheLineUp) {
    LoadCart(cart);
    // Holds the layout as well as the kinds. Values of elements that are not on the board stay 0,
    // as for the opponent row against a human.
    struct Seen {
        uint16_t flags;
        int16_t rows, base_y;
        std::vector<int> kinds;
        int16_t title_home_y, title_enter;
        int16_t row_width, row_x, row_home_y;
    };
    static std::vector<Seen> seen;
    seen.clear();
    ASSERT_TRUE(RunOnGame([] {
        // Seven rows (two opponent rows), one row shown (group 4: one opponent row), a human opponent.
        struct Case {
            uint16_t mode;
            uint8_t second;
        };
        for (const Case& c : {Case{0x000, 0xFF}, Case{0x400, 0xFF}, Case{0x300, 0xFF}, Case{0x000, 1}}) {
            MatchRecordSpec spec;
            spec.mode = c.mode;
            spec.room = c.mode == 0x300 ? 5 : 1;
            spec.table = 10;
            spec.participants[1] = c.second;
            static MatchRecord record;
            record = MakeMatchRecord(spec);
            RunBefore(&record, [](MatchScreenContext* context) {
                // The lambda can't see the loop's case, so it finds group 4 through the record.
                // The row count is set before the build because the layout is worked out from it.
                if (MatchScreen_Group(context->record->mode) == 4) {
                    context->shown_rows = 1;
                }
                MatchScreen_BuildBoard(context, 0);
                const MatchBoard* b = MatchScreen_Board();
                Seen s{b->flags, b->opponent_rows, b->layout_base_y, Capture().kinds, 0, 0, 0, 0, 0};
                if (const BoardElement* t = MatchScreen_FindElement(kBoardModeTitle, 0)) {
                    s.title_home_y = t->home_y;
                    // saved_y holds the height the title slides in from: -480 is a screen above
                    // its place and 480 a screen below.
                    s.title_enter = t->saved_y;
                }
                if (const BoardElement* r = MatchScreen_FindElement(kBoardOpponentRow, 0)) {
                    s.row_width = r->width;
                    s.row_x = r->home_x;
                    s.row_home_y = r->home_y;
                }
                seen.push_back(s);
            });
        }
    }));
    ASSERT_EQ(seen.size(), 4u);
    // Cups: rows {1,0}, {2,0}, {3,0}, {1,1}; heights 96, 64, 64, 96: base y 0; revealed one by one.
    EXPECT_EQ(seen[0].flags, 0x81);
    EXPECT_EQ(seen[0].rows, 2);
    EXPECT_EQ(seen[0].base_y, 0);
    EXPECT_EQ(seen[0].kinds, (std::vector<int>{10, 11, 20, 30, 40, 41, 50}));
    // The title rests directly under the first opponent row, which sits at 41 and is 96 high, so
    // at 137.
    EXPECT_EQ(seen[0].title_home_y, 41 + 96);
    EXPECT_EQ(seen[0].title_enter, -480);
    // Four cells of 134 and 18 more make 554. The row's x takes half the cells' width from 312,
    // which gives 44.
    EXPECT_EQ(seen[0].row_width, 134 * 4 + 18);
    EXPECT_EQ(seen[0].row_x, 312 - 67 * 4);
    EXPECT_EQ(seen[0].row_home_y, 41);
    // Group 4: no round title, no reveal; one opponent row, so the title enters from below.
    EXPECT_EQ(seen[1].flags, 0x01);
    EXPECT_EQ(seen[1].kinds, (std::vector<int>{10, 20, 40, 41, 50}));
    // The full stack is 320 high and the one shown here 160. Half of the difference, 80, moves the
    // shorter stack down to the middle.
    EXPECT_EQ(seen[1].base_y, (2 * 96 + 64 + 64 - 96 - 64) / 2);
    EXPECT_EQ(seen[1].title_enter, 480);
    EXPECT_EQ(seen[1].row_width, 134 + 18);
    // The castle keeps its round title but does not reveal one by one.
    EXPECT_EQ(seen[2].flags, 0x01);
    // The kinds equal those of the cup board, so the missing 0x80 in the flags is the whole
    // difference checked here.
    EXPECT_EQ(seen[2].kinds, (std::vector<int>{10, 11, 20, 30, 40, 41, 50}));
    // A human opponent: no opponent rows.
    EXPECT_EQ(seen[3].rows, 0);
    EXPECT_EQ(seen[3].kinds, (std::vector<int>{20, 30, 40, 41, 50}));
}

// The title box's round line from message file 18 (these images' texts hold no variables, so the
// line is the chosen entry's text).
TEST_F(MatchBoardTest, TheRoundLineByGroupRoomAndMatch) {
    LoadCart(cart);
    struct Case {
        uint16_t mode;
        int32_t room, index, count;
        int expected;  // the entry of file 18, -1: the buffer left as it was
    };
    // Room 6 stands for the castle rooms without a text of their own. Cup mode with room 2 has a
    // cup name and so gives the joining entry 56; with room 0 there is none, and the line is the
    // stage text alone: final, semi-final or round number.
    static const std::vector<Case> cases = {
        {0x300, 11, 2, 5, 75}, {0x300, 14, 0, 5, 78}, {0x300, 15, 3, 5, 80}, {0x300, 24, 0, 1, 81},
        {0x300, 6, 4, 5, 77},  {0x300, 6, 1, 5, 76},  {0x000, 2, 6, 8, 56},  {0x000, 0, 7, 8, 87},
        {0x000, 0, 6, 8, 88},  {0x000, 0, 2, 8, 75},  {0x100, 1, 0, 1, -1},
    };
    static std::vector<std::string> lines;
    lines.clear();
    ASSERT_TRUE(RunOnGame([] {
        // The message file has to be loaded before the first line is formatted, since the round
        // line takes its texts from it.
        Archive_OpenCommon(kAssetMessages);
        Msg_LoadFile(18);
        for (const Case& c : cases) {
            // The filled buffer lets the group 1 case tell "left alone" from "written empty".
            char line[64] = "unchanged";
            MatchScreen_FormatRoundLine(line, int32_t(sizeof line), c.mode, c.room, c.index, c.count);
            lines.push_back(line);
        }
    }));
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++) {
        const std::string want =
            cases[i].expected < 0 ? "unchanged" : SynthCart::MessageText(18, uint32_t(cases[i].expected));
        EXPECT_EQ(lines[i], want) << i;
    }
}

// Each side's panel lifts its covers in its slot order: the synthetic tables' for the panels of
// six and twelve before the battle and of six after it, side 2's from its last cell down; the
// status panels of three, which have no table, go up on side 1 and down on side 2 too.
TEST_F(MatchBoardTest, EachPanelLiftsItsCoversInItsSlotOrder) {
    LoadCart(cart);
    // mode is the value handed to MatchScreen_BuildBoard, 0 for the board before the battle and 1
    // for the one after. cells is how many covers the panel should lift.
    struct Case {
        int16_t mode, large, kind, cells;
    };
    static constexpr Case cases[] = {{0, 0, kBoardPartyPanel, 6},
                                     {0, 1, kBoardPartyPanel, 12},
                                     {1, 0, kBoardStatusPanel, 3},
                                     {1, 1, kBoardStatusPanel, 6}};
    static std::vector<std::vector<int>> lifted;  // per case and side: cells as their covers start to lift
    lifted.clear();
    ASSERT_TRUE(RunOnGame([] {
        for (const Case& c : cases) {
            // A static pointer, so that the captureless callback can reach the current case. It is
            // set again on each pass, before the callback runs.
            static const Case* now;
            now = &c;
            static MatchRecord record;
            record = MakeMatchRecord(MatchRecordSpec{});
            auto inside = [](MatchScreenContext* context) {
                // Decides between the small and the large panel, so it has to be in place before
                // the build.
                context->large_party = now->large;
                MatchScreen_BuildBoard(context, now->mode);
                for (int16_t side = 0; side < 2; side++) {
                    std::vector<int> order;
                    BoardElement* e = MatchScreen_FindElement(now->kind, side);
                    if (e != nullptr) {
                        // Puts the panel straight into the state in which its covers lift, without
                        // playing the steps that come before it.
                        e->state = 2;
                        for (int frame = 0; frame < 100; frame++) {
                            int16_t before[12];
                            std::copy(e->panel.cover, e->panel.cover + 12, before);
                            MatchScreen_StepElement(e);
                            for (int cell = 0; cell < 12; cell++) {
                                // A cell is noted in the frame in which its cover first leaves
                                // 255. Cells starting in the same frame would be noted in rising
                                // order, so the falling order expected for side 2 also shows that
                                // they start in different frames.
                                if (before[cell] == 255 && e->panel.cover[cell] != 255) {
                                    order.push_back(cell);
                                }
                            }
                        }
                    }
                    // Pushed even when the panel was not found, so that case k always has its two
                    // sides at 2k and 2k + 1. A missing panel then fails as an empty order.
                    lifted.push_back(order);
                }
            };
            if (c.mode == 0) {
                RunBefore(&record, inside);
            } else {
                RunAfter(&record, inside);
            }
        }
    }));
    ASSERT_EQ(lifted.size(), 2 * std::size(cases));
    for (size_t k = 0; k < std::size(cases); k++) {
        std::vector<int> up, down;
        for (int i = 0; i < cases[k].cells; i++) {
            up.push_back(i);
            // Inserting at the front reverses the order: six cells give 5, 4, 3, 2, 1, 0.
            down.insert(down.begin(), i);
        }
        EXPECT_EQ(lifted[2 * k], up) << "side 1, case " << k;
        EXPECT_EQ(lifted[2 * k + 1], down) << "side 2, case " << k;
    }
}

TEST_F(MatchBoardTest, ATwentyFirstElementIsRefusedAndAMissingSidePictureLeavesTheBoardOff) {
    LoadCart(cart);
    static int created;
    static bool refused;
    static uint16_t off_flags;
    static int off_elements;
    ASSERT_TRUE(RunOnGame([] {
        static MatchRecord record;
        record = MakeMatchRecord(MatchRecordSpec{});
        RunBefore(&record, [](MatchScreenContext* context) {
            // Built with mode 2, the board has to leave all twenty slots free, or the count of
            // created elements would fall short of 20.
            MatchScreen_BuildBoard(context, 2);
            MatchBoard* b = MatchScreen_Board();
            created = 0;
            for (int i = 0; i < 20; i++) {
                // Adds 1 for each element that was handed out, so a refusal anywhere in the loop
                // shows in the total.
                created += MatchScreen_NewElement(b, kBoardRecordBox, int16_t(i)) != nullptr;
            }
            refused = MatchScreen_NewElement(b, kBoardRecordBox, 20) == nullptr;
        });
        // The same record is used again with side 2's picture pointing at a file that can't be
        // loaded. The build must then leave no flags and no elements, not a half-filled board.
        record.picture_files[1] = 99;  // no such file in archive 15
        record.picture_images[1] = 0;
        RunBefore(&record, [](MatchScreenContext* context) {
            MatchScreen_BuildBoard(context, 0);
            off_flags = MatchScreen_Board()->flags;
            off_elements = int(Capture().kinds.size());
        });
    }));
    EXPECT_EQ(created, 20);
    EXPECT_TRUE(refused);
    EXPECT_EQ(off_flags, 0);
    EXPECT_EQ(off_elements, 0);
}

TEST_F(MatchBoardTest, IdenticalCreaturesShareAPortraitAndAShinyOneDoesNot) {
    LoadCart(cart);
    static std::vector<int16_t> shared;
    static std::vector<int32_t> portrayed;
    ASSERT_TRUE(RunOnGame([] {
        static MatchRecord record;
        record = MakeMatchRecord(MatchRecordSpec{});
        record.parties[0][0] = Testing::Creature(25, 10, 0x1234);
        record.parties[0][1] = Testing::Creature(25, 30, 0x1234);  // same look, other level
        record.parties[0][2] = Testing::Creature(25, 10, 0xAAAA);  // shiny
        record.parties[1][0] = Testing::Creature(25, 10, 0x1234);
        record.parties[1][1] = Testing::Creature(26, 10, 0x1234);
        RunBefore(&record, [](MatchScreenContext* context) {
            // The portrait set has to exist before the build, which places its requests there.
            context->portraits = Portrait_Create(nullptr, 24, 64, 64);
            MatchScreen_BuildBoard(context, 0);
            const MatchBoard* b = MatchScreen_Board();
            // Entries 0-5 belong to side 1's party and 6 and up to side 2's, so eight entries
            // reach side 2's second creature.
            shared.assign(b->shared_slot, b->shared_slot + 8);
            const auto* set = static_cast<const PortraitSet*>(context->portraits);
            for (int32_t i = 0; i < set->count; i++) {
                if (set->slots[i].bits == 3) {  // pending for a creature record
                    portrayed.push_back(i);
                }
            }
        });
    }));
    // Each entry names the first slot with the same look. Slot 1 differs from slot 0 in level
    // alone and shares it, and so does slot 6 on the other side. The shiny creature in slot 2 and
    // the other species in slot 7 keep their own.
    EXPECT_EQ(shared, (std::vector<int16_t>{0, 0, 2, 3, 4, 5, 0, 7}));
    // Portraits are requested for the first holder of a look and not for those that share it,
    // which leaves 0, 2 and 7.
    EXPECT_EQ(portrayed, (std::vector<int32_t>{0, 2, 7}));
}

}  // namespace
