// The growth overlay's rules and dialog pieces over the synthetic species tables with the
// lab-growth area's evolution lists and learnset: move slots, the learnset walk with its masks,
// the level, trade and item targets, the coloured move name, the accuracy shown, and the message
// box's hand-over of the focus, visibility and status words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

// Starts from a zeroed record, so slots not given in moves stay 0, the value the rules treat as
// empty. Moves past the fourth are dropped, and pp and the stats stay 0 until a test sets them.
CreatureRecord Creature(uint8_t species, uint8_t level, std::vector<uint8_t> moves = {}) {
    CreatureRecord c{};
    c.species = species;
    c.level = level;
    for (size_t i = 0; i < moves.size() && i < 4; i++) {
        c.moves[i] = moves[i];
    }
    return c;
}

class EvolveRules : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"species-tables", "lab-growth"});
        LoadCart(cart);
        Heap_CreateScratchPool();
        // Port 1 is the index that SetCart and SetHour write in the cartridge fake, so the three
        // must change together.
        gLabShared.port = 1;
        SetCart(5);
    }
    // Writes the kind to both the fake cartridge and the lab's shared copy. If one were left
    // behind, a rule could see a different edition depending on which of the two it reads.
    static void SetCart(int32_t kind) {
        TheFakes().cart.kind[1] = kind;
        gLabShared.cartKind = uint8_t(kind);
    }
    // With the offset zeroed and the failure flag cleared, the raw hour is the hour the rules see.
    static void SetHour(int32_t hour) {
        auto& c = TheFakes().cart;
        c.clock_fails[1] = false;
        std::memset(c.clock_offset[1], 0, sizeof c.clock_offset[1]);
        c.raw_clock[1][0] = 3, c.raw_clock[1][1] = hour, c.raw_clock[1][2] = 0, c.raw_clock[1][3] = 0;
    }
    KernelTesting::SmallHeap heap;
    SynthCart::Cart cart;
};

TEST_F(EvolveRules, MoveSlots) {
    CreatureRecord c = Creature(1, 10, {33, 45, 22});
    // Set before the first put to show that the forget slot is ignored while a slot is still
    // empty: the move lands in slot 3, not 1.
    gEvolveForgetSlot = 1;
    EXPECT_EQ(Evolve_CountMoves(&c), 3);
    EXPECT_EQ(Evolve_KnowsMove(&c, 45), 1);
    EXPECT_EQ(Evolve_KnowsMove(&c, 0), 1);  // the empty slot
    // 0x100 + 33 is 289, whose low byte is 33, the move in slot 0.
    EXPECT_EQ(Evolve_KnowsMove(&c, 0x100 + 33), 1);  // low 8 bits
    EXPECT_EQ(Evolve_PutMove(&c, 3), Move_GetBasePp(3));
    EXPECT_EQ(c.moves[3], 3);  // the empty slot, whatever the forget slot says
    EXPECT_EQ(c.pp[3], Move_GetBasePp(3));
    EXPECT_EQ(Evolve_CountMoves(&c), 4);

    // 0xC5 has its top two bits set. Putting a move must replace the whole byte, not just the low
    // part, or the old move's raises would pass to the new one.
    c.pp[1] = 0xC5;
    EXPECT_EQ(Evolve_PutMove(&c, 2), Move_GetBasePp(2));
    EXPECT_EQ(c.moves[1], 2);
    EXPECT_EQ(c.pp[1], Move_GetBasePp(2));  // no raises

    // Slot 4 is one past the last of the four. With a full list the put must return 0 and leave
    // each byte of the record as it was.
    const CreatureRecord before = c;
    gEvolveForgetSlot = 4;
    EXPECT_EQ(Evolve_PutMove(&c, 7), 0);
    EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
}

TEST_F(EvolveRules, LearnsetWalkOffersEachMoveOfTheLevelOnce) {
    // A row gives the edition, the level and the moves already known, then the moves expected in
    // learnset order. At level 16, kind 1 gets 60 where kind 5 gets 170, since each of these two
    // carries an edition mask, while 50 and 51 are offered to both.
    struct Row {
        int32_t kind;
        uint8_t level;
        std::vector<uint8_t> known;
        std::vector<int32_t> offered;
    } rows[] = {
        {5, 16, {51}, {50, 170}},      // 60 lacks the bit of kind 5, 51 is known
        {5, 16, {}, {50, 170, 51}},
        {1, 16, {}, {50, 60, 51}},     // mask 0x01
        {4, 16, {}, {50, 51}},         // mask 0x02 is only on the all-editions moves
        {7, 16, {}, {50, 170, 51}},    // mask 0x08
        {0, 16, {}, {50, 170, 51}},
        {5, 15, {}, {}},               // between the levels
        {5, 20, {}, {61}},
        {5, 90, {}, {}},
    };
    for (const Row& row : rows) {
        SetCart(row.kind);
        CreatureRecord c = Creature(8, row.level, row.known);
        const uint8_t* cursor = nullptr;
        std::vector<int32_t> offered;
        // The creature learns nothing during the walk, so only the cursor can carry it from one
        // move to the next; 0 ends it.
        for (int32_t m = Evolve_FirstLearnableMove(&cursor, &c, 1); m != 0; m = Evolve_NextLearnableMove(&cursor, &c, 1)) {
            offered.push_back(m);
            // The longest expected list has three moves, so a cursor that fails to advance stops
            // the test here instead of looping forever.
            ASSERT_LT(offered.size(), 8u);
        }
        EXPECT_EQ(offered, row.offered) << "kind " << row.kind << " level " << int(row.level);
        // Asking again after the end must give 0 again, also when the first call found nothing, as
        // at level 15.
        EXPECT_EQ(Evolve_NextLearnableMove(&cursor, &c, 1), 0);
    }
    CreatureRecord none = Creature(4, 16);  // no learnset
    const uint8_t* cursor = nullptr;
    EXPECT_EQ(Evolve_FirstLearnableMove(&cursor, &none, 1), 0);
}

TEST_F(EvolveRules, LevelTargets) {
    CreatureRecord c = Creature(2, 15);
    EXPECT_EQ(Evolve_FindLevelTarget(&c, 1), 0);
    // The threshold is inclusive: 15 gives nothing and 16 gives species 8.
    c.level = 16;
    EXPECT_EQ(Evolve_FindLevelTarget(&c, 1), 8);
    // Level and edition still fit, so the 0 that follows comes from held item 112 alone. The same
    // item blocks a trade in TradeTargets.
    c.held_item = 112;
    EXPECT_EQ(Evolve_FindLevelTarget(&c, 1), 0);

    CreatureRecord f = Creature(113, 5);
    // The friendship limit lies between 220 and 221.
    f.friendship = 220;
    EXPECT_EQ(Evolve_FindLevelTarget(&f, 1), 0);
    f.friendship = 221;
    EXPECT_EQ(Evolve_FindLevelTarget(&f, 1), 242);  // parameter 1: the entry's own target
    SetCart(2);
    EXPECT_EQ(Evolve_FindLevelTarget(&f, 1), 0);
    SetCart(5);

    // Parameter 2 with the clock flag: the time of day on the lab's cartridge.
    CreatureRecord d = Creature(133, 5);
    // The highest friendship a byte can hold, so that the hour alone decides the target below.
    d.friendship = 255;
    // The hours sit on both sides of each boundary: 4 to 17 give 196, while 18 and 3 give 197, so
    // the night span wraps past midnight.
    for (auto [hour, target] : {std::pair{3, 197}, {4, 196}, {17, 196}, {18, 197}}) {
        SetHour(hour);
        EXPECT_EQ(Evolve_FindLevelTarget(&d, 1), target) << "hour " << hour;
        EXPECT_EQ(Evolve_FindLevelTarget(&d, 0), 196) << "without the clock, the entry's target";
    }

    CreatureRecord t = Creature(236, 20);
    // The three cases are attack above, below and equal to defence, and each leads to its own
    // species.
    for (auto [attack, defence, target] : {std::tuple{60, 50, 106}, {50, 60, 107}, {55, 55, 237}}) {
        t.attack = uint16_t(attack), t.defence = uint16_t(defence);
        EXPECT_EQ(Evolve_FindLevelTarget(&t, 1), target);
    }
    // The stats are still the equal pair 55 and 55 from the last case, so only the level can turn
    // the result to 0.
    t.level = 19;
    EXPECT_EQ(Evolve_FindLevelTarget(&t, 1), 0);
    t.level = 20;
    // The level fits again here, which leaves the edition as the only reason for 0.
    SetCart(3);
    EXPECT_EQ(Evolve_FindLevelTarget(&t, 1), 0);
    SetCart(5);
    // Level 100 would satisfy a level condition, so 0 shows that the kind of entry is what rules
    // it out.
    CreatureRecord trade = Creature(64, 100);
    EXPECT_EQ(Evolve_FindLevelTarget(&trade, 1), 0);  // trade entries are skipped
}

TEST_F(EvolveRules, TradeTargets) {
    // Item 0 means nothing held. Species 75 still changes while holding item 7, since its entry
    // asks for no item, but 137 needs exactly 172 and gets nothing with 82. Species 61 with item
    // 82 changes under kind 5 and not under kind 1.
    struct Row {
        uint8_t species, item;
        int32_t kind;
        bool egg;
        int32_t target;
    } rows[] = {
        {64, 0, 5, false, 65},  {67, 0, 1, false, 68},   {75, 7, 2, false, 76},   {93, 0, 5, false, 94},
        {64, 0, 5, true, 0},    {64, 112, 5, false, 0},  {61, 82, 5, false, 186}, {61, 82, 1, false, 0},
        {61, 0, 5, false, 0},   {79, 82, 7, false, 199}, {95, 143, 6, false, 208}, {117, 151, 5, false, 230},
        {123, 143, 5, false, 212}, {137, 172, 5, false, 233}, {137, 82, 5, false, 0}, {2, 0, 5, false, 0},
    };
    for (const Row& row : rows) {
        SetCart(row.kind);
        // Level 30 is above the 16 that species 2 needs, so its row shows that a trade does not
        // trigger a level entry.
        CreatureRecord c = Creature(row.species, 30);
        c.held_item = row.item;
        c.flags = row.egg ? kCreatureFlagEgg : 0;
        EXPECT_EQ(Evolve_FindTradeTarget(&c, 1), row.target) << int(row.species) << " item " << int(row.item);
    }
}

TEST_F(EvolveRules, ItemTargets) {
    using Rule = int32_t (*)(int32_t);
    // These rules take only a species, with no creature or cartridge. Species 133 has a different
    // target under kinds 3, 4 and 5, and 44 under kinds 6 and 7, so a mixed-up table would show.
    // The pairs with 0 are species the item does nothing for.
    const std::vector<std::pair<Rule, std::vector<std::pair<int, int>>>> rows = {
        {Evolve_ItemKind2Target, {{30, 31}, {33, 34}, {35, 36}, {39, 40}, {31, 0}, {29, 0}}},
        {Evolve_ItemKind3Target, {{37, 38}, {58, 59}, {133, 136}, {25, 0}}},
        {Evolve_ItemKind4Target, {{25, 26}, {133, 135}, {37, 0}}},
        {Evolve_ItemKind5Target, {{61, 62}, {90, 91}, {120, 121}, {133, 134}, {0, 0}}},
        {Evolve_ItemKind6Target, {{44, 45}, {70, 71}, {102, 103}, {191, 0}}},
        {Evolve_ItemKind7Target, {{44, 182}, {191, 192}, {45, 0}, {255, 0}}},
    };
    for (const auto& [rule, cases] : rows) {
        for (auto [species, target] : cases) {
            EXPECT_EQ(rule(species), target) << species;
        }
    }
}

TEST_F(EvolveRules, MoveNameMarkupAndAccuracy) {
    // The message file is read on the game thread.
    ASSERT_TRUE(RunOnGame([&] {
        Archive_OpenCommon(kAssetSprites | kAssetMessages);
        Msg_LoadFile(69);
        char buffer[kEvolveMoveText];
        uint8_t colour[3];
        LabUi_GetTypeColor(colour, 0);
        // The unknown move's name (150 letters here) is cut to fit; the markup stays whole.
        const std::string unknown = Msg_Get(69, 19);
        // The cut is only tested if the name is longer than the room left for it, so its length is
        // checked first.
        ASSERT_EQ(unknown.size(), 150u);
        char expected[200];
        const int open = std::snprintf(expected, sizeof expected, "<COL1,PUSH,%d,%d,%d,255>", colour[0], colour[1], colour[2]);
        // Filled with a non-zero byte so that a missing terminator cannot go unnoticed.
        std::memset(buffer, 'x', sizeof buffer);
        const std::string text = Evolve_FormatMoveName(buffer, 252);
        EXPECT_EQ(text.size(), kEvolveMoveText - 1);
        // The 10 is the length of the closing tag. The name gets what remains of the buffer after
        // the terminator, the opening tag and those 10 characters.
        EXPECT_EQ(text, std::string(expected) + unknown.substr(0, kEvolveMoveText - 1 - size_t(open) - 10) + "<COL1,POP>");

        LabUi_GetTypeColor(colour, uint8_t(Move_GetType(2)));
        std::snprintf(expected, sizeof expected, "<COL1,PUSH,%d,%d,%d,255>%s<COL1,POP>", colour[0], colour[1], colour[2],
                      Move_GetName(2));
        EXPECT_STREQ(Evolve_FormatMoveName(buffer, 2), expected);

        // The percentage is rounded to the nearest whole number: 2 of 255 is about 0.78 and shows
        // as 1, while 1 of 255 is about 0.39 and shows as 0.
        for (auto [accuracy, shown] : {std::pair{255, 100}, {1, 0}, {2, 1}, {128, 50}, {0, 0}}) {
            EXPECT_EQ(Evolve_AccuracyPercent(accuracy), shown) << accuracy;
        }
    }));
}

// The message box without a visibility word stands over the PC list: status 4 while it is up,
// then the follow-up countdown 2, status 0 and the focus back; with the caller's words it leaves
// the status alone.
TEST_F(EvolveRules, MessageBoxHandsTheWordsBackAndForth) {
    LabUi_ResetPanels();
    // Static because the callback lambda captures nothing, and reset by hand because a static
    // keeps its value if the test runs again in the same process.
    static int finished;
    finished = 0;
    gLabShared.screenHasFocus = 1;
    gLabShared.screenVisible = 0;
    gPcScreenStatus = 1;
    void* answer = Evolve_OpenMsgBox("HELLO", 380, 287, 4, 255, 170, 140, 0, 0, &gLabShared.screenHasFocus, nullptr,
                                     Evolve_MsgBoxOpened, [] { finished++; });
    EXPECT_EQ(answer, &gPcScreenStatus);
    EXPECT_EQ(gPcScreenStatus, 4u);
    EXPECT_EQ(gLabShared.screenHasFocus, 0u);
    EXPECT_EQ(gLabShared.screenVisible, 1u);
    ASSERT_NE(gEvolveMsgBox, nullptr);
    EXPECT_STREQ(gEvolveMsgBox->text, "HELLO");
    // The menu must point at the box's own copy of the text, not at the caller's string.
    EXPECT_EQ(gEvolveMsgBox->menu.strings[0], gEvolveMsgBox->text);
    EXPECT_EQ(gEvolveMsgBox->menu.font, 8u);
    EXPECT_EQ(gEvolveMsgBox->menu.padRight, 18);

    // Each call overwrites the pressed buttons, so a press lasts for one frame only.
    auto frame = [](uint16_t pressed) {
        Testing::PadRecord(0).pressed = pressed;
        LabUi_UpdatePanels();
    };
    // Enough frames for the opening to finish; the box takes its answer once it is open.
    for (int i = 0; i < 12; i++) {
        frame(0);
    }
    EXPECT_EQ(gLabShared.screenVisible, 0u);  // the opened callback
    EXPECT_EQ(gEvolveMsgBox->panel->state, kLabPanelOpen);
    // A direction must not dismiss the box; B, pressed next, does.
    frame(0x0800);
    EXPECT_EQ(gEvolveMsgBox->panel->state, kLabPanelOpen);
    frame(0x4000);
    EXPECT_EQ(gLabShared.screenVisible, 1u);
    // The pointer becomes null when the box has closed, so it is tested before each further frame.
    for (int i = 0; i < 12 && gEvolveMsgBox != nullptr; i++) {
        frame(0);
    }
    EXPECT_EQ(gEvolveMsgBox, nullptr);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(gPcFollowUp, 2u);
    EXPECT_EQ(gPcScreenStatus, 0u);

    // With the caller's own words: the box answers itself and the status stays.
    uint32_t focus = 1, visible = 1;
    // Values the other mode would overwrite with 4, 0 and 2, so that a stray write shows.
    gPcScreenStatus = 3;
    gPcFollowUp = 0;
    // The string is a temporary that dies with this statement, so the length check below reads the
    // box's own copy.
    answer = Evolve_OpenMsgBox(std::string(700, 'T').c_str(), 320, 240, 4, 220, 220, 180, 2, 1, &focus, &visible,
                               LabUi_Nop, LabUi_Nop);
    ASSERT_EQ(answer, gEvolveMsgBox);
    EXPECT_EQ(std::strlen(gEvolveMsgBox->text), kEvolveMsgBoxText - 1);  // the text is bounded
    EXPECT_EQ(focus, 0u);
    EXPECT_EQ(gPcScreenStatus, 3u);
    for (int i = 0; i < 14; i++) {
        frame(0);
    }
    frame(0x8000);
    EXPECT_EQ(visible, 1u);
    for (int i = 0; i < 12 && gEvolveMsgBox != nullptr; i++) {
        frame(0);
    }
    EXPECT_EQ(gEvolveMsgBox, nullptr);
    EXPECT_EQ(focus, 1u);
    EXPECT_EQ(gPcScreenStatus, 3u);
    EXPECT_EQ(gPcFollowUp, 0u);
}

// No room for the box (the scratch heap or the six panels): nothing opens and the caller keeps
// its focus.
TEST_F(EvolveRules, MessageBoxWithoutRoomOpensNothing) {
    LabUi_ResetPanels();
    gLabShared.screenHasFocus = 1;
    gPcScreenStatus = 0;
    for (int i = 0; i < kLabPanelCount; i++) {
        ASSERT_NE(LabUi_OpenPanel(nullptr, 3, 0, 0, 0, 0, 0, 0, 0, LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 0,
                                  0),
                  kLabNoPanel);
    }
    // Measured with the panels already full: a box that gets its memory but no panel must give the
    // memory back.
    const int32_t free = Heap_GetFreeSize();
    EXPECT_EQ(Evolve_OpenMsgBox("X", 380, 287, 4, 0, 0, 0, 0, 0, &gLabShared.screenHasFocus, nullptr,
                                Evolve_MsgBoxOpened, LabUi_Nop),
              nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(gPcScreenStatus, 0u);
    EXPECT_EQ(gEvolveMsgBox, nullptr);
    EXPECT_EQ(Heap_GetFreeSize(), free);

    // Frees the panels so that the heap is the only shortage in the second half.
    LabUi_ResetPanels();
    std::vector<void*> taken;
    // Ends when not even 256 bytes can be had in one piece.
    while (void* p = Heap_AllocScratch(256)) {
        taken.push_back(p);
    }
    EXPECT_EQ(Evolve_OpenMsgBox("X", 380, 287, 4, 0, 0, 0, 0, 0, &gLabShared.screenHasFocus, nullptr,
                                Evolve_MsgBoxOpened, LabUi_Nop),
              nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(LabUi_CountOpenPanels(), 0);
    for (void* p : taken) {
        Heap_FreeScratch(p);
    }
}

}  // namespace
