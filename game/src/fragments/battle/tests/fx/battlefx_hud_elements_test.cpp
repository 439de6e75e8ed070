// The HUD's element table: lookup, commands, the layout and colour resets, and the animation step
// with the per-side HUD-idle bytes, on the table and style block as the overlay's image holds them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fragments/battle/hud/battle_hud_elements.h"
#include "battle_records/battle_records.h"
#include "game_link.h"
#include "hud_table.h"

namespace {

using HudTesting::Put;
using HudTesting::PutSides;
using HudTesting::SlotOf;
using HudTesting::Style;

class BattleHudElementsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HudTesting::FillSlots();
        HudTesting::ClearLayout();
        setup_ = std::make_unique<BattleSetupFields>();
        std::memset(setup_.get(), 0, sizeof(BattleSetupFields));
        std::memset(&gBattle, 0, sizeof gBattle);
        Battle_Bind(setup_.get());
        Style(0, 8);    // N0
        Style(4, 6);    // N1
        Style(8, 10);   // N2
        Style(12, 9);   // D
        Style(16, 20);  // E
        Style(52, 6);   // F
        Style(56, 12);  // blink frames
        for (int i = 0; i < 16; i++) Style(20 + i, uint8_t(i + 1));  // panel slide steps
        HudTesting::StyleColour(60, 250, 240, 230);                   // flash
        HudTesting::StyleColour(80, 10, 20, 30);                      // panel class 0
        HudTesting::StyleColour(83, 40, 50, 60);                      // panel class 1
        PutSides(0x84186BAC, 16, 200);  // trainer and creature panels' x
        PutSides(0x84186BB0, 100, 110);
        PutSides(0x84186BC4, 130, 140);
        Put(0x84186BB4, 104);
        Put(0x84186BB8, 20);
        Put(0x84186BC8, 36);
    }
    BattleHudElement& Slot(int n) { return gBattleHudElements[n]; }
    BattleHudElement& Of(int type, int side = 0, int sub = 0) { return *BattleHud_FindElement(type, side, sub); }
    static void Steps(int n) {
        for (int i = 0; i < n; i++) BattleHud_StepAnimations();
    }

    std::unique_ptr<BattleSetupFields> setup_;
};

TEST_F(BattleHudElementsTest, LookupBySideSubOrType) {
    struct Case {
        int type, side, sub, slot;
    };
    const Case cases[] = {{11, 1, 1, 25}, {16, 1, 1, 34}, {11, 0, 1, 24}, {0, 1, 0, 5},  {1, 0, 7, 1},
                          {23, 1, 9, 44}, {29, 0, 0, 49}, {28, 1, 0, 51}, {26, 0, 0, -1}, {30, 0, 0, -1},
                          {256 + 2, 1, 0, 3}, {-1, 0, 0, -1}};
    for (const Case& c : cases) EXPECT_EQ(SlotOf(BattleHud_FindElement(c.type, c.side, c.sub)), c.slot) << c.type;
}

// Counters and kinds the start commands give, in 8-bit arithmetic (N0 8, N1 6, N2 10, F 6).
TEST_F(BattleHudElementsTest, StartCommandsSetTheCounter) {
    struct Case {
        int type, oldCounter, command, argument, counter;
    };
    const Case cases[] = {
        {0, 0, 10, 20, 28},   // idle panel: delay + N0
        {12, 3, 10, 0, 8},    // still leaving with 3 left: N2 - 3 + 1
        {12, 0, 10, 5, 10},   // at most N2
        {12, 0, 11, 0, 6},    // at most N1
        {1, 0, 16, 12, 7},    // shake: at most 7
        {1, 0, 16, 3, 3},
        {1, 0, 17, 0, 12},    // blink: the style's frames
        {23, 0, 10, 2, 8},    // letterbox: delay + F
        {24, 0, 10, 9, 32},   // closing effect
        {21, 0, 10, 1, 9},    // others: delay + N0
        {4, 9, 10, 0, 255},   // 8-bit: 0 + 8 - 9
    };
    for (const Case& c : cases) {
        BattleHudElement& e = Of(c.type);
        e.counter = uint8_t(c.oldCounter);
        BattleHud_ApplyToElement(c.type, 0, 0, c.command, c.argument);
        EXPECT_EQ(e.counter, c.counter) << c.type << " " << c.command;
        EXPECT_EQ(e.anim, c.command) << c.type;
    }
    BattleHud_ApplyToElement(0, 0, 0, 11, 0);
    EXPECT_EQ(Slot(0).flags & kHudFlagHideAtEnd, kHudFlagHideAtEnd);
    BattleHud_ApplyToElement(0, 0, 0, 13, 0);
    EXPECT_EQ(Slot(0).flags & kHudFlagHideAtEnd, 0);
    BattleHud_ApplyToElement(0, 0, 0, 9, 0);
    EXPECT_EQ(Slot(0).counter, 0);
    EXPECT_EQ(Slot(0).anim, 0);
}

TEST_F(BattleHudElementsTest, CommandsThatChangeNothingAndTruncatedValues) {
    std::vector<uint8_t> before(sizeof gBattleHudElements);
    std::memcpy(before.data(), gBattleHudElements, before.size());
    auto unchanged = [&] { return std::memcmp(before.data(), gBattleHudElements, before.size()) == 0; };
    BattleHud_ApplyToElement(26, 0, 0, 5, 3);
    EXPECT_TRUE(unchanged());
    BattleHud_ApplyToElement(9, 0, 0, 14, 0);
    BattleHud_ApplyToElement(9, 1, 0, 15, 0);
    EXPECT_TRUE(unchanged());
    BattleHud_ApplyToElement(1, 0, 0, 0, 1);
    BattleHud_ApplyToElement(1, 0, 0, 18, 1);
    EXPECT_TRUE(unchanged());

    BattleHud_ApplyToElement(16, 0, 0, 6, 0x101);
    BattleHud_ApplyToElement(16, 0, 0, 8, 0x1FF);
    BattleHud_ApplyToElement(16, 0, 0, 4, 0x312);
    EXPECT_EQ(Slot(34).side, 1);
    EXPECT_EQ(Slot(34).sub, 0xFF);
    EXPECT_EQ(Slot(34).flags, 0x12);
    BattleHud_ApplyToElement(16, 0, 0, 5, 0x110);
    EXPECT_EQ(Slot(34).flags, 0x02);
    BattleHud_ApplyToElement(21, 0, 0, 7, -5);
    EXPECT_EQ(BattleHud_GetElementValue(21, 0, 0), 0xFFFFFFFBu);
    // A type without an element answers 0.
    EXPECT_EQ(BattleHud_GetElementValue(26, 0, 0), 0u);
    EXPECT_FALSE(BattleHud_TestElementFlag(26, 0, 0, 0xFF));
    EXPECT_TRUE(BattleHud_TestElementFlag(16, 1, 0, 0x102));
    EXPECT_EQ(BattleHud_ReturnZero(1), 0);
    Of(13, 1).sub = 4;
    EXPECT_EQ(BattleHud_GetDetailSub(1), 4);
}

TEST_F(BattleHudElementsTest, NudgesShortLayoutAndResets) {
    BattleHud_ApplyToElement(0, 1, 0, 1, 0);
    EXPECT_EQ(Of(0, 1).x, 200);
    EXPECT_EQ(Of(0, 1).y, 110);
    BattleHud_ApplyToElement(0, 1, 0, 14, 0);
    EXPECT_EQ(Of(0, 1).x, 191);  // side 1: -D
    BattleHud_ApplyToElement(4, 0, 0, 15, 0);
    EXPECT_EQ(Of(4).y, -20);  // side 0, the other way: -E
    // The short layout of a side-1 creature panel: its side's x, the trainer panel's first y.
    BattleHud_ApplyToElement(1, 1, 0, 2, 0);
    EXPECT_EQ(Of(1, 1).x, 200);
    EXPECT_EQ(Of(1, 1).y, 100);
    EXPECT_EQ(Of(1, 1).w, 104);
    EXPECT_EQ(Of(1, 1).h, 36);
    BattleHud_ApplyToElement(1, 1, 0, 1, 0);
    EXPECT_EQ(Of(1, 1).y, 140);

    // Side 1's first half in team mode 1 takes the fourth row; the type-8 variant.
    Put(0x84186CD8, 5, 0);
    Put(0x84186CD8, 6, 1);
    Put(0x84186CD8, 7, 2);
    Put(0x84186CD8, 8, 3);
    BattleHud_ApplyToElement(11, 1, 0, 1, 0);
    EXPECT_EQ(Of(11, 1, 0).y, 7);
    setup_->teams[1].controllerCount = 1;
    BattleHud_ApplyToElement(11, 1, 0, 1, 0);
    EXPECT_EQ(Of(11, 1, 0).y, 8);
    EXPECT_EQ(Of(11, 1, 0).y2, 8);
    for (int i = 0; i < 6; i++) Put(0x84186C00, int16_t(50 + i), i);
    BattleHud_ApplyToElement(8, 0, 0, 1, 0);
    EXPECT_EQ(Of(8).x, 52);
    BattleHud_ApplyToElement(8, 0, 0, 1, 1);
    EXPECT_EQ(Of(8).x, 50);
    BattleHud_ApplyToElement(7, 1, 0, 1, 0);
    EXPECT_EQ(Of(7, 1).x, 53);

    // Colours: the panel colour of the side's colour class, the type-22 colour by argument.
    gBattle.input[1].firstPort = 1;
    BattleHud_ApplyToElement(1, 1, 0, 3, 0);
    EXPECT_EQ(Of(1, 1).r, 40);
    EXPECT_EQ(Of(1, 1).a, 255);
    HudTesting::StyleColour(218, 7, 8, 9);
    BattleHud_ApplyToElement(22, 0, 0, 3, 2);
    EXPECT_EQ(Of(22).g, 8);
}

// A type-0 panel started with delay 20 stays still for 20 frames, then moves by the step table
// for N0 frames and ends shown and idle.
TEST_F(BattleHudElementsTest, PanelWaitsThenSlides) {
    BattleHud_ApplyToElement(0, 0, 0, 1, 0);
    Slot(0).flags = 3;
    BattleHud_ApplyToElement(0, 0, 0, 10, 20);
    Steps(20);
    EXPECT_EQ(Slot(0).x, 16);
    EXPECT_EQ(Slot(0).flags, 3);
    int x = 16;
    for (int counter = 8; counter >= 1; counter--) {
        BattleHud_StepAnimations();
        x += counter;  // S(19 + counter) = counter
        EXPECT_EQ(Slot(0).x, x) << counter;
    }
    EXPECT_EQ(Slot(0).flags & 3, 0);
    EXPECT_EQ(Slot(0).anim, 0);
    EXPECT_EQ(Slot(0).counter, 0);
    // Leaving ends hidden, bit 3 cleared.
    BattleHud_ApplyToElement(0, 0, 0, 11, 0);
    Steps(8);
    EXPECT_EQ(Slot(0).flags & (kHudFlagHidden | kHudFlagHideAtEnd), kHudFlagHidden);
}

TEST_F(BattleHudElementsTest, LabelFadesInWhileSliding) {
    BattleHudElement& e = Of(4);
    e.flags = 3;
    BattleHud_ApplyToElement(4, 0, 0, 10, 0);
    const int alphas[] = {31, 63, 95, 127, 159, 191, 223, 255};
    for (int i = 0; i < 8; i++) {
        BattleHud_StepAnimations();
        EXPECT_EQ(e.y, 2 * (i + 1));
        EXPECT_EQ(e.a, alphas[i]);
        EXPECT_EQ(e.flags & 3, i < 7 ? kHudFlagContentsHidden : 0) << i;
    }
    // Fading out the other way: contents hidden at once, alpha down.
    BattleHud_ApplyToElement(4, 0, 0, 12, 0);
    BattleHud_StepAnimations();
    EXPECT_EQ(e.flags & kHudFlagContentsHidden, kHudFlagContentsHidden);
    EXPECT_EQ(e.a, 255);
    EXPECT_EQ(e.y, 18);
}

// N2 10, N1 6: the menu waits while counter > 10, grows by k = counter - 4 thirtieths while
// counter > 4, and is full size with its contents from counter 4.
TEST_F(BattleHudElementsTest, MenuZoomsOpen) {
    PutSides(0x84186D3C, 10, 0);
    PutSides(0x84186D40, 20, 0);
    Put(0x84186D44, 300);
    Put(0x84186D48, 150);
    BattleHudElement& e = Of(13);
    e.flags = 3;
    BattleHud_ApplyToElement(13, 0, 0, 10, 3);  // 3 + 10 + 1 capped at 10: no wait left
    EXPECT_EQ(e.counter, 10);
    for (int counter = 10; counter >= 1; counter--) {
        BattleHud_StepAnimations();
        const int k = counter > 4 ? counter - 4 : 0;
        EXPECT_EQ(e.x, 10 + 10 * k) << counter;
        EXPECT_EQ(e.y, 20 + 5 * k);
        EXPECT_EQ(e.w, 300 - 20 * k);
        EXPECT_EQ(e.h, 150 - 10 * k);
        EXPECT_EQ(e.flags & 3, counter > 4 ? kHudFlagContentsHidden : 0) << counter;
    }
    EXPECT_EQ(e.a, 255);
}

TEST_F(BattleHudElementsTest, ElementsThatHoldTheFlowClearTheirSidesIdleByte) {
    BattleHudElement& e = Of(1, 1);
    e.flags = kHudFlagHoldsFlow;
    BattleHud_ApplyToElement(1, 1, 0, 10, 3);  // 3 + N0 frames, delay included
    for (int frame = 0; frame < 11; frame++) {
        BattleHud_StepAnimations();
        EXPECT_EQ(gBattle.input[1].inputEnabled, 0) << frame;
        EXPECT_EQ(gBattle.input[0].inputEnabled, 1) << frame;
    }
    BattleHud_StepAnimations();
    EXPECT_EQ(gBattle.input[1].inputEnabled, 1);
}

TEST_F(BattleHudElementsTest, ShakeAndBlink) {
    BattleHudElement& e = Of(1);
    BattleHud_ApplyToElement(1, 0, 0, 16, 7);
    const int offsets[] = {7, -6, 5, -4, 3, -2, 0};
    for (int offset : offsets) {
        BattleHud_StepAnimations();
        EXPECT_EQ(e.x, 16 + offset);
        EXPECT_EQ(e.y, 100);
    }
    EXPECT_EQ(e.anim, 0);
    BattleHud_ApplyToElement(1, 0, 0, 17, 0);
    for (int counter = 12; counter >= 1; counter--) {
        BattleHud_StepAnimations();
        EXPECT_EQ(e.r, (counter & 4) != 0 ? 250 : 10) << counter;
        EXPECT_EQ(e.a, 255);
    }
}

TEST_F(BattleHudElementsTest, LetterboxBandsCloseAndOpen) {
    BattleHudElement& e = Of(23);
    e.flags = 3;
    e.value = 2;
    BattleHud_ApplyToElement(23, 0, 0, 10, 0);
    BattleHud_StepAnimations();
    EXPECT_EQ(e.y, -30);
    EXPECT_EQ(e.h, 300);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.w, 320);
    EXPECT_EQ(e.flags & 3, 0);
    EXPECT_EQ(e.r | e.g | e.b, 0);
    Steps(5);
    EXPECT_EQ(e.y, 5 * 184 / 6 - 30);
    e.value = 1;
    BattleHud_ApplyToElement(23, 0, 0, 11, 0);
    BattleHud_StepAnimations();
    EXPECT_EQ(e.x, 5 * 197 / 6 - 37);
    EXPECT_EQ(e.w, 320 - 2 * e.x);
    Steps(5);
    EXPECT_EQ(e.flags & kHudFlagHidden, kHudFlagHidden);
}

// Frame counts of 0 in the style block count as 1 where the steps divide by them.
TEST_F(BattleHudElementsTest, ZeroFrameCountsDoNotDivideByZero) {
    for (int offset : {0, 4, 8, 52}) Style(offset, 0);
    for (int type : {4, 9, 10, 18, 19, 20, 21}) {
        BattleHudElement& e = Of(type);
        for (int command : {10, 11}) {
            BattleHud_ApplyToElement(type, 0, 0, command, 2);
            Steps(3);
            EXPECT_EQ(e.counter, 0) << type;
        }
    }
    Style(0, 8);
    BattleHud_ApplyToElement(4, 0, 0, 13, 0);
    Steps(8);
    EXPECT_EQ(Of(4).flags & 3, 0);
}

}  // namespace
