// The HUD's draw passes and what each element type shows, on captured lists: the 16:9 anchors,
// hidden, dimmed and narrow panels, the letterbox's bands, the closing glow, the stretched image,
// HP bars, move slots, digits, the split team's columns, the clock, the countdown and the ticker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "fragments/battle/hud/battle_hud_contents.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "hud_table.h"
#include "kernel_testing.h"
#include "host/address/link_tables.h"
#include "testing/DlCapture.h"

namespace {

using HudTesting::Put;
using HudTesting::PutSides;
using HudTesting::Style;
using Testing::DlCommand;

// Draws HUD elements into a captured display list and decodes it back into rectangles, colours and
// glyph numbers that can be compared with expected values. The fixture starts with all the
// elements hidden over a zeroed battle, so a test sees only the panels it shows itself. Layout
// values are poked into the HUD's tables by address, then either the whole HUD or one content
// routine is drawn. The static decoders turn the commands into lists: texture rectangles like the
// ones held here, fills, primitive colours and tag codes. Element, battle and alpha state is
// global and is set up again for each test.
struct TexRect {
    int x, y, right, bottom, s;
};

class BattleHudDrawTest : public ::testing::Test {
  protected:
    // The battle is zeroed and bound to a zeroed setup before the turn record is reset. All
    // elements are hidden after the layout is cleared, so nothing shows until a test asks for it.
    void SetUp() override {
        link_install(&game_link);
        HudTesting::FillSlots();
        HudTesting::ClearLayout();
        for (BattleHudElement& e : gBattleHudElements) e.flags = kHudFlagHidden | kHudFlagContentsHidden;
        setup_ = std::make_unique<BattleSetupFields>();
        std::memset(setup_.get(), 0, sizeof(BattleSetupFields));
        std::memset(&gBattle, 0, sizeof gBattle);
        Battle_Bind(setup_.get());
        TurnRec_Reset();
        Gfx_AllocDisplayLists(0x10000, 0);
        Gfx_InitImage(&screen_, 0, 2, 320, 240, pixels_.data());
        Gfx_SetColorImage(&gGfxWritePos, &screen_);
        gGfx2dAlpha = 255;
        Put(0x84186BF0, 48);  // bar length
    }
    void TearDown() override {
        Gfx_FreeDisplayLists();
        KernelTesting::SetEnv("PORT_ASPECT", "");
        gGfx2dAlpha = 255;
    }
    BattleHudElement& Slot(int n) { return gBattleHudElements[n]; }
    // The flags are replaced, not merged, so the default of 0 lifts both hidden flags. The fixed
    // colour 100, 110, 120 is 0x646E78, which the panel test looks for in the captured primitive
    // colours.
    void ShowPanel(int slot, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t flags = 0) {
        BattleHudElement& e = Slot(slot);
        e.x = x;
        e.y = y;
        e.w = w;
        e.h = h;
        e.flags = flags;
        e.r = 100;
        e.g = 110;
        e.b = 120;
        e.a = 255;
    }
    // Returns only what draw() emitted, by decoding from the write position before the call to the
    // one after it.
    template <typename F>
    std::vector<DlCommand> Captured(F draw) {
        const Gfx* start = gGfxWritePos;
        draw();
        return Testing::DlCapture(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands();
    }
    // A tag command carries its tag in the upper half of the first word and a code in the lower
    // half; the codes come back in drawing order.
    static std::vector<int> Codes(const std::vector<DlCommand>& list, uint32_t tag) {
        std::vector<int> codes;
        for (const DlCommand& c : list) {
            if ((c.w0 & 0xFFFF0000u) == tag << 16) codes.push_back(int(c.w0 & 0xFFFF));
        }
        return codes;
    }
    static std::vector<TexRect> Rects(const std::vector<DlCommand>& list) {
        std::vector<TexRect> rects;
        // A rectangle's texture coordinate is in the command after it, so the loop stops one short
        // of the end. Writing the test as i + 1 < size also keeps an empty list from wrapping
        // around.
        for (size_t i = 0; i + 1 < list.size(); i++) {
            const DlCommand& c = list[i];
            if ((c.w0 >> 24) != 0xE4) continue;
            // Corners are 12-bit values with two fraction bits, so shifting by 14 and 2 instead of
            // 12 and 0 keeps whole pixels. The lower right corner is in the first word and the
            // upper left in the second. The s coordinate is signed and counts 32 to a texel.
            rects.push_back({int((c.w1 >> 14) & 0x3FF), int((c.w1 >> 2) & 0x3FF), int((c.w0 >> 14) & 0x3FF),
                             int((c.w0 >> 2) & 0x3FF), int(int16_t(list[i + 1].w1 >> 16))});
        }
        return rects;
    }
    struct FillRect {
        int left, top, right, bottom;
        bool operator==(const FillRect& o) const {
            return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
        }
    };
    static std::vector<FillRect> Fills(const std::vector<DlCommand>& list) {
        std::vector<FillRect> fills;
        for (const DlCommand& c : list) {
            if ((c.w0 >> 24) != 0xF6) continue;
            // The layout matches the texture rectangles'; dividing by 4 drops the two fraction
            // bits.
            fills.push_back({int((c.w1 >> 12) & 0xFFF) / 4, int(c.w1 & 0xFFF) / 4, int((c.w0 >> 12) & 0xFFF) / 4,
                             int(c.w0 & 0xFFF) / 4});
        }
        return fills;
    }
    static std::vector<uint32_t> Prims(const std::vector<DlCommand>& list) {
        std::vector<uint32_t> prims;
        for (const DlCommand& c : list) {
            if ((c.w0 >> 24) == 0xFA) prims.push_back(uint32_t(c.w1));
        }
        return prims;
    }
    // The glyphs (s / 8 texels) of the 8 x 9 rectangles on line y, in drawing order.
    static std::vector<int> GlyphsOn(const std::vector<TexRect>& rects, int y) {
        std::vector<int> glyphs;
        for (const TexRect& r : rects) {
            // Glyphs sit side by side, 8 texels wide at 32 units a texel, so s = 512 is glyph 2.
            // The size check leaves out panel pieces and bars that start on the same line.
            if (r.y == y && r.bottom - r.y == 9 && r.right - r.x == 8) glyphs.push_back(r.s / (8 * 32));
        }
        return glyphs;
    }

    KernelTesting::SmallHeap heap_{1u << 20};
    std::unique_ptr<BattleSetupFields> setup_;
    std::vector<uint16_t> pixels_ = std::vector<uint16_t>(320 * 240);
    GfxImage screen_{};
};

// One panel lies wholly in the left half and the other in the right, so a rectangle's x is enough
// to tell which side it belongs to.
TEST_F(BattleHudDrawTest, AnchorsOnlyInWideScreenOnePerSideAndPass) {
    ShowPanel(1, 16, 100, 104, 36);
    ShowPanel(4, 200, 140, 104, 36);
    const auto narrow = Captured([] { BattleHud_Draw(0); });
    EXPECT_TRUE(Codes(narrow, 0x52).empty());
    EXPECT_TRUE(Codes(narrow, 0x50).empty());
    KernelTesting::SetEnv("PORT_ASPECT", "16:9");
    const auto wide = Captured([] { BattleHud_Draw(0); });
    std::vector<int> expected;
    // Each of the 16 passes opens and closes both sides' anchors, giving 64 codes in all, whether
    // or not that pass draws anything.
    for (int pass = 0; pass < 16; pass++) expected.insert(expected.end(), {1, 0, 2, 0});
    EXPECT_EQ(Codes(wide, 0x52), expected);
    // The side-0 panel's fill lies after a code 1, the side-1 panel's after a code 2.
    int anchor = 0;
    for (size_t i = 0; i < wide.size(); i++) {
        if ((wide[i].w0 & 0xFFFF0000u) == 0x00520000u) anchor = int(wide[i].w0 & 0xFFFF);
        if ((wide[i].w0 >> 24) == 0xE4) {
            const int x = int((wide[i].w1 >> 14) & 0x3FF);
            // Code 0 sets anchor back to 0, so a rectangle drawn outside an anchored stretch fails
            // here too.
            EXPECT_EQ(anchor, x < 160 ? 1 : 2) << x;
        }
    }
}

TEST_F(BattleHudDrawTest, HiddenDimmedAndNarrowPanels) {
    // Runs before any panel is shown: with the fixture's hidden flags the whole draw gives no
    // rectangles.
    EXPECT_TRUE(Rects(Captured([] { BattleHud_Draw(0); })).empty());
    EXPECT_TRUE(Fills(Captured([] { BattleHud_Draw(0); })).empty());
    struct Case {
        uint8_t flags;
        int16_t w;
        size_t rects;  // shade or fill, then the seven frame pieces
        bool shade;    // the shade's colour is set (its rectangle needs a width of 7)
    };
    // A width of 6 leaves no room for the inner rectangle, so only the seven frame pieces remain.
    // The dimmed panel still sets its shade colour in that case, which is why colour and count are
    // checked separately.
    const Case cases[] = {{kHudFlagDimmed, 104, 8, true}, {kHudFlagContentsHidden, 104, 8, false},
                          {kHudFlagContentsHidden, 6, 7, false}, {kHudFlagDimmed, 6, 7, true}};
    for (const Case& c : cases) {
        ShowPanel(1, 16, 100, c.w, 36, c.flags);
        const auto list = Captured([] { BattleHud_Draw(0); });
        EXPECT_EQ(Rects(list).size(), c.rects) << int(c.flags) << " " << c.w;
        bool shaded = false;
        for (uint32_t prim : Prims(list)) shaded |= prim == 0x646E78A8u;  // (100, 110, 120, 168)
        EXPECT_EQ(shaded, c.shade) << int(c.flags) << " " << c.w;
    }
    // The shade's alpha follows the global 2D alpha; colours are scaled by it.
    ShowPanel(1, 16, 100, 104, 36, kHudFlagDimmed);
    gGfx2dAlpha = 128;
    const auto prims = Prims(Captured([] { BattleHud_Draw(0); }));
    auto has = [&](uint32_t prim) { return std::find(prims.begin(), prims.end(), prim) != prims.end(); };
    EXPECT_TRUE(has(0x646E7854u));  // (128 x 5526696) >> 23 = 84
    EXPECT_TRUE(has(0x646E7880u));  // the frame's colour, scaled
    EXPECT_TRUE(has(0xFFFFFF80u));  // white
}

TEST_F(BattleHudDrawTest, LetterboxBandsInWideScreen) {
    KernelTesting::SetEnv("PORT_ASPECT", "16:9");
    BattleHudElement& e = Slot(kHudSlotLetterbox);
    ShowPanel(kHudSlotLetterbox, 0, 40, 320, 160);
    e.value = 2;
    const auto top = Captured([] { BattleHud_Draw(0); });
    // The opening spans y 40 to 40 + 160 = 200, so the bands cover what is above and below it on a
    // 240-line screen.
    const std::vector<FillRect> bands = {{0, 0, 320, 40}, {0, 200, 320, 240}};
    EXPECT_EQ(Fills(top), bands);
    // Each of the two bands has its own pair of codes.
    EXPECT_EQ(Codes(top, 0x50), (std::vector<int>{1, 0, 1, 0}));
    // The side gradients' bands are mapped into the wide screen: (10 + m) x 320 / (2m + 320) is 47.5
    // and (310 + m) x 320 / (2m + 320) is 272.5; side bands too.
    e.value = 1;
    e.x = 10;
    e.w = 300;
    const auto sides = Captured([] { BattleHud_Draw(0); });
    // Here m is about 53.3, the extra width on each side when 240 lines are shown at 16:9 (426.7 -
    // 320, halved). The edges 47.5 and 272.5 become 48 and 272, and the middle bands use the same
    // numbers, so the pieces meet without gap or overlap.
    const std::vector<FillRect> all = {{0, 0, 48, 40},       {0, 200, 48, 240},   {0, 40, 48, 200},
                                       {272, 0, 320, 40},    {272, 200, 320, 240}, {272, 40, 320, 200},
                                       {48, 0, 272, 40},     {48, 200, 272, 240}};
    EXPECT_EQ(Fills(sides), all);
    EXPECT_EQ(Codes(sides, 0x52), (std::vector<int>{3, 0}));
}

TEST_F(BattleHudDrawTest, TheClosingGlowRestartsItself) {
    BattleHudElement& e = Slot(kHudSlotClosing);
    e.flags = 0;
    e.value = 1;
    BattleHud_ApplyToElement(24, 0, 0, 10, 0);
    // 400 frames is long enough for the counter to run out more than once if nothing restarted it.
    // The checks come after both the step and the draw, so they see the state the next frame
    // starts from.
    for (int frame = 0; frame < 400; frame++) {
        BattleHud_StepAnimations();
        BattleHud_DrawClosing();
        ASSERT_NE(e.counter, 0) << frame;
        ASSERT_EQ(e.anim, 10);
        // The first frames are left out because the value is still on its way from 1 to 2.
        if (frame > 40) {
            ASSERT_EQ(e.value, 2u);
        }
    }
}

TEST_F(BattleHudDrawTest, StretchedImageStrips) {
    std::vector<uint16_t> image(64 * 64);
    // tw is the texture width and y the top of the drawn area; the rest is fixed at a 128 x 128
    // area from 64 rows of image, so a row covers two lines.
    auto rects = [&](int32_t tw, int32_t y) {
        return Rects(Captured([&] { BattleHud_DrawImageStretched(10, y, 128, 128, tw, 64, image.data(), 0, 2); }));
    };
    const auto two = rects(64, 20);  // 2048 texels a load: 32 rows a strip, 64 lines each
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].y, 20);
    EXPECT_EQ(two[0].bottom, 84);
    EXPECT_EQ(two[1].y, 84);
    EXPECT_EQ(two[1].right, 138);
    EXPECT_TRUE(rects(0, 20).empty());     // no width: nothing (the strip size divides by it)
    EXPECT_TRUE(rects(64, -200).empty());  // strips wholly above the screen
}

// Edge cases of the contents, element by element.
TEST_F(BattleHudDrawTest, CreaturePanelBarAndNumbers) {
    BattleHudElement& e = Slot(1);
    ShowPanel(1, 16, 100, 104, 36);
    Put(0x84186BD4, 10);
    Put(0x84186BD0, 20);
    Put(0x84186BE0, 60);
    Put(0x84186BEC, 12);
    HudTesting::StyleColour(132, 0xC0, 0x20, 0x20);  // class 2
    // 0.4 of 200 on a bar of 48 is less than a tenth of a pixel, yet HP above zero keeps a fill of
    // 1. The drawn rectangle is one pixel wider than the fill, hence 2.
    gBattle.card[0].hp = 0.4f;
    gBattle.card[0].maxHp = 200;
    const auto bar = Captured([&] { BattleHudContents::HpBars(&e); });
    ASSERT_FALSE(Rects(bar).empty());
    EXPECT_EQ(Rects(bar)[0].right - Rects(bar)[0].x, 2);  // fill 1
    EXPECT_EQ(Prims(bar).front(), 0xC02020FFu);
    const auto digits = Rects(Captured([&] { BattleHudContents::Digits(&e); }));
    // The line is the panel's y of 100 plus the 12 put above, and glyph 10 is the slash. The
    // number truncates to 0 although the bar still shows a sliver.
    EXPECT_EQ(GlyphsOn(digits, 112), (std::vector<int>{0, 10, 2, 0, 0}));  // 0 / 200
    // Shown HP saturates: NaN and negative values show 0, huge ones 65535.
    const std::pair<float, int> shown[] = {{std::numeric_limits<float>::quiet_NaN(), 0}, {-3.0f, 0}, {0.99f, 0},
                                           {1e12f, 65535}, {37.9f, 37}};
    for (auto [hp, value] : shown) EXPECT_EQ(BattleHudContents::ShownHp(hp), value) << hp;
    gBattle.card[0].hp = std::numeric_limits<float>::quiet_NaN();
    // The bar starts at the panel's 16 plus an offset of 10. Subtracting both leaves a width of 1,
    // which is an empty fill.
    EXPECT_EQ(Rects(Captured([&] { BattleHudContents::HpBars(&e); }))[0].right - 10 - 16, 1);  // fill 0
}

TEST_F(BattleHudDrawTest, MoveMenuStopsAtTheFirstEmptyMove) {
    BattleHudElement& e = Slot(18);
    ShowPanel(18, 20, 150, 0, 0);
    // Gives each type its own red value, 10 + t, so that the red byte of a captured colour tells
    // which type's style was used.
    for (int t = 0; t <= 18; t++) HudTesting::StyleColour(152 + 3 * t, uint8_t(10 + t), 0, 0);
    auto move = [](int n, int type, int power, int accuracy, int pp) {
        // Records are 6 bytes long and move numbers start at 1, so move 33 begins at byte 192.
        uint8_t* r = &gMoveRecords[(n - 1) * 6];
        r[1] = uint8_t(power);
        r[2] = uint8_t(type);
        r[3] = uint8_t(accuracy);
        r[4] = uint8_t(pp);
    };
    move(33, 1, 40, 255, 15);
    move(34, 2, 1, 128, 15);
    move(35, 3, 0, 0, 15);
    BattleFighter& fighter = setup_->teams[0].fighter;
    const uint8_t moves[4] = {33, 34, 0, 35};
    std::memcpy(fighter.moves, moves, 4);
    std::memset(fighter.pp, 10, 4);
    std::vector<uint32_t> reds;
    for (uint32_t prim : Prims(Captured([&] { BattleHudContents::MoveSlots(&e); }))) reds.push_back(prim >> 24);
    // Types 1 and 2 give 11 and 12. The empty third slot gives 28, the style of entry 18, and so
    // does the fourth: move 35 is there, but it comes after the gap.
    EXPECT_EQ(reds, (std::vector<uint32_t>{11, 12, 28, 28}));
    EXPECT_EQ(Rects(Captured([&] { BattleHudContents::Digits(&e); })).size(), 10u);  // "10" / "15" twice

    // The move information: power above 1 as a number, else three dashes; accuracy in percent.
    BattleHudElement& info = Slot(20);
    ShowPanel(20, 20, 100, 0, 0);
    Put(0x84186CB0, 50);
    Put(0x84186CB4, 30);
    Put(0x84186CA0, 40);
    struct Case {
        uint32_t slot;
        std::vector<int> power, accuracy;
    };
    // Power 40 prints as digits, while 1 and 0 give three of glyph 12, the dash. Accuracy is out
    // of 255: 255 is 100 percent, 128 x 100 / 255 is 50, and 0 is 0. Slot 3 shows that this panel
    // reads its move directly and does not stop at the gap.
    const Case cases[] = {{0, {4, 0}, {1, 0, 0}}, {1, {12, 12, 12}, {5, 0}}, {3, {12, 12, 12}, {0}}};
    for (const Case& c : cases) {
        info.value = c.slot;
        const auto rects = Rects(Captured([&] { BattleHudContents::Digits(&info); }));
        EXPECT_EQ(GlyphsOn(rects, 130), c.power) << c.slot;
        auto accuracy = GlyphsOn(rects, 140);
        // The PP shares the accuracy's line and is drawn first, as five glyphs. The min keeps the
        // erase within the vector when fewer were drawn, so the comparison fails cleanly.
        accuracy.erase(accuracy.begin(), accuracy.begin() + std::min<size_t>(accuracy.size(), 5));  // the PP
        EXPECT_EQ(accuracy, c.accuracy) << c.slot;
    }
}

TEST_F(BattleHudDrawTest, SplitTeamHalvesAndTheirColumns) {
    BattleTeamFields& team = setup_->teams[0];
    team.controllerCount = 2;
    team.firstGroupSize = 2;
    team.broughtCount = 4;
    for (int m = 0; m < 4; m++) {
        team.members[m].level = uint8_t(10 + m);
        team.members[m].max_hp = 50;
        team.members[m].hp = 50;
    }
    struct Case {
        int sub, member, column;
    };
    // The first group holds members 0 and 1 and the second 2 and 3, and columns count from 0 again
    // within each. A member of the other group, or member 4 past the four brought, gets 255.
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 255}, {1, 2, 0}, {1, 3, 1}, {1, 0, 255}, {1, 4, 255}};
    for (const Case& c : cases) EXPECT_EQ(BattleHud_MemberColumn(0, c.sub, c.member), c.column) << c.sub << c.member;
    Put(0x84186CFC, 5);
    for (int sub = 0; sub < 2; sub++) {
        BattleHudElement& half = *BattleHud_FindElement(11, 0, sub);
        ShowPanel(HudTesting::SlotOf(&half), 0, 0, 0, 0);
        half.x2 = 0;
        half.y2 = 0;
        const auto levels = GlyphsOn(Rects(Captured([&] { BattleHudContents::Digits(&half); })), 5);
        // Glyph 11 comes before each level. Levels are 10 plus the member number, so the digits
        // show which members a half drew: 10 and 11, then 12 and 13.
        EXPECT_EQ(levels, sub == 0 ? (std::vector<int>{11, 1, 0, 11, 1, 1}) : (std::vector<int>{11, 1, 2, 11, 1, 3}));
    }
}

TEST_F(BattleHudDrawTest, ClockCountdownAndTicker) {
    BattleHudElement& clock = *BattleHud_FindElement(21, 0, 0);
    ShowPanel(HudTesting::SlotOf(&clock), 0, 0, 0, 0);
    Put(0x84186EC4, 10);
    Put(0x84186EC8, 40);
    Put(0x84186ECC, 7);
    clock.value = 12345;
    // 12345 is shown as 02 and 03, which agrees with 123 whole hundreds split as 2 x 60 + 3.
    EXPECT_EQ(GlyphsOn(Rects(Captured([&] { BattleHudContents::Digits(&clock); })), 7), (std::vector<int>{0, 2, 0, 3}));
    BattleHudElement& countdown = *BattleHud_FindElement(22, 1, 0);
    ShowPanel(HudTesting::SlotOf(&countdown), 0, 0, 0, 0);
    countdown.value = 999;
    // The remainder is dropped, not rounded: 999 shows 09 and not 10.
    EXPECT_EQ(GlyphsOn(Rects(Captured([&] { BattleHudContents::Digits(&countdown); })), 0), (std::vector<int>{0, 9}));

    BattleHudElement& ticker = Slot(kHudSlotTicker);
    gBattleHudTickerWidth = 50;
    ticker.x = -49;
    BattleHudContents::Texts(&ticker);
    // The draw itself moves the text one pixel left per call. At -50 the full width has gone by,
    // and the next call starts again at 0.
    EXPECT_EQ(ticker.x, -50);
    BattleHudContents::Texts(&ticker);
    EXPECT_EQ(ticker.x, 0);
}

// Cartridge data that would break the draw: message counts past the record's lines, a format that
// is not "%s" then "%c".
TEST_F(BattleHudDrawTest, CartridgeDataIsBounded) {
    gTurnRing.playing.messageCount = 200;
    // Fills the text to its last byte without a terminator, so the reader has to stop at the
    // record's size and not at a zero.
    std::memset(gTurnRing.playing.messageText, 'A', sizeof gTurnRing.playing.messageText);
    BattleHudElement& box = Slot(34);
    box.flags = 0;
    BattleHudContents::Texts(&box);  // reads the three lines of the record only

    std::memcpy(gBattleHudSpeciesFormat, "<%s|%c>", 8);
    // The name goes in as plain text, so a percent sign inside it is not taken as a conversion.
    // The %c adds nothing visible here.
    EXPECT_EQ(BattleHudContents::SpeciesNameText(0, 0, "N%dm"), "<N%dm|>");
    std::memcpy(gBattleHudSpeciesFormat, "%d%c\0\0\0", 8);
    testing::internal::CaptureStderr();
    // A format with the wrong conversions is not used at all: the name comes back alone.
    EXPECT_EQ(BattleHudContents::SpeciesNameText(0, 0, "N%s"), "N%s");
    EXPECT_EQ(BattleHudContents::SpeciesNameText(0, 0, "M"), "M");
    const std::string lines = testing::internal::GetCapturedStderr();
    // Two calls met the same bad format but only one line was logged, so the report is not
    // repeated on each draw.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ(lines.rfind("[hud] ", 0), 0u) << lines;
}

}  // namespace
